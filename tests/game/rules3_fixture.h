#pragma once
// Small hand-made games for the rules of the power items, automatic daubing
// and the end of a game: cards whose cell k holds 15 x column + row + 1, the
// centre marked, no items, and a sequence 1 to 75 in order, nothing drawn.
#include "engine/Random.h"
#include "game/GameState.h"

namespace rules3_test {

inline GameState MakeGame(int cards, int autoCards = 0) {
    eng::seedRandomForTest(7);
    GameState g;
    g.BeginGame(cards, autoCards, 0);
    for (int c = 0; c < g.plateCount; ++c) {
        for (int k = 0; k < kPlateCells; ++k) {
            tagPlateNumber& p = g.plateNumbers[c][k];
            p.number = 15 * (k % 5) + k / 5 + 1;
            p.isMaching = k == kCentreCell;
            p.isTouched = false;
            p.itemKind = 0;
        }
    }
    g.systemNumbers.clear();
    for (int n = 1; n <= kBallCount; ++n) g.systemNumbers.push_back(tagSystemNumber{n, 0});
    return g;
}

// Marks the ball of `number` drawn.
inline void Draw(GameState& g, int number) {
    for (auto& b : g.systemNumbers)
        if (b.number == number) b.state = 1;
}

}  // namespace rules3_test
