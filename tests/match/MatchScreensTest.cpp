// The stake popup, the match result and the match's two popups.
#include "match/MatchFixture.h"

#include <cstring>

#include "engine/DigitLabel.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "core/hSound.h"
#include "game_popups/GiveupPopup.h"
#include "match/BettingPopup.h"
#include "match/MultiItemBuyPopup.h"
#include "match/MultiPausePopup.h"
#include "match/MultiResultScene.h"
#include "menu/LackGoldPopup.h"
#include "menu/MainMenuScene.h"
#include "shop/BbobgiScene.h"
#include "shop/ShopScene.h"

using match_test::MatchTest;

namespace {

// A scene with a plain layer named "host" that popups are added to.
eng::Layer* HostLayer(MatchTest*, bingo_test::GameHarness& game) {
    eng::Scene* scene = eng::Scene::create();
    eng::Layer* layer = eng::Layer::create();
    scene->addChild(layer, 0, "host");
    eng::Engine::instance().replaceScene(scene);
    // The step lets the scene change take place, so that popups are added to a scene already on
    // screen.
    game.step();
    return layer;
}

std::string Text(eng::Node* node) {
    auto* label = dynamic_cast<eng::Label*>(node);
    return label ? label->getString() : "<none>";
}

std::string Digits(eng::Node* node) {
    auto* label = dynamic_cast<eng::DigitLabel*>(node);
    return label ? label->getString() : "<none>";
}

}  // namespace

// --- the stake popup ------------------------------------------------------------------

class StakePopupTest : public MatchTest {
protected:
    // Each call puts up a new scene and a new popup, and the two members then point at the newest
    // pair. The popup reads its labels when it is created, so a test sets gold and counts before
    // calling this.
    BettingPopup* Open() {
        layer = HostLayer(this, game);
        popup = BettingPopup::create();
        layer->addChild(popup, 0, "BettingPopup");
        game.step();
        return popup;
    }
    // Takes just the menu's name: "stakeMenu3" becomes "host/BettingPopup/board/stakeMenu3/item".
    // The result is false when the tap could not be made, which is why callers assert it.
    bool Tap(const std::string& menu) { return game.tap("host/BettingPopup/board/" + menu + "/item"); }
    eng::Layer* layer = nullptr;
    BettingPopup* popup = nullptr;
};

TEST_F(StakePopupTest, ShowsTheCountsAtCreationAndLoadsTheDrawTable) {
    data->SetGold(12345);
    data->SetTotalPlayCount_multi(3);
    data->SetWinCount_multi(2);
    // The entry has to be 0 beforehand, or the check after Open would not prove that opening the
    // popup loaded the table.
    ASSERT_EQ(dm->multiSystemBall[1][1], 0);
    Open();
    EXPECT_NE(dm->multiSystemBall[1][1], 0);
    EXPECT_EQ(Text(game.find("host/BettingPopup/board/goldMenu/item/goldLabel")), "12,345");
    EXPECT_EQ(Text(game.find("host/BettingPopup/board/itemMenu/item/itemLabel")), "25");
    // Two wins in three plays give 200 / 3, cut to 66, and the losses are the remainder, 3 - 2 =
    // 1.
    EXPECT_EQ(Text(game.find("host/BettingPopup/board/winLose/winTitle/wins")), "2(66%)");
    EXPECT_EQ(Text(game.find("host/BettingPopup/board/winLose/loseTitle/losses")), "1");
    const char* costs[] = {"100", "300", "500", "1,000", "5,000", "10,000"};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(Text(popup->GetStakeLabel(k)), costs[k]);
    EXPECT_TRUE(data->GetPriority()[ePriorityScene_BettingPopup]);
    EXPECT_FALSE(data->GetPriority()[ePriorityScene_MainMenuScene]);
    // Gold credited while it is open does not change the label.
    data->SetGold(99);
    game.step();
    EXPECT_EQ(Text(game.find("host/BettingPopup/board/goldMenu/item/goldLabel")), "12,345");
}

TEST_F(StakePopupTest, ANewPlayerSeesNoWinsAndNoLosses) {
    Open();
    // With no plays there is nothing to divide by, so the rate is shown as 0% and the losses do
    // not go below 0.
    EXPECT_EQ(Text(game.find("host/BettingPopup/board/winLose/winTitle/wins")), "0(0%)");
    EXPECT_EQ(Text(game.find("host/BettingPopup/board/winLose/loseTitle/losses")), "0");
}

