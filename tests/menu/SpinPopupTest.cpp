// The free prize wheel: the draw, the turning and the halt in the prize's
// window, the credit and its saves, the cool-down shown from the hub's
// count-down, and the close rules while the wheel turns.
#include "menu/MenuFixture.h"

#include <cmath>

#include "engine/Label.h"
#include "engine/Sprite.h"
#include "menu/SpinPopup.h"

using menu_test::ChildOf;
using menu_test::FindItem;
using menu_test::FindNamed;
using menu_test::MenuTest;

// Drives the prize wheel popup through the hub's button and its own, and compares live data, saved
// game and settings along the way. Two tests do without the fixture: this one calls the popup's
// static draw and angle functions, and the damaged-state one starts a harness of its own per case.
// In a whole spin, tapping start draws, credits and saves the prize at once, while stop slows the
// wheel to its halt, which clears the pending prize and begins the cool-down. A frame of the hub
// must pass before a changed clock reaches the count-down on show.
TEST(SpinPrizes, DrawBoundsAnglesAndWindows) {
    const struct {
        int r;
        e_SpinGetItemKind kind;
    } draws[] = {{1, eSpinGetItemKind_Gold100},
                 {30, eSpinGetItemKind_Gold100},
                 {31, eSpinGetItemKind_Ticket5},
                 {50, eSpinGetItemKind_Ticket5},
                 {51, eSpinGetItemKind_Chip3},
                 {65, eSpinGetItemKind_Chip3},
                 {66, eSpinGetItemKind_Bbobgi3},
                 {80, eSpinGetItemKind_Bbobgi3},
                 {81, eSpinGetItemKind_RandomMaching2},
                 {90, eSpinGetItemKind_RandomMaching2},
                 {96, eSpinGetItemKind_RandomMachingDouble2},
                 {97, eSpinGetItemKind_SuccessBingo1},
                 {99, eSpinGetItemKind_SuccessBingo1},
                 {100, eSpinGetItemKind_AllItems}};
    // The rows pin the inclusive ends of the bands: 30 still gives Gold100 and 31 is the first
    // Ticket5. Over even rolls from 1 to 100, gold thus comes up 30 times and AllItems, on 100
    // alone, once.
    for (const auto& d : draws) EXPECT_EQ(SpinPopup::PrizeFor(d.r), d.kind) << d.r;

    // Slot 0 is a filler so that the prize number is the index. The angles step back by 45 degrees
    // a prize, (360 - 45 * (k - 1)) % 360: prize 1 is at 0, prize 2 at 315, prize 7 at 90.
    const int angles[9] = {-1, 0, 315, 270, 225, 180, 135, 90, 45};
    for (int k = 1; k <= 8; ++k) {
        EXPECT_EQ(SpinPopup::PrizeAngle(k), angles[k]) << k;
        // The window reaches 5 degrees to either side, both ends included. Adding 355 or 354
        // subtracts 5 or 6 without going below zero: for prize 1 that gives 355, still inside, and
        // 354, outside, so the wrap at 0 is covered too.
        EXPECT_TRUE(SpinPopup::InStopWindow(k, (angles[k] + 5) % 360)) << k;
        EXPECT_TRUE(SpinPopup::InStopWindow(k, (angles[k] + 355) % 360)) << k;
        EXPECT_FALSE(SpinPopup::InStopWindow(k, (angles[k] + 6) % 360)) << k;
        EXPECT_FALSE(SpinPopup::InStopWindow(k, (angles[k] + 354) % 360)) << k;
    }
    EXPECT_TRUE(SpinPopup::InStopWindow(eSpinGetItemKind_AllItems, 359));
    EXPECT_TRUE(SpinPopup::InStopWindow(eSpinGetItemKind_AllItems, 0));
    // Numbers outside 1 to 8 have no window, not even at the angle PrizeAngle returns for them, so
    // a wheel without a real prize has no place to halt.
    for (int k : {0, 9, -3}) EXPECT_FALSE(SpinPopup::InStopWindow(k, SpinPopup::PrizeAngle(k)));
}

namespace {

class Wheel : public MenuTest {
protected:
    // Clears the popup flag first so that the hub's button is tapped as if nothing were open. The
    // popup is looked up among the menu's children and can be null, so check it before use, and
    // drop the pointer once the popup has closed.
    SpinPopup* Open() {
        data()->SetIsPopUp(false);
        TapButton(MainMenuScene::kSpin);
        return ChildOf<SpinPopup>(Menu());
    }
    eng::MenuItem* Item(SpinPopup* spin, int id) { return FindItem(spin, id); }
    // Adds up seven unlike counts, so just the change of the sum has a meaning: each prize raises
    // it, from 1 for SuccessBingo1 to 100 for Gold100. A test can thus see that something was
    // paid, or paid twice, without knowing the prize.
    int Holdings() {
        return data()->GetGold() + data()->GetTicket() + data()->GetChipItem() + data()->GetBbobgiItem() +
               data()->GetRandomMaching() + data()->GetRandomMachingDoubleitem() + data()->GetSuccessBingoItem();
    }
};

}  // namespace

