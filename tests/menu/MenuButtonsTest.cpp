// The hub's buttons, its two slide panels and the dim layer between an open
// panel and the rest of the screen.
#include "menu/MenuFixture.h"

#include "core/hSound.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "engine/Settings.h"
#include "match/BettingPopup.h"
#include "menu/EndGamePopup.h"
#include "menu/LackGoldPopup.h"
#include "menu/LackTicketPopup.h"
#include "menu/MyInfoScene.h"
#include "menu/SingleGameLobby.h"
#include "menu/SpinPopup.h"
#include "services/GdprManager.h"
#include "services/MoreManager.h"
#include "services/MoreScene.h"
#include "services/OptionGdprPopup.h"
#include "shop/ShopScene.h"

using menu_test::ChildOf;
using menu_test::FindItem;
using menu_test::FindNamed;
using menu_test::MenuTest;

namespace {

// Drives the hub through simulated taps and back presses, then reads the panels' positions, the
// popup flag, the child popups and the recorded sounds and Java calls. A test starts with the
// daily reward already taken, so no popup lies over the buttons. Menu() is looked up afresh in the
// helpers because Revisit() replaces the scene, which would leave a kept pointer dangling.
class MenuButtons : public MenuTest {
protected:
    void SetUp() override { LaunchToQuietMenu(); }

    float OptionX() { return Menu()->GetOptionPanel()->getPositionX(); }
    float GoogleX() { return Menu()->GetGooglePanel()->getPositionX(); }
    bool DimLayer() { return Menu()->GetMenuBg()->getChildByName("bgBreak") != nullptr; }
    // The search starts at the panel because kOption and kGameService exist twice, in the top bar
    // and in the panel itself. A search from the hub could return the other copy.
    eng::MenuItem* InPanel(eng::Node* panel, int id) { return FindItem(panel, id); }
    // Opens a panel with the top bar's button and lets it slide home.
    void OpenOption() {
        TapButton(MainMenuScene::kOption);
        game.advance(0.5);
        // A failed ASSERT leaves this helper but not the calling test, which goes on with its next
        // line.
        ASSERT_FALSE(Menu()->IsPanelSliding());
    }
    void OpenGoogle() {
        TapButton(MainMenuScene::kGameService);
        game.advance(0.5);
        ASSERT_FALSE(Menu()->IsPanelSliding());
    }
    // A tap on the dim layer beside the open option panel.
    void CloseWithDim() {
        // The point has to lie outside the open panel, whose x is then 0.68 of the background's
        // width.
        game.tapAt(100, 640);
        game.advance(0.5);
    }
    // The same name is used on two levels: the outer node is found first, and its child of that
    // name carries the visibility. A missing outer node reads as not shown.
    bool SocialShown(const char* name) {
        eng::Node* menu = FindNamed(Menu()->GetOptionPanel(), name);
        return menu && menu->getChildByName(name)->isVisible();
    }
};

}  // namespace

TEST_F(MenuButtons, CardButtonsOpenTheLobbyWhenTheTicketsCoverTheCards) {
    struct Case {
        int card, tickets;
        // A single card opens with no tickets at all. From two cards on, the tickets must at least
        // equal the cards: 8 tickets open 8 cards, 7 do not.
        bool lobby;
    } cases[] = {{1, 0, true}, {2, 2, true}, {2, 1, false}, {8, 8, true}, {8, 7, false}};
    for (const Case& c : cases) {
        // Packs both numbers into one trace value: 2 cards with 1 ticket prints 201.
        SCOPED_TRACE(c.card * 100 + c.tickets);
        Revisit();
        data()->SetTicket(c.tickets);
        // A value other than the main menu, so that the check in the refused branch proves the
        // button wrote it.
        data()->SetBackSceneKind(ePriorityScene_ResultScene);
        const int clicks = Clicks();
        // The card buttons' ids run on from kFirstCard, so 8 cards is kFirstCard + 7.
        TapButton(MainMenuScene::kFirstCard + c.card - 1);
        EXPECT_EQ(Clicks(), clicks + 1);
        if (c.lobby) {
            ASSERT_NE(ChildOf<SingleGameLobby>(Menu()), nullptr);
            EXPECT_EQ(data()->GetBingoBlockNum(), c.card);
            EXPECT_TRUE(data()->GetIsPopUp());
            EXPECT_EQ(data()->GetTicket(), c.tickets);   // the lobby charges at play
        } else {
            EXPECT_EQ(ChildOf<SingleGameLobby>(Menu()), nullptr);
            EXPECT_NE(ChildOf<LackTicketPopup>(Menu()), nullptr);
            // A refusal prepares the way back from the shop and leaves the popup flag down, unlike
            // the lobby, which raises it.
            EXPECT_EQ(data()->GetBackSceneKind(), ePriorityScene_MainMenuScene);
            EXPECT_FALSE(data()->GetIsPopUp());
        }
        // The lobby leaves the flag up, and with it up the card buttons merely click.
        data()->SetIsPopUp(false);
    }
}

