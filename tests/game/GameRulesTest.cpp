// The rules' part of a game's set-up, the ball step and the ball-call
// targets, and the screen's fixed geometry and price ladder.
#include <gtest/gtest.h>

#include <set>

#include "engine/Log.h"
#include "engine/Random.h"
#include "game/BallStepper.h"
#include "game/CardDealer.h"
#include "game/GameLayout.h"
#include "game/GameState.h"

// Automatic cards fill the end of the range of cards in play. With 5 cards and 2 automatic, cards
// 0 to 2 are played by hand and cards 3 and 4 are automatic.
TEST(GameState, AutomaticCardsAreTheLastOnes) {
    struct Case {
        int cards, autoCards;
        std::vector<bool> automatic;
    };
    const Case cases[] = {
        {1, 0, {false}},
        {1, 1, {true}},
        {2, 1, {false, true}},
        {8, 0, {false, false, false, false, false, false, false, false}},
        {8, 8, {true, true, true, true, true, true, true, true}},
        {5, 2, {false, false, false, true, true}},
    };
    for (const Case& c : cases) {
        GameState g;
        g.BeginGame(c.cards, c.autoCards, 0);
        EXPECT_EQ(g.plateCount, c.cards);
        EXPECT_EQ(g.autoPlateCount, c.autoCards);
        EXPECT_EQ(g.autoBuyCount, c.autoCards);
        // The loop covers all kMaxPlates slots, so slots past the card count must come out as not
        // automatic. The check against c.cards has to come first, because c.automatic has just
        // c.cards entries and reading beyond them is undefined.
        for (int i = 0; i < kMaxPlates; ++i)
            EXPECT_EQ(g.isAutoPlate[i], i < c.cards && c.automatic[static_cast<std::size_t>(i)])
                << c.cards << "/" << c.autoCards << " card " << i;
    }
}

TEST(GameState, CountsOutOfRangeAreClampedWithALogLine) {
    struct Case {
        int cards, autoCards, playCards, playAuto;
    };
    // Cards are held to 1 to 8, and automatic cards to 0 up to the corrected card count: -3 and 2
    // give 1 card, so the 2 automatic cards become 1. One bad count is enough for the log line, as
    // in {3, 5} and {4, -1}.
    const Case cases[] = {{0, 0, 1, 0}, {-3, 2, 1, 1}, {9, 9, 8, 8}, {3, 5, 3, 3}, {4, -1, 4, 0}};
    for (const Case& c : cases) {
        eng::LogCapture log;
        GameState g;
        g.BeginGame(c.cards, c.autoCards, 0);
        EXPECT_EQ(g.plateCount, c.playCards);
        EXPECT_EQ(g.autoPlateCount, c.playAuto);
        EXPECT_TRUE(log.contains("out of range")) << c.cards << "/" << c.autoCards;
    }
    // The upper limits themselves are valid, so a full game of 8 automatic cards must log nothing.
    eng::LogCapture log;
    GameState g;
    g.BeginGame(8, 8, 0);
    EXPECT_TRUE(log.lines().empty());
}

