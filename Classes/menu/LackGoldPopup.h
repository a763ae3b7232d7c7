#pragma once
// The not-enough-gold question: go to the shop's gold tab, or close. Opened
// by the single-game lobby, the shop's power-item bundles, the prize-draw
// machine, the stake popup and the match result, each of which sets
// BackSceneKind (where the shop returns) before it adds the question. The
// back key closes it without a click.
#include "menu/LackQuestion.h"

class LackGoldPopup : public LackQuestion {
public:
    LackGoldPopup();
    static LackGoldPopup* create();
};
