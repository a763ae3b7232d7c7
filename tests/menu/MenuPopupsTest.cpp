// The hub's questions (exit, not enough gold or tickets), the daily reward,
// the package offer and the profile screen.
#include "menu/MenuFixture.h"

#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/ProgressTimer.h"
#include "engine/Sprite.h"
#include "menu/EndGamePopup.h"
#include "menu/LackGoldPopup.h"
#include "menu/LackTicketPopup.h"
#include "menu/MyInfoScene.h"
#include "menu/SpecialPopup.h"
#include "services/MoreManager.h"
#include "shop/ShopScene.h"

using menu_test::ChildOf;
using menu_test::FindItem;
using menu_test::FindNamed;
using menu_test::MenuTest;

// --- questions -------------------------------------------------------------------

TEST_F(MenuTest, ExitQuestionStaysQuitsOrGoesToTheJavaPartsMoreGames) {
    LaunchToQuietMenu();
    TapButton(MainMenuScene::kExit);
    EndGamePopup* question = ChildOf<EndGamePopup>(Menu());
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(static_cast<eng::Label*>(FindNamed(question, "text"))->getString(),
              "Are you sure you want to close the game?");
    // More, with the more-games screen not ready: the Java part's page, and
    // the player stays on the hub with the question closed.
    ForgetCalls();
    Tap(FindItem(question, EndGamePopup::kMore));
    game.step(1);
    EXPECT_TRUE(game.runningIs<MainMenuScene>());
    EXPECT_EQ(ChildOf<EndGamePopup>(Menu()), nullptr);
    EXPECT_EQ(JniCodes(), (std::vector<int>{JNI_HIDE_POPUP_AD, JNI_MORE_GAMES}));
    EXPECT_FALSE(data()->GetIsPopUp());
    for (int i = 0; i <= 1; ++i) EXPECT_TRUE(Flag(i));

    TapButton(MainMenuScene::kExit);
    Tap(FindItem(ChildOf<EndGamePopup>(Menu()), EndGamePopup::kYes));
    EXPECT_TRUE(game.ended());
}

TEST_F(MenuTest, ExitQuestionsYesSavesEverythingLocallyBeforeTheEnd) {
    LaunchToQuietMenu();
    hNetworkMessage::GetData()->SetIsSignIn(true);
    saved()->cloudReady = true;
    data()->SetTotalPlayCount(7);   // lives only in memory so far
    const size_t uploads = game.javaCalls("doSavedGame_Save").size();
    TapButton(MainMenuScene::kExit);
    Tap(FindItem(ChildOf<EndGamePopup>(Menu()), EndGamePopup::kYes));
    EXPECT_TRUE(game.ended());
    EXPECT_EQ(game.savedGame()["eDataKind_PlayCount"], "7");
    EXPECT_EQ(game.javaCalls("doSavedGame_Save").size(), uploads);
}

TEST_F(MenuTest, NotEnoughTicketsGoesToTheTicketTabOrCloses) {
    LaunchToQuietMenu();
    data()->SetTicket(1);
    game.audio().clear();
    TapButton(MainMenuScene::kFirstCard + 2);
    LackTicketPopup* lack = ChildOf<LackTicketPopup>(Menu());
    ASSERT_NE(lack, nullptr);
    EXPECT_EQ(game.audio().timesPlayed("sound/ogg/bingo_02.ogg"), 1);
    EXPECT_EQ(static_cast<eng::Label*>(FindNamed(lack, "text"))->getString(),
              "Not enough tickets.\nWould you like to move to buy tickets?");
    // The back key closes it with a click.
    const int clicks = Clicks();
    game.back();
    EXPECT_EQ(ChildOf<LackTicketPopup>(Menu()), nullptr);
    EXPECT_EQ(Clicks(), clicks + 1);
    EXPECT_EQ(ChildOf<EndGamePopup>(Menu()), nullptr);

    TapButton(MainMenuScene::kFirstCard + 2);
    Tap(FindItem(ChildOf<LackTicketPopup>(Menu()), LackTicketPopup::kYes));
    game.step(1);
    ASSERT_TRUE(game.runningIs<ShopScene>());
    EXPECT_EQ(data()->GetShopKind(), eTapKind_Ticket);
    EXPECT_EQ(data()->GetBackSceneKind(), ePriorityScene_MainMenuScene);
}

