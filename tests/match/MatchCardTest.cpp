// The match card: daubing by touch, the miss block, the BINGO button, the
// opponent's marks, the names and flags; the power gauge and its items.
#include "match/MatchFixture.h"

#include "engine/Label.h"
#include "engine/Sprite.h"
#include "match/MultiItemBuyPopup.h"
#include "match/MultiPausePopup.h"

using match_test::MatchTest;

// The flips overlap: the second touch lands while the first cell is touched but not yet daubed.
// Once both flips are over, isMaching has replaced isTouched, and two plain cells have paid 15
// gold apiece, 30 together.
TEST_F(MatchTest, TwoQuickTouchesBothDaubEachPaysAndSendsItsCell) {
    MultiInGame* match = StartMatch(false);
    GuestCount(11);
    int first = -1, second = -1;
    for (int tries = 0; tries < 80 && second < 0; ++tries) {
        // Both indices start over on each try, so the pair comes from one scan of the card after
        // the newest ball.
        first = second = -1;
        for (int i = 0; i < 25; ++i) {
            const tagPlateNumber& cell = match->GetPlate(i);
            // Cells with an item are left out because they can pay more than the plain 15, as a
            // gold cell does with its extra 300, and the total of 30 would no longer hold.
            if (cell.isMaching || cell.itemKind != 0) continue;
            bool drawn = false;
            for (const tagSystemNumber& ball : match->GetSystemNumbers())
                drawn = drawn || (ball.state != 0 && ball.number == cell.number);
            if (!drawn) continue;
            (first < 0 ? first : second) = i;
            if (second >= 0) break;
        }
        // Fewer than two matches means one more ball. The limit of 80 tries exceeds the 75 balls
        // of a row, after which every number on the card has been drawn.
        if (second < 0) Appear();
    }
    ASSERT_GE(second, 0);
    // Earlier messages are dropped so that the exact comparison below sees just the two cells, in
    // the order they were touched.
    game.java().clear();
    ASSERT_TRUE(TapCell(first));
    EXPECT_TRUE(match->GetPlate(first).isTouched);
    ASSERT_TRUE(TapCell(second));   // a frame later, well within the 0.1 s flip
    game.advance(0.3);
    for (int cell : {first, second}) {
        EXPECT_TRUE(match->GetPlate(cell).isMaching);
        EXPECT_FALSE(match->GetPlate(cell).isTouched);
    }
    EXPECT_EQ(match->GetInGameGold(), 30);
    EXPECT_EQ(Sent(), (std::vector<std::pair<int, int>>{{JNI_MULTI_MATCHING_IDX, first}, {JNI_MULTI_MATCHING_IDX, second}}));
    EXPECT_EQ(match->GetGaugeCount(), 2);
    // A touch on a daubed cell does nothing.
    ASSERT_TRUE(TapCell(first) || true);
    EXPECT_EQ(match->GetInGameGold(), 30);
}

// A number can still be daubed long after its ball has left the newest places. The cell is found
// by comparing it with GetAppearNumber(0), the newest ball, and is touched only after 40 more have
// been shown.
TEST_F(MatchTest, ANumberDrawnLongAgoIsStillAccepted) {
    MultiInGame* match = StartMatch(false);
    GuestCount(21);
    int cell = -1;
    for (int balls = 0; balls < 75 && cell < 0; ++balls) {
        Appear();
        for (int i = 0; i < 25; ++i)
            if (i != 12 && match->GetPlate(i).number == match->GetAppearNumber(0).number) cell = i;
    }
    ASSERT_GE(cell, 0);
    // With at most 30 balls out, the 40 to come end at 70, short of 75, where the index returns to
    // 0 and the sequence repeats. The touch is thus tested within a single round.
    ASSERT_LE(match->GetSystemIndex(), 30);
    Appear(40);
    ASSERT_TRUE(TapCell(cell));
    game.advance(0.3);
    EXPECT_TRUE(match->GetPlate(cell).isMaching);
}