TEST(GameState, StartingValuesAndTheSimulatedField) {
    std::set<int> players;
    // The simulated field is random, so its limits are tried over 300 fixed seeds, which also
    // makes a failure repeatable.
    for (std::uint32_t seed = 1; seed <= 300; ++seed) {
        eng::seedRandomForTest(seed);
        GameState g;
        g.BeginGame(3, 1, 41);
        // This has to stop the test on failure, since fakePlayers is the divisor in the checks
        // below.
        ASSERT_GE(g.fakePlayers, 60);
        ASSERT_LE(g.fakePlayers, 200);
        players.insert(g.fakePlayers);
        ASSERT_EQ(g.fakeCards % g.fakePlayers, 0);
        ASSERT_GE(g.fakeCards / g.fakePlayers, 1);
        ASSERT_LE(g.fakeCards / g.fakePlayers, 7);
        ASSERT_EQ(g.bingosLeft, g.fakePlayers / 4);  // 60 gives 15, 63 gives 15, 200 gives 50
        ASSERT_EQ(g.initialBingosLeft, g.bingosLeft);
        for (int c = 0; c < kMaxPlates; ++c) {
            EXPECT_EQ(g.plateState[c], ePlateState_Play);
            // Each slot, in play or not, starts with the number of bingos left as its rank.
            EXPECT_EQ(g.plateRank[c], g.bingosLeft);
        }
        // The last argument of BeginGame is the last serial already used: after 41, card 0 gets 42
        // and card 2 gets 44.
        EXPECT_EQ(g.plateSerial[0], 42);
        EXPECT_EQ(g.plateSerial[2], 44);
        EXPECT_EQ(g.powerGauge, 1);
        EXPECT_EQ(g.endCountdown, 3);
        EXPECT_FALSE(g.allBallsUsed);
    }
    // 60 to 200 allows 141 different values. More than 60 of them in 300 draws shows a real
    // spread, with ample room for repeats.
    EXPECT_GT(players.size(), 60u);
}

TEST(GameState, LettersAndColumns) {
    // The pairs are the first and last number of each column of 15. Letters count from 1 and
    // columns from 0, so 16 is letter 2 in column 1.
    const int cases[][3] = {{1, 1, 0}, {15, 1, 0}, {16, 2, 1}, {30, 2, 1}, {31, 3, 2},
                            {45, 3, 2}, {46, 4, 3}, {60, 4, 3}, {61, 5, 4}, {75, 5, 4}};
    for (const auto& c : cases) {
        EXPECT_EQ(GameState::LetterOf(c[0]), c[1]);
        EXPECT_EQ(GameState::ColumnOf(c[0]), c[2]);
    }
    // Just outside 1 to 75 the two functions differ: "no letter" is 0, but "no column" is -1,
    // because 0 is a real column.
    EXPECT_EQ(GameState::LetterOf(0), 0);
    EXPECT_EQ(GameState::ColumnOf(76), -1);
}

namespace {
// Puts number n at position n - 1, so a test can tell the next ball from ballIndex alone.
// BeginGame leaves the sequence empty, so it is filled here afterwards.
GameState OrderedGame(int cards) {
    GameState g;
    g.BeginGame(cards, 0, 100);
    for (int n = 1; n <= 75; ++n) g.systemNumbers.push_back({n, 0});
    return g;
}
}  // namespace

TEST(BallStepper, TrayMovesOnNewestFirst) {
    GameState g = OrderedGame(1);
    for (int i = 0; i < 7; ++i) {
        // DrawBall puts the ball at ballIndex into the tray and NextBall moves the index on, so a
        // full step needs both, in this order.
        EXPECT_EQ(BallStepper::DrawBall(g), i + 1);
        BallStepper::NextBall(g);
    }
    EXPECT_EQ(g.ballIndex, 7);
    // The tray has six places: the five newest balls and, last, the one on its way out. After
    // seven balls, 1 has dropped off the end and 2 is leaving.
    const int expected[6] = {7, 6, 5, 4, 3, 2};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(g.recentBalls[i].number, expected[i]);
        EXPECT_EQ(g.recentBalls[i].letter, 1);
    }
    // Balls 1 and 2 have left the five newest; 3 to 7 are drawn.
    EXPECT_EQ(g.systemNumbers[0].state, 2);
    EXPECT_EQ(g.systemNumbers[1].state, 2);
    for (int i = 2; i < 7; ++i) EXPECT_EQ(g.systemNumbers[i].state, 1);
    EXPECT_EQ(g.systemNumbers[7].state, 0);
    // Ball 1 has state 2 and still counts as drawn; leaving the tray does not undo the draw.
    EXPECT_TRUE(BallStepper::IsDrawn(g, 1));
    EXPECT_FALSE(BallStepper::IsDrawn(g, 8));
    EXPECT_TRUE(BallStepper::IsInTray(g, 3));
    EXPECT_FALSE(BallStepper::IsInTray(g, 2));  // the ball leaving the tray
}