TEST_F(MenuTest, NotEnoughGoldKeepsTheOpenersWayBackAndClosesSilentlyByTheBackKey) {
    LaunchToQuietMenu();
    data()->SetBackSceneKind(ePriorityScene_BbobgiScene);
    LackGoldPopup* lack = LackGoldPopup::create();
    ASSERT_NE(lack, nullptr);
    Menu()->addChild(lack, 5);
    EXPECT_TRUE(Flag(ePriorityScene_LackGoldPopup));
    EXPECT_FALSE(Flag(ePriorityScene_MainMenuScene));
    const int clicks = Clicks();
    game.back();
    EXPECT_EQ(ChildOf<LackGoldPopup>(Menu()), nullptr);
    EXPECT_EQ(Clicks(), clicks);   // no click for this one
    EXPECT_EQ(ChildOf<EndGamePopup>(Menu()), nullptr);

    lack = LackGoldPopup::create();
    Menu()->addChild(lack, 5);
    data()->SetIsPopUp(true);
    Tap(FindItem(lack, LackGoldPopup::kYes));
    game.step(1);
    ASSERT_TRUE(game.runningIs<ShopScene>());
    EXPECT_EQ(data()->GetShopKind(), eTapKind_Gold);
    EXPECT_EQ(data()->GetBackSceneKind(), ePriorityScene_BbobgiScene);
    EXPECT_TRUE(data()->GetIsPopUp());   // the opener's, not the question's
}

// --- daily reward and package offer ------------------------------------------------

TEST(DailyReward, TiersPayByExperience) {
    const struct {
        int exp, tickets;
    } cases[] = {{-5, 10}, {29, 10}, {30, 15}, {99, 15}, {100, 20}, {499, 20}, {500, 25}, {999, 25}, {1000, 30}};
    for (const auto& c : cases)
        EXPECT_EQ(EverydayPopup::TicketsFor(EverydayPopup::TierFor(c.exp)), c.tickets) << c.exp;
}

TEST_F(MenuTest, DailyRewardPaysOnceByOkOrBackAndHandsTheFlagsBack) {
    for (bool byBack : {false, true}) {
        SCOPED_TRACE(byBack);
        if (!byBack) {
            LaunchToMenu();
        } else {
            game.clock().advance(86400);
            data()->SetExp(499);   // 500 with today's point
            Revisit();
        }
        EverydayPopup* daily = ChildOf<EverydayPopup>(Menu());
        ASSERT_NE(daily, nullptr);
        const int tickets = data()->GetTicket();
        const int paid = byBack ? 25 : 10;
        data()->SetIsPopUp(true);
        if (byBack) {
            game.back();
        } else {
            eng::MenuItem* ok = FindItem(daily, EverydayPopup::kOk);
            daily->MenuUICallBack(ok);
            daily->MenuUICallBack(ok);   // two presses in one frame pay once
        }
        EXPECT_EQ(data()->GetTicket(), tickets + paid);
        EXPECT_EQ(game.savedGame()["eDataKind_Ticket"], std::to_string(tickets + paid));
        EXPECT_EQ(ChildOf<EverydayPopup>(Menu()), nullptr);
        EXPECT_TRUE(data()->GetIsPopUp());   // the popup below keeps it
        game.step(1);
        EXPECT_EQ(Menu()->GetTicketLabel()->getString(), std::to_string(tickets + paid));
        if (byBack) {
            // The back key hands over: 2 set, 1 cleared (0 the hub set again).
            EXPECT_TRUE(Flag(ePriorityScene_EverydayPopup));
            EXPECT_FALSE(Flag(ePriorityScene_EndGamePopup));
            EXPECT_EQ(ChildOf<EndGamePopup>(Menu()), nullptr);
        } else {
            for (int i = 0; i <= 2; ++i) EXPECT_TRUE(Flag(i)) << i;
        }
    }
}

TEST_F(MenuTest, ABackPressTakenByAPopupAboveTheDailyRewardPaysNothing) {
    LaunchToMenu();
    const int tickets = data()->GetTicket();
    // A question laid over the daily reward, and made after it.
    Menu()->addChild(LackTicketPopup::create(), 20, "LackTicketPopup");
    game.back();
    EXPECT_EQ(ChildOf<LackTicketPopup>(Menu()), nullptr);
    EXPECT_NE(ChildOf<EverydayPopup>(Menu()), nullptr);
    EXPECT_EQ(data()->GetTicket(), tickets);
    EXPECT_TRUE(Flag(ePriorityScene_EverydayPopup));
    game.back();
    EXPECT_EQ(ChildOf<EverydayPopup>(Menu()), nullptr);
    EXPECT_EQ(data()->GetTicket(), tickets + 10);
}

