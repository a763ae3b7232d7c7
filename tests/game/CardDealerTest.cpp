// The deal of a game: the draw sequence, the planted early lines, the card
// fill and the item cells, driven by a seeded generator.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "engine/Log.h"
#include "engine/Random.h"
#include "game/CardDealer.h"
#include "game/GameState.h"

namespace {

// A game of `cards` cards after `played` cards played before, dealt with `seed`.
GameState Dealt(std::uint32_t seed, int cards, int played, int autoCards = 0) {
    eng::seedRandomForTest(seed);
    GameState g;
    g.BeginGame(cards, autoCards, played);
    CardDealer::Deal(g);
    return g;
}

int PositionOf(const GameState& g, int number) {
    for (std::size_t i = 0; i < g.systemNumbers.size(); ++i)
        if (g.systemNumbers[i].number == number) return static_cast<int>(i);
    return -1;
}

// The planted line of a card, read back from the card and the sequence: one
// of the five rows or the two diagonals whose numbers stand at the sequence
// positions of a planted line ({0,1,2,3,a} for a <= 10, {0,2,3,9,a} for
// 11..20, {3,9,21,22,a} from 23 on). Returns a, or -1 when no line matches.
int PlantedPosition(const GameState& g, int card) {
    std::vector<std::vector<int>> lines;
    for (int r = 0; r < 5; ++r) lines.push_back({5 * r, 5 * r + 1, 5 * r + 2, 5 * r + 3, 5 * r + 4});
    lines.push_back({0, 6, 12, 18, 24});
    lines.push_back({20, 16, 12, 8, 4});
    for (const auto& line : lines) {
        std::vector<int> pos;
        for (int cell : line) pos.push_back(PositionOf(g, g.plateNumbers[card][cell].number));
        // Read from column B to O, the positions are fixed by the template.
        const int a = pos[4];
        if (a >= 4 && a <= 10 && pos == std::vector<int>{2, 0, 1, 3, a}) return a;
        if (a >= 11 && a <= 20 && pos == std::vector<int>{2, 0, 9, 3, a}) return a;
        if (a >= 23 && pos == std::vector<int>{21, 22, 9, 3, a}) return a;
    }
    return -1;
}

void ExpectCardSound(const GameState& g, int c) {
    std::set<int> seen;
    int items = 0;
    for (int k = 0; k < kPlateCells; ++k) {
        const tagPlateNumber& cell = g.plateNumbers[c][k];
        ASSERT_EQ(GameState::ColumnOf(cell.number), k % 5) << "card " << c << " cell " << k << " holds " << cell.number;
        EXPECT_TRUE(seen.insert(cell.number).second) << "card " << c << " repeats " << cell.number;
        EXPECT_FALSE(cell.isTouched);
        EXPECT_EQ(cell.isMaching, k == kCentreCell);
        if (cell.itemKind != 0) {
            ++items;
            EXPECT_NE(k, kCentreCell);
            EXPECT_TRUE(cell.itemKind == eGameItemKind_Chip || cell.itemKind == eGameItemKind_Bbobgi);
        }
    }
    EXPECT_GE(items, 2);
    EXPECT_LE(items, 4);
}

}  // namespace

TEST(CardDealer, SequenceIsAShuffledPermutationAndAppends) {
    eng::seedRandomForTest(7);
    GameState g;
    CardDealer::SystemNumberSet(g);
    ASSERT_EQ(g.systemNumbers.size(), 75u);
    std::set<int> numbers;
    int inPlace = 0;
    for (std::size_t i = 0; i < 75; ++i) {
        numbers.insert(g.systemNumbers[i].number);
        EXPECT_EQ(g.systemNumbers[i].state, 0);
        inPlace += g.systemNumbers[i].number == static_cast<int>(i) + 1;
    }
    EXPECT_EQ(numbers.size(), 75u);
    EXPECT_EQ(*numbers.begin(), 1);
    EXPECT_EQ(*numbers.rbegin(), 75);
    EXPECT_LT(inPlace, 20);  // 100 exchanges leave only a few balls in place

    CardDealer::SystemNumberSet(g);
    EXPECT_EQ(g.systemNumbers.size(), 150u);
}

TEST(CardDealer, OneSeedDealsOneGame) {
    GameState a = Dealt(99, 4, 0);
    GameState b = Dealt(99, 4, 0);
    for (int i = 0; i < 75; ++i) EXPECT_EQ(a.systemNumbers[i].number, b.systemNumbers[i].number);
    for (int c = 0; c < 4; ++c)
        for (int k = 0; k < 25; ++k) {
            EXPECT_EQ(a.plateNumbers[c][k].number, b.plateNumbers[c][k].number);
            EXPECT_EQ(a.plateNumbers[c][k].itemKind, b.plateNumbers[c][k].itemKind);
        }
    EXPECT_EQ(a.fakePlayers, b.fakePlayers);
}

