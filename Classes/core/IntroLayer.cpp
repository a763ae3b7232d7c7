/*
 * Shows the splash and decides what follows it. createScene wraps the layer in a scene; init draws
 * the page, clears two flags in the shared hDatahandler and starts a one-shot timer. When it
 * fires, skip settles the first-launch flag from the settings and replaces the scene with the
 * more-games screen or the main menu.
 */
#include "core/IntroLayer.h"

#include "core/hDatahandler.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Settings.h"
#include "engine/Sprite.h"
#include "menu/MainMenuScene.h"
#include "services/MoreManager.h"
#include "services/MoreScene.h"

namespace {
constexpr const char* kLogoPicture = "res/etc/CI_dovrena720x1280.png";
}

eng::Scene* IntroLayer::createScene() {
    IntroLayer* layer = IntroLayer::create();
    if (!layer) {
        eng::log("IntroLayer: layer could not be built");
        return nullptr;
    }
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(layer, 0, "IntroLayer");
    return scene;
}

bool IntroLayer::init() {
    if (!eng::Layer::init()) return false;

    eng::Sprite* white = eng::Sprite::createBlank(eng::Size(720, 1280), eng::Color3B::WHITE);
    white->setPosition(360, 640);
    addChild(white, 0, "white");

    // A missing logo leaves the white page: the splash still times and hands over.
    if (eng::Sprite* logo = eng::Sprite::create(kLogoPicture)) {
        logo->setPosition(360, 640);
        addChild(logo, 5, "logo");
    } else {
        eng::log("IntroLayer: logo %s missing", kLogoPicture);
    }

    hDatahandler* data = hDatahandler::GetData();
    data->IsFromIntro = false;
    data->IsPromoShown = false;

    scheduleOnce("skip", [this](float dt) { skip(dt); }, kLogoSeconds);
    return true;
}

void IntroLayer::skip(float) {
    hDatahandler* data = hDatahandler::GetData();
    eng::Settings& settings = eng::Settings::instance();
    // An absent key reads as true, which marks the first launch. False is then written and flushed
    // at once, so a process killed soon afterwards still counts as launched.
    if (settings.getBool(kAppFirstKey, true)) {
        data->IsAppFirst = true;
        settings.setBool(kAppFirstKey, false);
        settings.flush();
    } else {
        data->IsAppFirst = false;
    }
    // Set before either following scene is built, so its construction can already read it.
    data->IsFromIntro = true;

    MoreManager* more = MoreManager::getInstance();
    // A first launch skips this screen. If the scene comes back null, control falls through to the
    // menu.
    if (more->moreReady && !data->IsAppFirst && more->isMoreViewOk()) {
        if (eng::Scene* moreScene = MoreScene::scene()) {
            data->IsPromoShown = true;
            eng::Engine::instance().replaceScene(moreScene);
            return;
        }
    }

    eng::Scene* menu = MainMenuScene::MainScene();
    if (!menu) {
        eng::log("IntroLayer: main menu could not be built");
        return;
    }
    eng::Engine::instance().replaceScene(menu);
}