// A touch on an undrawn number raises touchBlockMenu and plays its sound once. While the menu is
// up, neither a valid touch nor BINGO has an effect; a second later the same valid touch is taken.
TEST_F(MatchTest, AWrongTouchBlocksTheCardForASecondAndAnEarlyBingoThenDoesNothing) {
    MultiInGame* match = StartMatch(false);
    GuestCount(30);
    Appear(3);
    const int wrong = UndrawnFreeCell(match);
    ASSERT_GE(wrong, 0);
    game.audio().clear();
    ASSERT_TRUE(TapCell(wrong));
    EXPECT_FALSE(match->GetPlate(wrong).isTouched);
    ASSERT_NE(game.find("MultiInGame/touchBlockMenu/touchBlockItem/MissSprite"), nullptr);
    EXPECT_EQ(game.audio().timesPlayed("sound/ogg/bingo_07.ogg"), 1);
    // The block swallows the next touch; BINGO before any line adds no second block.
    const int drawn = DrawnFreeCell(match);
    ASSERT_TRUE(TapCell(drawn));
    EXPECT_FALSE(match->GetPlate(drawn).isTouched);
    ASSERT_TRUE(TapBingo());
    // The count is still 1, which shows that pressing BINGO was not treated as a second miss while
    // the block was up.
    EXPECT_EQ(game.audio().timesPlayed("sound/ogg/bingo_07.ogg"), 1);
    // State 0 means that no line is ready to claim. It becomes 1 when a line is full and 2 once
    // that line has been claimed.
    EXPECT_EQ(match->GetBingoState(), 0);
    game.advance(1.0);
    EXPECT_EQ(game.find("MultiInGame/touchBlockMenu"), nullptr);
    ASSERT_TRUE(TapCell(drawn));
    EXPECT_TRUE(match->GetPlate(drawn).isTouched);
    // Later, BINGO without a line blocks the card again.
    game.advance(0.3);
    // One daub and the centre cannot fill a line, so this press is a miss, and with no block up it
    // raises one.
    ASSERT_TRUE(TapBingo());
    EXPECT_NE(game.find("MultiInGame/touchBlockMenu"), nullptr);
}

// The four corners make a line with the centre, which is daubed from the start, so the state goes
// to 1. Cells 2, 7, 17 and 22 then complete a second line through the centre. Neither the state
// nor the match moves, because the claim and its message to the peer wait for the press.
TEST_F(MatchTest, FurtherLinesChangeNothingUntilBingoIsPressed) {
    MultiInGame* match = StartMatch(false);
    GuestCount(40);
    for (int cell : {0, 4, 20, 24}) {   // the corners, with the centre counted
        DrawNumberOf(match, cell);
        if (!match->GetPlate(cell).isMaching) {
            ASSERT_TRUE(TapCell(cell));
        }
        game.advance(0.3);
    }
    EXPECT_EQ(match->GetBingoState(), 1);
    CompleteMiddleColumn(match);
    EXPECT_EQ(match->GetBingoState(), 1);
    EXPECT_FALSE(match->IsFinished());
    EXPECT_EQ(CountSent(JNI_MULTI_SUCCESS_BINGO), 0);
}

// A mark needs two entries: an event in the message queue and a cell in a queue of its own. The
// test pushes an event alone to show that it is dropped and does not upset the marks around it.
TEST_F(MatchTest, OpponentsMarksGoOnTheMiniCardInOrder) {
    MultiInGame* match = StartMatch(false);
    net->MatchingIdxReceive(3);
    // A mark event without a cell of its own would take the next mark's cell.
    net->PushMessage(eMessageKind_MatchingIdx);
    EXPECT_TRUE(game.logged("mylog_MatchingIdx_without_cell"));
    game.step(3);
    EXPECT_TRUE(match->IsEnemyMarked(3));
    // One cell, although two mark events were pushed: the one without a cell left no entry.
    EXPECT_EQ(match->GetEnemyCells(), std::vector<int>{3});
    net->MatchingIdxReceive(3);   // a second mark on the same cell
    game.step();
    // The list keeps repeats in the order of arrival, while IsEnemyMarked tells just whether a
    // cell is marked.
    EXPECT_EQ(match->GetEnemyCells(), (std::vector<int>{3, 3}));
    // A line of marks is the peer's business: without its 205 nothing ends.
    for (int cell : {10, 11, 13, 14}) net->MatchingIdxReceive(cell);
    // With the centre, 12, marked from the start, these four cells fill the row 10 to 14.
    game.step(6);
    EXPECT_FALSE(match->IsFinished());
}