// Many seeded games of every card count, for new players and for the later
// serials: every card keeps its columns, unique numbers, a daubed centre and
// two to four items; every planted line is where the plan put it.
TEST(CardDealer, EveryDealKeepsTheCardRulesAndItsPlantedLines) {
    eng::LogCapture quiet;
    const int playedBefore[] = {0, 8, 19, 39, 57};
    for (std::uint32_t seed = 1; seed <= 60; ++seed) {
        for (int played : playedBefore) {
            for (int cards = 1; cards <= 8; ++cards) {
                GameState g = Dealt(seed * 131 + static_cast<std::uint32_t>(cards), cards, played);
                SCOPED_TRACE(testing::Message() << "seed " << seed << " played " << played << " cards " << cards);
                std::set<int> newPlayerBalls;
                int previousA = -1;
                for (int c = 0; c < cards; ++c) {
                    ExpectCardSound(g, c);
                    const int s = g.plateSerial[c];
                    ASSERT_EQ(s, played + c + 1);
                    const int a = PlantedPosition(g, c);
                    if (s < 17) {
                        if (g.plantBall[c] == 0) continue;  // the search may find nothing (very rare)
                        ASSERT_EQ(a, g.plantBall[c] - 1);
                        EXPECT_TRUE(newPlayerBalls.insert(g.plantBall[c]).second) << "two lines end on one ball";
                    } else if (s % 20 <= 2) {
                        ASSERT_GE(a, 4) << "card " << c << " has no planted line";
                        if (g.plantPosition[c] != 0) {
                            EXPECT_EQ(a, g.plantPosition[c]);
                        }
                    } else {
                        EXPECT_EQ(g.plantPosition[c], 0);
                        continue;
                    }
                    EXPECT_NE(a, 9);
                    EXPECT_NE(a, 21);
                    EXPECT_NE(a, 22);
                    // A line ending early keeps the next cards' lines from
                    // ending before the eleventh ball.
                    if (previousA >= 0 && previousA <= 10) {
                        EXPECT_GE(a, 10);
                    }
                    previousA = a;
                }
            }
        }
    }
}

TEST(CardDealer, SerialsDecideWhichCardsArePlanted) {
    struct Case {
        int serial;
        bool planted;
    };
    const Case cases[] = {{1, true},   {16, true},  {17, false}, {18, false}, {19, false}, {20, true},
                          {21, true},  {22, true},  {23, false}, {30, false}, {39, false}, {40, true},
                          {41, true},  {42, true},  {43, false}, {60, true},  {62, true},  {63, false}};
    for (const Case& c : cases) {
        for (std::uint32_t seed = 1; seed <= 5; ++seed) {
            GameState g = Dealt(seed, 1, c.serial - 1);
            ASSERT_EQ(g.plateSerial[0], c.serial);
            EXPECT_EQ(PlantedPosition(g, 0) >= 4, c.planted) << "serial " << c.serial << " seed " << seed;
            EXPECT_EQ(g.plantNumbers[CardDealer::kB1] != 0, c.planted) << "serial " << c.serial;
        }
    }
}

TEST(CardDealer, AllPlantedLinesOfAGameOpenWithTheSameFourBalls) {
    GameState g = Dealt(4242, 2, 0);
    ASSERT_GT(g.plantBall[0], 0);
    ASSERT_GT(g.plantBall[1], 0);
    EXPECT_NE(g.plantBall[0], g.plantBall[1]);
    const int* pn = g.plantNumbers;
    EXPECT_EQ(g.systemNumbers[0].number, pn[CardDealer::kI1]);
    EXPECT_EQ(g.systemNumbers[1].number, pn[CardDealer::kN1]);
    EXPECT_EQ(g.systemNumbers[2].number, pn[CardDealer::kB1]);
    EXPECT_EQ(g.systemNumbers[3].number, pn[CardDealer::kG1]);
    EXPECT_EQ(g.systemNumbers[9].number, pn[CardDealer::kN2]);
    EXPECT_EQ(g.systemNumbers[21].number, pn[CardDealer::kB2]);
    EXPECT_EQ(g.systemNumbers[22].number, pn[CardDealer::kI2]);
    EXPECT_NE(pn[CardDealer::kB1], pn[CardDealer::kB2]);
    EXPECT_NE(pn[CardDealer::kI1], pn[CardDealer::kI2]);
    EXPECT_NE(pn[CardDealer::kN1], pn[CardDealer::kN2]);
    EXPECT_EQ(pn[7], 0);
}

