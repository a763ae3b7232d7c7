// The hub's creation step and its every-frame step: the daily reward, the
// wheel's cool-down, the return to the lobby or the stake popup, the special
// offer, achievements, the highest gold, the counters and the back key.
#include "menu/MenuFixture.h"

#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/Settings.h"
#include "match/BettingPopup.h"
#include "menu/EndGamePopup.h"
#include "menu/SingleGameLobby.h"
#include "menu/SpecialPopup.h"

using menu_test::ChildOf;
using menu_test::MenuTest;

namespace {

void StopWheelAt(hDataManager* saved, eng::ManualClock& clock, std::time_t when) {
    const std::time_t now = clock.now();
    clock.set(when);
    saved->SpinTimeSave();
    saved->SetSpinState(eSpinState_Cooling);
    clock.set(now);
}

}  // namespace

TEST_F(MenuTest, FirstMenuOfANewPlayerGivesTheDailyRewardAndAReadyWheel) {
    LaunchToMenu();
    MainMenuScene* menu = Menu();
    // The day's login point comes first, and is saved with the day it pays for.
    EXPECT_EQ(data()->GetExp(), 1);
    EXPECT_EQ(game.savedGame()["eDataKind_Exp"], "1");
    EverydayPopup* daily = ChildOf<EverydayPopup>(menu);
    ASSERT_NE(daily, nullptr);
    EXPECT_EQ(daily->getLocalZOrder(), 10);
    EXPECT_FALSE(data()->GetIsPopUp());
    // The day counts as rewarded once it is paid (years since 1900, month 0
    // to 11), not before.
    EXPECT_EQ(game.settings().getInt("eDataKind_RecentYear"), 0);
    TakeDaily();
    EXPECT_EQ(game.settings().getInt("eDataKind_RecentYear"), 124);
    EXPECT_EQ(game.settings().getInt("eDataKind_RecentMonth"), 2);
    EXPECT_EQ(game.settings().getInt("eDataKind_RecentDay"), 5);
    // The stored wheel stop is all zeros: the wheel is ready and pulses.
    EXPECT_EQ(saved()->GetSpinState(), eSpinState_Ready);
    EXPECT_EQ(menu->GetSpinTimeLabel()->getString(), "Free Gift");
    EXPECT_NE(menu->GetSpinButton()->getActionByTag(MainMenuScene::kPulseTag), nullptr);
    // What the Java part hears.
    EXPECT_GE(Sent(JNI_SHOW_BANNER), 1);
    EXPECT_GE(Sent(JNI_REQUEST_VERSION), 1);   // no version reported yet
    bool named = false;
    for (const eng::JavaCall& call : game.javaCalls("doStringMessage"))
        named = named || (call.intArg(0) == JNI_SCREEN_NAME && call.stringArg(1) == "MainMenu");
    EXPECT_TRUE(named);
    EXPECT_EQ(game.audio().currentMusic(), "sound/ogg/bingo_00.ogg");
    EXPECT_TRUE(data()->IsMenuReached);
}

TEST_F(MenuTest, TheDailyRewardComesOncePerCalendarDay) {
    LaunchToQuietMenu();
    EXPECT_EQ(data()->GetTicket(), 60);
    Revisit();
    EXPECT_EQ(ChildOf<EverydayPopup>(Menu()), nullptr);
    EXPECT_EQ(data()->GetExp(), 1);
    // After midnight it comes again.
    game.clock().set(game.clock().at(2024, 3, 6, 0, 1));
    Revisit();
    EXPECT_NE(ChildOf<EverydayPopup>(Menu()), nullptr);
    EXPECT_EQ(data()->GetExp(), 2);
}

TEST_F(MenuTest, VersionRequestOnlyWhileNoVersionIsKnown) {
    LaunchToQuietMenu();
    hNetworkMessage* bridge = hNetworkMessage::GetData();
    const struct {
        float version;
        const char* name;
        bool asks;
    } cases[] = {{0.1f, "1.0", true}, {0.2f, "", true}, {1.5f, "1.5", false}};
    for (const auto& c : cases) {
        bridge->SetCurrentVersion(c.version);
        bridge->versionName = c.name;
        ForgetCalls();
        Revisit();
        EXPECT_EQ(Sent(JNI_REQUEST_VERSION), c.asks ? 1 : 0) << c.version << " " << c.name;
    }
}

