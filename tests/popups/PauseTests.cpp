// The pause menu and the give-up question, over a stand-in game screen and
// over a stand-in match screen.
#include "popups/PopupsFixture.h"

#include "engine/MenuItem.h"
#include "game_popups/GiveupPopup.h"
#include "game_popups/PausePopup.h"
#include "match/MultiPausePopup.h"
#include "match/MultiResultScene.h"

namespace popups_test {
namespace {

// Also the base of the match tests below, which reuse its layer and its set-up.
class PauseTest : public PopupsTest {
protected:
    void SetUp() override {
        PopupsTest::SetUp();
        gameLayer = StartStandInGame();
        // With all flags set beforehand, a flag found clear later must have been cleared by a
        // popup.
        SetAllFlags(true);
    }
    // The depth and the name are those the tests expect of a pause menu that comes back from the
    // question.
    PausePopup* OpenPause() {
        PausePopup* pause = PausePopup::create();
        gameLayer->addChild(pause, 6, "PausePopup");
        game.step();
        return pause;
    }
    // The exit button swaps the pause menu for the question. The result is null if no question
    // came, so callers check it before use.
    GiveupPopup* OpenQuestionFromPause() {
        Tap(OpenPause(), "bg/menu/exit");
        return dynamic_cast<GiveupPopup*>(gameLayer->getChildByName("GiveUpPopup"));
    }

    eng::Layer* gameLayer = nullptr;
};

TEST_F(PauseTest, OpensOverRunningPlayAndTakesTheBackKey) {
    int ticks = 0;
    // The timer belongs to the layer under the popup, so it would stand still if opening the menu
    // paused the engine or the layer.
    gameLayer->schedule("ball", [&ticks](float) { ++ticks; }, 1.0f);
    game.java().clear();
    OpenPause();
    EXPECT_EQ(JniCodes(), std::vector<int>{JNI_SHOW_POPUP_AD});
    EXPECT_TRUE(Flag(ePriorityScene_PausePopup));
    // Clearing the lower flags gives the back key to the popup alone.
    for (int i = 0; i < ePriorityScene_PausePopup; ++i) EXPECT_FALSE(Flag(i)) << i;
    // Play goes on behind the popup.
    game.advance(3.0);
    EXPECT_FALSE(Paused());
    EXPECT_EQ(ticks, 3);
}

TEST_F(PauseTest, SoundSwitchFlipsTheSettingTheMusicAndTheSave) {
    // The switch takes its first position from this setting when the popup is built, so it must be
    // set before opening. Index 0 means on, 1 means off.
    hSound::getInstance()->SetisSound(true);
    PausePopup* pause = OpenPause();
    auto* toggle = dynamic_cast<eng::MenuItemToggle*>(Path(pause, "bg/menu/sound"));
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->getSelectedIndex(), 0u);
    // Music has to be playing already, or the paused state checked below would prove nothing.
    hSound::getInstance()->Sound_StartBg(hSound::kBackgroundTrack);

    Tap(toggle);
    EXPECT_FALSE(hSound::getInstance()->GetisSound());
    EXPECT_EQ(game.audio().musicState(), eng::RecordingAudio::MusicState::Paused);
    // The default is the opposite of the expected value, here and at the switch back on, so an
    // entry that was never saved fails the check.
    EXPECT_FALSE(game.settings().getBool("eDataKind_IsSound", true));
    EXPECT_EQ(toggle->getSelectedIndex(), 1u);
    EXPECT_NE(gameLayer->getChildByName("PausePopup"), nullptr);

    Tap(toggle);
    EXPECT_TRUE(hSound::getInstance()->GetisSound());
    EXPECT_EQ(game.audio().musicState(), eng::RecordingAudio::MusicState::Playing);
    EXPECT_EQ(game.audio().currentMusic(), "sound/ogg/bingo_00.ogg");
    EXPECT_TRUE(game.settings().getBool("eDataKind_IsSound", false));
    EXPECT_EQ(toggle->getSelectedIndex(), 0u);