TEST_F(MenuTest, ADailyRewardTakenAwayUnpaidComesAgainAndPaysOnce) {
    // The process ends with the popup up: the next start offers it again.
    LaunchToMenu();
    ASSERT_NE(ChildOf<EverydayPopup>(Menu()), nullptr);
    const int tickets = data()->GetTicket();
    const int expWithLoginPoint = data()->GetExp();
    game.restart();
    LaunchToMenu();
    ASSERT_NE(ChildOf<EverydayPopup>(Menu()), nullptr);
    EXPECT_EQ(data()->GetTicket(), tickets);
    // The day's login point was given before the kill: not again.
    EXPECT_EQ(data()->GetExp(), expWithLoginPoint);
    // Another screen takes it away: the next visit offers it again, without
    // a second login point.
    const int exp = data()->GetExp();
    eng::Engine::instance().replaceScene(MyInfoScene::scene());
    game.step(1);
    Revisit();
    ASSERT_NE(ChildOf<EverydayPopup>(Menu()), nullptr);
    TakeDaily();
    EXPECT_EQ(data()->GetTicket(), tickets + 10);
    EXPECT_EQ(data()->GetExp(), exp);
    // Paid and its day stored in one save: after a restart nothing more is due.
    EXPECT_EQ(game.savedGame()["eDataKind_Ticket"], std::to_string(tickets + 10));
    game.restart();
    LaunchToMenu();
    EXPECT_EQ(ChildOf<EverydayPopup>(Menu()), nullptr);
    EXPECT_EQ(data()->GetTicket(), tickets + 10);
}

TEST_F(MenuTest, AKillBeforeTheSettingsWriteNeitherRepaysNorLosesTheDailyReward) {
    LaunchToMenu();
    ASSERT_NE(ChildOf<EverydayPopup>(Menu()), nullptr);
    const std::string unpaidSettings = SettingsFile();
    const int tickets = data()->GetTicket(), exp = data()->GetExp();
    TakeDaily();
    ASSERT_EQ(data()->GetTicket(), tickets + 10);

    // Only the saved game reached the disk: it knows the day is paid.
    RestartWithSettings(unpaidSettings);
    ASSERT_EQ(game.settings().getInt("eDataKind_RecentDay"), 0);
    LaunchToMenu();
    EXPECT_EQ(ChildOf<EverydayPopup>(Menu()), nullptr);
    EXPECT_EQ(data()->GetTicket(), tickets + 10);
    EXPECT_EQ(data()->GetExp(), exp);
    EXPECT_EQ(game.settings().getInt("eDataKind_RecentDay"), 5);   // the store holds it again

    // A clock set back finds the paid day kept; the next day pays once more.
    game.clock().set(game.clock().at(2024, 3, 4, 12, 0));
    Revisit();
    EXPECT_EQ(ChildOf<EverydayPopup>(Menu()), nullptr);
    EXPECT_EQ(game.settings().getInt("eDataKind_RecentDay"), 5);
    game.clock().set(game.clock().at(2024, 3, 6, 9, 0));
    Revisit();
    TakeDaily();
    EXPECT_EQ(data()->GetTicket(), tickets + 20);
}