TEST_F(StakePopupTest, OneToggleAtATimeAndPressingItAgainClearsTheChoice) {
    Open();
    ASSERT_TRUE(Tap("stakeMenu3"));
    EXPECT_EQ(popup->GetStake(), 500);
    for (int k = 0; k < 6; ++k) {
        // Menus are numbered from 1 and toggles from 0, so stakeMenu3 is toggle 2. Index 1 is the
        // pressed picture, and its label greys with it.
        EXPECT_EQ(popup->GetStakeToggle(k)->getSelectedIndex(), k == 2 ? 1u : 0u);
        EXPECT_EQ(popup->GetStakeLabel(k)->getColor(), k == 2 ? eng::Color3B::GRAY : eng::Color3B::WHITE);
    }
    ASSERT_TRUE(Tap("stakeMenu6"));
    EXPECT_EQ(popup->GetStake(), 10000);
    // Choosing the sixth stake has to release the third as well, since the popup holds one stake
    // at a time.
    EXPECT_EQ(popup->GetStakeToggle(2)->getSelectedIndex(), 0u);
    EXPECT_EQ(popup->GetStakeToggle(5)->getSelectedIndex(), 1u);
    ASSERT_TRUE(Tap("stakeMenu6"));
    // A cleared choice is stake 0, which is a valid stake to play at and not an error.
    EXPECT_EQ(popup->GetStake(), 0);
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(popup->GetStakeToggle(k)->getSelectedIndex(), 0u);
        EXPECT_EQ(popup->GetStakeLabel(k)->getColor(), eng::Color3B::WHITE);
    }
}

TEST_F(StakePopupTest, PlayAsksForAMatchWhenTheGoldCoversTheStake) {
    // 1,000 gold covers the fourth stake exactly and falls short of the fifth, 5,000, so one
    // amount serves both sides of the check.
    data->SetGold(1000);
    Open();
    // No stake chosen: a match at stake 0.
    ASSERT_TRUE(Tap("playMenu"));
    EXPECT_EQ(LastValueOf(JNI_QUICK_MATCH), 0);
    EXPECT_EQ(data->GetBettingKind(), eBettingKind_None);
    // Gold exactly the stake is enough; the popup stays open. Opened from
    // the bottom bar, the popup's flag is cleared; over the game-service
    // panel it is the panel's and stays.
    ASSERT_TRUE(Tap("stakeMenu4"));
    data->SetIsPopUp(true);
    data->SetIsSlideMulti(false);
    ASSERT_TRUE(Tap("playMenu"));
    EXPECT_TRUE(data->GetIsPopUp());
    data->SetIsSlideMulti(true);
    ASSERT_TRUE(Tap("playMenu"));
    // The count runs over the whole test: one request at stake 0 and two at 1,000.
    EXPECT_EQ(CountSent(JNI_QUICK_MATCH), 3);
    EXPECT_EQ(data->GetBettingKind(), eBettingKind_1000);
    EXPECT_FALSE(data->GetIsPopUp());
    EXPECT_NE(layer->getChildByName("BettingPopup"), nullptr);
    // Short of gold: the not-enough question over the popup, nothing sent.
    ASSERT_TRUE(Tap("stakeMenu5"));
    ASSERT_TRUE(Tap("playMenu"));
    EXPECT_EQ(CountSent(JNI_QUICK_MATCH), 3);
    // The refused play leaves the kind from the last accepted one, so the gold has to be checked
    // before the new stake is stored.
    EXPECT_EQ(data->GetBettingKind(), eBettingKind_1000);
    EXPECT_TRUE(data->GetIsPopUp());
    // The question can lead to the shop, and this value names the screen to come back to.
    EXPECT_EQ(data->GetBackSceneKind(), ePriorityScene_BettingPopup);
    eng::Node* question = popup->getChildByName("LackGoldPopup");
    ASSERT_NE(dynamic_cast<LackGoldPopup*>(question), nullptr);
    EXPECT_EQ(question->getLocalZOrder(), 1);
}

TEST_F(StakePopupTest, ClosingClearsThePopUpFlagOnlyWhenOpenedFromTheMainScreen) {
    // The second round is the popup over the game-service panel, where the flag belongs to the
    // panel and has to outlive the popup.
    for (bool fromMainScreen : {true, false}) {
        SCOPED_TRACE(fromMainScreen);
        data->SetIsSlideMulti(fromMainScreen);
        data->SetIsPopUp(true);
        Open();
        ASSERT_TRUE(Tap("closeMenu"));
        EXPECT_EQ(layer->getChildByName("BettingPopup"), nullptr);
        EXPECT_EQ(data->GetIsPopUp(), !fromMainScreen);
        // The close button turns on the flag of the popup and of each screen numbered below it;
        // the back key, tried next, does not.
        for (int i = 0; i <= ePriorityScene_BettingPopup; ++i) EXPECT_TRUE(data->GetPriority()[i]);
    }
    // The back key closes it too, and leaves the flags below it to the screen below.
    data->SetIsSlideMulti(true);
    Open();
    // Emptied just before the key, so that the one click counted below comes from the key and not
    // from the taps above.
    game.audio().clear();
    game.back();
    EXPECT_EQ(layer->getChildByName("BettingPopup"), nullptr);
    EXPECT_FALSE(data->GetPriority()[ePriorityScene_MainMenuScene]);
    EXPECT_EQ(game.audio().timesPlayed("sound/ogg/bingo_01.ogg"), 1);
}

