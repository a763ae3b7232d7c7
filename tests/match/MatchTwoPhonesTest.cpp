// Two phones playing each other through the Java part's relay: what one
// player does reaches the other as it would between two devices.
#include "match/TwoPhones.h"

#include "engine/Menu.h"
#include "game_popups/GiveupPopup.h"
#include "match/MultiResultScene.h"
#include "shop/ShopScene.h"

using match_test::Phone;
using match_test::TwoPhoneTest;

namespace {

bool OnResult(Phone& me) { return me.layer<MultiResultScene>() != nullptr; }

// Requires the new match button to be hidden as well, since the result shows one or the other;
// false when no result is on screen.
bool RematchShown(Phone& me) {
    MultiResultScene* result = me.layer<MultiResultScene>();
    return result && result->GetRematchMenu()->isVisible() && !result->GetMatchMenu()->isVisible();
}

// The player who claims the first line (the other plays along until it loses).
void PlayAndClaim(Phone& me, MultiInGame* match) {
    // Stops at a claimable line or when the match has ended, so both players can run this and only
    // one whose match is still open goes on to claim.
    me.PlayToALine(match);
    if (!match->IsFinished()) {
        EXPECT_TRUE(me.TapBingo());
    }
    EXPECT_TRUE(me.runUntil([&] { return OnResult(me); }, 10));
}

}  // namespace

// Two requests alone start nothing in the room; it needs an acceptance of the other side's
// request. So when the requests cross, a phone that has already asked must answer the arriving one
// with an acceptance. The start clears both requests, so a second acceptance begins no further
// match. The side that goes first alternates, which is why the host is phone 0 in the match and
// phone 1 in the rematch.
TEST_F(TwoPhoneTest, CrossingRematchRequestsStartARematchOnBothPhones) {
    auto player = [](Phone& me) {
        me.data()->SetGold(1000);
        me.AskForMatch(1);
        MultiInGame* match = me.WaitForMatch();
        ASSERT_NE(match, nullptr);
        // Keeps the finished match alive, so WaitForMatch can tell the rematch from it by address.
        eng::RefPtr<MultiInGame> keep(match);
        EXPECT_EQ(match->IsHost(), me.index() == 0);
        PlayAndClaim(me, match);
        ASSERT_TRUE(RematchShown(me));
        // Both press rematch at once: each request leaves before the other's arrives.
        me.setLatency(30);
        me.say("ready");
        // Words are not held back by the latency, so the two presses fall within about a frame of
        // each other, well inside the 30 frames a request travels.
        me.waitFor("ready");
        ASSERT_TRUE(me.game().tap("MultiResultScene/rematchMenu/rematchItem"));
        MultiInGame* rematch = me.WaitForMatch(match, 5);
        ASSERT_NE(rematch, nullptr);
        EXPECT_EQ(rematch->IsHost(), me.index() == 1);
    };
    Play(player, player);
}

TEST_F(TwoPhoneTest, AMarkThatReachedTheResultLeavesTheRematchsMarksInStep) {
    // The first player's network is slow: its last mark of the match reaches
    // the other phone only once that phone shows the result.
    auto slow = [](Phone& me) {
        me.AskForMatch(0);
        MultiInGame* match = me.WaitForMatch();
        ASSERT_NE(match, nullptr);
        eng::RefPtr<MultiInGame> keep(match);
        // Applies to what is sent from here on; the mark below is stamped to arrive 360 frames
        // after it leaves.
        me.setLatency(360);
        // Waits longer than the default 120 seconds because the other player may need up to 400 to
        // complete a line.
        me.waitFor("line", 600);
        ASSERT_TRUE(me.runUntil([&] { return Phone::DrawnFreeCell(match) >= 0; }, 60));
        ASSERT_TRUE(me.TapCell(Phone::DrawnFreeCell(match)));
        // Lets the mark leave before the word that allows the other player to claim; a claim made
        // first could end the match without it.
        me.advance(0.3);
        me.say("marked");
        ASSERT_TRUE(me.runUntil([&] { return OnResult(me); }, 10));
        // The mark already under way keeps its arrival frame, and later messages cannot overtake
        // it.
        me.setLatency(0);
        // The other player asks for the rematch; this one accepts.
        ASSERT_TRUE(me.runUntil([&] { return me.net()->GetEnemyRematch(); }, 30));
        ASSERT_TRUE(me.game().tap("MultiResultScene/rematchMenu/rematchItem"));
        MultiInGame* rematch = me.WaitForMatch(match, 5);
        ASSERT_NE(rematch, nullptr);
        eng::RefPtr<MultiInGame> keepRematch(rematch);
        for (const char* word : {"first", "second"}) {
            ASSERT_TRUE(me.runUntil([&] { return Phone::DrawnFreeCell(rematch) >= 0; }, 60));
            // Read before the tap: once daubed, the cell no longer counts as free and the search
            // would return another.
            const int cell = Phone::DrawnFreeCell(rematch);
            ASSERT_TRUE(me.TapCell(cell));
            me.advance(0.3);
            me.say(word, cell);
        }
        me.waitFor("checked");
    };
    auto winner = [](Phone& me) {
        me.AskForMatch(0);
        MultiInGame* match = me.WaitForMatch();
        ASSERT_NE(match, nullptr);
        eng::RefPtr<MultiInGame> keep(match);
        ASSERT_TRUE(me.PlayToALine(match));
        // PlayToALine also returns true for a finished match, so this makes sure there is a line
        // left to claim.
        ASSERT_FALSE(match->IsFinished());
        me.say("line");
        // Claims only once the slow mark is on its way, so that it lands after the match is over.
        me.waitFor("marked");
        ASSERT_TRUE(me.TapBingo());
        ASSERT_TRUE(me.runUntil([&] { return OnResult(me); }, 10));
        me.advance(4.0);   // the late mark arrives here
        ASSERT_TRUE(me.game().tap("MultiResultScene/rematchMenu/rematchItem"));
        MultiInGame* rematch = me.WaitForMatch(match, 40);
        ASSERT_NE(rematch, nullptr);
        eng::RefPtr<MultiInGame> keepRematch(rematch);
        const int first = me.waitFor("first");
        const int second = me.waitFor("second");
        me.advance(0.5);
        // Compares order as well as content: a mark left over from the first match would appear as
        // an extra entry.
        EXPECT_EQ(rematch->GetEnemyCells(), (std::vector<int>{first, second}));
        // Cell 12 is the centre of the 5 by 5 board (row 2, column 2, from 0) and is expected to
        // be marked without a daub.
        for (int cell = 0; cell < 25; ++cell)
            EXPECT_EQ(rematch->IsEnemyMarked(cell), cell == 12 || cell == first || cell == second) << cell;
        me.say("checked");
    };
    Play(slow, winner);
}

