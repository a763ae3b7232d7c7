#pragma once
// The give-up question, shared by the single-player game and the online
// match. Yes ends the game on its result screen; no, or the back key, goes
// back to the pause menu of the game it came from. Like the pause menu it
// pauses nothing.
//
// The single-player pause menu adds it to the game layer at z 6 under the
// name "GiveUpPopup"; the match's pause popup adds it to the match layer at
// z 10 without a name.
#include "engine/Scene.h"

namespace eng {
class MenuItem;
}

class GiveupPopup : public eng::Layer {
public:
    // Button ids (the items' user data).
    enum { kYes = 0, kNo = 1 };

    static GiveupPopup* create();
    bool init() override;

    void UISet();
    // Yes (0) and no (1).
    void UICallBack(eng::MenuItem* sender);
    void BackKeyReleased();

    // True when the question stands over an online match (taken from the live
    // state's IsMultiPlay at creation).
    bool IsMultiPlay() const { return isMultiPlay; }

private:
    void GiveUpSingleGame();
    void GiveUpMatch();
    // Puts the pause menu of the right game back on the parent, then goes.
    void BackToPauseMenu();

    bool isMultiPlay = false;
    bool answered = false;   // answers once, however many presses a frame brings
};