TEST_F(StakePopupTest, ShortcutsGoToTheShopAndComeBackHere) {
    // The first shortcut leaves for the shop, so the second round needs a popup of its own.
    for (int id : {BettingPopup::kGoldShortcut, BettingPopup::kItemShortcut}) {
        Open();
        data->SetIsPopUp(true);
        ASSERT_TRUE(Tap(id == BettingPopup::kGoldShortcut ? "goldMenu" : "itemMenu"));
        game.step();
        EXPECT_TRUE(game.runningIs<ShopScene>());
        EXPECT_EQ(data->GetBackSceneKind(), ePriorityScene_BettingPopup);
        EXPECT_EQ(data->GetShopKind(), id == BettingPopup::kGoldShortcut ? eTapKind_Gold : eTapKind_Item);
        // The popup goes away with its scene, so its flag must not stay set for the screens that
        // follow.
        EXPECT_FALSE(data->GetIsPopUp());
    }
}

// --- the match result -------------------------------------------------------------------

class ResultTest : public MatchTest {
protected:
    void SetUp() override {
        MatchTest::SetUp();
        game.addPicture("result/num_result.webp", 280, 42);
    }
    // Every call builds a new result scene, and building it is what applies the match's outcome.
    // Calling it twice therefore counts two matches, unless IsBackFromShop is set in between.
    MultiResultScene* Show() {
        Run(MultiResultScene::scene());
        return game.layer<MultiResultScene>();
    }
};

TEST_F(ResultTest, ALostMatchCountsOnlyThePlayAndSubmitsNothing) {
    data->SetIsMultiWin(false);
    data->SetBettingKind(eBettingKind_500);
    data->SetGold(5000);
    // The match has already paid these 45 into the gold above. The label starts from the amount
    // before them, 5,000 - 45 = 4,955, while the stored gold stays at 5,000.
    data->SetInGameGold(45);
    data->SetInGameBbobgiCard(1);
    data->SetExp(10);
    MultiResultScene* result = Show();
    ASSERT_NE(result, nullptr);
    auto* outcome = dynamic_cast<eng::Sprite*>(game.find("MultiResultScene/outcome"));
    ASSERT_NE(outcome, nullptr);
    EXPECT_EQ(outcome->getTextureFile(), "result/lose.webp");
    EXPECT_EQ(Digits(game.find("MultiResultScene/rewardZone/prizePanel/prizeDigits")), "0");
    EXPECT_EQ(Digits(game.find("MultiResultScene/rewardZone/earnPanel/goldDigits")), "45");
    EXPECT_EQ(Digits(game.find("MultiResultScene/rewardZone/earnPanel/cardDigits")), "1");
    EXPECT_EQ(Text(game.find("MultiResultScene/goldMenu/item/goldLabel")), "4,955");
    // A lost match is worth 2 experience points, a won one 7, as the next test shows.
    EXPECT_EQ(data->GetExp(), 12);
    EXPECT_EQ(data->GetTotalPlayCount(), 1);
    EXPECT_EQ(data->GetTotalPlayCount_multi(), 1);
    EXPECT_EQ(game.savedGame()["eDataKind_TotalPlayCount_multi"], "1");
    EXPECT_EQ(data->GetWinCount_multi(), 0);
    EXPECT_EQ(data->GetMultiTotalGetGold(), 0);
    // Counts cannot be negative, so a sum of 0 means that none of the three was sent.
    EXPECT_EQ(CountSent(JNI_SUBMIT_MULTI_WINS) + CountSent(JNI_SUBMIT_MULTI_GOLD) + CountSent(JNI_SUBMIT_BINGO_COUNT), 0);
    EXPECT_EQ(game.audio().timesPlayed("sound/ogg/bingo_91.ogg"), 1);
    EXPECT_EQ(game.audio().currentMusic(), "sound/ogg/bingo_00.ogg");
}

TEST_F(ResultTest, AWonMatchShowsThePrizeAndSubmitsTheScores) {
    data->SetIsMultiWin(true);
    data->SetBettingKind(eBettingKind_500);
    data->SetGold(6045);   // 5,000 before, then 45 earned and the 1,000 prize
    data->SetInGameGold(45);
    data->SetWinCount_multi(4);
    data->SetbingoSuccessCount(10);
    data->SetMultiTotalGetGold(200);
    Show();
    // The prize is twice the stake: 500 from each side.
    EXPECT_EQ(Digits(game.find("MultiResultScene/rewardZone/prizePanel/prizeDigits")), "1000");
    // Both payments are taken off for the label: 6,045 - 45 - 1,000 = 5,000.
    EXPECT_EQ(Text(game.find("MultiResultScene/goldMenu/item/goldLabel")), "5,000");
    EXPECT_EQ(data->GetWinCount_multi(), 5);
    EXPECT_EQ(data->GetbingoSuccessCount(), 11);
    // Just the prize is added to the total, 200 + 1,000; the 45 earned during play are left out.
    EXPECT_EQ(data->GetMultiTotalGetGold(), 1200);
    EXPECT_EQ(data->GetExp(), 7);
    EXPECT_EQ(game.savedGame()["eDataKind_MultiTotalGetGold"], "1200");
    EXPECT_EQ(game.savedGame()["eDataKind_WinCount_multi"], "5");
    // Keeps the three score messages in the order they were sent, whatever else went out between
    // them. The filter works by range, so the number of JNI_SUBMIT_MULTI_WINS has to lie between
    // the other two.
    std::vector<std::pair<int, int>> submitted;
    for (const auto& m : Sent())
        if (m.first >= JNI_SUBMIT_BINGO_COUNT && m.first <= JNI_SUBMIT_MULTI_GOLD) submitted.push_back(m);
    EXPECT_EQ(submitted, (std::vector<std::pair<int, int>>{
                             {JNI_SUBMIT_MULTI_WINS, 5}, {JNI_SUBMIT_MULTI_GOLD, 1200}, {JNI_SUBMIT_BINGO_COUNT, 11}}));
}

