#include "match/MultiPausePopup.h"

#include "core/hDatahandler.h"
#include "core/hNetworkMessage.h"
#include "core/hSound.h"
#include "engine/Input.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "game_popups/GiveupPopup.h"

namespace {

constexpr const char* kClickSound = "sound/ogg/bingo_01.ogg";

eng::Sprite* Picture(const std::string& file, const eng::Size& fallback) {
    if (eng::Sprite* s = eng::Sprite::create(file)) return s;
    return eng::Sprite::createBlank(fallback);
}

void SetFlagsDownFrom(int top, bool value) {
    for (int i = top; i >= 0; --i) hDatahandler::GetData()->SetScenePriority(i, value);
}

}  // namespace

MultiPausePopup* MultiPausePopup::create() { return eng::makeRef<MultiPausePopup>(); }

bool MultiPausePopup::init() {
    if (!eng::Layer::init()) return false;
    eng::KeyListener* keys = eng::KeyListener::create();
    keys->onKeyReleased = [this](eng::KeyCode key) {
        if (key == eng::KeyCode::Back) BackKeyReleased();
    };
    addKeyListener(keys);
    SetFlagsDownFrom(ePriorityScene_MultiPausePopup, false);
    hDatahandler::GetData()->SetScenePriority(ePriorityScene_MultiPausePopup, true);
    hNetworkMessage::GetData()->JniMessage(JNI_SHOW_POPUP_AD, 0);
    UISet();
    return true;
}

void MultiPausePopup::UISet() {
    // Touches never reach the match card below.
    eng::Sprite* veil = eng::Sprite::createBlank(eng::Size(720, 1280), eng::Color3B::BLACK);
    veil->setOpacity(180);
    eng::Menu* block = eng::Menu::create({eng::MenuItemSprite::create(veil)});
    block->setPosition(360, 640);
    addChild(block, 0, "touchBlock");

    eng::Sprite* board = Picture("common/popup.webp", eng::Size(600, 600));
    board->setPosition(360, 384);
    addChild(board, 0, "board");
    const eng::Size bs = board->getContentSize();

    auto callback = [this](eng::MenuItem* sender) { UICallBack(sender); };
    auto button = [&](const std::string& file, int id, float y, int z, const std::string& name) {
        eng::MenuItemSprite* item = eng::MenuItemSprite::create(Picture(file, eng::Size(300, 90)), callback);
        item->setUserData(id);
        item->setName("item");
        item->setPosition(bs.width * 0.5f, bs.height * y);
        board->addChild(eng::Menu::create({item}), z, name);
    };
    button("pause/exit.webp", kExit, 0.5f, 1, "exitButton");
    button("pause/continue.webp", kContinue, 0.25f, 0, "continueButton");
}

void MultiPausePopup::UICallBack(eng::MenuItem* sender) {
    if (!sender) return;
    hNetworkMessage* net = hNetworkMessage::GetData();
    switch (sender->getUserData()) {
    case kExit:
        if (eng::Node* parent = getParent()) {
            if (GiveupPopup* question = GiveupPopup::create()) parent->addChild(question, 10);
        }
        Remove();
        break;
    case kContinue:
        SetFlagsDownFrom(ePriorityScene_MultiPausePopup, true);
        net->JniMessage(JNI_HIDE_POPUP_AD, 0);
        net->JniMessage(JNI_HIDE_BANNER, 0);
        hSound::getInstance()->Sound_Effect(kClickSound);
        Remove();
        break;
    default:
        break;
    }
}

void MultiPausePopup::BackKeyReleased() {
    hDatahandler* data = hDatahandler::GetData();
    if (!data->GetPriority()[ePriorityScene_MultiPausePopup]) {
        data->SetScenePriority(ePriorityScene_MultiPausePopup, true);
        return;
    }
    SetFlagsDownFrom(ePriorityScene_MultiPausePopup, false);
    data->SetScenePriority(ePriorityScene_MultiPausePopup, true);
    hNetworkMessage* net = hNetworkMessage::GetData();
    net->JniMessage(JNI_HIDE_POPUP_AD, 0);
    net->JniMessage(JNI_HIDE_BANNER, 0);
    hSound::getInstance()->Sound_Effect(kClickSound);
    Remove();
}

void MultiPausePopup::Remove() {
    // Keep this alive to the end of the call: the parent may hold the last reference.
    retain();
    removeFromParentAndCleanup(true);
    autorelease();
}
