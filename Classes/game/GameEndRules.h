#pragma once
// The end of a single-player game, without the screen: when the extra balls
// of a continue are spent, the end count from 00:03, and whether the game
// ends on the continue offer or on the result screen.
#include "game/GameState.h"

class GameEndRules {
public:
    static constexpr int kCountStart = 3;
    static constexpr float kCountInterval = 1.0f;

    // The extra balls of the continues bought in this game are spent. Every
    // continue gives five balls, the first one included: with the balls
    // lowered by one after each drawn ball, the game ends once they reach 0.
    static bool ContinueBallsSpent(int continueCount, int continueBalls);

    // One tick of the end count. While it runs, the count goes down by one
    // and false is returned; the tick after 00:00 sets it back to 3, ready
    // for another count after a continue, and returns true: the count is over.
    static bool CountTick(GameState& game);

    // How a finished count hands over.
    enum Outcome { kResult = 0, kContinueOffer = 1 };
    // The continue offer when no card won and not every card failed; the
    // result screen otherwise.
    static Outcome Decide(const GameState& game);

    // The cards of the game that won, and those that failed.
    static int SuccessCount(const GameState& game);
    static int FailCount(const GameState& game);
    // Every card has won or failed.
    static bool AllFinished(const GameState& game);
};