    // A popup opened with sound off shows the off state.
    hSound::getInstance()->SetisSound(false);
    // The popup is taken away directly because a switch built earlier would not show whether a new
    // one reads the setting.
    gameLayer->removeChildByName("PausePopup");
    auto* offToggle = dynamic_cast<eng::MenuItemToggle*>(Path(OpenPause(), "bg/menu/sound"));
    ASSERT_NE(offToggle, nullptr);
    EXPECT_EQ(offToggle->getSelectedIndex(), 1u);
}

TEST_F(PauseTest, ContinueAndBackKeyCloseWithTheAdvertsHidden) {
    // Continue: the flags 16 down to 0 are set, so the game's back key works at once.
    PausePopup* pause = OpenPause();
    // Cleared after opening, so the call that shows the advert does not count among those made by
    // closing.
    game.java().clear();
    Tap(pause, "bg/menu/continue");
    EXPECT_EQ(gameLayer->getChildByName("PausePopup"), nullptr);
    // The order is part of the check: first the popup advert goes, then the banner.
    EXPECT_EQ(JniCodes(), (std::vector<int>{JNI_HIDE_POPUP_AD, JNI_HIDE_BANNER}));
    for (int i = 0; i <= ePriorityScene_PausePopup; ++i) EXPECT_TRUE(Flag(i)) << i;

    // Back key: closes, and the game's own flag stays clear for that press.
    OpenPause();
    game.java().clear();
    game.audio().clear();
    game.back();
    EXPECT_EQ(gameLayer->getChildByName("PausePopup"), nullptr);
    EXPECT_EQ(JniCodes(), (std::vector<int>{JNI_HIDE_POPUP_AD, JNI_HIDE_BANNER}));
    EXPECT_EQ(game.audio().timesPlayed("sound/ogg/bingo_01.ogg"), 1);
    // With this flag still clear, the same key press cannot also act on the game below. The
    // continue button has no such press to guard against and sets all flags at once.
    EXPECT_FALSE(Flag(ePriorityScene_InGame));
    EXPECT_TRUE(Flag(ePriorityScene_PausePopup));
}

TEST_F(PauseTest, BackKeyWithItsFlagClearOnlySetsIt) {
    OpenPause();
    data->SetScenePriority(ePriorityScene_PausePopup, false);
    game.back();
    EXPECT_NE(gameLayer->getChildByName("PausePopup"), nullptr);
    // The first press is spent on taking the flag back, and the menu stays open for the next one.
    EXPECT_TRUE(Flag(ePriorityScene_PausePopup));
}

TEST_F(PauseTest, GiveUpThenNoThenBackKeyAlwaysLeavesOnePausePopup) {
    game.java().clear();
    GiveupPopup* question = OpenQuestionFromPause();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->getLocalZOrder(), 6);
    EXPECT_FALSE(question->IsMultiPlay());
    EXPECT_EQ(gameLayer->getChildByName("PausePopup"), nullptr);
    EXPECT_EQ(JniCodes(), std::vector<int>{JNI_SHOW_POPUP_AD});   // no 83 on the way to the question
    EXPECT_TRUE(Flag(ePriorityScene_GiveupPopup));

    game.java().clear();
    Tap(question, "bg/menu/no");
    EXPECT_EQ(gameLayer->getChildByName("GiveUpPopup"), nullptr);
    eng::Node* pause = gameLayer->getChildByName("PausePopup");
    ASSERT_NE(pause, nullptr);
    EXPECT_EQ(pause->getLocalZOrder(), 6);
    EXPECT_EQ(JniCodes(), std::vector<int>{JNI_SHOW_POPUP_AD});   // only the new pause menu's

    // Back key on the question: the adverts go, then a new pause menu comes.
    Tap(pause, "bg/menu/exit");
    // Tapping exit brought a new question, and only the calls made from the back key onward are
    // wanted.
    game.java().clear();
    game.back();
    EXPECT_EQ(gameLayer->getChildByName("GiveUpPopup"), nullptr);
    EXPECT_NE(gameLayer->getChildByName("PausePopup"), nullptr);
    // Leaving by the back key hides the adverts before the new pause menu shows its own. The no
    // button above makes no hide calls at all.
    EXPECT_EQ(JniCodes(), (std::vector<int>{JNI_HIDE_POPUP_AD, JNI_HIDE_BANNER, JNI_SHOW_POPUP_AD}));
    int pauseMenus = 0;
    // Counted by type, so a popup left over under another name is found too, and a question still
    // open counts as well as a second menu.
    for (eng::Node* child : gameLayer->getChildren())
        if (dynamic_cast<PausePopup*>(child) || dynamic_cast<GiveupPopup*>(child)) ++pauseMenus;
    EXPECT_EQ(pauseMenus, 1);
}

