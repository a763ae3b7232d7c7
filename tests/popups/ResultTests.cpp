// The single-player result: outcome, rewards, statistics, reports, the review
// step, the roads on, and the once-per-game credit.
#include "popups/PopupsFixture.h"

#include "engine/DigitLabel.h"
#include "engine/Label.h"
#include "engine/Settings.h"
#include "engine/Sprite.h"
#include "menu/MainMenuScene.h"
#include "menu/ReviewPopup.h"
#include "shop/BbobgiScene.h"
#include "shop/ShopScene.h"

namespace popups_test {
namespace {

// Plays out the end of a single-player game by storing an outcome in the shared data object,
// running the result screen over it and comparing counters, saved values, bridge messages and
// named nodes with worked figures. StoreGame has to come before ShowResult, because the screen
// takes the cards, gold and draw cards from that object when it is created. The credit happens on
// the first showing after a StoreGame; a later return to the screen must leave the balances alone.
// Tests then leave through taps or the back key and advance the clock past the 0.4 s delay to see
// which screen follows.
struct Card {
    bool won;
    // Counted from 1 for the best place. Lost cards carry either 0 or a real rank here, and in
    // both cases they earn no rank reward.
    int rank;
};

// Adds to the popup fixture the steps these tests share: storing a finished game, opening its
// result, and reading a label by its path of child names.
class ResultTest : public PopupsTest {
protected:
    void SetUp() override {
        PopupsTest::SetUp();
        game.addPicture("result/num_result.webp", 280, 42);
        game.addPicture("result/rank_num.webp", 290, 38);
        StartStandInGame();
        // At 150 the result neither asks for a review nor moves the counter, so the question stays
        // out of the tests that are not about it. Tests that want it set their own count
        // afterwards.
        data->SetReviewCount(150);
    }
    // A new game set up, and what it hands over at its end.
    void StoreGame(int maxRank, std::vector<Card> cards, int inGameGold, int bbobgi) {
        // Starts a new game for each stored outcome. Table tests call StoreGame once per row and
        // expect each row to be credited, whereas reopening the result without it credits nothing.
        data->BeginSingleGame();
        data->SetMaxFakeBingosLeft(maxRank);
        data->SetBingoBlockNum(static_cast<int>(cards.size()));
        // All eight slots are written, not just the played ones. Otherwise a three-card row
        // followed by a one-card row would leave two old wins behind in the same data object.
        for (int i = 0; i < 8; ++i) {
            const bool played = i < static_cast<int>(cards.size());
            data->SetIsSuccess(i, played && cards[i].won);
            data->SetBingosRank(i, played ? cards[i].rank : 0);
        }
        data->SetInGameGold(inGameGold);
        data->SetInGameBbobgiCard(bbobgi);
    }
    // Returns the running result, or null if another scene is running, so callers assert on it.
    // The pointer is good only while that scene runs; after a trip elsewhere it has to be fetched
    // again with Running.
    ResultScene* ShowResult() {
        eng::Engine::instance().pause();   // the game's end leaves it paused
        Run(ResultScene::scene());
        return Running<ResultScene>();
    }
    static std::string Number(ResultScene* result, const std::string& path) {
        auto* label = dynamic_cast<eng::DigitLabel*>(Path(result, path));
        // A missing node and a node of another type both give this text, so a wrong path fails as
        // a readable mismatch instead of a null dereference. Text below does the same.
        return label ? label->getString() : "<none>";
    }
    static std::string Text(ResultScene* result, const std::string& path) {
        auto* label = dynamic_cast<eng::Label*>(Path(result, path));
        return label ? label->getString() : "<none>";
    }
};

// Each entry is the one before it times 1.03, cut to a whole number before the next step. The cut
// carries forward: 424 gives 436.72 and so 436, while compounding from 400 without cuts would give
// 437.
TEST_F(ResultTest, RankRewardTableGrowsByThreePercentTruncated) {
    const std::vector<int> table = ResultScene::RankRewardTable(50);
    ASSERT_EQ(table.size(), 50u);
    const std::vector<int> first = {400, 412, 424, 436, 449, 462, 475, 489, 503, 518, 533, 548, 564, 580, 597, 614};
    EXPECT_EQ(std::vector<int>(table.begin(), table.begin() + 16), first);
    EXPECT_EQ(table[49], 1646);
    // The table has at least one entry: sizes of 1, 0 and below all give the single starting value
    // of 400.
    EXPECT_EQ(ResultScene::RankRewardTable(1), std::vector<int>{400});
    EXPECT_EQ(ResultScene::RankRewardTable(0), std::vector<int>{400});
    EXPECT_EQ(ResultScene::RankRewardTable(-3), std::vector<int>{400});
    // A huge size is held to kMaxRankTable. The sign check guards against overflow, since growing
    // by 3% from 400 leaves the range of int after some 525 steps.
    const std::vector<int> capped = ResultScene::RankRewardTable(1 << 30);
    ASSERT_EQ(capped.size(), static_cast<std::size_t>(ResultScene::kMaxRankTable));
    for (int entry : capped) EXPECT_GT(entry, 0);
}

// Follows one winning card through the whole screen. With 15 paying ranks, rank 1 takes table
// entry 15 - 1 = 14, which is 597; the card also adds one play, one championship, one bingo and 5
// experience.
TEST_F(ResultTest, RankOneCardCreditsGoldAndCountsOnce) {
    data->SetGold(10000);
    data->SetExp(40);
    data->SetTotalPlayCount(7);
    data->SetChampionCount(2);
    data->SetbingoSuccessCount(9);
    StoreGame(15, {{true, 1}}, 345, 0);
    // Drops the calls made during set-up, so that codes[0] below is the first message the result
    // itself sends.
    game.java().clear();

    ResultScene* result = ShowResult();
    ASSERT_NE(result, nullptr);
    // ShowResult paused the engine, so this shows that the result resumes it. Left paused, the
    // timed exit at the end of the test could not be relied on.
    EXPECT_FALSE(Paused());
    EXPECT_TRUE(result->AppliedResults());
    EXPECT_EQ(result->GetRankReward(), 597);

    EXPECT_EQ(data->GetTotalPlayCount(), 8);
    EXPECT_EQ(data->GetChampionCount(), 3);
    EXPECT_EQ(data->GetExp(), 45);
    EXPECT_EQ(data->GetbingoSuccessCount(), 10);
    EXPECT_EQ(data->GetGold(), 10000 + 345 + 597);
    // The same figures are read back from the save, because a credit held only in memory would be
    // lost if the application ended here.
    EXPECT_EQ(Saved("eDataKind_PlayCount"), 8);
    EXPECT_EQ(Saved("eDataKind_ChampionCount"), 3);
    EXPECT_EQ(Saved("eDataKind_Exp"), 45);
    EXPECT_EQ(Saved("eDataKind_bingoSuccessCount"), 10);
    EXPECT_EQ(Saved("eDataKind_Gold"), 10942);
    EXPECT_TRUE(game.logged("MaxRank = 15"));
    EXPECT_TRUE(game.logged("1 Rank = 1"));

    // Bridge reports, in order.
    const std::vector<int> codes = JniCodes();
    ASSERT_GE(codes.size(), 3u);
    EXPECT_EQ(codes[0], JNI_HIDE_POPUP_AD);
    EXPECT_EQ(codes[1], JNI_HIDE_BANNER);
    EXPECT_EQ(codes[2], JNI_SUBMIT_BINGO_COUNT);
    EXPECT_EQ(JniCalls(JNI_SUBMIT_BINGO_COUNT).at(0).intArg(1), 10);

    // The screen: the gold before the credit, the rewards, the slots.
    EXPECT_EQ(Text(result, "menu/gold/count"), "10,000");
    EXPECT_EQ(Number(result, "rewardZone/rankReward/rankRewardNumber"), "597");
    EXPECT_EQ(Number(result, "rewardZone/playReward/inGameGoldNumber"), "345");
    EXPECT_EQ(Number(result, "rewardZone/playReward/bbobgiNumber"), "0");
    EXPECT_NE(Path(result, "rankZone/board0/rank"), nullptr);
    // Boards without a played card stay in place but are faded and empty, so slots 1 to 7 have to
    // exist even though one card was played.
    for (int i = 1; i < 8; ++i) {
        eng::Node* board = Path(result, "rankZone/board" + std::to_string(i));
        ASSERT_NE(board, nullptr);
        EXPECT_EQ(board->getOpacity(), 50);
        EXPECT_EQ(board->getChildrenCount(), 0u);
    }

    // Leaving: nothing more is credited; the main menu follows 0.4 s later.
    Tap(result, "menu/ok");
    EXPECT_EQ(data->GetGold(), 10942);
    game.advance(0.3);
    EXPECT_NE(Running<ResultScene>(), nullptr);
    // Brings the time since the tap to 0.45 s, just past the delay; the check before it was made
    // at about 0.3 s.
    game.advance(0.15);
    EXPECT_NE(Running<MainMenuScene>(), nullptr);
    // Still one report after leaving, so the bingo count is sent on showing the result and not
    // again on the way out.
    EXPECT_EQ(JniCalls(JNI_SUBMIT_BINGO_COUNT).size(), 1u);
}

// Three lost cards add three plays and the 90 gold picked up during the game, 500 + 90 = 590, but
// no experience, bingo or rank reward. The bingo total is still reported once, with its unchanged
// value of 4.
TEST_F(ResultTest, LostGameCountsPlaysOnly) {
    data->SetGold(500);
    data->SetExp(10);
    data->SetTotalPlayCount(0);
    data->SetbingoSuccessCount(4);
    StoreGame(20, {{false, 20}, {false, 20}, {false, 20}}, 90, 0);
    ResultScene* result = ShowResult();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(data->GetTotalPlayCount(), 3);
    EXPECT_EQ(data->GetExp(), 10);
    EXPECT_EQ(data->GetbingoSuccessCount(), 4);
    EXPECT_EQ(result->GetRankReward(), 0);
    EXPECT_EQ(data->GetGold(), 590);
    ASSERT_EQ(JniCalls(JNI_SUBMIT_BINGO_COUNT).size(), 1u);
    EXPECT_EQ(JniCalls(JNI_SUBMIT_BINGO_COUNT)[0].intArg(1), 4);
    for (int i = 0; i < 3; ++i) EXPECT_NE(Path(result, "rankZone/board" + std::to_string(i) + "/x"), nullptr);
    EXPECT_EQ(Path(result, "rankZone/board3")->getOpacity(), 50);
}

// The reward of a winning card is table entry maxRank - rank, and the cards are summed. For 15
// paying ranks, rank 15 takes entry 0 (400), rank 4 takes entry 11 (548), and rank 16 falls
// outside and pays nothing. With no paying rank the reward is 0, although the table itself still
// holds 400.
TEST_F(ResultTest, RankRewardsByRank) {
    struct Case { const char* what; int maxRank; std::vector<Card> cards; int reward; };
    const Case cases[] = {
        {"last paying rank", 15, {{true, 15}}, 400},
        {"beyond the paying ranks", 15, {{true, 16}}, 0},
        {"two cards of one rank", 15, {{true, 4}, {true, 4}}, 2 * 548},
        {"rank 1 of 50", 50, {{true, 1}}, 1646},
        {"one paying rank", 1, {{true, 1}}, 400},
        {"no paying rank", 0, {{true, 1}}, 0},
        {"won and lost", 15, {{true, 2}, {false, 0}, {true, 14}}, 580 + 412},
        {"rank 1 of 15", 15, {{true, 1}}, 597},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both counters go back to zero for each row, so the checks below see this row's wins
        // alone. A win beyond the paying ranks still counts: rank 16 gives 5 experience and one
        // bingo but no gold.
        data->SetExp(0);
        data->SetbingoSuccessCount(0);
        StoreGame(c.maxRank, c.cards, 0, 0);
        ResultScene* result = ShowResult();
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(result->GetRankReward(), c.reward);
        int wins = 0;
        for (const Card& card : c.cards) wins += card.won ? 1 : 0;
        EXPECT_EQ(data->GetExp(), 5 * wins);
        EXPECT_EQ(data->GetbingoSuccessCount(), wins);
    }
    // A rank above 3 is drawn in digits with its caption.
    StoreGame(15, {{true, 16}}, 0, 0);
    ResultScene* result = ShowResult();
    EXPECT_EQ(Number(result, "rankZone/board0/rank"), "16");
    EXPECT_NE(Path(result, "rankZone/board0/caption"), nullptr);
}

// The rows sit on the edges of the counter's bands. At 0, 1, 40 and 55 the result adds one and
// does not ask; at 2, 39, 56 and 99 it asks and leaves the count for the answer to change; at 100
// and 150 it does neither.
TEST_F(ResultTest, ReviewQuestionByTheCounter) {
    struct Case { int count; bool asks; int after; };
    const Case cases[] = {{0, false, 1},   {1, false, 2},   {2, true, 2},   {39, true, 39},
                          {40, false, 41}, {55, false, 56}, {56, true, 56}, {99, true, 99},
                          {100, false, 100}, {150, false, 150}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        // Clears the value saved by the row before, so the check on the stored counter cannot pass
        // on a leftover.
        game.settings().remove("eDataKind_ReviewCount");
        data->SetReviewCount(c.count);
        StoreGame(15, {{false, 0}}, 0, 0);
        ResultScene* result = ShowResult();
        ASSERT_NE(result, nullptr);
        ReviewPopup* review = ChildOf<ReviewPopup>(result);
        EXPECT_EQ(review != nullptr, c.asks);
        if (review) {
            EXPECT_EQ(review->getLocalZOrder(), 100);
        }
        EXPECT_EQ(data->GetReviewCount(), c.after);
        // These are the rows where the counter moves, so the stored value must be one above the
        // count set here. Finding it shows that the result saved the step.
        if (!c.asks && c.count < 100) {
            EXPECT_EQ(game.settings().getInt("eDataKind_ReviewCount", -1), c.after);
        }
    }
}

// A first refusal at 2 moves the counter to 50, from where it can climb to 56 and ask again; a
// refusal at 56 moves it to 150, where no question comes. Agreeing goes straight to 150 and opens
// the store page.
TEST_F(ResultTest, ReviewAnswersSetTheCounter) {
    struct Case { int count; const char* button; int after; bool opensStore; };
    const Case cases[] = {{2, "no", 50, false}, {56, "no", 150, false}, {2, "yes", 150, true}, {60, "yes", 150, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + " " + c.button);
        game.java().clear();
        data->SetReviewCount(c.count);
        StoreGame(15, {{false, 0}}, 0, 0);
        ResultScene* result = ShowResult();
        ReviewPopup* review = ChildOf<ReviewPopup>(result);
        ASSERT_NE(review, nullptr);
        // While the question is up, its own priority flag is on and the result's is off, which
        // keeps input from the buttons beneath. Closing it must switch on each flag up to its own,
        // or the result would stay deaf.
        EXPECT_TRUE(Flag(ePriorityScene_ReviewPopup));
        EXPECT_FALSE(Flag(ePriorityScene_ResultScene));
        Tap(review, std::string("bg/menu/") + c.button);
        EXPECT_EQ(ChildOf<ReviewPopup>(result), nullptr);
        EXPECT_EQ(data->GetReviewCount(), c.after);
        EXPECT_EQ(game.settings().getInt("eDataKind_ReviewCount", -1), c.after);
        EXPECT_EQ(JniCalls(JNI_OPEN_REVIEW).size(), c.opensStore ? 1u : 0u);
        for (int i = 0; i <= ePriorityScene_ReviewPopup; ++i) EXPECT_TRUE(Flag(i)) << i;
    }
    // The edges of the refusal rule: 1 is kept as it is, 54 still goes to 50, and 55 is the first
    // count that goes to 150.
    EXPECT_EQ(ReviewPopup::RefusedCount(1), 1);
    EXPECT_EQ(ReviewPopup::RefusedCount(54), 50);
    EXPECT_EQ(ReviewPopup::RefusedCount(55), 150);
}

// One press must do one thing. The first closes the question and counts as a refusal, 2 to 50; the
// second leaves the result.
TEST_F(ResultTest, BackKeyClosesTheReviewFirstThenLeaves) {
    data->SetReviewCount(2);
    data->SetGold(100);
    StoreGame(15, {{false, 0}}, 50, 0);
    ResultScene* result = ShowResult();
    ASSERT_NE(ChildOf<ReviewPopup>(result), nullptr);

    game.back();
    EXPECT_EQ(ChildOf<ReviewPopup>(result), nullptr);
    EXPECT_EQ(data->GetReviewCount(), 50);
    // Waits well beyond the 0.4 s exit delay. Had the first press also started the exit, the main
    // menu would be running by now.
    game.advance(1.0);
    EXPECT_NE(Running<ResultScene>(), nullptr);

    game.back();
    game.advance(0.5);
    EXPECT_NE(Running<MainMenuScene>(), nullptr);
    EXPECT_EQ(data->GetGold(), 150);
}

// Two draw cards send the player to the draw screen within the frame of the tap, without the 0.4 s
// wait. The cards must still be stored for that screen, and the advert counter stays at 2 because
// the advert rule belongs to the way to the menu. Rank 5 of 15 pays entry 10, which is 533.
TEST_F(ResultTest, LeavingWithDrawCardsGoesToTheMachineAtOnce) {
    data->SetSingleCountAD(2);
    data->SetGold(0);
    StoreGame(15, {{true, 5}}, 200, 2);
    ResultScene* result = ShowResult();
    EXPECT_EQ(Number(result, "rewardZone/playReward/bbobgiNumber"), "2");
    game.java().clear();
    Tap(result, "menu/ok");
    EXPECT_NE(Running<BbobgiScene>(), nullptr);
    EXPECT_EQ(data->GetSingleCountAD(), 2);
    EXPECT_EQ(data->GetInGameBbobgiCard(), 2);
    EXPECT_EQ(data->GetGold(), 200 + 533);
    EXPECT_TRUE(JniCalls(JNI_SHOW_INTERSTITIAL).empty());
}

// An advert needs an advert counter of at least 2 and a review counter above 30: 31 shows one, 30
// does not. Reaching 2 resets the advert counter to 0 even when the advert is withheld, while a
// count of 1 is kept.
TEST_F(ResultTest, AdvertRuleOnTheWayToTheMenu) {
    struct Case { int countAD; int review; bool advert; int countAfter; };
    const Case cases[] = {{2, 150, true, 0}, {2, 5, false, 0}, {3, 31, true, 0}, {2, 30, false, 0},
                          {1, 150, false, 1}, {0, 150, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.countAD) + "/" + std::to_string(c.review));
        data->SetSingleCountAD(c.countAD);
        data->SetReviewCount(150);
        StoreGame(15, {{false, 0}}, 0, 0);
        ResultScene* result = ShowResult();
        // Set after the result is up, because 5, 30 or 31 at opening would raise the review
        // question, which would then take the tap meant for OK. The rule reads the counter on
        // leaving.
        data->SetReviewCount(c.review);
        game.java().clear();
        Tap(result, "menu/ok");
        EXPECT_EQ(JniCalls(JNI_SHOW_INTERSTITIAL).size(), c.advert ? 1u : 0u);
        EXPECT_EQ(data->GetSingleCountAD(), c.countAfter);
        game.advance(0.5);
        EXPECT_NE(Running<MainMenuScene>(), nullptr);
    }
}

TEST_F(ResultTest, ShareAsksTheJavaPartAndStays) {
    StoreGame(15, {{false, 0}}, 0, 0);
    ResultScene* result = ShowResult();
    Tap(result, "title/menu/share");
    EXPECT_EQ(JniCalls(JNI_SHARE).size(), 1u);
    game.advance(1.0);
    // Compares the pointer and not just the type, so a result that had been replaced by a new one
    // would fail too.
    EXPECT_EQ(Running<ResultScene>(), result);
}

// Once leaving has begun, further input during the delay must neither credit again nor change the
// destination.
TEST_F(ResultTest, LeavingTwiceCreditsOnce) {
    data->SetGold(1000);
    StoreGame(15, {{true, 1}}, 100, 0);
    ResultScene* result = ShowResult();
    const int credited = 1000 + 100 + 597;
    EXPECT_EQ(data->GetGold(), credited);

    // OK twice in one frame, then the back key during the 0.4 s.
    eng::Node* ok = Path(result, "menu/ok");
    ASSERT_NE(ok, nullptr);
    const eng::Vec2 at = eng::Host::centreOf(ok);
    eng::Input& input = eng::Engine::instance().input();
    // Two fingers press and release on OK before the next frame. Tap could not do this, since it
    // runs a frame for each press.
    input.touchBegan(0, at);
    input.touchEnded(0, at);
    input.touchBegan(1, at);
    input.touchEnded(1, at);
    game.step();
    game.back();
    // The gold button normally leads to the shop. The main menu expected below shows that this
    // press was ignored.
    Tap(result, "menu/gold");
    EXPECT_EQ(data->GetGold(), credited);
    EXPECT_EQ(Saved("eDataKind_Gold"), credited);
    game.advance(0.5);
    EXPECT_NE(Running<MainMenuScene>(), nullptr);
    EXPECT_EQ(data->GetGold(), credited);
}

// The shop returns to a newly built result for the same stored game. It must show the same reward
// yet skip the credit, the counters, the bingo report and the step of the review counter.
TEST_F(ResultTest, TripToTheShopAndBackRepeatsNothing) {
    data->SetGold(1000);
    data->SetExp(30);
    data->SetTotalPlayCount(0);
    data->SetReviewCount(2);
    StoreGame(15, {{true, 1}, {false, 0}}, 100, 0);
    ResultScene* result = ShowResult();
    const int credited = 1000 + 100 + 597;
    ASSERT_NE(ChildOf<ReviewPopup>(result), nullptr);
    game.back();   // closes the question: counter 50

    // A stale value that differs from the tab wanted, so the check below fails unless the ticket
    // button sets the kind itself.
    data->SetShopKind(eTapKind_Gold);   // the tab of an earlier trip
    Tap(result, "menu/ticket");
    ASSERT_NE(Running<ShopScene>(), nullptr);
    EXPECT_EQ(data->GetShopKind(), eTapKind_Ticket);
    // The shop opens on the tab asked for.
    eng::Node* ticketPage = Path(Running<ShopScene>(), "shopBg/ticketTapBottom");
    ASSERT_NE(ticketPage, nullptr);
    EXPECT_TRUE(ticketPage->isVisible());
    EXPECT_EQ(data->GetBackSceneKind(), ePriorityScene_ResultScene);
    EXPECT_EQ(data->GetGold(), credited);

    // The shop's way back.
    game.java().clear();
    game.back();
    game.step();
    ResultScene* again = Running<ResultScene>();
    ASSERT_NE(again, nullptr);
    // Marks this showing as a repeat. The rank reward is still available for display although
    // nothing was applied.
    EXPECT_FALSE(again->AppliedResults());
    EXPECT_EQ(again->GetRankReward(), 597);
    EXPECT_EQ(data->GetGold(), credited);
    EXPECT_EQ(data->GetTotalPlayCount(), 2);
    EXPECT_EQ(data->GetChampionCount(), 1);
    EXPECT_EQ(data->GetExp(), 35);   // the won card's 5, once
    EXPECT_EQ(Saved("eDataKind_Exp"), 35);
    EXPECT_TRUE(JniCalls(JNI_SUBMIT_BINGO_COUNT).empty());
    EXPECT_EQ(ChildOf<ReviewPopup>(again), nullptr);
    // Had this showing taken its own step, the counter would have gone from 50 to 51.
    EXPECT_EQ(data->GetReviewCount(), 50);
    // The balance shown already includes the credit, 1000 + 100 + 597. On the first showing the
    // label holds the gold from before it.
    EXPECT_EQ(Text(again, "menu/gold/count"), "1,697");

    // Gold tab too, then leave: still credited once.
    Tap(again, "menu/gold");
    ASSERT_NE(Running<ShopScene>(), nullptr);
    EXPECT_EQ(data->GetShopKind(), eTapKind_Gold);
    eng::Node* goldPage = Path(Running<ShopScene>(), "shopBg/goldTapBottom");
    ASSERT_NE(goldPage, nullptr);
    EXPECT_TRUE(goldPage->isVisible());
    game.back();
    game.step();
    ASSERT_NE(Running<ResultScene>(), nullptr);
    Tap(Running<ResultScene>(), "menu/ok");
    game.advance(0.5);
    EXPECT_NE(Running<MainMenuScene>(), nullptr);
    EXPECT_EQ(data->GetGold(), credited);
    EXPECT_EQ(data->GetTotalPlayCount(), 2);
}

// The credit must be in the save before the player leaves the result, so ending the application in
// the shop loses neither the 697 gold nor the bingo.
TEST_F(ResultTest, KillOnTheResultOrInTheShopLosesNothing) {
    data->SetGold(1000);
    StoreGame(15, {{true, 1}}, 100, 0);
    ResultScene* result = ShowResult();
    Tap(result, "menu/gold");
    ASSERT_NE(Running<ShopScene>(), nullptr);

    game.restart();
    // The fixture's pointers were taken before the restart, so from here on the objects are asked
    // for again and not reached through data.
    hDataManager::GetData();
    EXPECT_EQ(hDatahandler::GetData()->GetGold(), 1000 + 100 + 597);
    EXPECT_EQ(hDatahandler::GetData()->GetbingoSuccessCount(), 1);
}

}  // namespace
}  // namespace popups_test
