#include "core/BingoApplication.h"

#include <cstdlib>
#include <memory>

#include <jni.h>

#include "core/IntroLayer.h"
#include "core/hDataManager.h"
#include "core/hNetworkMessage.h"
#include "engine/Clock.h"
#include "engine/Engine.h"
#include "engine/Java.h"
#include "engine/Scene.h"
#include "engine/Settings.h"
#include "services/AgreeScene.h"
#include "services/FirstGDPRScene.h"
#include "services/GdprManager.h"

void BingoApplication::registerWithEngine() {
    eng::setApplicationFactory([]() -> std::unique_ptr<eng::Application> {
        return std::unique_ptr<eng::Application>(new BingoApplication());
    });
}

BingoApplication::~BingoApplication() { GdprManager::purgeGdprManager(); }

void BingoApplication::initSurfaceAttributes(eng::SurfaceAttributes& attrs) {
    attrs.red = 8;
    attrs.green = 8;
    attrs.blue = 8;
    attrs.alpha = 8;
    attrs.depth = 24;
    attrs.stencil = 8;
}

bool BingoApplication::applicationDidFinishLaunching() {
    eng::Engine& engine = eng::Engine::instance();
    eng::View* view = engine.getView();
    if (!view) view = engine.createView("Bingo");
    engine.setDisplayStats(false);
    engine.setAnimationInterval(1.0 / 60.0);
    view->setDesignResolutionSize(kDesignWidth, kDesignHeight, eng::ResolutionPolicy::ExactFit);
    engine.setContentScaleFactor(1.0f);

    // Creating the manager loads the saved game once; the launch loads it again.
    hDataManager* saved = hDataManager::GetData();
    saved->GameDataLoad();
    // The settings key is the authority on the terms agreement.
    saved->SetIsAgree(eng::Settings::instance().getBool("eDataKind_IsAgree", false));

    srand48(static_cast<long>(eng::wallNow()));

    GdprManager* gdpr = GdprManager::getInstance();
    gdpr->checkGdprOn();

    eng::Scene* first = nullptr;
    if (hNetworkMessage::GetData()->GetLanguageKind() == eLanguageKind_Korean && !saved->GetIsAgree()) {
        first = AgreeScene::createScene();
    } else if (gdpr->checking || gdpr->showGdpr) {
        first = FirstGDPRScene::createScene();
    } else {
        first = IntroLayer::createScene();
    }
    if (first) engine.runWithScene(first);
    return true;
}

void BingoApplication::applicationDidEnterBackground() {
    eng::Engine::instance().stopAnimation();
    // The system may end a process in the background without a word.
    hDataManager::GetData()->SaveBeforeLeaving();
}

void BingoApplication::applicationWillEnterForeground() { eng::Engine::instance().startAnimation(); }

// The device library: the Java part loads it, and from then on every static
// Java call goes through the VM and the engine's start-up hook makes this
// application.
extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    eng::jni::setJavaVM(vm);
    eng::Java::useJni();
    BingoApplication::registerWithEngine();
    return JNI_VERSION_1_6;
}
