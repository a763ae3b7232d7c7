#pragma once
// The daily ticket reward: the main menu shows it while today's date is past
// the date of the last reward paid. It pays 10 to 30 tickets by experience
// tier when the player presses OK or the back key; the tier is fixed when the
// popup is made, so the tickets paid are those shown. The payment and the
// date it pays for go into the saved game in one save: a popup that goes away
// unpaid (the process ends, another screen comes) is offered again.
#include <ctime>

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

    // A local date (years since 1900, month 0 to 11, day) as one number that
    // orders like the date.
    static int DayKey(int yearsSince1900, int month0, int day);
    // True when `today` is later than the date of the last reward paid; a
    // clock set back finds nothing due.
    static bool IsDue(const std::tm& today);

private:
    void Pay();

    int rewardTier = 1;
    std::tm day{};   // the date this popup pays for: the day it was made
    bool paid = false;   // pays once, however many presses a frame brings
};
