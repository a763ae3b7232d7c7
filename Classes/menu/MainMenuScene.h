#pragma once
// The main menu, the hub every road comes back to. For now the least hub:
// the screen that the intro and the single-player result return to.
#include "engine/Scene.h"

class MainMenuScene : public eng::Layer {
public:
    // A new scene holding a new main-menu layer; the caller replaces the
    // running scene with it.
    static eng::Scene* MainScene();
    static MainMenuScene* create();
    bool init() override;
};
