#include "services/MoreScene.h"

#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "menu/MainMenuScene.h"
#include "services/MoreManager.h"

eng::Scene* MoreScene::scene() {
    MoreScene* layer = MoreScene::create();
    if (!layer) return nullptr;
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(layer, 0, "MoreScene");
    return scene;
}

bool MoreScene::init() {
    if (!eng::Layer::init()) return false;
    // Every picture of the screen comes from the feed; without it there is
    // nothing to show.
    if (!MoreManager::getInstance()->moreReady) {
        eng::log("MoreScene: more-games feed not ready, screen not built");
        return false;
    }
    eng::KeyListener* listener = eng::KeyListener::create();
    listener->onKeyReleased = [this](eng::KeyCode key) {
        if (key == eng::KeyCode::Back) menuStartCallback(nullptr);
    };
    addKeyListener(listener);
    return true;
}

void MoreScene::menuStartCallback(eng::MenuItem*) {
    eng::Scene* menu = MainMenuScene::MainScene();
    if (!menu) {
        eng::log("MoreScene: main menu could not be built, staying");
        return;
    }
    eng::Engine::instance().replaceScene(menu);
}