TEST(BallStepper, LettersFollowTheColumns) {
    GameState g = OrderedGame(1);
    // Position 60 holds 61, the first number of the fifth column.
    g.ballIndex = 60;
    BallStepper::DrawBall(g);
    EXPECT_EQ(g.recentBalls[0].number, 61);
    EXPECT_EQ(g.recentBalls[0].letter, 5);
}

TEST(BallStepper, ASpentSequenceIsDrawnAnewFromPositionFive) {
    eng::seedRandomForTest(11);
    GameState g = OrderedGame(1);
    g.ballIndex = 73;
    // Position 74 is the last of the 75, so moving onto it is still an ordinary step. The next
    // step would pass the end, and that one returns true.
    EXPECT_FALSE(BallStepper::NextBall(g));
    EXPECT_EQ(g.ballIndex, 74);
    EXPECT_FALSE(g.allBallsUsed);
    EXPECT_TRUE(BallStepper::NextBall(g));
    EXPECT_EQ(g.ballIndex, 5);
    EXPECT_TRUE(g.allBallsUsed);
    // The new sequence must replace the old one and hold each number once. Its states are all 0
    // again, so IsDrawn can no longer go by them once allBallsUsed is set.
    ASSERT_EQ(g.systemNumbers.size(), 75u);
    std::set<int> numbers;
    for (const auto& b : g.systemNumbers) {
        numbers.insert(b.number);
        EXPECT_EQ(b.state, 0);
    }
    EXPECT_EQ(numbers.size(), 75u);
    EXPECT_TRUE(BallStepper::IsDrawn(g, 42));  // every number counts from now on
}

TEST(BallStepper, EmptySequenceDrawsNothing) {
    GameState g;
    g.BeginGame(1, 0, 0);
    EXPECT_EQ(BallStepper::DrawBall(g), 0);
    EXPECT_EQ(g.recentBalls[0].number, 0);
}

TEST(BallStepper, CallTargetsOfTheFiveNewestBalls) {
    GameState g = OrderedGame(4);
    g.isAutoPlate[1] = true;
    g.isAutoPlate[3] = true;
    // Card 3 is automatic and in play, yet it gives no targets while its autoCatchUp is set; the
    // expected list has no entry for it.
    g.autoCatchUp[3] = 1;
    // Every card holds the numbers 1..25 in its cells (no column rule needed here).
    for (int c = 0; c < 4; ++c)
        for (int k = 0; k < 25; ++k) g.plateNumbers[c][k] = tagPlateNumber{k + 1, k == 12, false, 0};
    g.plateNumbers[0][2].isTouched = true;   // a daub under way
    g.plateNumbers[1][3].isMaching = true;   // daubed
    g.plateState[2] = ePlateState_Success;   // finished
    // A card that is ready to call bingo still gets targets, unlike the finished card 2.
    g.plateState[0] = ePlateState_BingoReady;
    for (int i = 0; i < 6; ++i) {  // balls 1..6 drawn; ball 1 has left the tray
        BallStepper::DrawBall(g);
        BallStepper::NextBall(g);
    }
    g.recentBalls[0].number = 13;  // the centre's number: never a target
    // The tray now reads 13, 5, 4, 3, 2, with 1 leaving. Number n sits in cell n - 1, so ball 2
    // means cell 1. Targets come by card and then by cell, not in tray order, and the comparison
    // below depends on that.
    auto targets = BallStepper::CallTargets(g);
    std::vector<std::tuple<int, int, bool>> got;
    for (const auto& t : targets) got.emplace_back(t.card, t.cell, t.automatic);
    const std::vector<std::tuple<int, int, bool>> expected = {
        {0, 1, false}, {0, 3, false}, {0, 4, false},  // 2, 4, 5 (3 is being daubed)
        {1, 1, true},  {1, 2, true},  {1, 4, true},   // 2, 3, 5 (4 is daubed)
    };
    EXPECT_EQ(got, expected);
}