TEST_F(ResultTest, AWinAtStakeZeroStillCountsAndSubmits) {
    data->SetIsMultiWin(true);
    data->SetBettingKind(eBettingKind_None);
    Show();
    // Stake 0 pays nothing, yet the win is counted and all three scores go out, the gold total
    // among them.
    EXPECT_EQ(Digits(game.find("MultiResultScene/rewardZone/prizePanel/prizeDigits")), "0");
    EXPECT_EQ(data->GetWinCount_multi(), 1);
    EXPECT_EQ(CountSent(JNI_SUBMIT_MULTI_WINS), 1);
    EXPECT_EQ(CountSent(JNI_SUBMIT_MULTI_GOLD), 1);
    EXPECT_EQ(CountSent(JNI_SUBMIT_BINGO_COUNT), 1);
}

TEST_F(ResultTest, BackFromTheShopShowsTheGoldAndAppliesNothingAgain) {
    data->SetIsMultiWin(true);
    data->SetBettingKind(eBettingKind_100);
    data->SetGold(7000);
    data->SetInGameGold(30);
    Show();
    // The first showing has applied the win; the checks after the shop compare with this 1.
    EXPECT_EQ(data->GetWinCount_multi(), 1);
    ASSERT_TRUE(game.tap("MultiResultScene/goldMenu/item"));
    game.step();
    ASSERT_TRUE(game.runningIs<ShopScene>());
    EXPECT_EQ(data->GetShopKind(), eTapKind_Gold);
    // The shop's way back.
    data->IsBackFromShop = true;
    data->SetGold(20000);
    // Forgets the first showing's submissions, so that the 0 expected below speaks of the second
    // showing alone.
    game.java().clear();
    Show();
    // The win, the stake and the 30 earned are still set, so a fresh result would show 20,000 - 30
    // - 200 = 19,770. Coming back from the shop has to show the gold whole.
    EXPECT_EQ(Text(game.find("MultiResultScene/goldMenu/item/goldLabel")), "20,000");
    EXPECT_EQ(data->GetWinCount_multi(), 1);
    EXPECT_EQ(data->GetTotalPlayCount_multi(), 1);
    EXPECT_EQ(CountSent(JNI_SUBMIT_MULTI_WINS), 0);
    // The flag serves for one showing. Were it left on, the next match's result would be taken for
    // a return and not counted.
    EXPECT_FALSE(data->IsBackFromShop);
    // The next match's result counts again, even a forfeit.
    data->SetIsMultiWin(false);
    Show();
    EXPECT_EQ(data->GetTotalPlayCount_multi(), 2);
}

TEST_F(ResultTest, RematchRequestAcceptAndThePeersRequestPulse) {
    // Equal to the stake, the lowest amount that still allows a rematch.
    data->SetGold(100);
    data->SetBettingKind(eBettingKind_100);
    net->SetEnemyRematch(false);
    MultiResultScene* result = Show();
    // Gold exactly the stake: the request goes out once, the button greys.
    ASSERT_TRUE(game.tap("MultiResultScene/rematchMenu/rematchItem"));
    EXPECT_EQ(CountSent(JNI_MULTI_REMATCH_REQUEST), 1);
    EXPECT_FALSE(result->GetRematchMenu()->isEnabled());
    EXPECT_EQ(result->GetRematchMenu()->getColor(), eng::Color3B::GRAY);
    // The outcome of this tap is not asserted, since the menu is disabled by now; what matters is
    // that no second request goes out.
    game.tap("MultiResultScene/rematchMenu/rematchItem");
    EXPECT_EQ(CountSent(JNI_MULTI_REMATCH_REQUEST), 1);
    EXPECT_TRUE(net->GetIsWaitingForMatch());
    // The opponent's request crossed ours: it is the answer, accepted at once.
    net->ReMatchReceive();
    // The received request is acted on in the next frame, so the accept cannot be checked before
    // this step.
    game.step();
    EXPECT_EQ(CountSent(JNI_MULTI_REMATCH_ACCEPT), 1);
    // Accepting uses up the request. Were it left set, the button would go on pulsing for an
    // answer already given.
    EXPECT_FALSE(net->GetEnemyRematch());
    EXPECT_EQ(game.find("MultiResultScene/rematchMenu/rematchItem")->getActionByTag(MultiResultScene::kRematchPulseTag),
              nullptr);

    // On a fresh result a request that came first pulses and is accepted by the press.
    net->SetIsWaitingForMatch(false);
    // The network object outlives the scene, so the waiting state and the request of the first
    // half have to be cleared by hand.
    net->SetEnemyRematch(false);
    Show();
    net->ReMatchReceive();
    game.step();
    EXPECT_NE(game.find("MultiResultScene/rematchMenu/rematchItem")->getActionByTag(MultiResultScene::kRematchPulseTag),
              nullptr);
    // Still the accept from the first half, as the record was not cleared: this time nobody here
    // has asked, so the request has to wait for the press.
    EXPECT_EQ(CountSent(JNI_MULTI_REMATCH_ACCEPT), 1);
    ASSERT_TRUE(game.tap("MultiResultScene/rematchMenu/rematchItem"));
    EXPECT_EQ(CountSent(JNI_MULTI_REMATCH_ACCEPT), 2);
    // The press answers the opponent and sends no request of its own, so this stays at the first
    // half's one.
    EXPECT_EQ(CountSent(JNI_MULTI_REMATCH_REQUEST), 1);
    EXPECT_FALSE(net->GetEnemyRematch());
    EXPECT_TRUE(net->GetIsWaitingForMatch());
}