TEST_F(Wheel, AWholeSpinDrawsSavesTurnsSlowsHaltsAndCredits) {
    LaunchToQuietMenu();
    SpinPopup* spin = Open();
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(spin->GetSpinState(), eSpinState_Ready);
    EXPECT_TRUE(Item(spin, SpinPopup::kStart)->isVisible());
    // Taken before the start tap, because the credit comes with the start and not with the halt.
    const int before = Holdings();

    Tap(Item(spin, SpinPopup::kStart));
    const int prize = data()->GetSpinGetItemKind();
    ASSERT_GE(prize, 1);
    ASSERT_LE(prize, 8);
    EXPECT_EQ(game.savedGame()["eDataKind_SpinItemKind"], std::to_string(prize));
    EXPECT_EQ(game.savedGame()["eDataKind_SpinState"], "2");
    EXPECT_EQ(saved()->GetSpinState(), eSpinState_Spinning);
    eng::MenuItem* stop = Item(spin, SpinPopup::kStop);
    EXPECT_TRUE(stop->isVisible());
    EXPECT_FALSE(stop->isEnabled());
    EXPECT_FALSE(Item(spin, SpinPopup::kClose)->isEnabled());

    // The stop button does not react in the first half second.
    game.advance(0.3);
    Tap(stop);
    EXPECT_FALSE(spin->IsStopRequested());
    EXPECT_GT(game.audio().timesPlayed("sound/ogg/bingo_92.ogg"), 0);
    // While it turns the back key is swallowed, by the hub too.
    game.back();
    EXPECT_NE(ChildOf<SpinPopup>(Menu()), nullptr);
    EXPECT_EQ(FindNamed(Menu(), "EndGamePopup"), nullptr);

    game.advance(0.3);
    ASSERT_TRUE(stop->isEnabled());
    Tap(stop);
    EXPECT_TRUE(spin->IsStopRequested());
    // Fifteen ticks of 0.1 s slow it to 2.45 s a turn, then it halts in the
    // prize's window.
    game.advance(1.45);
    // The period grows by 0.13 s a tick from 0.5 s a turn. 1.45 s lies midway between ticks 14 and
    // 15, so the exact frame of a tick does not matter: 0.5 + 14 * 0.13 = 2.32, and the fifteenth
    // tick makes it 2.45.
    EXPECT_NEAR(spin->GetSpinPeriod(), 0.5f + 14 * 0.13f, 1e-4);
    // The slowing matters for the halt: at 0.5 s a turn a frame of 1/60 s moves the wheel 12
    // degrees, enough to jump a window 10 degrees wide, while at 2.45 s a turn it moves about 2.4.
    // One slow turn fits well inside the 10 s limit.
    ASSERT_TRUE(game.runUntil([&] { return spin->GetSpinState() == eSpinState_Cooling; }, 10.0));
    EXPECT_FLOAT_EQ(spin->GetWheel()->getRotation(), static_cast<float>(SpinPopup::PrizeAngle(prize)));
    EXPECT_FLOAT_EQ(spin->GetSpinPeriod(), 0.5f);
    EXPECT_EQ(data()->GetSpinGetItemKind(), eSpinGetItemKind_None);
    EXPECT_EQ(game.savedGame()["eDataKind_SpinItemKind"], "0");
    EXPECT_EQ(game.savedGame()["eDataKind_SpinState"], "0");
    EXPECT_EQ(game.audio().timesPlayed("sound/ogg/bingo_93.ogg"), 1);
    EXPECT_GT(Holdings(), before);
    EXPECT_TRUE(Item(spin, SpinPopup::kClose)->isEnabled());
    EXPECT_EQ(game.settings().getInt("eDataKind_SpinHour"), 10);

    // The hub's next update publishes the new cool-down, and the wheel shows it.
    game.step(1);
    EXPECT_EQ(data()->GetSpinTimeFront(), 20);
    EXPECT_EQ(static_cast<eng::Label*>(FindNamed(spin, "timeLabel"))->getString(), "20:00");
    // 20:00 is 1200 s; 75 s later 1125 s remain, which is 18:45. Moving the clock is not enough:
    // the label follows with the frame after it.
    game.clock().advance(75);
    game.step(1);
    EXPECT_EQ(static_cast<eng::Label*>(FindNamed(spin, "timeLabel"))->getString(), "18:45");

    // After the halt the back key closes it and the hub redraws its counters.
    game.back();
    EXPECT_EQ(ChildOf<SpinPopup>(Menu()), nullptr);
    EXPECT_FALSE(data()->GetIsPopUp());
    game.step(1);
    EXPECT_FALSE(data()->IsMenuRefresh);
    EXPECT_EQ(Menu()->GetSpinTimeLabel()->getString(), "18:45");
}

