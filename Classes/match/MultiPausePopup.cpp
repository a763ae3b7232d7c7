/*
 * Lays a dark, touch-blocking veil and a board with three buttons over the running match, and asks
 * for a popup advert while it is open. Presses arrive in UICallBack by user data; the back key has
 * its own path that ends like continue, with the adverts hidden and the layer removed. The sound
 * state lives in hSound and is saved through hDataManager, and the toggle just mirrors it.
 */
#include "match/MultiPausePopup.h"

#include "core/hDataManager.h"
#include "core/hDatahandler.h"
#include "core/hNetworkMessage.h"
#include "core/hSound.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "game_popups/GiveupPopup.h"
#include "game_popups/PopupKit.h"

namespace {

constexpr int kOwnFlag = ePriorityScene_MultiPausePopup;

// Continue and the back key share this. It hides the banner as well, although init asks for the
// popup advert alone.
void HideAdverts() {
    hNetworkMessage* net = hNetworkMessage::GetData();
    net->JniMessage(JNI_HIDE_POPUP_AD, 0);
    net->JniMessage(JNI_HIDE_BANNER, 0);
}

}  // namespace

MultiPausePopup* MultiPausePopup::create() { return eng::makeRef<MultiPausePopup>(); }

bool MultiPausePopup::init() {
    if (!eng::Layer::init()) return false;
    popupkit::ListenBackKey(this, [this] { BackKeyReleased(); });
    popupkit::TakeBackKey(kOwnFlag);
    hNetworkMessage::GetData()->JniMessage(JNI_SHOW_POPUP_AD, 0);
    UISet();
    return true;
}

void MultiPausePopup::UISet() {
    const eng::Size win = popupkit::WinSize();
    // Touches never reach the match card below.
    eng::Sprite* veil = eng::Sprite::createBlank(win, eng::Color3B::BLACK);
    veil->setOpacity(180);
    // The veil becomes a menu item without a callback: it takes the touch and does nothing with
    // it.
    eng::Menu* block = eng::Menu::create({eng::MenuItemSprite::create(veil)});
    block->setPosition(0.5f * win.width, 0.5f * win.height);
    addChild(block, 0, "touchBlock");

    eng::Sprite* board = popupkit::Picture("common/popup.webp", eng::Size(600, 600));
    board->setPosition(0.5f * win.width, 0.3f * win.height);
    addChild(board, 0, "board");
    const eng::Size bs = board->getContentSize();

    auto callback = [this](eng::MenuItem* sender) { UICallBack(sender); };
    // Places a one-button menu at a fraction of the board's height: on a board 600 high, 0.75f is
    // y = 450. The name is set here because the sound toggle does not come from popupkit::Button.
    auto place = [&](eng::MenuItem* item, float y, int z, const std::string& name) {
        item->setName("item");
        eng::Menu* menu = eng::Menu::create({item});
        menu->setPosition(bs.width * 0.5f, bs.height * y);
        board->addChild(menu, z, name);
    };
    place(popupkit::Button("pause/exit.webp", kExit, "item", eng::Size(300, 90), callback), 0.5f, 1, "exitButton");
    place(popupkit::Button("pause/continue.webp", kContinue, "item", eng::Size(300, 90), callback), 0.25f, 0,
          "continueButton");

    eng::MenuItemSprite* on =
        eng::MenuItemSprite::create(popupkit::Picture("pause/slide_soundon_L.webp", eng::Size(300, 90)));
    eng::MenuItemSprite* off =
        eng::MenuItemSprite::create(popupkit::Picture("pause/slide_soundoff_L.webp", eng::Size(300, 90)));
    // The order of the list fixes the meaning of the index: 0 is sound on, 1 is sound off. The two
    // setSelectedIndex calls rely on it.
    soundToggle = eng::MenuItemToggle::create(callback, {on, off});
    soundToggle->setUserData(kSound);
    soundToggle->setSelectedIndex(hSound::getInstance()->GetisSound() ? 0 : 1);
    place(soundToggle, 0.75f, 0, "soundButton");
}

void MultiPausePopup::UICallBack(eng::MenuItem* sender) {
    if (!sender) return;
    switch (sender->getUserData()) {
    case kSound: {
        hSound* sound = hSound::getInstance();
        hDataManager* dm = hDataManager::GetData();
        // Switching off pauses the music, but switching on starts the background track instead of
        // resuming it. The saved value is 0 for off and 1 for on.
        if (sound->GetisSound()) {
            sound->SetisSound(false);
            sound->Sound_PauseBg();
            dm->GameDataSave(eDataKind_IsSound, 0, true);
        } else {
            sound->SetisSound(true);
            sound->Sound_StartBg(hSound::kBackgroundTrack);
            dm->GameDataSave(eDataKind_IsSound, 1, true);
        }
        // The picture is set from hSound after the change, so it follows the real state whatever
        // the press did to the toggle.
        if (soundToggle) soundToggle->setSelectedIndex(sound->GetisSound() ? 0 : 1);
        break;
    }
    case kExit:
        // The parent must be read before Remove detaches this layer. The question is added to the
        // parent, not to this popup, so it outlives it; without a parent or a question the popup
        // still closes.
        if (eng::Node* parent = getParent()) {
            if (GiveupPopup* question = GiveupPopup::create()) parent->addChild(question, 10);
        }
        Remove();
        break;
    case kContinue:
        popupkit::ReleaseBackKey(kOwnFlag);
        HideAdverts();
        popupkit::Click();
        Remove();
        break;
    default:
        eng::log("MultiPausePopup: press with unknown id %d ignored", sender->getUserData());
        break;
    }
}

// Without the back key the press just sets this popup's priority flag and returns, leaving popup
// and adverts as they are.
void MultiPausePopup::BackKeyReleased() {
    if (!popupkit::HasBackKey(kOwnFlag)) {
        hDatahandler::GetData()->SetScenePriority(kOwnFlag, true);
        return;
    }
    popupkit::TakeBackKey(kOwnFlag);
    HideAdverts();
    popupkit::Click();
    Remove();
}

void MultiPausePopup::Remove() {
    // Removed from inside its own handler: the frame keeps it alive.
    removeFromParentAndCleanup(true);
}