// Ten bytes are cut to nine and get three dots, while a name of exactly nine bytes is shown
// unchanged. The nation code becomes part of the texture path, so kr gives kr.png, and a code that
// is not two letters gives none.png.
TEST_F(MatchTest, NamesAreCutAfterNineBytesAndFlagsComeFromTwoLetterCodes) {
    data->SetPlayerName("ABCDEFGHIJ");
    stPlayerInfo me{"kr", "ABCDEFGHIJ"};
    data->SetPlayerInfo(me);
    net->SetEnemyName("ABCDEFGHI");
    net->SetEnemyNation("../../../../etc/passwd");
    StartMatch(false);
    auto* myName = dynamic_cast<eng::Label*>(game.find("MultiInGame/bg/topBar/playerFlag/playerName"));
    auto* theirName = dynamic_cast<eng::Label*>(game.find("MultiInGame/bg/topBar/enemyFlag/enemyName"));
    ASSERT_NE(myName, nullptr);
    ASSERT_NE(theirName, nullptr);
    EXPECT_EQ(myName->getString(), "ABCDEFGHI...");
    EXPECT_EQ(theirName->getString(), "ABCDEFGHI");
    auto* myFlag = dynamic_cast<eng::Sprite*>(game.find("MultiInGame/bg/topBar/playerFlag"));
    auto* theirFlag = dynamic_cast<eng::Sprite*>(game.find("MultiInGame/bg/topBar/enemyFlag"));
    ASSERT_NE(myFlag, nullptr);
    ASSERT_NE(theirFlag, nullptr);
    EXPECT_EQ(myFlag->getTextureFile(), "nationflag/middle/kr.png");
    EXPECT_EQ(theirFlag->getTextureFile(), "nationflag/middle/none.png");
    EXPECT_FALSE(game.logged("passwd"));
    // The refused code is bad input: logged, without its text.
    EXPECT_EQ(game.logCount("is not two letters"), 1);
}

// Opening the popup copies the match gold to the shared data, here 15 from one plain daub. Play
// does not stop behind it: a ball signalled by the host still moves the index on by one.
TEST_F(MatchTest, PauseStoresTheMatchEarningsAndTheMatchGoesOn) {
    MultiInGame* match = StartMatch(false);
    GuestCount(12);
    DaubOne(match);
    ASSERT_TRUE(game.tap("MultiInGame/bg/topBar/pauseMenu/item"));
    EXPECT_EQ(data->GetInGameGold(), 15);
    ASSERT_NE(match->getChildByName("MultiPausePopup"), nullptr);
    // Order 10 puts the pause popup above the item popup, which opens at 5 under the same parent.
    EXPECT_EQ(match->getChildByName("MultiPausePopup")->getLocalZOrder(), 10);
    const int index = match->GetSystemIndex();
    Appear();
    EXPECT_EQ(match->GetSystemIndex(), index + 1);
    // The back key closes the popup, then opens a new one.
    game.back();
    EXPECT_EQ(match->getChildByName("MultiPausePopup"), nullptr);
    EXPECT_TRUE(data->GetPriority()[ePriorityScene_MultiInGame]);   // the match saw the same press and only took its flag back
    game.back();
    EXPECT_NE(match->getChildByName("MultiPausePopup"), nullptr);
}

// --- the power gauge and the items ------------------------------------------------------------

