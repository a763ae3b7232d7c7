#pragma once
// The online match's pause popup: the sound switch, continue and exit. The
// match keeps running behind it. Exit hands over to the give-up question
// (added to the match layer at z 10); continue and the back key close it.
//
// Nodes: "touchBlock" (the veil) and "board", which holds the one-button
// menus "soundButton", "exitButton" and "continueButton" (each holding "item").
#include "engine/Scene.h"

namespace eng {
class MenuItem;
class MenuItemToggle;
}

class MultiPausePopup : public eng::Layer {
public:
    // Button ids (the items' user data).
    enum { kSound = 0, kExit = 1, kContinue = 2 };

    static MultiPausePopup* create();
    bool init() override;

    void UISet();
    void UICallBack(eng::MenuItem* sender);
    void BackKeyReleased();

    eng::MenuItemToggle* GetSoundToggle() const { return soundToggle; }

private:
    void Remove();

    eng::MenuItemToggle* soundToggle = nullptr;
};
