#pragma once
// Hand-made games for the daub, line and claim rules: card c's cell k holds
// 15 x column + row + 1, only the centre marked, no items; the sequence is 1
// to 75 in order with nothing drawn.
#include "engine/Random.h"
#include "game/GameState.h"

namespace rules2_test {

inline GameState MakeGame(int cards, int autoCards = 0) {
    eng::seedRandomForTest(11);
    GameState g;
    g.BeginGame(cards, autoCards, 0);
    for (int c = 0; c < g.plateCount; ++c) {
        for (int k = 0; k < kPlateCells; ++k) {
            tagPlateNumber& p = g.plateNumbers[c][k];
            p = tagPlateNumber{};
            p.number = 15 * (k % 5) + k / 5 + 1;
            p.isMaching = k == kCentreCell;
        }
    }
    g.systemNumbers.clear();
    for (int n = 1; n <= kBallCount; ++n) g.systemNumbers.push_back(tagSystemNumber{n, 0});
    return g;
}

inline void SetBall(GameState& g, int number, int state) {
    for (auto& b : g.systemNumbers)
        if (b.number == number) b.state = state;
}

inline void Mark(GameState& g, int card, std::initializer_list<int> cells) {
    for (int k : cells) g.plateNumbers[card][k].isMaching = true;
}

}  // namespace rules2_test
