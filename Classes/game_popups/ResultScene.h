#pragma once
// The single-player result: each card's outcome, the rank rewards of the won
// cards, the game's gold and prize-draw cards, the statistics with their saves
// and bridge reports, the store-review question, and the road on to the
// prize-draw machine or the main menu.
//
// Every single-player game ends here: the game's end, the continue offer's
// no, the give-up question's yes, and the shop when the player comes back to
// the result (BackSceneKind 10).
//
// Once per game. The first screen of a game applies its results: the play,
// success, champion and experience counts (saved), the success count report,
// the review step and the credit of the game's gold with its rank reward,
// saved at once, so that a kill on this screen or in the shop loses nothing.
// A screen made again for the same game (on the way back from the shop, a
// second request in the same frame, or any later road) only shows the same
// outcome: the live state keeps the id of the game still to be credited (set
// when a game is set up), and the first screen takes it.
#include <vector>

#include "engine/Scene.h"

namespace eng {
class MenuItem;
}

class ResultScene : public eng::Layer {
public:
    // Button ids (the items' user data).
    enum { kOk = 2, kGold = 3, kTicket = 4, kShare = 5 };

    // A new scene holding a new result layer; callers replace the running scene with it.
    static eng::Scene* scene();
    static ResultScene* create();
    bool init() override;

    // The screen, with each card slot's outcome (and, on a game's first
    // screen, its statistics and rewards).
    void ResultSceneUISet();
    // The one handler of the four buttons.
    void ResultMenuCallBack(eng::MenuItem* sender);
    // One-shot timer target, 0.4 s after leaving: the main menu.
    void GoMainMenuSchedule(float dt);
    void BackKeyReleased();

    // The gold by rank for M paying ranks: entry 0 is 400, each further entry
    // the previous times 1.03 in single precision, truncated; M entries (one
    // when M is 1 or less). M is capped at kMaxRankTable.
    static std::vector<int> RankRewardTable(int maxRank);
    static constexpr int kMaxRankTable = 200;

    // The sum of the rank rewards of this game's won cards.
    int GetRankReward() const { return rankReward; }
    // True when this screen applied the game's results (its first screen).
    bool AppliedResults() const { return appliedResults; }

private:
    void ApplyOncePerGame();
    void CreditGame();
    void ReviewStep();
    void Leave();
    void GoToShop(int tab);

    std::vector<int> rankRewardTable;
    int rankReward = 0;
    int maxRank = 0;
    bool appliedResults = false;
    bool leaving = false;   // a press that leaves the screen was taken; later ones do nothing
};