TEST_F(ResultTest, ALateRematchRequestIsNoAnswerToANewMatchSearch) {
    // The opponent left (before the result, or after the player asked for a
    // rematch), the player looks for a new match, and the old opponent's
    // rematch request arrives late: nothing is accepted for it.
    for (bool askedFirst : {false, true}) {
        SCOPED_TRACE(askedFirst ? "asked for a rematch, then the opponent left" : "the opponent had left");
        data->SetGold(1000);
        data->SetBettingKind(eBettingKind_100);
        // In the first round the room is already left when the result opens, so the new match is
        // offered at once. In the second the opponent is still there, and GameEndReceive makes
        // that change later.
        data->SetIsRoomExit(!askedFirst);
        net->SetIsWaitingForMatch(false);
        net->SetEnemyRematch(false);
        game.java().clear();
        Show();
        if (askedFirst) {
            ASSERT_TRUE(game.tap("MultiResultScene/rematchMenu/rematchItem"));
            net->GameEndReceive();
            // The screen takes in the departure on this step, which has to come before the tap
            // because the new-match button is offered only after it.
            game.step();
        }
        ASSERT_TRUE(game.tap("MultiResultScene/matchMenu/matchItem"));
        EXPECT_EQ(CountSent(JNI_QUICK_MATCH), 1);
        // The waiting state is on during a search just as after a rematch request, so by itself it
        // cannot tell whether a late request is an answer.
        ASSERT_TRUE(net->GetIsWaitingForMatch());
        net->ReMatchReceive();
        game.step();
        EXPECT_EQ(CountSent(JNI_MULTI_REMATCH_ACCEPT), 0);
        // The search goes on: the late request neither accepts anything nor ends the wait.
        EXPECT_TRUE(net->GetIsWaitingForMatch());
    }
}

TEST_F(ResultTest, ShortOfGoldTheQuestionOpensAndNothingIsSent) {
    // One gold below the stake of 100.
    data->SetGold(99);
    data->SetBettingKind(eBettingKind_100);
    data->SetIsRoomExit(true);
    MultiResultScene* result = Show();
    ASSERT_TRUE(result->GetMatchMenu()->isVisible());
    game.audio().clear();
    ASSERT_TRUE(game.tap("MultiResultScene/matchMenu/matchItem"));
    EXPECT_EQ(CountSent(JNI_QUICK_MATCH), 0);
    EXPECT_EQ(data->GetBackSceneKind(), ePriorityScene_MultiResultScene);
    EXPECT_TRUE(data->GetIsPopUp());
    EXPECT_NE(dynamic_cast<LackGoldPopup*>(result->getChildByName("LackGoldPopup")), nullptr);
    // The press that opens the question makes no click of its own.
    EXPECT_EQ(game.audio().timesPlayed("sound/ogg/bingo_01.ogg"), 0);
}

TEST_F(ResultTest, LeavingGoesToThePrizeDrawAtOnceOrToTheMenuAfterAMoment) {
    // Cards won in the match decide the way out: with 2 the prize draw opens, with 0 further down
    // the main menu does.
    data->SetInGameBbobgiCard(2);
    data->SetReviewCount(50);
    Show();
    ASSERT_TRUE(game.tap("MultiResultScene/exitMenu/item"));
    game.step();
    EXPECT_TRUE(game.runningIs<BbobgiScene>());
    EXPECT_EQ(CountSent(JNI_MULTI_LEAVE_ROOM), 1);
    // No full-screen advertisement is asked for on the way to the prize draw; the way to the menu
    // asks for one.
    EXPECT_EQ(CountSent(JNI_SHOW_INTERSTITIAL), 0);

    data->SetInGameBbobgiCard(0);
    game.java().clear();
    Show();
    game.back();
    game.back();   // a second press before the screen goes changes nothing
    // Both presses fall before the scene changes, so the first has to block the second, or the
    // room would be left twice and a second advertisement asked for.
    EXPECT_EQ(CountSent(JNI_MULTI_LEAVE_ROOM), 1);
    EXPECT_EQ(CountSent(JNI_SHOW_INTERSTITIAL), 1);
    // The result still stands at 0.3 seconds and the menu is up at 0.5, so the wait ends somewhere
    // between the two.
    game.advance(0.3);
    EXPECT_TRUE(game.runningIs<MultiResultScene>());
    game.advance(0.2);
    EXPECT_TRUE(game.runningIs<MainMenuScene>());
}

