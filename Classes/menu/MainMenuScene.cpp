#include "menu/MainMenuScene.h"

#include "engine/Log.h"

eng::Scene* MainMenuScene::MainScene() {
    eng::Scene* scene = eng::Scene::create();
    if (!scene) return nullptr;
    if (MainMenuScene* layer = create()) {
        scene->addChild(layer);
    } else {
        eng::log("MainMenuScene: the main menu could not be made");
    }
    return scene;
}

MainMenuScene* MainMenuScene::create() { return eng::makeRef<MainMenuScene>(); }

bool MainMenuScene::init() { return eng::Layer::init(); }
