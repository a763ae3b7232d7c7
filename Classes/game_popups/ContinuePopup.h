#pragma once
// The continue offer: five more balls for the current continue price, shown
// when a single-player game ends without a bingo. The game pauses the whole
// engine first and adds the offer to its layer at z 5; every way out of the
// offer resumes the engine except the hand-over to the gold offer.
//
// A continue takes its price from the player's gold (saved) and raises the
// price for the next one by half, rounded half up.
#include "engine/Scene.h"

namespace eng {
class MenuItem;
}

class ContinuePopup : public eng::Layer {
public:
    // Button ids (the items' user data).
    enum { kNo = 0, kContinue = 1 };
    // Extra balls of every continue.
    static constexpr int kExtraBalls = 5;
    // The price of a game's first continue.
    static constexpr int kBaseCost = 3000;

    static ContinuePopup* create();
    bool init() override;

    void ButtonCallBack(eng::MenuItem* sender);
    void BackKeyReleased();

    // The price after `price`: price x 1.5 rounded half up, (3p + 1) / 2 in
    // 64-bit arithmetic, capped at the largest int. A price that is not
    // positive is broken: the base price follows it.
    static int NextCost(int price);

private:
    void UISet();
    void Decline();
    void Grant();

    // The offer answers once: a second press in the same frame does nothing.
    bool answered = false;
};
