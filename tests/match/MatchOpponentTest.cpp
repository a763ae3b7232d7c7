// A match against the Java stand-in's computer opponent, the way the window
// plays one: this side asks for a quick match, the stand-in finds an
// opponent who goes second and then plays the other phone's side.
#include "match/MatchFixture.h"

#include "host/JavaStandIn.h"
#include "host/MatchOpponent.h"

using match_test::MatchTest;

namespace {
bingo_host::JavaStandIn::Options PlayingMatches() {
    bingo_host::JavaStandIn::Options options;
    options.playMatches = true;
    return options;
}
}  // namespace

TEST_F(MatchTest, TheStandInsOpponentFollowsTheBallsMarksItsCardAndCallsBingo) {
    bingo_host::MatchOpponent* opponent = game.javaPart(PlayingMatches()).opponent();
    ASSERT_NE(opponent, nullptr);
    data->SetBettingKind(eBettingKind_None);
    // What the stake popup's play does.
    net->JniMessage(JNI_QUICK_MATCH, 0);
    net->SetIsWaitingForMatch(true);
    game.advance(2.0);
    MultiInGame* match = game.layer<MultiInGame>();
    ASSERT_NE(match, nullptr) << "no match started after the quick match";
    eng::RefPtr<MultiInGame> keep(match);
    EXPECT_TRUE(match->IsHost());

    // Nobody daubs on this side: the opponent's line comes first.
    for (int second = 0; second < 400 && !match->IsFinished(); ++second) game.advance(1.0);
    ASSERT_TRUE(match->IsFinished());
    EXPECT_FALSE(data->GetIsMultiWin());
    EXPECT_FALSE(match->IsAIMode());
    EXPECT_GE(match->GetEnemyCells().size(), 4u);
    EXPECT_EQ(static_cast<int>(match->GetEnemyCells().size()) + 1, opponent->Marks());
    // It saw every ball this side showed, in step.
    EXPECT_EQ(opponent->BallsSeen(), CountSent(JNI_MULTI_NUMBER_APPEAR));
    EXPECT_FALSE(opponent->InMatch());
    // Its game is over: the balls that go on showing get no more marks.
    const int marks = opponent->Marks();
    game.advance(20.0);
    EXPECT_EQ(opponent->Marks(), marks);
}
