#pragma once
// The prize-draw machine, where the prize-draw cards won in a game are spent.
// Leaving it (Pass or the back key) forfeits the cards not spent and returns
// to the main menu 0.4 s later, after the full-screen advert when its rule
// says so.
#include "engine/Scene.h"

namespace eng {
class MenuItem;
}

class BbobgiScene : public eng::Layer {
public:
    // Button ids (the items' user data).
    enum { kPass = 0 };

    static eng::Scene* scene();
    static BbobgiScene* create();
    bool init() override;

    void BbobgiSceneUISet();
    void BbobgiUICallBack(eng::MenuItem* sender);
    void BackKeyReleased();
    // One-shot timer target: replaces the running scene with the main menu.
    void GoMainMenuSchedule(float dt);

private:
    // Cards and row totals forfeited, then the advert rule and the timer.
    void Forfeit();
    void ApplyLeaveRule();
};