TEST_F(MenuButtons, CardsWheelAndExitOnlyClickWhileSomethingIsOpen) {
    data()->SetIsPopUp(true);   // as while the stake popup is open
    // The int() casts give the braced list one element type, since kFirstCard + 3 is already an
    // int.
    for (int id : {int(MainMenuScene::kFirstCard), MainMenuScene::kFirstCard + 3, int(MainMenuScene::kSpin),
                   int(MainMenuScene::kExit)}) {
        const int clicks = Clicks();
        // Called directly instead of tapped, so it is the handler's own check of the flag that is
        // tested, not a layer catching the touch.
        Menu()->MenuUICallback(Button(id));
        EXPECT_EQ(Clicks(), clicks + 1) << id;
    }
    EXPECT_EQ(ChildOf<SingleGameLobby>(Menu()), nullptr);
    EXPECT_EQ(ChildOf<SpinPopup>(Menu()), nullptr);
    EXPECT_EQ(ChildOf<EndGamePopup>(Menu()), nullptr);

    // An open panel's dim layer takes the touches meant for the cards.
    data()->SetIsPopUp(false);
    OpenOption();
    // A real touch this time: the flag and the dim layer both belong to the open panel, and the
    // touch must not reach the card.
    TapButton(MainMenuScene::kFirstCard);
    EXPECT_EQ(ChildOf<SingleGameLobby>(Menu()), nullptr);
    EXPECT_TRUE(Menu()->IsPanelSliding());   // the tap fell on the dim layer and closes the panel
}

TEST_F(MenuButtons, OptionPanelSlidesInAndOutAndAlternatesItsSocialButton) {
    const float W = Menu()->GetMenuBg()->getContentSize().width;
    EXPECT_GT(OptionX(), W);
    EXPECT_TRUE(SocialShown("slideFaceBook"));
    EXPECT_FALSE(SocialShown("slideYoutube"));

    TapButton(MainMenuScene::kOption);
    EXPECT_TRUE(data()->GetIsPopUp());
    EXPECT_TRUE(DimLayer());
    // One frame starts the slide, so the next tap arrives while the panel is still moving.
    game.step(1);
    EXPECT_TRUE(Menu()->IsPanelSliding());
    // The dim layer does nothing while the panel still slides.
    game.tapAt(100, 640);
    EXPECT_TRUE(data()->GetIsPopUp());
    game.advance(0.5);
    // Positions are fractions of the background's width: at a width of 720 the panel would rest at
    // 489.6.
    EXPECT_FLOAT_EQ(OptionX(), 0.68f * W);
    EXPECT_FALSE(Menu()->IsPanelSliding());
    EXPECT_TRUE(SocialShown("slideFaceBook"));   // first opening: Facebook

    CloseWithDim();
    EXPECT_FALSE(DimLayer());
    EXPECT_FALSE(data()->GetIsPopUp());
    // Closed, the panel stands at least 360 beyond the right edge. The social button has changed
    // by now, before the next opening, so the swap is never seen on a resting open panel.
    EXPECT_GE(OptionX(), W + 360);
    EXPECT_TRUE(SocialShown("slideYoutube"));   // second opening: YouTube
    EXPECT_FALSE(SocialShown("slideFaceBook"));

    OpenOption();
    // The panel's own copy of the option button closes it.
    Tap(InPanel(Menu()->GetOptionPanel(), MainMenuScene::kOption));
    // The flag drops as soon as closing starts, while the dim layer is checked after the slide has
    // ended.
    EXPECT_FALSE(data()->GetIsPopUp());
    game.advance(0.5);
    EXPECT_FALSE(DimLayer());
    EXPECT_TRUE(SocialShown("slideFaceBook"));   // third: Facebook again
}

