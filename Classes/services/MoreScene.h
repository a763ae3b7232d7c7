#pragma once
// The full-screen page of the maker's other games. It is opened by replacing
// the running scene with MoreScene::scene(), only after MoreManager said the
// screen may open; start, X and the back key go on to the main menu.
//
// What stands here is the screen's frame: it exists only while the feed is
// ready, and leaves for the main menu. The icon grid and the skin pictures
// join it with the feed's picture cache in MoreManager.
#include "engine/Scene.h"

namespace eng { class MenuItem; }

class MoreScene : public eng::Layer {
public:
    // A new scene holding a new more-games layer, or null when the screen
    // cannot be built (nothing to show: the feed is not ready).
    static eng::Scene* scene();
    ENG_CREATE_FUNC(MoreScene);

    bool init() override;

    // Start and X buttons, and the back key: on to the main menu.
    void menuStartCallback(eng::MenuItem* sender);
};
