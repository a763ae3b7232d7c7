/*
 * Describes each winning pattern as a list of cells, numbered row by row from 0 to 24, and tests a
 * card against it. PatternCells is the single source: IsComplete walks its list, while
 * CompleteMask turns the lists into bit masks once and compares them with the card's marked cells.
 */
#include "game/BingoLines.h"

#include <cstdint>

int BingoLines::PatternCells(int pattern, int cells[5]) {
    if (pattern >= 0 && pattern < 5) {  // rows
        for (int i = 0; i < 5; ++i) cells[i] = 5 * pattern + i;
        return 5;
    }
    if (pattern >= 5 && pattern < 10) {  // columns
        // Pattern 7 is column 2: cells 2, 7, 12, 17 and 22.
        for (int i = 0; i < 5; ++i) cells[i] = (pattern - 5) + 5 * i;
        return 5;
    }
    static const int kDiagonalDown[4] = {0, 6, 18, 24};
    static const int kDiagonalUp[4] = {4, 8, 16, 20};
    static const int kCorners[4] = {0, 4, 20, 24};
    const int* four = pattern == 10 ? kDiagonalDown : pattern == 11 ? kDiagonalUp : pattern == 12 ? kCorners : nullptr;
    if (!four) return 0;
    for (int i = 0; i < 4; ++i) cells[i] = four[i];
    return 4;
}

bool BingoLines::IsComplete(const tagPlateNumber (&card)[kPlateCells], int pattern) {
    int cells[5];
    const int n = PatternCells(pattern, cells);
    // Without this an unknown pattern would count as complete, since the loop below would have
    // nothing to fail on.
    if (n == 0) return false;
    for (int i = 0; i < n; ++i)
        if (!card[cells[i]].isMaching) return false;
    return true;
}

namespace {
// Each pattern's cells as bits of the card (bit k for cell k), from PatternCells.
struct PatternMasks {
    std::uint32_t cells[BingoLines::kPatternCount] = {};
    PatternMasks() {
        for (int p = 0; p < BingoLines::kPatternCount; ++p) {
            int list[5];
            const int n = BingoLines::PatternCells(p, list);
            for (int i = 0; i < n; ++i) cells[p] |= std::uint32_t{1} << list[i];
        }
    }
};
}  // namespace

unsigned BingoLines::CompleteMask(const tagPlateNumber (&card)[kPlateCells]) {
    // Built on the first call and reused; row 0 becomes bits 0 to 4, which is 31.
    static const PatternMasks patterns;
    std::uint32_t marked = 0;
    for (int k = 0; k < kPlateCells; ++k)
        if (card[k].isMaching) marked |= std::uint32_t{1} << k;
    unsigned complete = 0;
    // A pattern counts when masking leaves all its bits; an empty mask is refused, as it would
    // match any card.
    for (int p = 0; p < kPatternCount; ++p)
        if (patterns.cells[p] && (marked & patterns.cells[p]) == patterns.cells[p]) complete |= 1u << p;
    return complete;
}

std::vector<int> BingoLines::CompletePatterns(const tagPlateNumber (&card)[kPlateCells]) {
    std::vector<int> complete;
    const unsigned mask = CompleteMask(card);
    for (int p = 0; p < kPatternCount; ++p)
        if (mask & (1u << p)) complete.push_back(p);
    return complete;
}