TEST_F(TwoPhoneTest, TheBackKeyInTheEndCountChangesNothingAndTheWinnerIsPaid) {
    auto loser = [](Phone& me) {
        me.data()->SetGold(1000);
        me.AskForMatch(3);
        MultiInGame* match = me.WaitForMatch();
        ASSERT_NE(match, nullptr);
        eng::RefPtr<MultiInGame> keep(match);
        // This player daubs nothing, so the match ends by the other's claim; 600 seconds leaves
        // room for the 400 that may take.
        ASSERT_TRUE(me.runUntil([&] { return OnResult(me); }, 600));
        EXPECT_FALSE(me.layer<MultiResultScene>()->IsWin());
        // Time for a leave message to arrive if the winner had sent one; checking at once could
        // miss it.
        me.advance(1.0);
        // The winner stayed in the room.
        EXPECT_TRUE(RematchShown(me));
        EXPECT_FALSE(me.data()->GetIsRoomExit());
        me.say("checked");
    };
    auto winner = [](Phone& me) {
        me.data()->SetGold(1000);
        me.AskForMatch(3);
        MultiInGame* match = me.WaitForMatch();
        ASSERT_NE(match, nullptr);
        eng::RefPtr<MultiInGame> keep(match);
        // Stake 3 takes 500 from the 1000 at the start of the match.
        EXPECT_EQ(me.data()->GetGold(), 500);
        ASSERT_TRUE(me.PlayToALine(match));
        ASSERT_TRUE(me.TapBingo());
        me.advance(1.0);
        // A hurried player presses back in the end count, then exit and yes if they come.
        me.game().back();
        me.step();
        EXPECT_EQ(match->getChildByName("MultiPausePopup"), nullptr);
        // The result is ignored on purpose: with no pause popup there is nothing to tap, and that
        // is the expected course.
        me.game().tap("MultiInGame/MultiPausePopup/board/exitButton/item");
        me.step();
        // The give-up popup is looked for by type among the match's children, and its button is
        // reached by the path below it.
        for (eng::Node* child : match->getChildren())
            if (dynamic_cast<GiveupPopup*>(child)) me.TapBelow(child, {"bg", "menu", "yes"});
        const int earned = match->GetInGameGold();
        ASSERT_TRUE(me.runUntil([&] { return OnResult(me); }, 10));
        EXPECT_TRUE(me.layer<MultiResultScene>()->IsWin());
        // 500 left after the stake, plus the gold earned in play, plus 1000, which is twice the
        // stake: with 30 earned, 1530.
        EXPECT_EQ(me.data()->GetGold(), 500 + earned + 1000);
        me.waitFor("checked");
    };
    Play(loser, winner);
}

TEST_F(TwoPhoneTest, TheOpponentLeavingDuringAShopTripFromTheResultShowsAsGone) {
    auto leaver = [](Phone& me) {
        me.AskForMatch(0);
        MultiInGame* match = me.WaitForMatch();
        ASSERT_NE(match, nullptr);
        eng::RefPtr<MultiInGame> keep(match);
        PlayAndClaim(me, match);
        // Leaves only once the other player is in the shop, so the news arrives while no result
        // screen is running there.
        me.waitFor("shopping");
        me.data()->SetInGameBbobgiCard(0);
        ASSERT_TRUE(me.game().tap("MultiResultScene/exitMenu/item"));
        // Plays the frames that carry the leave message across before "left" is said.
        me.advance(1.0);
        me.say("left");
    };
    auto shopper = [](Phone& me) {
        me.AskForMatch(0);
        MultiInGame* match = me.WaitForMatch();
        ASSERT_NE(match, nullptr);
        eng::RefPtr<MultiInGame> keep(match);
        PlayAndClaim(me, match);
        // Shows that the opponent still counted as present before the trip, so the change seen
        // afterwards comes from the leaving.
        ASSERT_TRUE(RematchShown(me));
        ASSERT_TRUE(me.game().tap("MultiResultScene/goldMenu/item"));
        me.step();
        ASSERT_TRUE(me.game().runningIs<ShopScene>());
        me.say("shopping");
        me.waitFor("left");
        me.game().back();
        me.step();
        // Looked up again after the return, as the shop had replaced the running scene and an
        // earlier pointer may no longer hold.
        MultiResultScene* result = me.layer<MultiResultScene>();
        ASSERT_NE(result, nullptr);
        EXPECT_TRUE(result->IsRoomExit());
        EXPECT_FALSE(result->GetRematchMenu()->isVisible());
        EXPECT_TRUE(result->GetMatchMenu()->isVisible());
    };
    Play(leaver, shopper);
}