TEST_F(ResultTest, ShareLeavesTheRoomAndOffersANewMatch) {
    MultiResultScene* result = Show();
    // A request is pending when the player shares. Leaving the room makes it void, so it has to be
    // dropped and not accepted afterwards.
    net->SetEnemyRematch(true);
    ASSERT_TRUE(game.tap("MultiResultScene/resultBoard/shareMenu/item"));
    EXPECT_EQ(CountSent(JNI_MULTI_LEAVE_ROOM), 1);
    EXPECT_EQ(CountSent(JNI_SHARE), 1);
    EXPECT_FALSE(net->GetEnemyRematch());
    // Leaving and sharing are sent by the tap itself; the acknowledgement and the swap of the two
    // buttons follow on the next frame.
    game.step();
    EXPECT_EQ(CountSent(JNI_MULTI_ROOM_EXIT_ACK), 1);
    EXPECT_TRUE(data->GetIsRoomExit());
    EXPECT_FALSE(result->GetRematchMenu()->isVisible());
    EXPECT_TRUE(result->GetMatchMenu()->isVisible());
}

// --- the match's pause and item popups ---------------------------------------------------

TEST_F(MatchTest, PauseSoundSwitchIsSavedAndStartsTheMusic) {
    // Set before the popup is created, so that its toggle opens in the off position: index 1 is
    // off and index 0 is on.
    hSound::getInstance()->SetisSound(false);
    eng::Layer* layer = HostLayer(this, game);
    MultiPausePopup* pause = MultiPausePopup::create();
    layer->addChild(pause, 10, "pause");
    game.step();
    EXPECT_EQ(pause->GetSoundToggle()->getSelectedIndex(), 1u);
    game.audio().clear();
    ASSERT_TRUE(game.tap("host/pause/board/soundButton/item"));
    EXPECT_TRUE(hSound::getInstance()->GetisSound());
    EXPECT_EQ(pause->GetSoundToggle()->getSelectedIndex(), 0u);
    EXPECT_EQ(game.audio().currentMusic(), "sound/ogg/bingo_00.ogg");
    // The default given is the opposite of the expected value, here and after the second tap, so a
    // setting that was never saved fails the check.
    EXPECT_TRUE(game.settings().getBool("eDataKind_IsSound", false));
    EXPECT_EQ(game.audio().timesPlayed("sound/ogg/bingo_01.ogg"), 0);
    ASSERT_TRUE(game.tap("host/pause/board/soundButton/item"));
    EXPECT_FALSE(hSound::getInstance()->GetisSound());
    EXPECT_FALSE(game.settings().getBool("eDataKind_IsSound", true));
}

TEST_F(MatchTest, ExitAsksToGiveUpAndDecliningBringsTheMatchPauseBack) {
    // Tells the give-up question that an online match is running, so that declining brings back
    // the match's own pause popup.
    data->SetIsMultiPlay(true);
    eng::Layer* layer = HostLayer(this, game);
    layer->addChild(MultiPausePopup::create(), 10, "pause");
    game.step();
    ASSERT_TRUE(game.tap("host/pause/board/exitButton/item"));
    EXPECT_EQ(layer->getChildByName("pause"), nullptr);
    // Looked up by type, so the test does not depend on the question's name. It takes the pause
    // popup's place at the same depth, 10.
    GiveupPopup* question = nullptr;
    for (eng::Node* child : layer->getChildren())
        if (auto* q = dynamic_cast<GiveupPopup*>(child)) question = q;
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->getLocalZOrder(), 10);
    question->BackKeyReleased();
    game.step();
    MultiPausePopup* again = nullptr;
    // The first pause popup was removed by the exit button, so what is found here is a new one.
    for (eng::Node* child : layer->getChildren())
        if (auto* p = dynamic_cast<MultiPausePopup*>(child)) again = p;
    EXPECT_NE(again, nullptr);
}