TEST_F(MenuTest, AchievementsAndTheHighestGoldAreReportedAtEveryVisit) {
    LaunchToQuietMenu();
    struct Case {
        int champion, bingos, wins, plays, items, gold;
        std::vector<int> sent;
    };
    const Case cases[] = {
        {99, 99, 99, 4999, 99, 14999999, {}},
        {100, 1000, 500, 5000, 100, 15000000, {0, 3, 5, 7, 8, 9}},
        {0, 500, 100, 0, 0, 1000, {2, 4}},
        {0, 100, 1000, 0, 0, 1000, {1, 6}},
    };
    for (const Case& c : cases) {
        data()->SetChampionCount(c.champion);
        data()->SetbingoSuccessCount(c.bingos);
        data()->SetWinCount_multi(c.wins);
        data()->SetTotalPlayCount(c.plays);
        data()->SetUseItemCount(c.items);
        data()->SetGold(c.gold);
        ForgetCalls();
        Revisit();
        EXPECT_EQ(JniValues(JNI_UNLOCK_ACHIEVEMENT), c.sent) << c.bingos;
    }
    // 15,000,000 was the highest gold seen: submitted and saved once.
    EXPECT_EQ(saved()->GetMaxGold(), 15000000);
    EXPECT_EQ(game.savedGame()["eDataKind_MaxGold"], "15000000");
    data()->SetGold(15000000);
    ForgetCalls();
    Revisit();
    EXPECT_EQ(Sent(JNI_SUBMIT_MAX_GOLD), 0);
    data()->SetGold(15000001);
    ForgetCalls();
    Revisit();
    EXPECT_EQ(JniValues(JNI_SUBMIT_MAX_GOLD), std::vector<int>{15000001});
}

TEST_F(MenuTest, TheTenthVisitBringsTheSpecialOfferUnlessAPopupReopens) {
    LaunchToQuietMenu();   // visit 1
    for (int visit = 2; visit <= 9; ++visit) {
        Revisit();
        ASSERT_EQ(ChildOf<SpecialPopup>(Menu()), nullptr) << visit;
    }
    // The tenth visit reopens the lobby: the offer waits for the next visit.
    data()->SetBingoBlockNum(2);
    data()->SetBackSceneKind(ePriorityScene_SingleGameLobby);
    Revisit();
    EXPECT_NE(ChildOf<SingleGameLobby>(Menu()), nullptr);
    EXPECT_TRUE(data()->GetIsPopUp());
    EXPECT_EQ(ChildOf<SpecialPopup>(Menu()), nullptr);
    EXPECT_EQ(data()->MenuEnterCount, 10);
    data()->SetBackSceneKind(ePriorityScene_MainMenuScene);
    Revisit();
    EXPECT_NE(ChildOf<SpecialPopup>(Menu()), nullptr);
    EXPECT_EQ(data()->MenuEnterCount, 0);
}

