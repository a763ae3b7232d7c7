/*
 * Builds the pause menu over a running single-player game and answers its buttons and the back
 * key. Creation asks for an advert, builds the panel and takes the back key. Continue and the back
 * key hide the adverts and remove the menu, give up swaps it for the give-up question on the same
 * parent, and the sound switch changes and saves the setting while the menu stays open.
 */
#include "game_popups/PausePopup.h"

#include "core/hDataManager.h"
#include "core/hDatahandler.h"
#include "core/hNetworkMessage.h"
#include "core/hSound.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "game_popups/GiveupPopup.h"
#include "game_popups/PopupKit.h"

namespace {
constexpr int kOwnFlag = ePriorityScene_PausePopup;
}  // namespace

PausePopup* PausePopup::create() { return eng::makeRef<PausePopup>(); }

bool PausePopup::init() {
    if (!eng::Layer::init()) return false;
    popupkit::ListenBackKey(this, [this] { BackKeyReleased(); });
    hNetworkMessage::GetData()->JniMessage(JNI_SHOW_POPUP_AD, 0);
    PopUpUISet();
    popupkit::TakeBackKey(kOwnFlag);
    return true;
}

void PausePopup::PopUpUISet() {
    const eng::Size win = popupkit::WinSize();
    // Added before the frame, so the veil covers the whole window but lies beneath the menu's own
    // buttons.
    addChild(popupkit::Veil(win, eng::Vec2(0.5f * win.width, 0.5f * win.height), 190, "", "bgBreak"));

    eng::Sprite* frame = popupkit::AddPanel(this, 0.3f * win.height);
    const eng::Size fs = frame->getContentSize();

    auto onPress = [this](eng::MenuItem* sender) { ButtonCallBack(sender); };

    eng::MenuItemSprite* soundOn = eng::MenuItemSprite::create(
        popupkit::Picture("pause/slide_soundon_L.webp", eng::Size(400, 100)), nullptr);
    eng::MenuItemSprite* soundOff = eng::MenuItemSprite::create(
        popupkit::Picture("pause/slide_soundoff_L.webp", eng::Size(400, 100)), nullptr);
    eng::MenuItemToggle* soundSwitch = eng::MenuItemToggle::create(onPress, {soundOn, soundOff});
    soundSwitch->setUserData(kSound);
    soundSwitch->setName("sound");
    // Index 0 is the sound-on picture and index 1 the sound-off one, in the order given to
    // create(); the handler below relies on the same order.
    soundSwitch->setSelectedIndex(hSound::getInstance()->GetisSound() ? 0 : 1);
    soundSwitch->setPosition(0.5f * fs.width, 0.75f * fs.height);

    eng::MenuItemSprite* giveUp = popupkit::Button("pause/exit.webp", kGiveUp, "exit", eng::Size(400, 100), onPress);
    giveUp->setPosition(0.5f * fs.width, 0.5f * fs.height);
    eng::MenuItemSprite* resume =
        popupkit::Button("pause/continue.webp", kContinue, "continue", eng::Size(400, 100), onPress);
    resume->setPosition(0.5f * fs.width, 0.25f * fs.height);

    eng::Menu* menu = eng::Menu::create({soundSwitch, giveUp, resume});
    menu->setName("menu");
    frame->addChild(menu, 1);
}

void PausePopup::ButtonCallBack(eng::MenuItem* sender) {
    // Only the presses that close the menu set this flag, so the sound switch can be pressed again
    // and again.
    if (!sender || closed) return;
    // Removal from the parent may drop the last reference, so this one holds the menu until the
    // handler ends.
    eng::RefPtr<eng::Node> keep(this);
    popupkit::Click();
    switch (sender->getUserData()) {
    case kContinue:
        closed = true;
        popupkit::ReleaseBackKey(kOwnFlag);
        popupkit::HideAdverts();
        removeFromParent();
        break;
    case kSound: {
        hSound* sound = hSound::getInstance();
        if (sound->GetisSound()) {
            sound->SetisSound(false);
            sound->Sound_PauseBg();
        } else {
            sound->SetisSound(true);
            sound->Sound_StartBg(hSound::kBackgroundTrack);
        }
        // The switch shows the state it advanced to; keep it in step with the
        // setting whatever the press order was.
        if (auto* toggle = dynamic_cast<eng::MenuItemToggle*>(sender))
            toggle->setSelectedIndex(sound->GetisSound() ? 0 : 1);
        // Saved after the change, from the sound object itself: a press while sound is on switches
        // it off, shows index 1 and stores false.
        hDataManager::GetData()->GameDataSave(eDataKind_IsSound, sound->GetisSound(), true);
        break;
    }
    case kGiveUp:
        // The back key is not released here, because the question takes it at creation and a
        // release afterwards would undo that. The adverts also stay; the question hides them on
        // yes or the back key.
        closed = true;
        if (eng::Node* parent = getParent()) {
            if (GiveupPopup* question = GiveupPopup::create()) parent->addChild(question, 6, "GiveUpPopup");
        }
        removeFromParent();
        break;
    default:
        break;
    }
}

void PausePopup::BackKeyReleased() {
    if (closed) return;
    // A refused claim leaves the menu open. Testing closed first keeps a late press from touching
    // the flags.
    if (!popupkit::ClaimBackKey(kOwnFlag)) return;
    eng::RefPtr<eng::Node> keep(this);
    closed = true;
    popupkit::Click();
    popupkit::HideAdverts();
    removeFromParent();
}
