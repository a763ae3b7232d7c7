#pragma once
// The thirteen winning patterns of a card and the test of which of them a
// card has completed. A pattern is complete when every cell it lists is
// marked (isMaching). The two diagonals list only their four outer cells: the
// centre is marked from the start and is not consulted.
#include <vector>

#include "game/GameState.h"

class BingoLines {
public:
    static constexpr int kPatternCount = 13;

    // The cells of pattern p (0 to 12, in the order the check tests them:
    // rows top to bottom, columns left to right, the diagonal from the
    // top-left corner, the one from the top-right corner, the four corners).
    // Writes them to `cells` and returns their number (5 or 4); 0 for any
    // other p.
    static int PatternCells(int pattern, int cells[5]);

    static bool IsComplete(const tagPlateNumber (&card)[kPlateCells], int pattern);

    // Every complete pattern of the card, in check order.
    static std::vector<int> CompletePatterns(const tagPlateNumber (&card)[kPlateCells]);
    // The same as bits (bit p for pattern p), without a list: the check after
    // every daub, which most often finds none.
    static unsigned CompleteMask(const tagPlateNumber (&card)[kPlateCells]);
};