TEST_F(MenuTest, PackageOfferBuysOnceShowsThePriceAndClicksOnEveryBackPress) {
    LaunchToQuietMenu();
    hNetworkMessage::GetData()->inappPrice[kPackageProduct] = "$4.99";
    SpecialPopup* offer = SpecialPopup::create();
    Menu()->addChild(offer, 0);
    EXPECT_EQ(static_cast<eng::Label*>(FindNamed(offer, "price"))->getString(), "$4.99");
    ForgetCalls();
    eng::MenuItem* buy = FindItem(offer, SpecialPopup::kBuy);
    offer->MenuUICallBack(buy);
    offer->MenuUICallBack(buy);
    game.step(1);
    EXPECT_EQ(JniValues(JNI_PURCHASE), std::vector<int>{kPackageProduct});
    EXPECT_EQ(ChildOf<SpecialPopup>(Menu()), nullptr);
    for (int i = 0; i <= ePriorityScene_SpecialPopup; ++i) EXPECT_TRUE(Flag(i)) << i;

    hNetworkMessage::GetData()->inappPrice[kPackageProduct] = "";
    offer = SpecialPopup::create();
    Menu()->addChild(offer, 0);
    ForgetCalls();
    EXPECT_EQ(static_cast<eng::Label*>(FindNamed(offer, "price"))->getString(), "BUY");
    // A press that another popup above takes still clicks.
    Menu()->addChild(LackTicketPopup::create(), 5, "LackTicketPopup");
    game.audio().clear();
    game.back();
    EXPECT_EQ(ChildOf<LackTicketPopup>(Menu()), nullptr);
    EXPECT_NE(ChildOf<SpecialPopup>(Menu()), nullptr);
    EXPECT_EQ(Clicks(), 2);   // the question's and the offer's
    game.back();
    EXPECT_EQ(ChildOf<SpecialPopup>(Menu()), nullptr);
    EXPECT_EQ(ChildOf<EndGamePopup>(Menu()), nullptr);
    EXPECT_EQ(Sent(JNI_PURCHASE), 0);
}

// --- profile -------------------------------------------------------------------------

TEST(Profile, LevelsGaugeNamesFlagsAndWinRate) {
    const struct {
        int exp, level;
        float gauge;
        const char* now;
    } levels[] = {{-3, 1, 0, "x10"},        {29, 1, 29 / 30.0f * 100, "x10"}, {30, 2, 0, "x15"},
                  {100, 2, 70, "x15"},      {129, 2, 99, "x15"},              {130, 3, 0, "x20"},
                  {629, 3, 99.8f, "x20"},   {630, 4, 0, "x25"},               {1629, 4, 99.9f, "x25"},
                  {1630, 5, 100, "x30"},    {99999, 5, 100, "x30"}};
    for (const auto& l : levels) {
        EXPECT_EQ(MyInfoScene::LevelFor(l.exp).level, l.level) << l.exp;
        EXPECT_NEAR(MyInfoScene::GaugePercent(l.exp), l.gauge, 0.01) << l.exp;
        EXPECT_STREQ(MyInfoScene::LevelFor(l.exp).ticketsNow, l.now) << l.exp;
    }
    EXPECT_STREQ(MyInfoScene::LevelFor(1630).ticketsNext, "x30");

    EXPECT_EQ(MyInfoScene::ShortName("ABCDEFGHI"), "ABCDEFGHI");
    EXPECT_EQ(MyInfoScene::ShortName("ABCDEFGHIJ"), "ABCDEFGHI...");
    EXPECT_EQ(MyInfoScene::ShortName(""), "");
    // Never cut inside a character: "가나다라" is 12 bytes, 3 whole characters fit.
    EXPECT_EQ(MyInfoScene::ShortName("\xEA\xB0\x80\xEB\x82\x98\xEB\x8B\xA4\xEB\x9D\xBC"),
              "\xEA\xB0\x80\xEB\x82\x98\xEB\x8B\xA4...");
    EXPECT_EQ(MyInfoScene::ShortName("abcdefgh\xEA\xB0\x80"), "abcdefgh...");

    EXPECT_EQ(MyInfoScene::FlagPicture("kr"), "nationflag/middle/kr.png");
    for (const char* odd : {"zz", "", "k", "../x", "k/", "kor", "\xC3\xA9"})
        EXPECT_EQ(MyInfoScene::FlagPicture(odd), "nationflag/middle/none.png") << odd;

    EXPECT_EQ(MyInfoScene::WinRate(3, 7), "42%");
    EXPECT_EQ(MyInfoScene::WinRate(0, 0), "0%");
    EXPECT_EQ(MyInfoScene::WinRate(5, 5), "100%");
    // Exact percentages stay whole.
    EXPECT_EQ(MyInfoScene::WinRate(29, 100), "29%");
    EXPECT_EQ(MyInfoScene::WinRate(29, 50), "58%");
    EXPECT_EQ(MyInfoScene::WinRate(57, 100), "57%");
}

