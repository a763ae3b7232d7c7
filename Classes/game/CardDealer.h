#pragma once
// What chance decides before the first ball: the 75-ball draw sequence, the
// planted early lines (a player's first sixteen cards, and later every card
// whose serial is 0, 1 or 2 modulo 20, get a line that a chosen ball
// completes) and the numbers and item cells of every card. Every draw comes
// from the engine's one generator, in a fixed order, so one seed deals one
// game.
//
// The planted numbers are put in place by value: each of the seven shared
// numbers and the card's own O number is found wherever it lies and swapped
// onto its position. So every card keeps its columns (column c holds 15c+1
// to 15c+15) and every planted line completes exactly on its planned ball.
#include "game/GameState.h"

class CardDealer {
public:
    // Appends the balls 1 to 75 (state 0) to the sequence, then makes 100
    // random exchanges of two positions. Does not empty the list first.
    static void SystemNumberSet(GameState& game);

    // For each card in play, whether it gets a planted line, its kind and the
    // sequence position that completes it; arranges each line.
    static void SpecialBingoProbability(GameState& game);

    // Arranges the sequence for one planted line of `kind` completing at
    // sequence position `position` (0-based) and writes the line's five
    // numbers into `card`.
    static void SpecialBingoSystemNumber(GameState& game, int kind, int position, int card);

    // Fills the remaining cells of every card from its column pools, frees
    // the centre and places two to four item cells (never the centre).
    static void SpecialBingoPlateNumber(GameState& game);

    // The whole deal of a game's set-up, in order: sequence, planted lines,
    // the rest of every card.
    static void Deal(GameState& game);

    // The cells of a planted line of `kind` (row `row` for the row kind),
    // from column B to column O.
    static void LineCells(int kind, int row, int cells[5]);

    // Indexes into GameState::plantNumbers.
    enum { kB1 = 0, kI1 = 1, kN1 = 2, kG1 = 3, kN2 = 4, kB2 = 5, kI2 = 6 };
    // Where the shared numbers go in the sequence.
    static constexpr int kPosI1 = 0, kPosN1 = 1, kPosB1 = 2, kPosG1 = 3, kPosN2 = 9, kPosB2 = 21,
                         kPosI2 = 22;
    // Card c's own O number is kFirstPlantO + c.
    static constexpr int kFirstPlantO = 67;
};