TEST_F(Wheel, EachPrizeIsCreditedAndSavedAsItsTableSays) {
    LaunchToQuietMenu();
    struct Case {
        e_SpinGetItemKind kind;
        int gold, ticket, chip, bbobgi, random, randomDouble, success;
    } cases[] = {
        {eSpinGetItemKind_Gold100, 100, 0, 0, 0, 0, 0, 0},
        {eSpinGetItemKind_Ticket5, 0, 5, 0, 0, 0, 0, 0},
        {eSpinGetItemKind_Chip3, 0, 0, 3, 0, 0, 0, 0},
        {eSpinGetItemKind_Bbobgi3, 0, 0, 0, 3, 0, 0, 0},
        {eSpinGetItemKind_RandomMaching2, 0, 0, 0, 0, 2, 0, 0},
        {eSpinGetItemKind_RandomMachingDouble2, 0, 0, 0, 0, 0, 2, 0},
        {eSpinGetItemKind_SuccessBingo1, 0, 0, 0, 0, 0, 0, 1},
        {eSpinGetItemKind_AllItems, 0, 0, 1, 1, 1, 1, 1},
    };
    SpinPopup* spin = Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        // Read again for each case, since the credits pile up over the loop: chips rise by 3 for
        // Chip3 and by 1 more for AllItems.
        const int gold = data()->GetGold(), ticket = data()->GetTicket(), chip = data()->GetChipItem(),
                  bbobgi = data()->GetBbobgiItem(), random = data()->GetRandomMaching(),
                  randomDouble = data()->GetRandomMachingDoubleitem(), success = data()->GetSuccessBingoItem();
        // GetItemFunc takes no argument and credits the kind pending in the data, so the kind has
        // to be set first.
        data()->SetSpinGetItemKind(c.kind);
        spin->GetItemFunc();
        EXPECT_EQ(data()->GetGold(), gold + c.gold);
        EXPECT_EQ(data()->GetTicket(), ticket + c.ticket);
        EXPECT_EQ(data()->GetChipItem(), chip + c.chip);
        EXPECT_EQ(data()->GetBbobgiItem(), bbobgi + c.bbobgi);
        EXPECT_EQ(data()->GetRandomMaching(), random + c.random);
        EXPECT_EQ(data()->GetRandomMachingDoubleitem(), randomDouble + c.randomDouble);
        EXPECT_EQ(data()->GetSuccessBingoItem(), success + c.success);
    }
    // Every value a prize changed was saved.
    auto file = game.savedGame();
    EXPECT_EQ(file["eDataKind_Gold"], std::to_string(data()->GetGold()));
    EXPECT_EQ(file["eDataKind_Ticket"], std::to_string(data()->GetTicket()));
    EXPECT_EQ(file["eDataKind_Chip"], std::to_string(data()->GetChipItem()));
    EXPECT_EQ(file["eDataKind_Bbobgi"], std::to_string(data()->GetBbobgiItem()));
    EXPECT_EQ(file["eDataKind_RandomMaching"], std::to_string(data()->GetRandomMaching()));
    EXPECT_EQ(file["eDataKind_RandomMachingDouble"], std::to_string(data()->GetRandomMachingDoubleitem()));
    EXPECT_EQ(file["eDataKind_SuccessBingoItem"], std::to_string(data()->GetSuccessBingoItem()));
}