TEST_F(MatchTest, ItemPopupBundlesCountsAndHelpBoxes) {
    // Exactly the price of the bundle of four, as the 0 left after buying shows, and too little
    // for the bundle of six.
    data->SetGold(1200);
    // Starts with no items at all, so that the total further down is what the bundle gave.
    OwnOnly(eGameItemKind_None, 0);
    eng::Layer* layer = HostLayer(this, game);
    MultiItemBuyPopup* popup = MultiItemBuyPopup::create();
    layer->addChild(popup, 5, "multiItemBuyPopup");
    game.step();
    EXPECT_TRUE(popup->GetBuy4Menu()->isEnabled());
    EXPECT_FALSE(popup->GetBuy6Menu()->isEnabled());
    EXPECT_EQ(popup->GetBuy6Menu()->getColor(), eng::Color3B::GRAY);

    const std::string zone = "host/multiItemBuyPopup/buyZoneMenu/buyZone/buyZone/";
    ASSERT_TRUE(game.tap(zone + "buy4Menu/item"));
    EXPECT_EQ(data->GetGold(), 0);
    EXPECT_EQ(data->GetExp(), 10);
    // The bundle's kinds are drawn at random, so the sum over the five kinds is checked and not
    // one count by itself.
    const int total = data->GetChipItem() + data->GetBbobgiItem() + data->GetRandomMaching() +
                      data->GetRandomMachingDoubleitem() + data->GetSuccessBingoItem();
    EXPECT_EQ(total, 4);
    // Buying spends the gold that enabled the button, so the popup has to judge its buttons again
    // after each purchase.
    EXPECT_FALSE(popup->GetBuy4Menu()->isEnabled());
    EXPECT_EQ(game.savedGame()["eDataKind_Gold"], "0");
    EXPECT_EQ(game.audio().timesPlayed("sound/ogg/bingo_03.ogg"), 1);
    EXPECT_EQ(Text(popup->GetCountLabel(0)), std::to_string(data->GetRandomMaching()));

    // Counts follow items used elsewhere while it is open.
    data->SetSuccessBingoItem(12345);
    // The labels are brought up to date frame by frame, so a count changed from outside shows
    // after a step.
    game.step();
    EXPECT_EQ(Text(popup->GetCountLabel(4)), "12,345");

    // One help box at a time; the first box's timer does not remove the second.
    ASSERT_TRUE(game.tap(zone + "itemMenu1/item"));
    ASSERT_NE(popup->GetBuyZone()->getChildByName("blackBox"), nullptr);
    game.advance(1.0);
    ASSERT_TRUE(game.tap(zone + "itemMenu5/item"));
    // A lookup by name finds a single box even if two are there, so the children are counted.
    int boxes = 0;
    for (eng::Node* child : popup->GetBuyZone()->getChildren()) boxes += child->getName() == "blackBox" ? 1 : 0;
    EXPECT_EQ(boxes, 1);
    // The first box opened at 0 seconds and the second at 1. At 2 seconds the first one's timer
    // would have run out, yet the second has to stand; by 2.6 its own has ended too. A box thus
    // lasts between 1 and 1.6 seconds.
    game.advance(1.0);
    EXPECT_NE(popup->GetBuyZone()->getChildByName("blackBox"), nullptr);
    game.advance(0.6);
    EXPECT_EQ(popup->GetBuyZone()->getChildByName("blackBox"), nullptr);

    // The back key closes it.
    game.back();
    EXPECT_EQ(layer->getChildByName("multiItemBuyPopup"), nullptr);
}

TEST_F(MatchTest, LongHelpTextsScrollInTheirLanguages) {
    // The language is set before the popup opens, and whether a help text scrolls depends on it as
    // well as on the item.
    net->SetLanguageCode(eLanguageKind_German);
    eng::Layer* layer = HostLayer(this, game);
    MultiItemBuyPopup* popup = MultiItemBuyPopup::create();
    layer->addChild(popup, 5, "multiItemBuyPopup");
    game.step();
    const std::string zone = "host/multiItemBuyPopup/buyZoneMenu/buyZone/buyZone/";
    for (int button : {3, 5}) {
        ASSERT_TRUE(game.tap(zone + "itemMenu" + std::to_string(button) + "/item"));
        // Fetched anew in each round, because opening the next help box removes the one before.
        eng::Node* box = popup->GetBuyZone()->getChildByName("blackBox");
        ASSERT_NE(box, nullptr);
        eng::Node* text = box->getChildByName("text");
        ASSERT_NE(text, nullptr);
        const bool scrolls = button == 3;   // German scrolls the gold help, not the instant bingo's
        // A text that fits stands still, so a running action is the sign of scrolling.
        EXPECT_EQ(text->getNumberOfRunningActions() > 0, scrolls) << button;
        if (scrolls) {
            EXPECT_NEAR(text->getPositionX(), 0.2f * box->getContentSize().width, 5.0f);   // just started
        }
    }
}

// --- what the match fixes hold ------------------------------------------------------------

TEST_F(StakePopupTest, TheWinRateIsCountedInWholeNumbersAsTheProfileCountsIt) {
    const struct {
        int wins, played;
        const char* shown;
    } cases[] = {{53, 100, "53(53%)"}, {29, 100, "29(29%)"}, {57, 100, "57(57%)"}, {2, 3, "2(66%)"}};
    for (const auto& c : cases) {
        data->SetWinCount_multi(c.wins);
        data->SetTotalPlayCount_multi(c.played);
        // The rate is worked out when the popup is created, so each case needs a new one.
        Open();
        EXPECT_EQ(Text(game.find("host/BettingPopup/board/winLose/winTitle/wins")), c.shown);
    }
}

