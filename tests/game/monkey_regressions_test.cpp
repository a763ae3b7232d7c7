// Faults the monkey found in the single-player game, each kept as a test.
#include <gtest/gtest.h>

#include <climits>

#include "core/hDatahandler.h"
#include "engine/Host.h"
#include "engine/MenuItem.h"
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

// Two fingers: one rests on the pause popup's veil, the other lands on the
// pause button beneath it. The veil takes both; no second pause popup opens
// over the first.
TEST_F(MonkeyRegressionsInGame, ASecondFingerThroughThePauseVeilOpensNoSecondPausePopup) {
    ASSERT_NE(Start(2, 0), nullptr);
    eng::MenuItem* pause = nullptr;
    for (eng::Node* child : layer->historyBoard->getChildren())
        for (eng::Node* item : child->getChildren())
            if (auto* button = dynamic_cast<eng::MenuItem*>(item); button && button->getUserData() == 613) pause = button;
    ASSERT_NE(pause, nullptr);
    const eng::Vec2 at = eng::Host::centreOf(pause);
    game.tapAt(at.x, at.y);
    auto popups = [this] {
        int n = 0;
        for (eng::Node* child : layer->getChildren()) n += child->getName() == "PausePopup";
        return n;
    };
    ASSERT_EQ(popups(), 1);

    game.host().touchDown(eng::Vec2(100, 900), 0);
    game.host().touchDown(at, 1);
    game.host().touchUp(at, 1);
    game.host().touchUp(eng::Vec2(100, 900), 0);
    EXPECT_EQ(popups(), 1);
}

}  // namespace
