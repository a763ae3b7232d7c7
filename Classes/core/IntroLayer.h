#pragma once
// The maker's logo splash: the first screen after the consent screens. Shows
// the logo on white for 3.0 s, records whether this is the first launch ever,
// then moves on to the more-games screen or to the main menu.
#include "engine/Scene.h"

class IntroLayer : public eng::Layer {
public:
    // A new scene holding a new intro layer; the caller runs it or replaces
    // the running scene with it. Null when the layer cannot be built.
    static eng::Scene* createScene();
    ENG_CREATE_FUNC(IntroLayer);

    bool init() override;

    // The one-shot hand-over after the logo; the elapsed time is ignored.
    void skip(float dt);

    // Settings key (bool) that stays absent until the first launch is over.
    static constexpr const char* kAppFirstKey = "isAppFirst";
    static constexpr float kLogoSeconds = 3.0f;
};
