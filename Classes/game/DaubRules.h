#pragma once
// A daub without the screen: whether a touch on a cell is accepted, and the
// three moments every daub passes through (touch, automatic daubing or power
// item alike): the start marks the cell as touched, half-way (0.1 s later)
// pays 15 gold into the game's earnings, and the end (0.2 s after the start)
// marks the cell and pays its item.
#include "game/GameState.h"

class DaubRules {
public:
    static constexpr int kDaubGold = 15;        // every daub, half-way
    static constexpr int kChipGold = 300;       // a gold cell, at the end
    static constexpr float kStepSeconds = 0.1f;      // each of the two steps
    static constexpr float kMissBlockSeconds = 1.0f;  // a card blocked by a wrong touch

    enum Touch {
        kIgnored,   // marked, being daubed, finished card or no such cell: nothing happens
        kAccepted,  // the daub starts
        kMissed,    // the number was never drawn in this sequence: the card is blocked
    };

    // A touch on `cell` of `card`. Accepted when the cell's ball was drawn at
    // any earlier moment of the current sequence, or once the first sequence
    // ran out (every number counts as drawn from then on).
    static Touch JudgeTouch(const GameState& game, int card, int cell);

    // The start: sets isTouched. False (and nothing changes) for a cell that
    // does not exist, is marked or is already being daubed.
    static bool Start(GameState& game, int card, int cell);

    // Half-way: the daub's 15 gold.
    static void Halfway(GameState& game);

    // The end: marks the cell and pays a gold (300) or prize-draw (one card)
    // item. Returns the cell's item kind so that the caller can show the
    // reward or, for an instant-bingo cell (5), take the card's bingo; 0 when
    // the cell does not exist or was already marked (nothing is paid twice).
    static int Finish(GameState& game, int card, int cell);

private:
    static bool IsCell(const GameState& game, int card, int cell);
};