// A single pass in sequence order would move G1 from 0 to 3 and B1 from 3 to
// 0, then I1 to 0 and B1 to I1's old place, leaving position 2's number (of
// any column) in the line's B cell. Placing by value puts B1 at 2.
TEST(CardDealer, SharedNumbersArePlacedByValue) {
    eng::seedRandomForTest(1);
    GameState g;
    g.BeginGame(1, 0, 0);
    const int B1 = 5, I1 = 20, N1 = 35, G1 = 50, N2 = 40, B2 = 7, I2 = 25;
    const int pn[7] = {B1, I1, N1, G1, N2, B2, I2};
    std::copy(pn, pn + 7, g.plantNumbers);
    // 1..75 in order, then G1 to the front and B1 to position 3.
    for (int n = 1; n <= 75; ++n) g.systemNumbers.push_back({n, 0});
    std::swap(g.systemNumbers[0].number, g.systemNumbers[G1 - 1].number);
    std::swap(g.systemNumbers[3].number, g.systemNumbers[B1 - 1].number);
    ASSERT_EQ(g.systemNumbers[0].number, G1);
    ASSERT_EQ(g.systemNumbers[3].number, B1);

    CardDealer::SpecialBingoSystemNumber(g, eBingoSuccessKind_LeftDiagonal, 6, 0);

    const int expected[][2] = {{0, I1}, {1, N1}, {2, B1}, {3, G1}, {6, 67}, {9, N2}, {21, B2}, {22, I2}};
    for (const auto& e : expected) EXPECT_EQ(g.systemNumbers[e[0]].number, e[1]) << "position " << e[0];
    const int cells[5] = {0, 6, 12, 18, 24};
    const int line[5] = {B1, I1, N1, G1, 67};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(g.plateNumbers[0][cells[i]].number, line[i]);
    EXPECT_EQ(g.plantPosition[0], 6);
    EXPECT_TRUE(g.earlyPlant);
    std::set<int> all;
    for (const auto& b : g.systemNumbers) all.insert(b.number);
    EXPECT_EQ(all.size(), 75u);
}

TEST(CardDealer, LinesByPositionBand) {
    struct Case {
        int kind;
        int a;
        std::vector<int> positions;  // of the B, I, N, G, O cells
        bool early;
    };
    const Case cases[] = {
        {eBingoSuccessKind_Row, 4, {2, 0, 1, 3, 4}, true},
        {eBingoSuccessKind_RightDiagonal, 10, {2, 0, 1, 3, 10}, true},
        {eBingoSuccessKind_Row, 11, {2, 0, 9, 3, 11}, false},
        {eBingoSuccessKind_LeftDiagonal, 20, {2, 0, 9, 3, 20}, false},
        {eBingoSuccessKind_Row, 23, {21, 22, 9, 3, 23}, false},
        {eBingoSuccessKind_RightDiagonal, 74, {21, 22, 9, 3, 74}, false},
    };
    for (const Case& c : cases) {
        eng::seedRandomForTest(static_cast<std::uint32_t>(c.a));
        GameState g;
        g.BeginGame(1, 0, 0);
        CardDealer::SystemNumberSet(g);
        CardDealer::SpecialBingoSystemNumber(g, c.kind, c.a, 0);
        int cells[5];
        int row = -1;
        if (c.kind == eBingoSuccessKind_Row) {
            for (int r = 0; r < 5 && row < 0; ++r)
                if (g.plateNumbers[0][5 * r].number != 0) row = r;
            ASSERT_GE(row, 0);
        }
        CardDealer::LineCells(c.kind, row, cells);
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(g.plateNumbers[0][cells[i]].number, g.systemNumbers[c.positions[i]].number)
                << "a " << c.a << " cell " << cells[i];
            EXPECT_EQ(GameState::ColumnOf(g.plateNumbers[0][cells[i]].number), i);
        }
        EXPECT_EQ(g.earlyPlant, c.early);
    }
}

TEST(CardDealer, CardsPlantedOnTheSamePositionShareTheLowerCardsONumber) {
    eng::seedRandomForTest(3);
    GameState g;
    g.BeginGame(2, 0, 19);
    CardDealer::SystemNumberSet(g);
    CardDealer::SpecialBingoSystemNumber(g, eBingoSuccessKind_LeftDiagonal, 15, 0);
    CardDealer::SpecialBingoSystemNumber(g, eBingoSuccessKind_RightDiagonal, 15, 1);
    EXPECT_EQ(g.systemNumbers[15].number, 67);
    EXPECT_EQ(g.plateNumbers[0][24].number, 67);
    EXPECT_EQ(g.plateNumbers[1][4].number, 67);
    EXPECT_EQ(g.plantPosition[0], 15);
    EXPECT_EQ(g.plantPosition[1], 0);
}

TEST(CardDealer, FillKeepsPlantedCellsAndClearsFlags) {
    GameState g = Dealt(5, 3, 0);
    // Deal again over the same cards: planted and filled numbers stay, the
    // flags are cleared and a new set of items is drawn.
    g.plateNumbers[0][3].isTouched = true;
    const int before = g.plateNumbers[0][3].number;
    CardDealer::SpecialBingoPlateNumber(g);
    EXPECT_EQ(g.plateNumbers[0][3].number, before);
    EXPECT_FALSE(g.plateNumbers[0][3].isTouched);
    for (int c = 0; c < 3; ++c) ExpectCardSound(g, c);
    for (const auto& pool : g.columnPools) EXPECT_TRUE(pool.empty());
}
