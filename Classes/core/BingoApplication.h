#pragma once
// The one application object of the library. The engine's start-up hook
// creates it (through the factory registered by registerWithEngine) and keeps
// it under a static unique owner; it asks for the drawing surface, launches
// the game (view, frame rate, design size, saved game, GDPR check, first
// scene) and afterwards only stops and restarts the frame loop when the app
// goes to the background and comes back.
#include "engine/Application.h"

class BingoApplication : private eng::Application {
public:
    ~BingoApplication() override;

    // Registers the factory that the engine's start-up hook uses. The device
    // library does it when it is loaded (JNI_OnLoad); the host and the tests
    // call it before launching.
    static void registerWithEngine();

    static constexpr float kDesignWidth = 720;
    static constexpr float kDesignHeight = 1280;

private:
    BingoApplication() = default;

    void initSurfaceAttributes(eng::SurfaceAttributes& attrs) override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};