TEST_F(PauseTest, GiveUpInASingleGameEndsOnTheResult) {
    data->BeginSingleGame();   // the stand-in game was set up as a game is
    data->SetBingoBlockNum(1);
    data->SetInGameGold(120);
    data->SetGold(1000);
    GiveupPopup* question = OpenQuestionFromPause();
    ASSERT_NE(question, nullptr);
    game.java().clear();
    Tap(question, "bg/menu/yes");
    // The tap only asks for the new scene; the result is running after the next frame.
    game.step();
    // The question let go of its flags; the result took its own.
    for (int i = ePriorityScene_ResultScene; i <= ePriorityScene_GiveupPopup; ++i) EXPECT_TRUE(Flag(i)) << i;
    ASSERT_NE(Running<ResultScene>(), nullptr);
    const std::vector<int> codes = JniCodes();
    // Only the first two calls are fixed, as the result may add its own. The size is asserted
    // first because the lines below index the list.
    ASSERT_GE(codes.size(), 2u);
    EXPECT_EQ(codes[0], JNI_HIDE_POPUP_AD);
    EXPECT_EQ(codes[1], JNI_HIDE_BANNER);
    // The result adds the game's earnings to the gold: 1000 + 120.
    EXPECT_EQ(data->GetGold(), 1120);
}

// Runs the same question in a match, where yes loses the match and no leads back to the match's
// own pause menu.
class MatchGiveUpTest : public PauseTest {
protected:
    void SetUp() override {
        PauseTest::SetUp();
        // These must be set before the question is built. The match starts as won and the room as
        // not left, so that both changes made by yes can be seen.
        data->SetIsMultiPlay(true);
        data->SetIsMultiWin(true);
        data->SetIsRoomExit(false);
    }
    GiveupPopup* OpenQuestion() {
        GiveupPopup* question = GiveupPopup::create();
        // Added without a name, so the tests find it by its type.
        gameLayer->addChild(question, 10);
        game.step();
        return question;
    }
};

TEST_F(MatchGiveUpTest, YesTellsThePeerFirstDropsTheQueuesAndLosesTheMatch) {
    // Two kinds of message are queued, so dropping just one kind would leave something behind.
    bridge->messageQueue = {eMessageKind_MatchingIdx, eMessageKind_NumberAppear, eMessageKind_MatchingIdx};
    bridge->matchingIdx = {7, 12};
    const int gold = data->GetGold();
    GiveupPopup* question = OpenQuestion();
    EXPECT_TRUE(question->IsMultiPlay());
    game.java().clear();
    Tap(question, "bg/menu/yes");
    const std::vector<int> codes = JniCodes();
    ASSERT_GE(codes.size(), 3u);
    // The call to leave the room must come ahead of the advert calls. Whatever follows these three
    // is left open.
    EXPECT_EQ(std::vector<int>(codes.begin(), codes.begin() + 3),
              (std::vector<int>{JNI_MULTI_LEAVE_ROOM, JNI_HIDE_POPUP_AD, JNI_HIDE_BANNER}));
    EXPECT_FALSE(data->GetIsMultiWin());
    EXPECT_TRUE(data->GetIsRoomExit());
    EXPECT_TRUE(bridge->messageQueue.empty());
    EXPECT_TRUE(bridge->matchingIdx.empty());
    game.step();
    EXPECT_NE(Running<MultiResultScene>(), nullptr);
    // Losing by giving up neither costs nor pays gold.
    EXPECT_EQ(data->GetGold(), gold);
}

TEST_F(MatchGiveUpTest, NoAndBackKeyReturnToTheMatchPauseMenu) {
    Tap(OpenQuestion(), "bg/menu/no");
    EXPECT_EQ(ChildOf<GiveupPopup>(gameLayer), nullptr);
    MultiPausePopup* pause = ChildOf<MultiPausePopup>(gameLayer);
    ASSERT_NE(pause, nullptr);
    // The match menu comes back at the question's depth of 10, where the single game uses 6.
    EXPECT_EQ(pause->getLocalZOrder(), 10);
    // Removed so that the second half starts with no pause menu, and the one found after the back
    // key must be new.
    gameLayer->removeChild(pause);

    OpenQuestion();
    game.java().clear();
    game.back();
    EXPECT_EQ(ChildOf<GiveupPopup>(gameLayer), nullptr);
    ASSERT_NE(ChildOf<MultiPausePopup>(gameLayer), nullptr);
    const std::vector<int> codes = JniCodes();
    ASSERT_GE(codes.size(), 2u);
    EXPECT_EQ(codes[0], JNI_HIDE_POPUP_AD);
    EXPECT_EQ(codes[1], JNI_HIDE_BANNER);
}

}  // namespace
}  // namespace popups_test
