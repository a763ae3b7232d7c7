// The live state: what a new player starts with, the back-key flags and the
// plain members, and that nothing in it reaches the disk by itself.
#include <gtest/gtest.h>

#include <set>

#include "core/hDatahandler.h"
#include "support/GameHarness.h"

namespace {

// Checks the values hDatahandler holds in memory, using a harness that is set up but never
// launched. Each test gets its own harness, so changes made through the setters do not carry over,
// and the settings store and log of that harness show what the state reads, writes or refuses.
class LiveState : public testing::Test {
protected:
    bingo_test::GameHarness game;
    // Asks for the instance on each call instead of keeping a pointer, so it stays right after
    // restart().
    hDatahandler* d() { return hDatahandler::GetData(); }
};

TEST_F(LiveState, NewPlayerValuesAndTheOneInstance) {
    EXPECT_EQ(hDatahandler::GetData(), hDatahandler::GetData());
    EXPECT_EQ(d()->GetBackSceneKind(), ePriorityScene_MainMenuScene);
    EXPECT_EQ(d()->GetBingoBlockNum(), 0);
    EXPECT_EQ(d()->GetAutoBingoNum(), 0);
    EXPECT_FALSE(d()->GetIsPopUp());
    EXPECT_FALSE(d()->GetIsMultiWin());
    EXPECT_FALSE(d()->GetIsRoomExit());
    EXPECT_FALSE(d()->GetIsMultiPlay());
    EXPECT_FALSE(d()->GetIsSlideMulti());
    EXPECT_EQ(d()->GetSingleCountAD(), 0);
    EXPECT_EQ(d()->GetSpinTimeFront(), 0);
    EXPECT_EQ(d()->GetSpinTimeBehind(), 0);
    for (bool flag : {d()->IsFromIntro, d()->IsPromoShown, d()->IsAppFirst, d()->IsBackFromShop,
                      d()->IsMenuRefresh, d()->IsMenuReached})
        EXPECT_FALSE(flag);
    EXPECT_EQ(d()->MenuEnterCount, 0);
    for (int count : d()->BbobgiRowCounts) EXPECT_EQ(count, 0);
    // Nothing of the live state is on disk.
    EXPECT_FALSE(game.hasSavedGame());
}

TEST_F(LiveState, NameComesFromTheGameGeneratorAndPlayerInfoStaysUntilReported) {
    std::set<std::string> names;
    for (int run = 0; run < 20; ++run) {
        game.restart();
        names.insert(d()->GetPlayerName());
        EXPECT_EQ(d()->GetPlayerName().size(), 9u);
        EXPECT_EQ(d()->GetPlayerInfo().name, "player0000");
    }
    // The harness seeds the generator once, so restarts draw on.
    EXPECT_GT(names.size(), 10u);
}

TEST_F(LiveState, ReviewCountComesFromTheSettingsStore) {
    game.settings().setInt("eDataKind_ReviewCount", 54);
    // No launch or load comes in between: the getter picks the 54 up from the store.
    EXPECT_EQ(d()->GetReviewCount(), 54);
    d()->SetReviewCount(150);
    EXPECT_EQ(game.settings().getInt("eDataKind_ReviewCount", 0), 54);  // the setter does not write the store
}

TEST_F(LiveState, BackKeyFlagsAndCardSlotsIgnoreIndexesOutsideTheirArrays) {
    // Clears 14 down to 0 only, so 15 and 18 still hold the true they started with. Setting 14
    // again must not touch its neighbour 13.
    for (int i = ePriorityScene_GoldBuyPopup; i >= 0; --i) d()->SetScenePriority(i, false);
    d()->SetScenePriority(ePriorityScene_GoldBuyPopup, true);
    EXPECT_TRUE(d()->GetPriority()[14]);
    EXPECT_FALSE(d()->GetPriority()[13]);
    EXPECT_FALSE(d()->GetPriority()[0]);
    EXPECT_TRUE(d()->GetPriority()[15]);
    EXPECT_TRUE(d()->GetPriority()[18]);

    // 28 and -1 lie just outside the flags 0 to 27, and 8 and -1 just outside the card slots 0 to
    // 7. Each refused call logs one line, which makes the 4 below.
    d()->SetScenePriority(28, false);
    d()->SetScenePriority(-1, false);
    d()->SetIsSuccess(8, true);
    d()->SetBingosRank(-1, 3);
    EXPECT_EQ(game.logCount("out of range, ignored"), 4);
    EXPECT_TRUE(d()->GetPriority()[27]);

    // 7 is the last valid card slot, so the range check must still let it through.
    d()->SetIsSuccess(7, true);
    d()->SetBingosRank(7, 2);
    EXPECT_TRUE(d()->GetIsSuccess()[7]);
    EXPECT_EQ(d()->GetBingosRank()[7], 2);
}

}  // namespace
