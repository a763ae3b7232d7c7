#include "shop/BbobgiScene.h"

#include "core/hDataManager.h"
#include "core/hDatahandler.h"
#include "core/hNetworkMessage.h"
#include "core/hSound.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "menu/MainMenuScene.h"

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

eng::Scene* BbobgiScene::scene() {
    eng::Scene* scene = eng::Scene::create();
    if (BbobgiScene* layer = BbobgiScene::create()) scene->addChild(layer, 0, "BbobgiScene");
    return scene;
}

BbobgiScene* BbobgiScene::create() { return eng::makeRef<BbobgiScene>(); }

bool BbobgiScene::init() {
    if (!eng::Layer::init()) return false;

    eng::KeyListener* keys = eng::KeyListener::create();
    keys->onKeyReleased = [this](eng::KeyCode key) {
        if (key == eng::KeyCode::Back) BackKeyReleased();
    };
    addKeyListener(keys);
    SetFlagsDownFrom(ePriorityScene_BbobgiScene, false);
    hDatahandler::GetData()->SetScenePriority(ePriorityScene_BbobgiScene, true);

    hDataManager::GetData()->LoadBbobgiData();
    BbobgiSceneUISet();
    hNetworkMessage::GetData()->sendStringMessage(JNI_SCREEN_NAME, "GACHA");
    return true;
}

void BbobgiScene::BbobgiSceneUISet() {
    eng::Sprite* background = Picture("machine/bg.webp", eng::Size(720, 1280));
    background->setPosition(360, 640);
    addChild(background);

    eng::MenuItemSprite* pass = eng::MenuItemSprite::create(
        Picture("machine/button_pass.webp", eng::Size(200, 90)),
        [this](eng::MenuItem* sender) { BbobgiUICallBack(sender); });
    pass->setUserData(kPass);
    pass->setName("item");
    eng::Menu* menu = eng::Menu::create({pass});
    menu->setPosition(583.2f, 166.4f);
    addChild(menu, 0, "passButton");
}

void BbobgiScene::BbobgiUICallBack(eng::MenuItem* sender) {
    if (!sender || sender->getUserData() != kPass) return;
    SetFlagsDownFrom(ePriorityScene_BbobgiScene, true);
    hSound::getInstance()->Sound_Effect(kClickSound);
    Forfeit();
    hDataManager::GetData()->GameDataSave(eDataKind_All, 0, false);
    ApplyLeaveRule();
}

void BbobgiScene::BackKeyReleased() {
    hDatahandler* data = hDatahandler::GetData();
    if (!data->GetPriority()[ePriorityScene_BbobgiScene]) {
        data->SetScenePriority(ePriorityScene_BbobgiScene, true);
        return;
    }
    SetFlagsDownFrom(ePriorityScene_BbobgiScene, false);
    data->SetScenePriority(ePriorityScene_BbobgiScene, true);
    hSound::getInstance()->Sound_Effect(kClickSound);
    Forfeit();
    ApplyLeaveRule();
}

void BbobgiScene::Forfeit() {
    hDatahandler* data = hDatahandler::GetData();
    for (int& total : data->BbobgiRowCounts) total = 0;
    data->SetInGameGold(0);
    data->SetInGameBbobgiCard(0);
}

void BbobgiScene::ApplyLeaveRule() {
    hDatahandler* data = hDatahandler::GetData();
    hNetworkMessage* net = hNetworkMessage::GetData();
    if (data->GetIsMultiPlay()) {
        if (data->GetReviewCount() > kReviewCountForAdvert) net->JniMessage(JNI_SHOW_INTERSTITIAL, 0);
    } else if (data->GetSingleCountAD() == 2) {
        data->SetSingleCountAD(0);
        if (data->GetReviewCount() > kReviewCountForAdvert) net->JniMessage(JNI_SHOW_INTERSTITIAL, 0);
    }
    scheduleOnce("GoMainMenuSchedule", [this](float dt) { GoMainMenuSchedule(dt); }, kLeaveDelay);
}

void BbobgiScene::GoMainMenuSchedule(float) {
    if (eng::Scene* menu = MainMenuScene::MainScene()) eng::Engine::instance().replaceScene(menu);
}
