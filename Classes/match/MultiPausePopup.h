#pragma once
// The online match's pause popup. The match keeps running behind it. Its exit
// button hands over to the give-up question (added to the match layer at
// z 10); continue and the back key close it.
#include "engine/Scene.h"

namespace eng {
class MenuItem;
}

class MultiPausePopup : public eng::Layer {
public:
    // Button ids (the items' user data).
    enum { kExit = 1, kContinue = 2 };

    static MultiPausePopup* create();
    bool init() override;

    void UISet();
    void UICallBack(eng::MenuItem* sender);
    void BackKeyReleased();

private:
    void Remove();
};
