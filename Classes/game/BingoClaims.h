#pragma once
// The player's bingos without the screen: who may take one, what taking one
// does to the card and to the pool of open bingos (shared with the simulated
// callers), the card's rank, and the two end tests that follow a bingo.
#include "game/GameState.h"

class BingoClaims {
public:
    // Only a card still in play or waiting for its claim takes a bingo: a
    // card that has won or failed never takes another (an instant-bingo cell
    // whose daub finishes after the card's bingo pays nothing more).
    static bool MayTakeBingo(const GameState& game, int card);

    // One bingo off the pool for `card`: the card has won, and the pool loses
    // one, never going below 0 (the callers may have taken it below 0
    // already; a bingo then leaves it at 0). Does not look at the card's
    // state: an automatic card takes one per completed pattern within one
    // line check. Nothing happens for a card not in play.
    static void TakeBingo(GameState& game, int card);

    // The card's rank as the pool stands now (the game's first bingo ranks
    // 1): stored in plateRank and returned.
    static int RankCard(GameState& game, int card);

    // Cards that have won or failed.
    static int FinishedCards(const GameState& game);
    static bool AllCardsFinished(const GameState& game);

    // After a bingo of the player's: no open bingo and no extra ball of a
    // continue left.
    static bool PoolSpent(const GameState& game, int continueBalls);
};