TEST_F(MenuTest, EveryPairOfPopupsAtOneVisitAnswersTheBackKeyTopMostFirst) {
    // The daily reward comes with the package offer, a reopened lobby or a
    // reopened stake popup, and is made before each of them: every press
    // closes the one on top, and the exit question comes only over the bare
    // hub, never under another popup.
    LaunchToQuietMenu();
    enum Other { kOffer, kLobby, kStake };
    for (Other other : {kOffer, kLobby, kStake}) {
        SCOPED_TRACE(other);
        game.clock().advance(86400);
        data()->MenuEnterCount = other == kOffer ? 9 : 0;
        data()->SetBingoBlockNum(2);
        data()->SetBackSceneKind(other == kLobby   ? ePriorityScene_SingleGameLobby
                                 : other == kStake ? ePriorityScene_BettingPopup
                                                   : ePriorityScene_MainMenuScene);
        Revisit();
        auto otherOpen = [&] {
            switch (other) {
            case kOffer: return ChildOf<SpecialPopup>(Menu()) != nullptr;
            case kLobby: return ChildOf<SingleGameLobby>(Menu()) != nullptr;
            case kStake: return ChildOf<BettingPopup>(Menu()) != nullptr;
            }
            return false;
        };
        ASSERT_NE(ChildOf<EverydayPopup>(Menu()), nullptr);
        ASSERT_TRUE(otherOpen());
        const int tickets = data()->GetTicket();

        game.back();   // the daily reward lies on top: it pays, once
        EXPECT_EQ(ChildOf<EverydayPopup>(Menu()), nullptr);
        EXPECT_EQ(data()->GetTicket(), tickets + 10);
        EXPECT_TRUE(otherOpen());
        EXPECT_EQ(ChildOf<EndGamePopup>(Menu()), nullptr);

        game.back();
        EXPECT_FALSE(otherOpen());
        EXPECT_EQ(ChildOf<EndGamePopup>(Menu()), nullptr);
        EXPECT_EQ(data()->GetTicket(), tickets + 10);

        game.back();   // now the hub itself asks
        EXPECT_NE(ChildOf<EndGamePopup>(Menu()), nullptr);
        game.back();
        EXPECT_EQ(ChildOf<EndGamePopup>(Menu()), nullptr);
        EXPECT_FALSE(game.ended());
    }
}

TEST_F(MenuTest, ReturnTargetReopensTheLobbyOrTheStakePopup) {
    LaunchToQuietMenu();
    data()->SetBingoBlockNum(3);
    data()->SetBackSceneKind(ePriorityScene_SingleGameLobby);
    Revisit();
    EXPECT_NE(ChildOf<SingleGameLobby>(Menu()), nullptr);
    EXPECT_TRUE(data()->GetIsPopUp());
    // The way back is used once: the next visit finds the hub bare.
    EXPECT_EQ(data()->GetBackSceneKind(), ePriorityScene_MainMenuScene);

    data()->SetBackSceneKind(ePriorityScene_BettingPopup);
    Revisit();
    EXPECT_NE(ChildOf<BettingPopup>(Menu()), nullptr);
    EXPECT_TRUE(data()->GetIsPopUp());
    EXPECT_EQ(data()->GetBackSceneKind(), ePriorityScene_MainMenuScene);
    Revisit();
    EXPECT_EQ(ChildOf<BettingPopup>(Menu()), nullptr);

    data()->SetBackSceneKind(ePriorityScene_MainMenuScene);
    data()->SetIsPopUp(true);
    Revisit();
    EXPECT_EQ(ChildOf<SingleGameLobby>(Menu()), nullptr);
    EXPECT_EQ(ChildOf<BettingPopup>(Menu()), nullptr);
    EXPECT_FALSE(data()->GetIsPopUp());
}

TEST_F(MenuTest, TheFirstHubOfARunSavesEverythingLocallyAndLaterOnesUpload) {
    // A later launch, signed in with the cloud ready: the first hub after the
    // intro puts the whole game on disk but uploads nothing (the run's cloud
    // copy may still come) and takes the run's one promotion; the next hub
    // saves and uploads.
    game.settings().setBool("isAppFirst", false);
    ASSERT_TRUE(game.launch());
    hNetworkMessage::GetData()->SetIsSignIn(true);
    saved()->cloudReady = true;
    saved()->SetMaxGold(data()->GetGold());   // no new highest gold to upload
    game.advance(3.0);
    ASSERT_TRUE(game.runningIs<MainMenuScene>());
    EXPECT_TRUE(data()->IsPromoShown);
    EXPECT_FALSE(data()->IsFromIntro);
    EXPECT_EQ(game.savedGame()["eDataKind_PlayCount"], "0");
    EXPECT_EQ(game.javaCalls("doSavedGame_Save").size(), 0u);
    data()->SetTotalPlayCount(3);
    Revisit();
    EXPECT_EQ(game.savedGame()["eDataKind_PlayCount"], "3");
    EXPECT_EQ(game.javaCalls("doSavedGame_Save").size(), 1u);
}

