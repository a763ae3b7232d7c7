#pragma once
// The not-enough-tickets question: go to the shop's ticket tab, or close.
// Opened by the main menu's card buttons when the tickets do not cover the
// chosen number of cards (BackSceneKind 0: the shop returns to the menu).
#include "engine/Scene.h"

namespace eng {
class MenuItem;
}

class LackTicketPopup : public eng::Layer {
public:
    // Button ids (the items' user data).
    enum { kYes = 0, kNo = 1 };

    static LackTicketPopup* create();
    bool init() override;

    void UISet();
    void UICallBack(eng::MenuItem* sender);
    void BackKeyReleased();

private:
    bool answered = false;   // answers once, however many presses a frame brings
};