TEST_F(Wheel, OpenedWithOneSecondLeftTurnsReadyWithoutReopening) {
    LaunchToQuietMenu();
    eng::ManualClock& clock = game.clock();
    const std::time_t now = clock.now();
    // SpinTimeSave stamps the clock's present time, so the clock is set back 1199 s for the call
    // and then restored: one second of the 1200 s cool-down is left.
    clock.set(now - 1199);
    saved()->SpinTimeSave();
    clock.set(now);
    saved()->SetSpinState(eSpinState_Cooling);
    Revisit();
    game.step(1);
    SpinPopup* spin = Open();
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(spin->GetSpinState(), eSpinState_Cooling);
    EXPECT_EQ(static_cast<eng::Label*>(FindNamed(spin, "timeLabel"))->getString(), "00:01");
    EXPECT_TRUE(FindNamed(spin, "time")->isVisible());
    EXPECT_FALSE(Item(spin, SpinPopup::kStart)->isVisible());
    clock.advance(1);
    game.step(1);
    EXPECT_EQ(spin->GetSpinState(), eSpinState_Ready);
    EXPECT_FALSE(FindNamed(spin, "time")->isVisible());
    EXPECT_TRUE(Item(spin, SpinPopup::kStart)->isVisible());
}

TEST_F(Wheel, ASavedSpinOpensTurningAndFinishesWithoutPayingAgain) {
    // A cloud copy carried a spin in progress: its prize was credited where
    // the spin started, so finishing it here pays nothing more.
    LaunchToQuietMenu();
    saved()->SetSpinState(eSpinState_Spinning);
    data()->SetSpinGetItemKind(eSpinGetItemKind_Ticket5);
    SpinPopup* spin = Open();
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(spin->GetSpinState(), eSpinState_Spinning);
    // It opens at the resting angle of Ticket5. Unlike in a fresh spin, stop and close are both
    // enabled at once.
    EXPECT_FLOAT_EQ(spin->GetWheel()->getRotation(), 90.0f);
    EXPECT_TRUE(Item(spin, SpinPopup::kStop)->isEnabled());
    EXPECT_TRUE(Item(spin, SpinPopup::kClose)->isEnabled());
    const int before = Holdings();
    Tap(Item(spin, SpinPopup::kStop));
    ASSERT_TRUE(game.runUntil([&] { return spin->GetSpinState() == eSpinState_Cooling; }, 12.0));
    EXPECT_FLOAT_EQ(spin->GetWheel()->getRotation(), 90.0f);
    EXPECT_EQ(Holdings(), before);
    EXPECT_EQ(data()->GetSpinGetItemKind(), eSpinGetItemKind_None);
    EXPECT_EQ(game.audio().timesPlayed("sound/ogg/bingo_92.ogg"), 0);
}

// A Spinning state with no prize has no window to halt in, so the wheel could not come to rest.
// The popup has to open Ready and put the saved state right as well.
TEST_F(Wheel, ASpinWithoutAValidPrizeOpensReady) {
    LaunchToQuietMenu();
    saved()->SetSpinState(eSpinState_Spinning);
    data()->SetSpinGetItemKind(eSpinGetItemKind_None);
    SpinPopup* spin = Open();
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(spin->GetSpinState(), eSpinState_Ready);
    EXPECT_TRUE(Item(spin, SpinPopup::kStart)->isVisible());
    EXPECT_FALSE(Item(spin, SpinPopup::kStop)->isVisible());
    EXPECT_EQ(saved()->GetSpinState(), eSpinState_Ready);
}

// The first two rows put a bad state beside a good prize, which is dropped too; the others put a
// good Spinning state beside an unknown prize or none. All four must end as a ready wheel with no
// prize pending.
TEST(WheelFromTheLaunch, ADamagedSpinStateOpensAReadyWheel) {
    const struct {
        const char* state;
        const char* prize;
        const char* logged;
    } cases[] = {
        {"7", "3", "saved game: wheel state 7 damaged, read as ready with no prize pending"},
        {"-1", "5", "saved game: wheel state -1 damaged, read as ready with no prize pending"},
        {"2", "12", "saved game: wheel prize 12 unknown, read as none"},
        {"2", "0", "saved game: a spin with no prize to finish read as ready"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.state) + " " + c.prize);
        bingo_test::GameHarness game;
        game.writePlistFile("bingoData.plist", {{"eDataKind_SpinState", c.state}, {"eDataKind_SpinItemKind", c.prize}});
        ASSERT_TRUE(game.launch());
        game.advance(3.0);
        MainMenuScene* menu = game.layer<MainMenuScene>();
        ASSERT_NE(menu, nullptr);
        EXPECT_TRUE(game.logged(c.logged));
        EXPECT_EQ(hDatahandler::GetData()->GetSpinGetItemKind(), eSpinGetItemKind_None);
        EXPECT_EQ(menu->GetSpinTimeLabel()->getString(), "Free Gift");
        // The daily popup may stand over the hub after the launch; it is closed through its own OK
        // callback, and the popup flag is then cleared as Open does it.
        if (EverydayPopup* daily = ChildOf<EverydayPopup>(menu)) daily->MenuUICallBack(FindItem(daily, EverydayPopup::kOk));
        hDatahandler::GetData()->SetIsPopUp(false);
        menu->MenuUICallback(FindItem(menu, MainMenuScene::kSpin));
        SpinPopup* spin = ChildOf<SpinPopup>(menu);
        ASSERT_NE(spin, nullptr);
        EXPECT_EQ(spin->GetSpinState(), eSpinState_Ready);
        EXPECT_TRUE(FindItem(spin, SpinPopup::kStart)->isVisible());
    }
}

