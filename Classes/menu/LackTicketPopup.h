#pragma once
// The not-enough-tickets question: go to the shop's ticket tab, or close.
// Opened by the main menu's card buttons when the tickets do not cover the
// chosen number of cards (BackSceneKind 0: the shop returns to the menu).
#include "menu/LackQuestion.h"

class LackTicketPopup : public LackQuestion {
public:
    LackTicketPopup();
    static LackTicketPopup* create();
};
