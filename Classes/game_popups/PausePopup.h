#pragma once
// The single-player game's pause menu: continue, the sound switch and give up.
// It pauses nothing: the game goes on behind it, and the dark veil only keeps
// the cards from being touched. The game adds it to its own layer at z 6 under
// the name "PausePopup" (after storing its current results in the live state).
#include "engine/Scene.h"

namespace eng {
class MenuItem;
}

class PausePopup : public eng::Layer {
public:
    // Button ids (the items' user data).
    enum { kContinue = 0, kSound = 1, kGiveUp = 2 };

    static PausePopup* create();
    bool init() override;

    // Builds the veil, the frame and the three buttons.
    void PopUpUISet();
    // The one handler of the three buttons; switches on the sender's user data.
    void ButtonCallBack(eng::MenuItem* sender);
    // The Android back key.
    void BackKeyReleased();

private:
    bool closed = false;   // closes once, however many presses a frame brings
};
