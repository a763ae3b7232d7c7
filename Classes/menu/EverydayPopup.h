#pragma once
// The daily ticket reward: the main menu shows it on its first creation of a
// calendar day. It pays 10 to 30 tickets by experience tier when the player
// presses OK or the back key; the tier is fixed when the popup is made, so
// the tickets paid are those shown.
#include "engine/Scene.h"

namespace eng {
class MenuItem;
}

class EverydayPopup : public eng::Layer {
public:
    enum { kOk = 0 };

    static EverydayPopup* create();
    bool init() override;

    void UISet();
    void MenuUICallBack(eng::MenuItem* sender);
    void BackKeyReleased();

    // The tier (1 to 5) of an experience, and the tickets a tier pays.
    static int TierFor(int exp);
    static int TicketsFor(int tier);
    int GetRewardTier() const { return rewardTier; }

private:
    void Pay();

    int rewardTier = 1;
    bool paid = false;   // pays once, however many presses a frame brings
};