TEST_F(StakePopupTest, ADrawTableThatIsNotOneToSeventyFiveRefusesMatchmaking) {
    // A table of 61 rows of 1 to 75 in order, with one row of a match spoiled.
    auto table = [](int badRow, const std::string& spoil) {
        std::string csv;
        for (int row = 0; row <= 60; ++row) {
            csv += std::to_string(row);
            std::string numbers;
            for (int n = 1; n <= 75; ++n) numbers += "," + std::to_string(n);
            // The spoiled text replaces the numbers alone; the row keeps its leading index, so the
            // fault lies in the draw and not in the row's number.
            if (row == badRow) numbers = spoil;
            csv += numbers + "\r\n";
        }
        return csv;
    };
    std::string all;
    // Begins with a comma, ready to follow the row's index: ",1,2" and so on to ",75". Cutting at
    // the last comma leaves 1 to 74, and searching from position 1 skips the leading comma to find
    // the one before 2.
    for (int n = 1; n <= 75; ++n) all += "," + std::to_string(n);
    const std::string twice = all.substr(0, all.rfind(',')) + ",74";         // 74 twice, no 75
    const std::string zero = ",0" + all.substr(all.find(',', 1));           // 0 in place of 1
    const std::string high = all.substr(0, all.rfind(',')) + ",76";         // 76 in place of 75
    const std::string shortRow = all.substr(0, all.rfind(','));              // 74 numbers
    const struct {
        int row;
        std::string numbers;
        // The first case puts a good row back and has to be accepted, which shows that the table
        // itself is sound. The others reach the first and last match rows, 1 and 60, and two
        // between.
        bool refused;
    } cases[] = {{1, all, false}, {7, twice, true}, {1, zero, true}, {60, high, true}, {33, shortRow, true}};
    data->SetGold(1000);
    for (const auto& c : cases) {
        game.addAsset("multiSystemBall.csv", table(c.row, c.numbers));
        // Empties the table, so that numbers loaded for the case before cannot stand in for this
        // file's.
        std::memset(dm->multiSystemBall, 0, sizeof dm->multiSystemBall);
        // An accepted play leaves the waiting state on, and a refused case expects it off.
        net->SetIsWaitingForMatch(false);
        game.java().clear();
        Open();
        // No stake is chosen and there is gold enough, so the table is the one reason left to
        // refuse.
        ASSERT_TRUE(Tap("playMenu"));
        EXPECT_EQ(CountSent(JNI_QUICK_MATCH), c.refused ? 0 : 1) << c.row;
        EXPECT_EQ(net->GetIsWaitingForMatch(), !c.refused) << c.row;
        if (c.refused) {
            // The log may still hold earlier cases' lines, but each refused case spoils a
            // different row, so its number picks out the right one.
            EXPECT_TRUE(game.logged("draw-table row " + std::to_string(c.row) + " is not the numbers 1 to 75"));
        }
    }
}

TEST_F(ResultTest, AKillOnTheResultKeepsItsCounters) {
    for (bool won : {false, true}) {
        // Restarting replaces the game's objects, so the three pointers have to be fetched again
        // before use.
        game.restart();
        dm = hDataManager::GetData();   // reads the saved game before the values below are set
        data = hDatahandler::GetData();
        net = hNetworkMessage::GetData();
        data->SetIsMultiWin(won);
        data->SetBettingKind(eBettingKind_100);
        data->SetExp(30);
        data->SetTotalPlayCount(8);
        data->SetbingoSuccessCount(4);
        Show();
        game.restart();   // the process is killed on the result
        // Read after the kill with nothing done in between, so what is found here was saved by the
        // result screen itself.
        const auto saved = game.savedGame();
        EXPECT_EQ(saved.at("eDataKind_Exp"), won ? "37" : "32");
        EXPECT_EQ(saved.at("eDataKind_PlayCount"), "9");
        // A loss does not write this key. The loss runs first, so the key is still absent and "-"
        // stands for that; the win then saves 4 + 1 = 5.
        EXPECT_EQ(saved.count("eDataKind_bingoSuccessCount") ? saved.at("eDataKind_bingoSuccessCount") : "-",
                  won ? "5" : "-");
        EXPECT_EQ(saved.at("eDataKind_TotalPlayCount_multi"), won ? "2" : "1");   // the second result counts on the first
    }
}

TEST_F(ResultTest, AMarkArrivingOnTheResultLeavesWithItsCell) {
    Show();
    net->MatchingIdxReceive(7);
    net->PushMessage(eMessageKind_NumberAppear);
    // The second mark comes behind another message, so clearing just the front of the queue would
    // leave its cell behind.
    net->MatchingIdxReceive(9);
    game.step(3);
    EXPECT_TRUE(net->messageQueue.empty());
    // The cells are kept apart from the messages that announce them, so both lists have to empty
    // together. A cell left over would be out of step with the next mark.
    EXPECT_TRUE(net->matchingIdx.empty());
}
