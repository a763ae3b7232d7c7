/*
 * Settles a bingo on the card and the pool. Ask MayTakeBingo first, then call TakeBingo, then
 * RankCard, because the rank is counted from the pool after the bingo has been taken off.
 */
#include "game/BingoClaims.h"

#include "engine/Log.h"

namespace {
bool InPlay(const GameState& game, int card) { return card >= 0 && card < game.plateCount && card < kMaxPlates; }
}  // namespace

bool BingoClaims::MayTakeBingo(const GameState& game, int card) {
    if (!InPlay(game, card)) return false;
    return game.plateState[card] == ePlateState_Play || game.plateState[card] == ePlateState_BingoReady;
}

void BingoClaims::TakeBingo(GameState& game, int card) {
    if (!InPlay(game, card)) {
        eng::log("InGame: bingo for card %d, which is not in play", card);
        return;
    }
    game.plateState[card] = ePlateState_Success;
    game.bingosLeft -= 1;
    // With the pool at -2 it drops to -3 and is put back to 0, so RankCard then gives
    // initialBingosLeft.
    if (game.bingosLeft < 1) game.bingosLeft = 0;
}

int BingoClaims::RankCard(GameState& game, int card) {
    if (!InPlay(game, card)) return 0;
    // With 10 bingos at the start and 9 left after the first, the rank is 1.
    game.plateRank[card] = game.initialBingosLeft - game.bingosLeft;
    return game.plateRank[card];
}

int BingoClaims::FinishedCards(const GameState& game) {
    int finished = 0;
    for (int c = 0; c < game.plateCount && c < kMaxPlates; ++c)
        if (game.plateState[c] == ePlateState_Success || game.plateState[c] == ePlateState_Fail) ++finished;
    return finished;
}

bool BingoClaims::AllCardsFinished(const GameState& game) { return FinishedCards(game) >= game.plateCount; }

bool BingoClaims::PoolSpent(const GameState& game, int continueBalls) {
    return game.bingosLeft <= 0 && continueBalls <= 0;
}
