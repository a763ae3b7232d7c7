#pragma once
// The not-enough-gold question: go to the shop's gold tab, or close. Opened
// by the single-game lobby, the shop's power-item bundles, the prize-draw
// machine, the stake popup and the match result, each of which sets
// BackSceneKind (where the shop returns) before it adds the question.
#include "engine/Scene.h"

namespace eng {
class MenuItem;
}

class LackGoldPopup : public eng::Layer {
public:
    // Button ids (the items' user data).
    enum { kYes = 0, kNo = 1 };

    static LackGoldPopup* create();
    bool init() override;

    void UISet();
    void UICallBack(eng::MenuItem* sender);
    void BackKeyReleased();

private:
    bool answered = false;   // answers once, however many presses a frame brings
};