TEST_F(MatchTest, ThreeTouchesFillTheGaugeAndTheRollOffersAnOwnedKind) {
    // With a single kind owned the result of the roll is certain, so the test can name the item
    // that will be offered.
    OwnOnly(eGameItemKind_RandomMaching, 2);
    MultiInGame* match = StartMatch(false);
    GuestCount(14);
    DaubOne(match);
    EXPECT_TRUE(game.find("MultiInGame/bg/powerFrame/ItemGage1")->isVisible());
    DaubOne(match);
    // The third touch is made by hand because DaubOne would run on for 0.3 s, and the full gauge
    // has to be seen before the roll swaps it for the offer.
    const int cell = DrawnFreeCell(match);
    ASSERT_TRUE(TapCell(cell));
    EXPECT_TRUE(game.find("MultiInGame/bg/powerFrame/ItemGage3")->isVisible());
    game.audio().clear();
    // Half a second covers the flip and the roll. After it powerFrame is hidden and maxCount
    // stands in its place, with the picture of the offered kind.
    game.advance(0.5);
    EXPECT_TRUE((game.audio().timesPlayed("sound/ogg/bingo_04.ogg") > 0));
    EXPECT_EQ(match->GetReadyItem(), eGameItemKind_RandomMaching);
    EXPECT_FALSE(game.find("MultiInGame/bg/powerFrame")->isVisible());
    EXPECT_TRUE(game.find("MultiInGame/bg/maxCount")->isVisible());
    EXPECT_TRUE(game.find("MultiInGame/bg/maxCount/item/randomMatching")->isVisible());

    // Use: one free cell daubed, drawn or not; one item fewer, saved under its kind.
    const int goldBefore = match->GetInGameGold();
    // Counting the daubed cells before and after shows the change without knowing which cell the
    // item will pick.
    int daubed = 0;
    for (int i = 0; i < 25; ++i) daubed += match->GetPlate(i).isMaching ? 1 : 0;
    game.java().clear();
    ASSERT_TRUE(TapPower());
    game.advance(0.3);
    int after = 0;
    for (int i = 0; i < 25; ++i) after += match->GetPlate(i).isMaching ? 1 : 0;
    EXPECT_EQ(after, daubed + 1);
    // A plain daub pays 15; the lower bound leaves room for whatever more the picked cell brings.
    EXPECT_GE(match->GetInGameGold(), goldBefore + 15);
    EXPECT_EQ(CountSent(JNI_MULTI_MATCHING_IDX), 1);
    EXPECT_EQ(data->GetRandomMaching(), 1);
    EXPECT_EQ(game.savedGame()["eDataKind_RandomMaching"], "1");
    // An entry for the chip item would mean that the new count had been saved under another kind's
    // key.
    EXPECT_EQ(game.savedGame().count("eDataKind_Chip"), 0u);
    EXPECT_FALSE(match->IsGaugeOn());
    EXPECT_TRUE(game.find("MultiInGame/bg/powerFrame/coolTimeText")->isVisible());
    EXPECT_FALSE(game.find("MultiInGame/bg/maxCount")->isVisible());

    // Touches during the 10 s cool-down do not count.
    DaubOne(match);
    // The touched cell is still daubed; just the gauge stands still. Counting later starts from 0,
    // without making up for this touch.
    EXPECT_EQ(match->GetGaugeCount(), 0);
    // The daub above has already used part of the cool-down, so ten more seconds are certain to
    // end it.
    game.advance(10.0);
    EXPECT_TRUE(match->IsGaugeOn());
    EXPECT_FALSE(game.find("MultiInGame/bg/powerFrame/coolTimeText")->isVisible());
    EXPECT_TRUE(game.find("MultiInGame/bg/powerFrame/itemThunder")->isVisible());
    DaubOne(match);
    EXPECT_EQ(match->GetGaugeCount(), 1);
}