TEST_F(MenuTest, TheFirstLaunchSavesOnceAndItsNameAndFirstDaySurviveARestart) {
    LaunchToMenu();
    EXPECT_TRUE(data()->IsAppFirst);
    const std::string name = data()->GetPlayerName();
    EXPECT_EQ(game.savedGame()["eDataKind_Name"], name);
    EXPECT_EQ(game.savedGame()["eDataKind_FirstDay"], "2024.3.5");
    // The later hubs of that run keep the intro's mark and make no full save.
    data()->SetTotalPlayCount(3);
    Revisit();
    Revisit();
    EXPECT_TRUE(data()->IsFromIntro);
    EXPECT_FALSE(data()->IsPromoShown);
    EXPECT_EQ(game.savedGame()["eDataKind_PlayCount"], "0");

    // A player who bought nothing comes back a day later as the same player.
    game.restart();
    game.clock().advance(86400);
    LaunchToMenu();
    EXPECT_EQ(data()->GetPlayerName(), name);
    EXPECT_EQ(data()->GetfirstYear(), 2024);
    EXPECT_EQ(data()->GetfirstMonth(), 3);
    EXPECT_EQ(data()->GetfirstDay(), 5);
}

TEST_F(MenuTest, WheelCountsDownAcrossMidnightAndIsReadyInANewMonth) {
    LaunchToQuietMenu();
    eng::ManualClock& clock = game.clock();

    // Stopped yesterday at 23:55; now 00:05: ten minutes left.
    StopWheelAt(saved(), clock, clock.at(2024, 3, 5, 23, 55));
    clock.set(clock.at(2024, 3, 6, 0, 5));
    Revisit();
    MainMenuScene* menu = Menu();
    EXPECT_EQ(saved()->GetSpinState(), eSpinState_Cooling);
    EXPECT_EQ(menu->GetSpinTimeLabel()->getString(), "10:00");
    EXPECT_EQ(menu->GetSpinButton()->getActionByTag(MainMenuScene::kPulseTag), nullptr);
    game.step(1);
    EXPECT_EQ(data()->GetSpinTimeFront(), 10);
    EXPECT_EQ(data()->GetSpinTimeBehind(), 0);
    clock.advance(61);
    game.step(1);
    EXPECT_EQ(menu->GetSpinTimeLabel()->getString(), "08:59");
    // The count reaches zero on the open screen.
    clock.set(clock.at(2024, 3, 6, 0, 15));
    game.step(1);
    EXPECT_EQ(saved()->GetSpinState(), eSpinState_Ready);
    EXPECT_EQ(menu->GetSpinTimeLabel()->getString(), "Free Gift");
    EXPECT_NE(menu->GetSpinButton()->getActionByTag(MainMenuScene::kPulseTag), nullptr);
    EXPECT_EQ(data()->GetSpinTimeFront(), 0);

    // Stopped at 23:59 on the last day of a month: a new month ends nothing.
    // Cooling at 00:00 on the first, at creation and on an open screen alike,
    // and ready twenty minutes after the stop.
    StopWheelAt(saved(), clock, clock.at(2024, 3, 31, 23, 59));
    clock.set(clock.at(2024, 4, 1, 0, 0));
    Revisit();
    EXPECT_EQ(saved()->GetSpinState(), eSpinState_Cooling);
    EXPECT_EQ(Menu()->GetSpinTimeLabel()->getString(), "19:00");
    clock.set(clock.at(2024, 3, 31, 23, 59, 30));
    Revisit();
    clock.set(clock.at(2024, 4, 1, 0, 18, 59));
    game.step(1);
    EXPECT_EQ(saved()->GetSpinState(), eSpinState_Cooling);
    EXPECT_EQ(Menu()->GetSpinTimeLabel()->getString(), "00:01");
    clock.set(clock.at(2024, 4, 1, 0, 19));
    game.step(1);
    EXPECT_EQ(saved()->GetSpinState(), eSpinState_Ready);
    EXPECT_EQ(Menu()->GetSpinTimeLabel()->getString(), "Free Gift");
}

