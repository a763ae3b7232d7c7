#include "match/MultiResultScene.h"

#include "core/hDatahandler.h"
#include "core/hNetworkMessage.h"
#include "core/hSound.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "menu/MainMenuScene.h"
#include "shop/BbobgiScene.h"

namespace {

constexpr const char* kClickSound = "sound/ogg/bingo_01.ogg";
constexpr float kLeaveDelay = 0.4f;
constexpr int kReviewCountForAdvert = 30;

eng::Sprite* Picture(const std::string& file, const eng::Size& fallback) {
    if (eng::Sprite* s = eng::Sprite::create(file)) return s;
    return eng::Sprite::createBlank(fallback);
}

void SetFlagsDownFrom(int top, bool value) {
    for (int i = top; i >= 0; --i) hDatahandler::GetData()->SetScenePriority(i, value);
}

}  // namespace

eng::Scene* MultiResultScene::scene() {
    eng::Scene* scene = eng::Scene::create();
    if (MultiResultScene* layer = MultiResultScene::create()) scene->addChild(layer, 0, "MultiResultScene");
    return scene;
}

MultiResultScene* MultiResultScene::create() { return eng::makeRef<MultiResultScene>(); }

bool MultiResultScene::init() {
    if (!eng::Layer::init()) return false;
    hDatahandler* data = hDatahandler::GetData();
    hNetworkMessage* net = hNetworkMessage::GetData();

    eng::KeyListener* keys = eng::KeyListener::create();
    keys->onKeyReleased = [this](eng::KeyCode key) {
        if (key == eng::KeyCode::Back) BackKeyReleased();
    };
    addKeyListener(keys);
    SetFlagsDownFrom(ePriorityScene_MultiResultScene, false);
    data->SetScenePriority(ePriorityScene_MultiResultScene, true);

    hSound::getInstance()->Sound_StartBg(hSound::kBackgroundTrack);
    net->JniMessage(JNI_HIDE_POPUP_AD, 0);
    net->JniMessage(JNI_HIDE_BANNER, 0);
    // Only what arrives from now on concerns this result.
    net->messageQueue.clear();
    data->SetBackSceneKind(ePriorityScene_MainMenuScene);
    isWin = data->GetIsMultiWin();
    roomExit = data->GetIsRoomExit();
    UISet();
    scheduleUpdate();
    return true;
}

void MultiResultScene::UISet() {
    auto callback = [this](eng::MenuItem* sender) { UICallBack(sender); };
    auto button = [&](const std::string& file, int id, const eng::Vec2& pos, const std::string& itemName,
                      const std::string& menuName) {
        eng::MenuItemSprite* item = eng::MenuItemSprite::create(Picture(file, eng::Size(250, 100)), callback);
        item->setUserData(id);
        item->setName(itemName);
        eng::Menu* menu = eng::Menu::create({item});
        menu->setPosition(pos);
        addChild(menu, 0, menuName);
        return menu;
    };

    eng::Sprite* background = Picture("ingame/bg.webp", eng::Size(720, 1280));
    background->setPosition(360, 640);
    addChild(background);

    eng::Sprite* outcome = Picture(isWin ? "result/win.webp" : "result/lose.webp", eng::Size(500, 200));
    outcome->setPosition(360, 742.4f);
    addChild(outcome, 0, "outcome");

    button("result/exit.webp", kExit, eng::Vec2(180, 76.8f), "exitItem", "exitMenu");
    rematchMenu = button("result/rematch.webp", kRematch, eng::Vec2(540, 76.8f), "rematchItem", "rematchMenu");
    matchMenu = button("result/match.webp", kNewMatch, eng::Vec2(540, 76.8f), "matchItem", "matchMenu");
    matchMenu->setVisible(false);
    if (roomExit) {
        rematchMenu->setVisible(false);
        matchMenu->setVisible(true);
    }
}

void MultiResultScene::update(float) {
    hNetworkMessage* net = hNetworkMessage::GetData();
    if (net->messageQueue.empty()) return;
    const e_MessageKind kind = net->messageQueue.front();
    net->messageQueue.erase(net->messageQueue.begin());
    if (kind == eMessageKind_GameEnd) {
        hDatahandler::GetData()->SetIsRoomExit(true);
        net->JniMessage(JNI_MULTI_ROOM_EXIT_ACK, 0);
        rematchMenu->setVisible(false);
        matchMenu->setVisible(true);
        net->SetEnemyRematch(false);
    } else if (kind == eMessageKind_ReMatch) {
        net->SetEnemyRematch(true);
    }
}

void MultiResultScene::UICallBack(eng::MenuItem* sender) {
    if (!sender) return;
    hNetworkMessage* net = hNetworkMessage::GetData();
    switch (sender->getUserData()) {
    case kExit:
        SetFlagsDownFrom(ePriorityScene_MultiResultScene, true);
        hSound::getInstance()->Sound_Effect(kClickSound);
        Leave();
        break;
    case kRematch:
        hSound::getInstance()->Sound_Effect(kClickSound);
        if (net->GetEnemyRematch()) {
            net->SetEnemyRematch(false);
            net->JniMessage(JNI_MULTI_REMATCH_ACCEPT, 0);
        } else {
            net->JniMessage(JNI_MULTI_REMATCH_REQUEST, 0);
            rematchMenu->setColor(eng::Color3B::GRAY);
            rematchMenu->setEnabled(false);
        }
        break;
    case kNewMatch:
        hSound::getInstance()->Sound_Effect(kClickSound);
        net->JniMessage(JNI_QUICK_MATCH, 0);
        break;
    default:
        break;
    }
}

void MultiResultScene::BackKeyReleased() {
    hDatahandler* data = hDatahandler::GetData();
    if (!data->GetPriority()[ePriorityScene_MultiResultScene]) {
        data->SetScenePriority(ePriorityScene_MultiResultScene, true);
        return;
    }
    SetFlagsDownFrom(ePriorityScene_MultiResultScene, false);
    data->SetScenePriority(ePriorityScene_MultiResultScene, true);
    hSound::getInstance()->Sound_Effect(kClickSound);
    Leave();
}

void MultiResultScene::Leave() {
    hDatahandler* data = hDatahandler::GetData();
    hNetworkMessage* net = hNetworkMessage::GetData();
    net->JniMessage(JNI_MULTI_LEAVE_ROOM, 0);
    net->SetEnemyRematch(false);
    if (data->GetInGameBbobgiCard() > 0) {
        eng::Engine::instance().replaceScene(BbobgiScene::scene());
        return;
    }
    if (data->GetReviewCount() > kReviewCountForAdvert) net->JniMessage(JNI_SHOW_INTERSTITIAL, 0);
    scheduleOnce("GoMainMenuSchedule", [this](float dt) { GoMainMenuSchedule(dt); }, kLeaveDelay);
}

void MultiResultScene::GoMainMenuSchedule(float) {
    if (eng::Scene* menu = MainMenuScene::MainScene()) eng::Engine::instance().replaceScene(menu);
}
