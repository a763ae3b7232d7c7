// Automatic daubing bought during a game: the price ladder, who can be bought
// for, and the catch-up over the numbers drawn before the purchase.
#include <gtest/gtest.h>

#include "game/AutoDaubRules.h"
#include "game/rules3_fixture.h"

using rules3_test::Draw;
using rules3_test::MakeGame;

TEST(AutoDaub, PriceLadderCountsTheLobbyCardsAndSellsOutAtEight) {
    const int ladder[] = {200, 300, 450, 675, 1013, 1518, 2278, 3418, 0};
    for (int bought = 0; bought <= 8; ++bought) EXPECT_EQ(AutoDaubRules::Price(bought), ladder[bought]);
    EXPECT_EQ(AutoDaubRules::Price(-1), 0);
    EXPECT_EQ(AutoDaubRules::Price(9), 0);

    // Three automatic cards from the lobby: the first purchase is the fourth price.
    GameState g = MakeGame(8, 3);
    EXPECT_EQ(AutoDaubRules::NextPrice(g), 675);
    const int expected[] = {675, 1013, 1518, 2278, 3418};
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(AutoDaubRules::CanBuyFor(g, i));
        EXPECT_EQ(AutoDaubRules::NextPrice(g), expected[i]);
        AutoDaubRules::Buy(g, i);
    }
    EXPECT_EQ(g.autoBuyCount, 8);
    EXPECT_EQ(AutoDaubRules::NextPrice(g), 0);
    for (int c = 0; c < 8; ++c) EXPECT_FALSE(AutoDaubRules::CanBuyFor(g, c));
}

TEST(AutoDaub, OnlyACardStillPlayingAndManualCanBeBoughtFor) {
    GameState g = MakeGame(5, 1);  // card 4 automatic from the lobby
    g.plateState[1] = ePlateState_BingoReady;
    g.plateState[2] = ePlateState_Success;
    g.plateState[3] = ePlateState_Fail;
    EXPECT_TRUE(AutoDaubRules::CanBuyFor(g, 0));
    EXPECT_TRUE(AutoDaubRules::CanBuyFor(g, 1));
    EXPECT_FALSE(AutoDaubRules::CanBuyFor(g, 2));  // won: nothing to gain
    EXPECT_FALSE(AutoDaubRules::CanBuyFor(g, 3));  // failed
    EXPECT_FALSE(AutoDaubRules::CanBuyFor(g, 4));  // automatic already
    EXPECT_FALSE(AutoDaubRules::CanBuyFor(g, 5));  // not a card of this game
    EXPECT_FALSE(AutoDaubRules::CanBuyFor(g, -1));

    AutoDaubRules::Buy(g, 0);
    EXPECT_TRUE(g.isAutoPlate[0]);
    EXPECT_EQ(g.autoCatchUp[0], 1);
    EXPECT_EQ(g.autoBuyCount, 2);
}

TEST(AutoDaub, CatchUpDaubsOneCellPerCardPerStepInCellOrder) {
    GameState g = MakeGame(1);
    // Twelve drawn numbers on the card, one of them on the last cell.
    const int cells[] = {0, 2, 4, 5, 9, 11, 13, 15, 18, 20, 23, 24};
    for (int k : cells) Draw(g, g.plateNumbers[0][k].number);
    Draw(g, g.plateNumbers[0][kCentreCell].number);  // the centre is marked: passed over
    g.plateNumbers[0][4].isMaching = true;           // daubed by hand already
    g.plateNumbers[0][9].isTouched = true;           // a daub running
    AutoDaubRules::Buy(g, 0);

    std::vector<int> order;
    int steps = 0;
    for (; steps < 30; ++steps) {
        auto daubs = AutoDaubRules::CatchUpStep(g);
        if (daubs.empty()) break;
        ASSERT_EQ(daubs.size(), 1u);
        EXPECT_EQ(daubs[0].card, 0);
        EXPECT_TRUE(g.plateNumbers[0][daubs[0].cell].isTouched);
        order.push_back(daubs[0].cell);
    }
    EXPECT_EQ(order, (std::vector<int>{0, 2, 5, 11, 13, 15, 18, 20, 23, 24}));
    EXPECT_EQ(steps, 10);  // the eleventh step finds nothing
    EXPECT_EQ(g.autoCatchUp[0], 0);  // completed in the step that daubed cell 24
}

TEST(AutoDaub, CatchUpCompletesWhenTheScanReachesTheLastCell) {
    // Nothing drawn: the first step daubs nothing and completes the card.
    GameState g = MakeGame(1);
    AutoDaubRules::Buy(g, 0);
    EXPECT_TRUE(AutoDaubRules::CatchUpStep(g).empty());
    EXPECT_EQ(g.autoCatchUp[0], 0);

    // The last cell daubed by hand before the purchase: still completes.
    GameState h = MakeGame(1);
    Draw(h, h.plateNumbers[0][24].number);
    Draw(h, h.plateNumbers[0][3].number);
    h.plateNumbers[0][24].isMaching = true;
    AutoDaubRules::Buy(h, 0);
    auto first = AutoDaubRules::CatchUpStep(h);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].cell, 3);
    EXPECT_EQ(h.autoCatchUp[0], 1);
    EXPECT_TRUE(AutoDaubRules::CatchUpStep(h).empty());
    EXPECT_EQ(h.autoCatchUp[0], 0);

    // A ball drawn while the catch-up runs is caught up too; once every
    // number counts as drawn, every open cell is.
    GameState k = MakeGame(1);
    AutoDaubRules::Buy(k, 0);
    Draw(k, k.plateNumbers[0][6].number);
    Draw(k, k.plateNumbers[0][7].number);
    EXPECT_EQ(AutoDaubRules::CatchUpStep(k)[0].cell, 6);
    Draw(k, k.plateNumbers[0][1].number);
    EXPECT_EQ(AutoDaubRules::CatchUpStep(k)[0].cell, 1);
    EXPECT_EQ(AutoDaubRules::CatchUpStep(k)[0].cell, 7);
    k.allBallsUsed = true;
    EXPECT_EQ(AutoDaubRules::CatchUpStep(k)[0].cell, 0);
}

TEST(AutoDaub, TwoCardsAreCaughtUpInTheSameStepsAndWonCardsArePassedOver) {
    GameState g = MakeGame(3);
    for (int k : {1, 3, 8}) Draw(g, g.plateNumbers[0][k].number);  // same numbers on every card
    AutoDaubRules::Buy(g, 0);
    AutoDaubRules::Buy(g, 2);
    int started = 0;
    auto step1 = AutoDaubRules::CatchUpStep(g, [&](int card, int cell) {
        EXPECT_FALSE(g.plateNumbers[card][cell].isTouched);
        ++started;
    });
    EXPECT_EQ(started, 2);
    ASSERT_EQ(step1.size(), 2u);
    EXPECT_EQ(step1[0].card, 0);
    EXPECT_EQ(step1[0].cell, 1);
    EXPECT_EQ(step1[1].card, 2);
    EXPECT_EQ(step1[1].cell, 1);

    g.plateState[2] = ePlateState_Success;  // won meanwhile: skipped, its mark stays
    g.plateState[0] = ePlateState_Fail;     // failed: still caught up
    auto step2 = AutoDaubRules::CatchUpStep(g);
    ASSERT_EQ(step2.size(), 1u);
    EXPECT_EQ(step2[0].card, 0);
    EXPECT_EQ(step2[0].cell, 3);
    EXPECT_EQ(g.autoCatchUp[2], 1);
    EXPECT_FALSE(g.plateNumbers[1][1].isTouched);  // card 1 was not bought for
}