TEST_F(MenuButtons, GameServicePanelOpensFromTheLeftAndTheBackKeyClosesIt) {
    const float W = Menu()->GetMenuBg()->getContentSize().width;
    EXPECT_LT(GoogleX(), 0);
    OpenGoogle();
    // The mirror image of the option panel: 0.32 is 1 - 0.68.
    EXPECT_FLOAT_EQ(GoogleX(), 0.32f * W);
    EXPECT_TRUE(data()->GetIsPopUp());
    game.back();
    EXPECT_FALSE(data()->GetIsPopUp());
    EXPECT_EQ(ChildOf<EndGamePopup>(Menu()), nullptr);
    // During the slide the key only clicks.
    game.step(1);
    // The popup flag is already down here, so it cannot be what holds the exit question back. The
    // running slide has to do that.
    const int clicks = Clicks();
    game.back();
    EXPECT_EQ(Clicks(), clicks + 1);
    EXPECT_EQ(ChildOf<EndGamePopup>(Menu()), nullptr);
    game.advance(0.5);
    EXPECT_LE(GoogleX(), -360);
    EXPECT_FALSE(DimLayer());
}

TEST_F(MenuButtons, StakePopupFromTheGameServicePanelClosesOntoTheOpenPanel) {
    OpenGoogle();
    Tap(InPanel(Menu()->GetGooglePanel(), MainMenuScene::kSlideMulti));
    BettingPopup* betting = ChildOf<BettingPopup>(Menu());
    ASSERT_NE(betting, nullptr);
    // False for the panel's button and true for the bottom bar's, as the end of this test shows.
    EXPECT_FALSE(data()->GetIsSlideMulti());
    EXPECT_TRUE(data()->GetIsPopUp());
    // Takes the popup away without its close button, so nothing but the panel accounts for the
    // flag still being up. The pointer must not be used after this.
    betting->removeFromParent();   // closed: the panel lies open beneath
    game.step(1);
    EXPECT_TRUE(data()->GetIsPopUp());
    TapButton(MainMenuScene::kFirstCard);
    EXPECT_EQ(ChildOf<SingleGameLobby>(Menu()), nullptr);

    // The bottom bar's button marks the stake popup as its own.
    Revisit();
    TapButton(MainMenuScene::kMulti);
    EXPECT_NE(ChildOf<BettingPopup>(Menu()), nullptr);
    EXPECT_TRUE(data()->GetIsSlideMulti());
}

TEST_F(MenuButtons, ARefusedStakeFromTheGameServicePanelLeavesThePanelWorking) {
    // Too little gold for the chosen stake, "no" to the shop, the stake popup
    // closed: the panel beneath still closes by its button or the back key,
    // and the next visit does not bring the stake popup back.
    for (bool byBackKey : {false, true}) {
        SCOPED_TRACE(byBackKey);
        Revisit();
        data()->SetGold(50);
        OpenGoogle();
        Tap(InPanel(Menu()->GetGooglePanel(), MainMenuScene::kSlideMulti));
        BettingPopup* betting = ChildOf<BettingPopup>(Menu());
        ASSERT_NE(betting, nullptr);
        Tap(FindItem(betting, BettingPopup::kFirstStake));
        Tap(FindItem(betting, BettingPopup::kPlay));
        // This question hangs under the stake popup, not under the hub, so it is searched for
        // there.
        LackGoldPopup* lack = ChildOf<LackGoldPopup>(betting);
        ASSERT_NE(lack, nullptr);
        Tap(FindItem(lack, LackGoldPopup::kNo));
        EXPECT_EQ(ChildOf<LackGoldPopup>(betting), nullptr);
        Tap(FindItem(betting, BettingPopup::kClose));
        // Looked up from the hub again, because the tap may have destroyed the popup behind the
        // old pointer.
        ASSERT_EQ(ChildOf<BettingPopup>(Menu()), nullptr);
        EXPECT_TRUE(data()->GetIsPopUp());   // the panel's

        if (byBackKey) game.back();
        else Tap(InPanel(Menu()->GetGooglePanel(), MainMenuScene::kGameService));
        // The back press must be used up by the panel and not reach the exit question as well.
        EXPECT_EQ(ChildOf<EndGamePopup>(Menu()), nullptr);
        game.advance(0.5);
        EXPECT_LE(GoogleX(), -360);
        EXPECT_FALSE(DimLayer());
        EXPECT_FALSE(data()->GetIsPopUp());

        // Leaves for another screen and returns, so a stake popup remembered for reopening would
        // show up here.
        eng::Engine::instance().replaceScene(MyInfoScene::scene());
        game.step(1);
        Revisit();
        EXPECT_EQ(ChildOf<BettingPopup>(Menu()), nullptr);
    }
}

