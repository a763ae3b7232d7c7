/*
 * Derives the end of a game from the card states and two kinds of counter; only CountTick changes
 * the GameState.
 */
#include "game/GameEndRules.h"

bool GameEndRules::ContinueBallsSpent(int continueCount, int continueBalls) {
    return continueCount >= 1 && continueBalls <= 0;
}

bool GameEndRules::CountTick(GameState& game) {
    if (game.endCountdown >= 1) {
        game.endCountdown -= 1;
        return false;
    }
    // From a count of 3, three calls return false and leave 2, 1 and 0; the fourth returns true.
    game.endCountdown = kCountStart;
    return true;
}

int GameEndRules::SuccessCount(const GameState& game) {
    int n = 0;
    for (int c = 0; c < game.plateCount && c < kMaxPlates; ++c) n += game.plateState[c] == ePlateState_Success;
    return n;
}

int GameEndRules::FailCount(const GameState& game) {
    int n = 0;
    for (int c = 0; c < game.plateCount && c < kMaxPlates; ++c) n += game.plateState[c] == ePlateState_Fail;
    return n;
}

bool GameEndRules::AllFinished(const GameState& game) {
    return SuccessCount(game) + FailCount(game) == game.plateCount;
}

GameEndRules::Outcome GameEndRules::Decide(const GameState& game) {
    const int won = SuccessCount(game);
    // With four cards, no win and three failures give the offer; a fourth failure, or a single
    // win, gives the result.
    if (won == 0 && won + FailCount(game) != game.plateCount) return kContinueOffer;
    return kResult;
}
