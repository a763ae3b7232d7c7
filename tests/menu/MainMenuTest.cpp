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
    // Today is the last visit now (years since 1900, month 0 to 11).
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

TEST_F(MenuTest, DailyRewardAndOfferTogetherAndTheBackKeyClosesOneAtATime) {
    LaunchToQuietMenu();
    data()->MenuEnterCount = 9;
    game.clock().advance(86400);
    Revisit();
    EverydayPopup* daily = ChildOf<EverydayPopup>(Menu());
    ASSERT_NE(daily, nullptr);
    ASSERT_NE(ChildOf<SpecialPopup>(Menu()), nullptr);
    const int tickets = data()->GetTicket();
    game.back();   // the offer, made last, holds the key
    EXPECT_EQ(ChildOf<SpecialPopup>(Menu()), nullptr);
    EXPECT_NE(ChildOf<EverydayPopup>(Menu()), nullptr);
    EXPECT_EQ(data()->GetTicket(), tickets);
    EXPECT_TRUE(Flag(ePriorityScene_MainMenuScene));
    TakeDaily();
    EXPECT_EQ(ChildOf<EverydayPopup>(Menu()), nullptr);
    EXPECT_EQ(data()->GetTicket(), tickets + 10);
}

TEST_F(MenuTest, ReturnTargetReopensTheLobbyOrTheStakePopup) {
    LaunchToQuietMenu();
    data()->SetBingoBlockNum(3);
    data()->SetBackSceneKind(ePriorityScene_SingleGameLobby);
    Revisit();
    EXPECT_NE(ChildOf<SingleGameLobby>(Menu()), nullptr);
    EXPECT_TRUE(data()->GetIsPopUp());
    EXPECT_EQ(data()->GetBackSceneKind(), ePriorityScene_SingleGameLobby);

    data()->SetBackSceneKind(ePriorityScene_BettingPopup);
    Revisit();
    EXPECT_NE(ChildOf<BettingPopup>(Menu()), nullptr);
    EXPECT_TRUE(data()->GetIsPopUp());

    data()->SetBackSceneKind(ePriorityScene_MainMenuScene);
    data()->SetIsPopUp(true);
    Revisit();
    EXPECT_EQ(ChildOf<SingleGameLobby>(Menu()), nullptr);
    EXPECT_EQ(ChildOf<BettingPopup>(Menu()), nullptr);
    EXPECT_FALSE(data()->GetIsPopUp());
}

TEST_F(MenuTest, FullSaveAndCrossPromotionFollowTheIntroMark) {
    // A later launch: the first hub after the intro makes no full save and
    // takes the run's one promotion; the next hub saves everything.
    game.settings().setBool("isAppFirst", false);
    LaunchToQuietMenu();
    EXPECT_TRUE(data()->IsPromoShown);
    EXPECT_FALSE(data()->IsFromIntro);
    EXPECT_EQ(game.savedGame().count("eDataKind_PlayCount"), 0u);
    Revisit();
    EXPECT_EQ(game.savedGame()["eDataKind_PlayCount"], "0");
}

TEST_F(MenuTest, TheFirstLaunchNeverMakesTheFullSave) {
    LaunchToQuietMenu();
    EXPECT_TRUE(data()->IsAppFirst);
    Revisit();
    Revisit();
    EXPECT_TRUE(data()->IsFromIntro);
    EXPECT_FALSE(data()->IsPromoShown);
    EXPECT_EQ(game.savedGame().count("eDataKind_PlayCount"), 0u);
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

    // Stopped at 23:55 on the last day of a month: ready at 00:05 on the first,
    // at creation and on an open screen alike.
    StopWheelAt(saved(), clock, clock.at(2024, 3, 31, 23, 55));
    clock.set(clock.at(2024, 4, 1, 0, 5));
    Revisit();
    EXPECT_EQ(saved()->GetSpinState(), eSpinState_Ready);
    EXPECT_EQ(Menu()->GetSpinTimeLabel()->getString(), "Free Gift");
    saved()->SetSpinState(eSpinState_Cooling);
    clock.set(clock.at(2024, 3, 31, 23, 56));
    Revisit();
    EXPECT_EQ(Menu()->GetSpinTimeLabel()->getString(), "19:00");
    clock.set(clock.at(2024, 4, 1, 0, 5));
    game.step(1);
    EXPECT_EQ(saved()->GetSpinState(), eSpinState_Ready);
}

TEST_F(MenuTest, AStopLaterThanNowCountsAsOver) {
    // The clock was turned back a day after a spin: the wheel is not locked
    // for a day and more.
    LaunchToQuietMenu();
    eng::ManualClock& clock = game.clock();
    StopWheelAt(saved(), clock, clock.at(2024, 3, 6, 12, 0));
    clock.set(clock.at(2024, 3, 5, 12, 0));
    Revisit();
    EXPECT_EQ(saved()->GetSpinState(), eSpinState_Ready);
    EXPECT_EQ(Menu()->GetSpinTimeLabel()->getString(), "Free Gift");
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
