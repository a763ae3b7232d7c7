// Faults the monkey found in the single-player game, each kept as a test.
#include <gtest/gtest.h>

#include <climits>

#include "core/hDatahandler.h"
#include "game/GameState.h"
#include "game/InGameFixture.h"

namespace {

// A cloud copy may bring any play count the merge accepts, the top of int
// included; the cards' serials of the next game must not wrap (a negative
// serial would also deal the new player's planted lines to a veteran).
TEST(MonkeyRegressions, PlayCountAtTheTopOfIntDealsWithoutWrapping) {
    for (int total : {INT_MAX, INT_MAX - 3}) {
        SCOPED_TRACE(total);
        GameState state;
        state.BeginGame(8, 0, total);
        for (int c = 0; c < 8; ++c) {
            EXPECT_GT(state.plateSerial[c], 0) << "card " << c;
            EXPECT_GE(state.plateSerial[c], total) << "card " << c;
        }
    }
}

class MonkeyRegressionsInGame : public ingame_test::InGameTest {};

// Experience at the top of int (a cloud copy or years of purchases): the two
// points of a game start must not wrap it negative.
TEST_F(MonkeyRegressionsInGame, ExperienceAtTheTopOfIntSurvivesAGameStart) {
    hDatahandler::GetData()->SetExp(INT_MAX - 1);
    ASSERT_NE(Start(1, 0), nullptr);
    EXPECT_EQ(hDatahandler::GetData()->GetExp(), INT_MAX);
    EXPECT_EQ(game.savedGame()["eDataKind_Exp"], "2147483647");
}

}  // namespace