TEST_F(MenuTest, ProfileShowsTheLiveStateAndLeadsToTheShopAndBack) {
    LaunchToQuietMenu();
    data()->SetExp(100);
    data()->SetPlayerName("");
    data()->SetWinCount_multi(3);
    data()->SetTotalPlayCount_multi(7);
    data()->SetTotalPlayCount(1234);
    ForgetCalls();
    TapButton(MainMenuScene::kProfile);
    game.step(1);
    MyInfoScene* profile = game.layer<MyInfoScene>();
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(Sent(JNI_HIDE_BANNER), 1);
    // Not signed in, no name: a made-up one for display only.
    const std::string shown = profile->GetNameLabel()->getString();
    EXPECT_EQ(shown.rfind("Player", 0), 0u);
    EXPECT_EQ(shown.size(), 9u);
    EXPECT_EQ(data()->GetPlayerName(), "");
    // At experience 100 the panel shows 15 now (the daily reward pays 20).
    EXPECT_EQ(static_cast<eng::Label*>(FindNamed(profile, "ticketsNow"))->getString(), "x15");
    auto* gauge = static_cast<eng::ProgressTimer*>(FindNamed(profile, "gauge"));
    game.advance(1.1);
    EXPECT_NEAR(gauge->getPercentage(), 70.0f, 0.01);
    EXPECT_EQ(static_cast<eng::Label*>(FindNamed(FindNamed(profile, "matchStats"), "winRate"))->getString(), "42%");
    EXPECT_EQ(static_cast<eng::Label*>(FindNamed(FindNamed(profile, "bingoStats"), "played"))->getString(), "1,234");
    EXPECT_EQ(FindNamed(profile, "flag")->getName(), "flag");

    // The rules bar and page swap.
    eng::MenuItem* bar = FindItem(profile, MyInfoScene::kRulesBar);
    eng::MenuItem* page = FindItem(profile, MyInfoScene::kRulesPage);
    // Neither has a pressed picture: a press leaves the picture as it is.
    for (eng::MenuItem* item : {bar, page}) {
        auto* sprite = static_cast<eng::MenuItemSprite*>(item);
        sprite->selected();
        EXPECT_EQ(sprite->getNormalImage()->getColor(), eng::Color3B::WHITE);
        sprite->unselected();
    }
    Tap(bar);
    EXPECT_FALSE(bar->isVisibleInTree());
    EXPECT_TRUE(page->isVisibleInTree());
    Tap(page);
    EXPECT_TRUE(bar->isVisibleInTree());
    EXPECT_FALSE(page->isVisibleInTree());

    // The gold counter opens the shop, whose back returns here.
    Tap(FindItem(profile, MyInfoScene::kGold));
    game.step(1);
    ASSERT_TRUE(game.runningIs<ShopScene>());
    EXPECT_EQ(data()->GetBackSceneKind(), ePriorityScene_MyInfoScene);
    EXPECT_EQ(data()->GetShopKind(), eTapKind_Gold);
    game.back();
    game.step(2);
    ASSERT_TRUE(game.runningIs<MyInfoScene>());

    // A press held by another layer only sets the flag; the next goes home.
    data()->SetScenePriority(ePriorityScene_MyInfoScene, false);
    game.back();
    game.step(1);
    EXPECT_TRUE(game.runningIs<MyInfoScene>());
    EXPECT_TRUE(Flag(ePriorityScene_MyInfoScene));
    game.back();
    game.step(1);
    EXPECT_TRUE(game.runningIs<MainMenuScene>());
}

TEST_F(MenuTest, ProfileSignInToggleSendsAndRewritesTheName) {
    LaunchToQuietMenu();
    data()->SetPlayerName("LongPlayerName");
    hNetworkMessage::GetData()->SetIsSignIn(true);
    eng::Engine::instance().replaceScene(MyInfoScene::scene());
    game.step(1);
    MyInfoScene* profile = game.layer<MyInfoScene>();
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->GetNameLabel()->getString(), "LongPlaye...");
    EXPECT_EQ(profile->GetSignInToggle()->getSelectedIndex(), 1u);
    data()->SetPlayerName("");
    ForgetCalls();
    Tap(FindItem(profile, MyInfoScene::kSignIn));
    EXPECT_EQ(JniCodes(), std::vector<int>{JNI_TOGGLE_SIGN_IN});
    EXPECT_EQ(profile->GetNameLabel()->getString(), "");
    // From the next frame on the toggle follows the Java part again.
    game.step(1);
    EXPECT_EQ(profile->GetSignInToggle()->getSelectedIndex(), 1u);
    hNetworkMessage::GetData()->SetIsSignIn(false);
    game.step(1);
    EXPECT_EQ(profile->GetSignInToggle()->getSelectedIndex(), 0u);
}