TEST(GameLayout, CellGrid) {
    // Neighbouring cells are 92.16 apart both ways, so the corner cells lie 184.32 from the
    // centre. Cell 0 is at the top left, as y grows upwards.
    EXPECT_TRUE(GameLayout::CellCentre(12).fuzzyEquals(eng::Vec2(362.88f, 494.08f), 1e-3f));
    EXPECT_TRUE(GameLayout::CellCentre(0).fuzzyEquals(eng::Vec2(178.56f, 678.4f), 1e-3f));
    EXPECT_TRUE(GameLayout::CellCentre(24).fuzzyEquals(eng::Vec2(547.2f, 309.76f), 1e-3f));
    const eng::Size mini(80, 84);
    EXPECT_TRUE(GameLayout::MiniMarkPosition(12, mini).fuzzyEquals(eng::Vec2(40, 42)));
    // On the small card the step is 0.195 of its width or height: two steps are 31.2 of 80 across
    // and 32.76 of 84 up.
    EXPECT_TRUE(GameLayout::MiniMarkPosition(0, mini).fuzzyEquals(eng::Vec2(40 - 31.2f, 42 + 32.76f), 1e-3f));
}

TEST(GameLayout, NumberBoard) {
    const eng::Size bar(720, 300);
    struct Case {
        int n;
        float x, y;
    };
    // Rows hold 15 numbers, 36.8 apart, and each row is 24 below the last, so 75 is four rows or
    // 96 down. The left edge shifts slightly within a row, from 0.165 to 0.17 of the width. The
    // last number has its own place at 637.2, where stepping on from 14 would give 637.6, a gap
    // this tolerance notices.
    const Case cases[] = {
        {1, 0.165f * 720, 0.36f * 300},
        {5, 0.165f * 720 + 4 * 36.8f, 0.36f * 300},
        {6, 0.1675f * 720 + 5 * 36.8f, 0.36f * 300},
        {11, 0.17f * 720 + 10 * 36.8f, 0.36f * 300},
        {14, 0.17f * 720 + 13 * 36.8f, 0.36f * 300},
        {15, 0.885f * 720, 0.36f * 300},  // the row's last number stays in its row
        {16, 0.165f * 720, 0.36f * 300 - 24},
        {75, 0.885f * 720, 0.36f * 300 - 96},
        {74, 0.17f * 720 + 13 * 36.8f, 0.36f * 300 - 96},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(GameLayout::HistoryPosition(c.n, bar).fuzzyEquals(eng::Vec2(c.x, c.y), 1e-3f)) << c.n;
}

TEST(GameLayout, PricesVoicesAndBalls) {
    // Each price is about one and a half times the one before, but the rounding is not uniform:
    // 1518.75 became 1518 while 3417.19 became 3418. A formula with a single rounding rule would
    // break the ladder. Index 8 and indexes outside the table give 0.
    const int prices[] = {200, 300, 450, 675, 1013, 1518, 2278, 3418, 0};
    for (int i = 0; i <= 8; ++i) EXPECT_EQ(GameLayout::AutoPrice(i), prices[i]);
    EXPECT_EQ(GameLayout::AutoPrice(9), 0);
    EXPECT_EQ(GameLayout::AutoPrice(-1), 0);
    EXPECT_EQ(GameLayout::BallVoice(1), "sound/ogg/bingo_11.ogg");
    EXPECT_EQ(GameLayout::BallVoice(75), "sound/ogg/bingo_85.ogg");
    EXPECT_EQ(GameLayout::BallPicture(1), "ingame/ball_b.webp");
    EXPECT_EQ(GameLayout::BallPicture(5), "ingame/ball_0.webp");
    EXPECT_EQ(GameLayout::BallPicture(0), "");
    // Both positions fit eight slots of 90 in a width of 720, but the cursor counts from 0 and the
    // card position from 1: 2 * 90 + 45 is 225, and 7 * 90 + 45 is 675.
    EXPECT_FLOAT_EQ(GameLayout::MiniCursorX(2, 720), 225);
    EXPECT_TRUE(GameLayout::MiniCardPosition(8, eng::Size(720, 140)).fuzzyEquals(eng::Vec2(675, 63)));
}