TEST_F(MenuButtons, BridgeButtonsSendTheirCodes) {
    // The two flags say which panel to open and search. With both false the button is on the hub
    // itself.
    struct Case {
        int id;
        bool inOption, inGoogle;
        int code;
    } cases[] = {
        {MainMenuScene::kAchievements, false, false, JNI_SHOW_ACHIEVEMENTS},
        {MainMenuScene::kLeaderboard, false, false, JNI_SHOW_LEADERBOARD},
        {MainMenuScene::kShare, false, false, JNI_SHARE},
        {MainMenuScene::kFacebook, true, false, JNI_OPEN_FACEBOOK},
        {MainMenuScene::kReview, true, false, JNI_OPEN_REVIEW},
        {MainMenuScene::kHelp, true, false, JNI_OPEN_HELP},
        {MainMenuScene::kSlideAchievements, false, true, JNI_SHOW_ACHIEVEMENTS},
        {MainMenuScene::kSlideLeaderboard, false, true, JNI_SHOW_LEADERBOARD},
        {MainMenuScene::kFriends, false, true, JNI_FRIENDS},
        {MainMenuScene::kInvite, false, true, JNI_INVITE},
        {MainMenuScene::kSignIn, false, true, JNI_TOGGLE_SIGN_IN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        Revisit();
        if (c.inOption) OpenOption();
        if (c.inGoogle) OpenGoogle();
        // A stake other than None, set once the panel is open, so that a reset by the button can
        // be seen.
        data()->SetBettingKind(eBettingKind_500);
        // Clears sounds as well as Java calls. The click that opened the panel is forgotten, and
        // exactly one click must follow.
        ForgetCalls();
        eng::Node* root = c.inOption ? static_cast<eng::Node*>(Menu()->GetOptionPanel())
                          : c.inGoogle ? static_cast<eng::Node*>(Menu()->GetGooglePanel())
                                       : Menu();
        Tap(FindItem(root, c.id));
        // Comparing the whole list also rules out a second message beside the expected one.
        EXPECT_EQ(JniCodes(), std::vector<int>{c.code});
        EXPECT_EQ(Clicks(), 1);
        const bool resetsStake = c.id == MainMenuScene::kFriends || c.id == MainMenuScene::kInvite;
        EXPECT_EQ(data()->GetBettingKind(), resetsStake ? eBettingKind_None : eBettingKind_500);
    }
    // The reward button sends the short install id as text.
    Revisit();
    OpenOption();
    game.java().clear();
    Tap(InPanel(Menu()->GetOptionPanel(), MainMenuScene::kReward));
    // Text travels by its own Java call, which JniCodes() does not read.
    const auto texts = game.javaCalls("doStringMessage");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].intArg(0), JNI_REWARD_CODE);
    EXPECT_EQ(texts[0].stringArg(1), hNetworkMessage::GetData()->shortId);
    // Without this, two empty strings would satisfy the comparison above.
    EXPECT_FALSE(hNetworkMessage::GetData()->shortId.empty());
}

TEST_F(MenuButtons, SoundToggleStopsAndRestartsTheMusicAndSavesTheSetting) {
    OpenOption();
    eng::MenuItem* toggle = InPanel(Menu()->GetOptionPanel(), MainMenuScene::kSound);
    Tap(toggle);
    EXPECT_FALSE(hSound::getInstance()->GetisSound());
    EXPECT_EQ(game.audio().musicState(), eng::RecordingAudio::MusicState::Paused);
    // The default is the opposite of the expected value, here and after the second tap, so a
    // setting that was never written fails the check.
    EXPECT_FALSE(game.settings().getBool("eDataKind_IsSound", true));
    Tap(toggle);
    EXPECT_TRUE(hSound::getInstance()->GetisSound());
    EXPECT_EQ(game.audio().musicState(), eng::RecordingAudio::MusicState::Playing);
    EXPECT_EQ(game.audio().currentMusic(), "sound/ogg/bingo_00.ogg");
    EXPECT_TRUE(game.settings().getBool("eDataKind_IsSound", false));
}