TEST_F(MenuTest, AStopStoredOnlyAsCalendarFieldsStillCoolsDown) {
    // An install that kept the stop only in its calendar fields, five
    // minutes before the launch.
    game.settings().setInt("eDataKind_SpinYear", 2024);
    game.settings().setInt("eDataKind_SpinMonth", 3);
    game.settings().setInt("eDataKind_SpinDay", 5);
    game.settings().setInt("eDataKind_SpinHour", 9);
    game.settings().setInt("eDataKind_SpinMin", 55);
    game.writePlistFile("bingoData.plist", {{"eDataKind_SpinState", "0"}});
    LaunchToQuietMenu();
    EXPECT_EQ(saved()->GetSpinState(), eSpinState_Cooling);
    EXPECT_EQ(Menu()->GetSpinTimeLabel()->getString(), "15:00");
}

TEST_F(MenuTest, AClockSetBackPaysNothingAndBuysNoSpin) {
    LaunchToQuietMenu();   // the reward of 2024-03-05 is paid
    eng::ManualClock& clock = game.clock();
    // A wheel stopped tomorrow at noon, and the clock gone back two days: the
    // stop counts as made now, and the wait is one cool-down, no more.
    StopWheelAt(saved(), clock, clock.at(2024, 3, 6, 12, 0));
    clock.set(clock.at(2024, 3, 4, 12, 0));
    const int tickets = data()->GetTicket(), exp = data()->GetExp();
    Revisit();
    EXPECT_EQ(ChildOf<EverydayPopup>(Menu()), nullptr);
    EXPECT_EQ(data()->GetTicket(), tickets);
    EXPECT_EQ(data()->GetExp(), exp);
    EXPECT_EQ(game.settings().getInt("eDataKind_RecentDay"), 5);   // the paid day is kept
    EXPECT_EQ(saved()->GetSpinState(), eSpinState_Cooling);
    EXPECT_EQ(Menu()->GetSpinTimeLabel()->getString(), "20:00");
    clock.advance(1199);
    game.step(1);
    EXPECT_EQ(Menu()->GetSpinTimeLabel()->getString(), "00:01");
    clock.advance(1);
    game.step(1);
    EXPECT_EQ(saved()->GetSpinState(), eSpinState_Ready);

    // Back on the paid day nothing is due; the day after it is.
    clock.set(clock.at(2024, 3, 5, 18, 0));
    Revisit();
    EXPECT_EQ(ChildOf<EverydayPopup>(Menu()), nullptr);
    clock.set(clock.at(2024, 3, 6, 0, 1));
    Revisit();
    EXPECT_NE(ChildOf<EverydayPopup>(Menu()), nullptr);
    EXPECT_EQ(data()->GetExp(), exp + 1);
}

TEST_F(MenuTest, CountersRedrawWhenAskedAndTheSignInToggleFollowsTheJavaPart) {
    LaunchToQuietMenu();
    MainMenuScene* menu = Menu();
    data()->SetGold(1234567);
    data()->SetChipItem(100);
    game.step(1);
    EXPECT_EQ(menu->GetGoldLabel()->getString(), "10,000");
    data()->IsMenuRefresh = true;
    game.step(1);
    EXPECT_FALSE(data()->IsMenuRefresh);
    EXPECT_EQ(menu->GetGoldLabel()->getString(), "1,234,567");
    EXPECT_EQ(menu->GetTicketLabel()->getString(), "60");
    EXPECT_EQ(menu->GetItemLabel()->getString(), "120");

    EXPECT_EQ(menu->GetSignInToggle()->getSelectedIndex(), 0u);
    hNetworkMessage::GetData()->SetIsSignIn(true);
    game.step(1);
    EXPECT_EQ(menu->GetSignInToggle()->getSelectedIndex(), 1u);
}

TEST_F(MenuTest, BackKeyOpensTheExitQuestionAndTheNextPressIsTheQuestions) {
    LaunchToQuietMenu();
    game.back();
    EndGamePopup* question = ChildOf<EndGamePopup>(Menu());
    ASSERT_NE(question, nullptr);
    EXPECT_TRUE(data()->GetIsPopUp());
    EXPECT_EQ(Sent(JNI_SHOW_POPUP_AD), 1);
    game.back();
    EXPECT_EQ(ChildOf<EndGamePopup>(Menu()), nullptr);
    EXPECT_FALSE(data()->GetIsPopUp());
    EXPECT_EQ(Sent(JNI_HIDE_POPUP_AD), 1);
    EXPECT_FALSE(game.ended());
}