// With nothing owned the roll may offer any of the five kinds, so the test checks the range and
// then follows the kind that came up. The 5000 gold pays for the purchases.
TEST_F(MatchTest, NoItemOwnedOpensTheItemPopupOnceAndAfterBuyingThePressUsesIt) {
    OwnOnly(eGameItemKind_None, 0);
    data->SetGold(5000);
    MultiInGame* match = StartMatch(false);
    GuestCount(15);
    for (int i = 0; i < 3; ++i) DaubOne(match);
    game.advance(0.5);
    const int kind = match->GetReadyItem();
    ASSERT_GE(kind, 1);
    ASSERT_LE(kind, 5);
    ASSERT_TRUE(TapPower());
    MultiItemBuyPopup* popup = dynamic_cast<MultiItemBuyPopup*>(match->getChildByName("multiItemBuyPopup"));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getLocalZOrder(), 5);
    EXPECT_TRUE(game.find("MultiInGame/bg/maxCount")->isVisible());   // the offer stays
    // This press comes with the popup already open. The children are then counted by type, since a
    // lookup by name returns one node even where two exist.
    ASSERT_TRUE(TapPower());
    int popups = 0;
    for (eng::Node* child : match->getChildren()) popups += dynamic_cast<MultiItemBuyPopup*>(child) ? 1 : 0;
    EXPECT_EQ(popups, 1);

    // Buy until the offered kind is owned, then the press uses it.
    for (int i = 0; i < 4; ++i) {
        bool owned = false;
        // The counter of the offered kind decides when to stop buying. The range check above
        // leaves 5 for the default branch.
        switch (kind) {
        case 1: owned = data->GetChipItem() > 0; break;
        case 2: owned = data->GetBbobgiItem() > 0; break;
        case 3: owned = data->GetRandomMaching() > 0; break;
        case 4: owned = data->GetRandomMachingDoubleitem() > 0; break;
        default: owned = data->GetSuccessBingoItem() > 0; break;
        }
        if (owned) break;
        // At most four purchases, with the counter read before each. If none had brought the
        // offered kind, the last press would open the popup again and the offer would stay
        // visible.
        popup->ItemBuyFunc(4);
    }
    ASSERT_TRUE(game.tap("MultiInGame/multiItemBuyPopup/buyZoneMenu/buyZone/buyZone/closeMenu/item"));
    EXPECT_EQ(match->getChildByName("multiItemBuyPopup"), nullptr);
    ASSERT_TRUE(TapPower());
    EXPECT_FALSE(game.find("MultiInGame/bg/maxCount")->isVisible());
    EXPECT_TRUE(game.find("MultiInGame/bg/powerFrame/coolTimeText")->isVisible());
}

// Gold cells may also be on the card from the start, so the placed one is found by comparing the
// kinds before and after the press. Placing it takes the item from the player at once; the gold
// comes with the daub, 15 and 300 making 315.
TEST_F(MatchTest, GoldCellPaysThreeHundredOnTopOfTheDaub) {
    OwnOnly(eGameItemKind_Chip, 1);
    MultiInGame* match = StartMatch(false);
    GuestCount(16);
    for (int i = 0; i < 3; ++i) DaubOne(match);
    game.advance(0.5);
    ASSERT_EQ(match->GetReadyItem(), eGameItemKind_Chip);
    int before[25];
    for (int i = 0; i < 25; ++i) before[i] = match->GetPlate(i).itemKind;
    ASSERT_TRUE(TapPower());
    int placed = -1;
    for (int i = 0; i < 25; ++i)
        if (before[i] == 0 && match->GetPlate(i).itemKind == eGameItemKind_Chip) placed = i;
    ASSERT_GE(placed, 0);
    EXPECT_NE(game.find("MultiInGame/item" + std::to_string(placed)), nullptr);
    EXPECT_EQ(data->GetChipItem(), 0);
    DrawNumberOf(match, placed);
    // The gold is read after the number is drawn and just before the touch, so the difference
    // belongs to this one daub.
    const int gold = match->GetInGameGold();
    ASSERT_TRUE(TapCell(placed));
    game.advance(0.3);
    EXPECT_EQ(match->GetInGameGold(), gold + 315);
    // The item's node stays in the scene, hidden, while a separate appearItem node is shown and
    // removed within the next second.
    EXPECT_FALSE(game.find("MultiInGame/item" + std::to_string(placed))->isVisible());
    EXPECT_NE(game.find("MultiInGame/appearItem" + std::to_string(placed)), nullptr);
    game.advance(1.0);
    EXPECT_EQ(game.find("MultiInGame/appearItem" + std::to_string(placed)), nullptr);
}

