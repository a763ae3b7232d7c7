#pragma once
// The start-up GDPR consent scene. While the IP check runs it shows a spinner
// and polls every 0.3 s; once the check has ended it either goes on to the
// intro (no consent needed) or shows the consent board: agree (go on to the
// intro), close (refuse and end the application) or learn more.
#include "engine/Scene.h"
#include "engine/Sprite.h"

namespace eng {
class MenuItem;
}

class FirstGDPRScene : public eng::Layer {
public:
    // A new scene holding a new consent layer.
    static eng::Scene* createScene();
    ENG_CREATE_FUNC(FirstGDPRScene);

    bool init() override;

    // Builds the consent board (named "board", a child of the backdrop).
    void UISet();
    // The shared button handler; the button's tag says which: 0 learn more,
    // 1 agree, 2 close.
    void BtListener(eng::MenuItem* sender);
    // The 0.3 s poll while the IP check runs.
    void LoadingCheckSchedule(float dt);

    enum { kTagLearnMore = 0, kTagAgree = 1, kTagClose = 2 };

private:
    void onBackKey();
    void goIntro();

    eng::Sprite* backdrop = nullptr;  // "backdrop", window-sized, black
    eng::Sprite* spinner = nullptr;   // "spinner" while the check runs
    bool decided = false;             // answers once, however many presses a frame brings
};
