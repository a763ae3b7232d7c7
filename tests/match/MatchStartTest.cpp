// When the Java part's start report begins a match, and what that start takes.
#include "match/MatchFixture.h"

#include "match/BettingPopup.h"
#include "match/MultiResultScene.h"
#include "menu/MainMenuScene.h"
#include "shop/ShopScene.h"

using match_test::MatchTest;

namespace {

// Keeps two steps shared by the tests: building a stake popup the player can press, and sending
// the start report. Whether the report is taken depends on what was pressed in between, so a test
// opens the popup, taps, and only then calls StartReported, which plays two frames before it looks
// at the running scene.
class StartReportTest : public MatchTest {
protected:
    // The stake popup over a plain screen named "host".
    void OpenStakePopup() {
        eng::Scene* scene = eng::Scene::create();
        eng::Layer* host = eng::Layer::create();
        scene->addChild(host, 0, "host");
        Run(scene);
        host->addChild(BettingPopup::create(), 0, "BettingPopup");
        game.step();
    }
    bool TapPopup(const std::string& menu) { return game.tap("host/BettingPopup/board/" + menu + "/item"); }
    // The Java part reports the start; true when a match screen follows.
    bool StartReported() {
        net->ReceiveGooglePlayMessage({'s'});
        game.step(2);
        return game.runningIs<MultiInGame>();
    }
};

}  // namespace

TEST_F(StartReportTest, OnlyAPlayerWaitingForAMatchIsTakenIntoOne) {
    // Covers the stake in every popup case, so a refused start can only come from the wait having
    // ended, not from a lack of gold.
    data->SetGold(1000);
    // The stake popup: play asks for a match; whatever removes the popup ends the wait.
    const struct {
        const char* then;   // what the player does after play ("" nothing)
        bool starts;
    } popupCases[] = {{"", true}, {"closeMenu", false}, {"back", false}, {"goldMenu", false}};
    for (const auto& c : popupCases) {
        OpenStakePopup();
        ASSERT_TRUE(TapPopup("playMenu"));
        // The back key is not a menu item, so it goes through the harness; the other names are
        // tapped, and an empty one presses nothing.
        if (std::string(c.then) == "back") {
            game.back();
        } else if (*c.then) {
            ASSERT_TRUE(TapPopup(c.then));
        }
        // Gives the popup a frame to act on the press before the report arrives.
        game.step();
        EXPECT_EQ(StartReported(), c.starts) << c.then;
    }

    // The result: rematch and new match ask; exit and share end the wait.
    const struct {
        const char* press;
        const char* then;
        bool starts;
    } resultCases[] = {{"rematchMenu/rematchItem", "", true},
                       {"matchMenu/matchItem", "", true},
                       {"rematchMenu/rematchItem", "exitMenu/item", false},
                       {"rematchMenu/rematchItem", "resultBoard/shareMenu/item", false}};
    for (const auto& c : resultCases) {
        // The result offers either rematch or new match, depending on this flag, so it is set for
        // each case before the scene is built.
        data->SetIsRoomExit(std::string(c.press) == "matchMenu/matchItem");
        data->SetInGameBbobgiCard(0);
        Run(MultiResultScene::scene());
        ASSERT_TRUE(game.tap(std::string("MultiResultScene/") + c.press)) << c.press;
        if (*c.then) {
            ASSERT_TRUE(game.tap(std::string("MultiResultScene/") + c.then)) << c.then;
        }
        EXPECT_EQ(StartReported(), c.starts) << c.press << " then " << c.then;
    }
    // Each refused report logs once: three from the popup cases (closeMenu, back, goldMenu) and
    // two from the result cases (exit, share).
    EXPECT_EQ(game.logCount("mylog_StartMatch_while_not_waiting_ignored"), 5);
}

TEST_F(StartReportTest, AStartReportNobodyAskedForLeavesTheRunningScreenAlone) {
    eng::Scene* scene = eng::Scene::create();
    Run(scene);
    const int gold = data->GetGold();
    EXPECT_FALSE(StartReported());
    // Compares the scene object itself, so a rebuilt screen of the same kind would fail too.
    EXPECT_EQ(game.runningScene(), scene);
    EXPECT_EQ(data->GetGold(), gold);
    EXPECT_TRUE(game.logged("mylog_StartMatch_while_not_waiting_ignored"));
}

TEST_F(StartReportTest, TakingAStartClearsWhatTheLastMatchLeftInTheQueues) {
    net->SetIsWaitingForMatch(true);
    net->MatchingIdxReceive(7);
    net->ReceiveGooglePlayMessage({'d'});
    // Checks that the flag is really set first; otherwise finding it false after the start would
    // prove nothing.
    EXPECT_TRUE(net->GetIsOpponentGone());
    net->ReceiveGooglePlayMessage({'s'});
    // No frame is played after the report, so the clearing has to happen while the report itself
    // is being received.
    EXPECT_TRUE(net->messageQueue.empty());
    EXPECT_TRUE(net->matchingIdx.empty());
    EXPECT_FALSE(net->GetIsOpponentGone());
    EXPECT_FALSE(net->GetIsWaitingForMatch());
}

TEST_F(StartReportTest, AStartWithTooLittleGoldTakesNothingAndLeaves) {
    // Play with enough gold, then a shop trip spends it before the start comes.
    data->SetGold(1000);
    data->SetExp(40);
    OpenStakePopup();
    ASSERT_TRUE(TapPopup("stakeMenu3"));
    ASSERT_TRUE(TapPopup("playMenu"));
    data->SetGold(300);
    // Forgets the earlier calls, so the single leave counted below belongs to this start.
    game.java().clear();
    net->ReceiveGooglePlayMessage({'s'});
    // One frame only: the short match is still on screen here, and the next frame replaces it with
    // the main menu.
    game.step();
    MultiInGame* match = game.layer<MultiInGame>();
    ASSERT_NE(match, nullptr);
    EXPECT_TRUE(match->IsShortOfGold());
    EXPECT_EQ(CountSent(JNI_MULTI_LEAVE_ROOM), 1);
    EXPECT_EQ(data->GetGold(), 300);
    EXPECT_EQ(data->GetExp(), 40);
    EXPECT_EQ(game.savedGame().count("eDataKind_Gold"), 0u);
    EXPECT_TRUE(game.logged("does not cover the stake of 500"));
    game.step();
    EXPECT_TRUE(game.runningIs<MainMenuScene>());
    EXPECT_EQ(data->GetGold(), 300);
}

TEST_F(StartReportTest, ASecondStartReportTakesNoSecondStake) {
    data->SetGold(1000);
    OpenStakePopup();
    ASSERT_TRUE(TapPopup("stakeMenu1"));
    ASSERT_TRUE(TapPopup("playMenu"));
    ASSERT_TRUE(StartReported());
    // Holding the first match keeps its address from being reused, so the pointer comparison below
    // cannot mistake a new match for it.
    eng::RefPtr<MultiInGame> match(game.layer<MultiInGame>());
    EXPECT_EQ(data->GetGold(), 900);
    game.advance(1.0);
    EXPECT_TRUE(StartReported());
    EXPECT_EQ(game.layer<MultiInGame>(), match.get());
    // Stake 1 costs 100: 1000 - 100 = 900 after the first start, and still 900 after the second,
    // where another stake would leave 800.
    EXPECT_EQ(data->GetGold(), 900);
    EXPECT_EQ(game.savedGame()["eDataKind_Gold"], "900");
}