// This item wins with no full line and no press of BINGO, but only through its daub: neither
// placing it nor drawing its number ends the match.
TEST_F(MatchTest, InstantBingoWaitsForItsNumberThenWins) {
    OwnOnly(eGameItemKind_SuccessBingoItem, 1);
    MultiInGame* match = StartMatch(false, eBettingKind_100);
    GuestCount(18);
    for (int i = 0; i < 3; ++i) DaubOne(match);
    game.advance(0.5);
    ASSERT_TRUE(TapPower());
    int instant = -1;
    // A new card carries kinds 1 and 2 alone, so a cell of this kind must be the one just placed
    // and no earlier snapshot is needed.
    for (int i = 0; i < 25; ++i)
        if (match->GetPlate(i).itemKind == eGameItemKind_SuccessBingoItem) instant = i;
    ASSERT_GE(instant, 0);
    EXPECT_FALSE(match->IsFinished());
    DrawNumberOf(match, instant);
    EXPECT_FALSE(match->IsFinished());
    ASSERT_TRUE(TapCell(instant));
    game.advance(0.3);
    EXPECT_TRUE(match->IsFinished());
    EXPECT_TRUE(data->GetIsMultiWin());
    EXPECT_EQ(CountSent(JNI_MULTI_SUCCESS_BINGO), 1);
    // A timer left running would go on bringing balls during the end count.
    EXPECT_FALSE(match->isScheduled(MultiInGame::kRelayTimer));
    EXPECT_FALSE(match->isScheduled(MultiInGame::kBallTimer));
}

// The item daubs two cells where it can. With one left it daubs that one, and still costs a whole
// item and starts the cool-down: the count goes from 1 to 0 and the gauge is off.
TEST_F(MatchTest, DoubleDaubWithOneFreeCellLeftStillUsesTheItem) {
    OwnOnly(eGameItemKind_RandomMachingDouble, 1);
    MultiInGame* match = StartMatch(false);
    GuestCount(19);
    Appear(75);   // every number drawn
    for (int i = 0; i < 3; ++i) DaubOne(match);
    game.advance(0.5);
    ASSERT_EQ(match->GetReadyItem(), eGameItemKind_RandomMachingDouble);
    // Daub every free cell but one.
    std::vector<int> free;
    // Cells with an item stay out of the list and remain undaubed, so its last entry is the one
    // plain cell left when the power button is pressed.
    for (int i = 0; i < 25; ++i)
        if (!match->GetPlate(i).isMaching && match->GetPlate(i).itemKind == 0) free.push_back(i);
    ASSERT_GE(free.size(), 2u);
    // The condition leaves out the last entry: of 18 cells, 0 to 16 are touched. Lines may fill on
    // the way, but they end nothing without a press of BINGO.
    for (std::size_t k = 0; k + 1 < free.size(); ++k) {
        ASSERT_TRUE(TapCell(free[k]));
        game.advance(0.25);
    }
    ASSERT_TRUE(TapPower());
    game.advance(0.3);
    EXPECT_TRUE(match->GetPlate(free.back()).isMaching);
    EXPECT_EQ(data->GetRandomMachingDoubleitem(), 0);
    EXPECT_EQ(game.savedGame()["eDataKind_RandomMachingDouble"], "0");
    EXPECT_FALSE(match->IsGaugeOn());
}