TEST_F(MenuButtons, ShopButtonsChooseTheTabAndTheWayBack) {
    struct Case {
        int id, tab;
        e_PriorityScene back;
    } cases[] = {{MainMenuScene::kShop, eTapKind_Gold, ePriorityScene_MainMenuScene},
                 {MainMenuScene::kGoldCounter, eTapKind_Gold, ePriorityScene_MainMenuScene},
                 {MainMenuScene::kTicketCounter, eTapKind_Ticket, ePriorityScene_MainMenuScene},
                 {MainMenuScene::kPowerCounter, eTapKind_Item, ePriorityScene_MainMenuScene}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        Revisit();
        data()->SetBackSceneKind(ePriorityScene_SingleGameLobby);   // every shop button comes back to the bare hub
        TapButton(c.id);
        game.step(1);
        EXPECT_TRUE(game.runningIs<ShopScene>());
        EXPECT_EQ(data()->GetShopKind(), c.tab);
        EXPECT_EQ(data()->GetBackSceneKind(), c.back);
        // Changes nothing when the check above holds. After a failed one it keeps the wrong value
        // out of the next case.
        data()->SetBackSceneKind(ePriorityScene_MainMenuScene);
    }
}

TEST_F(MenuButtons, ProfileWheelAndExitOpenTheirScreens) {
    TapButton(MainMenuScene::kSpin);
    EXPECT_NE(ChildOf<SpinPopup>(Menu()), nullptr);
    EXPECT_TRUE(data()->GetIsPopUp());
    // The wheel's popup left the flag up, and the exit button would then merely click. The new
    // visit has to start with it down.
    Revisit();
    TapButton(MainMenuScene::kExit);
    EXPECT_NE(ChildOf<EndGamePopup>(Menu()), nullptr);
    EXPECT_TRUE(data()->GetIsPopUp());
    Revisit();
    TapButton(MainMenuScene::kProfile);
    game.step(1);
    EXPECT_TRUE(game.runningIs<MyInfoScene>());
}

TEST_F(MenuButtons, MoreGamesOpensTheScreenOnlyWhenItsFeedAllows) {
    TapButton(MainMenuScene::kMoreGames);
    game.step(1);
    EXPECT_TRUE(game.runningIs<MainMenuScene>());
    // Counted from the launch, so this also shows that nothing earlier asked for the Java part's
    // page.
    EXPECT_EQ(Sent(JNI_MORE_GAMES), 1);

    MoreManager* more = MoreManager::getInstance();
    // With both fields set this way the button opens the game's own screen and sends the Java part
    // nothing.
    more->moreReady = true;
    more->firstCheck = false;
    ForgetCalls();
    TapButton(MainMenuScene::kMoreGames);
    game.step(1);
    EXPECT_TRUE(game.runningIs<MoreScene>());
    EXPECT_EQ(Sent(JNI_MORE_GAMES), 0);
}

// Stands outside the fixture because it makes a new harness in each pass, so the two launches
// share no harness.
TEST(MenuGdprButton, OnlyForAGdprSubjectAndItsPopupLeavesIsPopUpAlone) {
    for (bool subject : {false, true}) {
        SCOPED_TRACE(subject);
        bingo_test::GameHarness game;
        ASSERT_TRUE(game.launch());
        game.advance(3.0);
        hDatahandler::GetData()->SetScenePriority(0, true);
        // Set before the hub is replaced, because the button is looked for on the hub made next.
        GdprManager::getInstance()->isGdprUser = subject;
        eng::Engine::instance().replaceScene(MainMenuScene::MainScene());
        game.step(1);
        MainMenuScene* menu = game.layer<MainMenuScene>();
        ASSERT_NE(menu, nullptr);
        eng::MenuItem* gdpr = FindItem(menu->GetOptionPanel(), MainMenuScene::kGdpr);
        EXPECT_EQ(gdpr != nullptr, subject);
        // Without the button there is nothing to press, so the pass for a player who is no GDPR
        // subject ends here.
        if (!gdpr) continue;
        hDatahandler::GetData()->SetIsPopUp(false);
        // Calling the handler directly spares opening the panel, which would raise the flag that
        // is checked below.
        menu->MenuUICallback(gdpr);
        OptionGdprPopup* popup = ChildOf<OptionGdprPopup>(menu);
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->getLocalZOrder(), 5);
        EXPECT_FALSE(hDatahandler::GetData()->GetIsPopUp());
    }
}
