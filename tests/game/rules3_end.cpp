// The end of a game: the extra balls of a continue, the end count and the
// hand-over to the continue offer or the result.
#include <gtest/gtest.h>

#include "game/GameEndRules.h"
#include "game/rules3_fixture.h"

using rules3_test::MakeGame;

TEST(GameEnd, EveryContinueGivesFiveBallsTheFirstIncluded) {
    struct Case {
        int count, balls;
        bool spent;
    };
    const Case cases[] = {{0, 0, false}, {0, -3, false}, {1, 5, false}, {1, 1, false}, {1, 0, true},
                          {1, -1, true}, {2, 1, false},  {2, 0, true},  {3, 0, true}};
    for (const Case& c : cases)
        EXPECT_EQ(GameEndRules::ContinueBallsSpent(c.count, c.balls), c.spent) << c.count << "/" << c.balls;

    // A ball step: the test, then a ball, then one extra ball fewer.
    for (int continues = 1; continues <= 3; ++continues) {
        int balls = 5, drawn = 0;
        while (!GameEndRules::ContinueBallsSpent(continues, balls) && drawn < 20) {
            ++drawn;
            if (balls > 0) --balls;
        }
        EXPECT_EQ(drawn, 5) << "continue " << continues;
    }
}

TEST(GameEnd, CountShowsThreeToZeroAndEndsOnTheFourthTick) {
    GameState g = MakeGame(1);
    ASSERT_EQ(g.endCountdown, 3);
    std::vector<int> shown;
    int ticks = 0;
    while (ticks < 10) {
        ++ticks;
        if (GameEndRules::CountTick(g)) break;
        shown.push_back(g.endCountdown);
    }
    EXPECT_EQ(shown, (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(ticks, 4);
    EXPECT_EQ(g.endCountdown, 3);  // ready for another count after a continue
}

TEST(GameEnd, ContinueOfferOnlyWithoutABingoAndWithACardLeft) {
    struct Case {
        std::vector<int> states;
        GameEndRules::Outcome outcome;
    };
    const Case cases[] = {
        {{ePlateState_Play}, GameEndRules::kContinueOffer},
        {{ePlateState_Play, ePlateState_Fail, ePlateState_BingoReady}, GameEndRules::kContinueOffer},
        {{ePlateState_Fail, ePlateState_Fail}, GameEndRules::kResult},  // every card failed
        {{ePlateState_Play, ePlateState_Success, ePlateState_Play}, GameEndRules::kResult},
        {{ePlateState_Success}, GameEndRules::kResult},
    };
    for (const Case& c : cases) {
        GameState g = MakeGame(static_cast<int>(c.states.size()));
        for (std::size_t i = 0; i < c.states.size(); ++i) g.plateState[i] = c.states[i];
        EXPECT_EQ(GameEndRules::Decide(g), c.outcome) << c.states.size();
    }
    GameState g = MakeGame(3);
    g.plateState[0] = ePlateState_Success;
    g.plateState[1] = ePlateState_Fail;
    g.plateState[5] = ePlateState_Success;  // not a card of this game: not counted
    EXPECT_EQ(GameEndRules::SuccessCount(g), 1);
    EXPECT_EQ(GameEndRules::FailCount(g), 1);
    EXPECT_FALSE(GameEndRules::AllFinished(g));
    g.plateState[2] = ePlateState_Fail;
    EXPECT_TRUE(GameEndRules::AllFinished(g));
}