TEST_F(Wheel, AKillMidSpinCreditsThePrizeOnceAndBuysNoSpin) {
    LaunchToQuietMenu();
    SpinPopup* spin = Open();
    ASSERT_NE(spin, nullptr);
    const int before = Holdings();
    Tap(Item(spin, SpinPopup::kStart));
    game.advance(1.0);
    // The prize is the player's, on disk, from the start.
    const int after = Holdings();
    EXPECT_GT(after, before);
    EXPECT_EQ(game.savedGame()["eDataKind_Gold"], std::to_string(data()->GetGold()));
    EXPECT_EQ(game.savedGame()["eDataKind_Ticket"], std::to_string(data()->GetTicket()));

    game.restart();   // the process dies with the wheel turning
    // The cool-down runs on the wall clock from the start of the lost spin: 1200 - 300 = 900 s,
    // checked below as 15:00.
    game.clock().advance(300);
    LaunchToQuietMenu();
    EXPECT_EQ(Holdings(), after);   // the prize once
    // Halted at its start: five minutes of the cool-down are gone.
    EXPECT_EQ(saved()->GetSpinState(), eSpinState_Cooling);
    EXPECT_EQ(Menu()->GetSpinTimeLabel()->getString(), "15:00");
    spin = Open();
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(spin->GetSpinState(), eSpinState_Cooling);
    EXPECT_FALSE(Item(spin, SpinPopup::kStart)->isVisible());
    Tap(Item(spin, SpinPopup::kClose));
    game.clock().advance(900);
    game.step(1);
    EXPECT_EQ(saved()->GetSpinState(), eSpinState_Ready);
    EXPECT_EQ(Holdings(), after);
}

TEST_F(Wheel, AKillBeforeTheSettingsWriteKeepsThePrizeAndTheCoolDown) {
    LaunchToQuietMenu();
    const std::string readySettings = SettingsFile();
    SpinPopup* spin = Open();
    ASSERT_NE(spin, nullptr);
    Tap(Item(spin, SpinPopup::kStart));
    game.advance(1.0);
    const int after = Holdings();

    // Only the saved game reached the disk: its copy of the stop counts.
    RestartWithSettings(readySettings);
    // Confirms the setup: with no stop time in the settings, the 15:00 below has to come from the
    // copy in the saved game.
    ASSERT_EQ(game.settings().getString(hDataManager::kSpinTimeKey), "");
    game.clock().advance(300);
    LaunchToQuietMenu();
    EXPECT_EQ(Holdings(), after);
    EXPECT_EQ(saved()->GetSpinState(), eSpinState_Cooling);
    EXPECT_EQ(Menu()->GetSpinTimeLabel()->getString(), "15:00");
    EXPECT_NE(game.settings().getString(hDataManager::kSpinTimeKey), "");   // the store holds it again
    spin = Open();
    ASSERT_NE(spin, nullptr);
    EXPECT_FALSE(Item(spin, SpinPopup::kStart)->isVisible());
}

TEST_F(Wheel, AtTheHaltTheWheelShowsTheWholeCoolDownWhicheverUpdateComesFirst) {
    LaunchToQuietMenu();
    SpinPopup* spin = Open();
    Tap(Item(spin, SpinPopup::kStart));
    game.advance(0.6);
    Tap(Item(spin, SpinPopup::kStop));
    ASSERT_TRUE(game.runUntil([&] { return spin->GetSpinState() == eSpinState_Cooling; }, 12.0));
    // Runs the popup's update alone, while the count-down last published by the hub is still that
    // of a ready wheel. Taken at its word, it would mean no time left and turn the wheel Ready at
    // once; the popup must show the full 20:00 until the hub catches up.
    spin->update(1.0f / 60);   // before the hub's update of the next frame
    EXPECT_EQ(spin->GetSpinState(), eSpinState_Cooling);
    EXPECT_EQ(static_cast<eng::Label*>(FindNamed(spin, "timeLabel"))->getString(), "20:00");
    EXPECT_FALSE(Item(spin, SpinPopup::kStart)->isVisible());
}
