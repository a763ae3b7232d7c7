// The match's flow and its peer protocol: the count on both sides, the draw,
// the AI opponent, the end and the payout.
#include "match/MatchFixture.h"

#include <algorithm>

#include "engine/DigitLabel.h"
#include "engine/Label.h"
#include "match/MultiResultScene.h"
#include "menu/MainMenuScene.h"
#include "shop/BbobgiScene.h"

using match_test::MatchTest;

namespace {
// The length of one row of multiSystemBall: five columns of 15 numbers make 75.
constexpr int kRowBalls = 75;
}

// A new match changes the stored data at once: the stake of 300 turns 1000 gold into 700, and 2
// experience points turn 7 into 9, both saved as text. The card is random, so it is checked by its
// rules and not by fixed values.
TEST_F(MatchTest, CreationTakesTheStakeAndAddsExperience) {
    data->SetGold(1000);
    data->SetExp(7);
    data->SetInGameBbobgiCard(2);
    MultiInGame* match = StartMatch(true, eBettingKind_300);
    ASSERT_NE(match, nullptr);
    EXPECT_EQ(data->GetGold(), 700);
    EXPECT_EQ(game.savedGame()["eDataKind_Gold"], "700");
    EXPECT_EQ(data->GetExp(), 9);
    EXPECT_EQ(game.savedGame()["eDataKind_Exp"], "9");
    EXPECT_TRUE(data->GetIsMultiPlay());
    EXPECT_FALSE(data->GetIsRoomExit());
    EXPECT_EQ(match->GetInGameBbobgiCard(), 2);
    EXPECT_TRUE(match->IsHost());
    const auto sent = Sent();
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(sent[0].first, JNI_HIDE_BANNER);
    EXPECT_EQ(sent[1].first, JNI_HIDE_POPUP_AD);
    EXPECT_EQ(game.javaCalls("doStringMessage").back().stringArg(1), "MultiGame");
    EXPECT_TRUE(data->GetPriority()[ePriorityScene_MultiInGame]);
    EXPECT_FALSE(data->GetPriority()[ePriorityScene_MainMenuScene]);

    // The card: numbers by column, all different, the centre daubed, two to four items.
    int items = 0;
    std::vector<int> seen;
    for (int i = 0; i < 25; ++i) {
        const tagPlateNumber& cell = match->GetPlate(i);
        // Cell i lies in column i % 5, and each column has its own 15 numbers: cell 7 is in column
        // 2 and holds 31 to 45, cell 24 in column 4 holds 61 to 75.
        EXPECT_GE(cell.number, 15 * (i % 5) + 1);
        EXPECT_LE(cell.number, 15 * (i % 5) + 15);
        // The search comes before the push, so a number found in the list belongs to an earlier
        // cell. The other way round every cell would find itself.
        EXPECT_EQ(std::count(seen.begin(), seen.end(), cell.number), 0);
        seen.push_back(cell.number);
        EXPECT_EQ(cell.isMaching, i == 12);
        if (cell.itemKind != 0) {
            ++items;
            EXPECT_NE(i, 12);
            // Since a new card holds no other kinds, a test can take a cell with the instant bingo
            // for one placed by the power button.
            EXPECT_TRUE(cell.itemKind == 1 || cell.itemKind == 2);
            EXPECT_NE(game.find("MultiInGame/item" + std::to_string(i)), nullptr);
        }
    }
    EXPECT_GE(items, 2);
    EXPECT_LE(items, 4);
    EXPECT_TRUE(match->IsEnemyMarked(12));
    // The shown count begins at 3. Later 0 stands for PLAY and -1 for a panel that has gone.
    EXPECT_EQ(match->GetShownCount(), 3);
}

// With no stake the gold stays at 500 on creation and the loss returns nothing, yet the gold from
// daubs is still added: one plain daub gives at least 515.
TEST_F(MatchTest, AStakeOfZeroTakesAndReturnsNothingButTheMatchGoldIsPaid) {
    data->SetGold(500);
    MultiInGame* match = StartMatch(true, eBettingKind_None);
    EXPECT_EQ(data->GetGold(), 500);
    // Three seconds of counting and one of PLAY, after which the first ball is out.
    game.advance(4.0);
    DaubOne(match);
    net->PushMessage(eMessageKind_SuccessBingo);
    game.step();
    game.advance(4.0);
    ASSERT_TRUE(game.runningIs<MultiResultScene>());
    // The match has left the screen, but the fixture's pointer keeps it alive, so its gold can
    // still be read.
    EXPECT_EQ(data->GetGold(), 500 + match->GetInGameGold());
    EXPECT_GE(data->GetInGameGold(), 15);
}

// The host's clock drives the count: as each second ends it sends the number that was showing and
// moves the panel on. The 3 goes out after 1 s, the 2 and the row after 2 s, the 1 after 3 s, and
// the first ball follows after 4 s.
TEST_F(MatchTest, HostRunsTheCountDrawsARowAndPacesEveryBall) {
    MultiInGame* match = StartMatch(true);
    game.java().clear();
    game.advance(1.0);
    EXPECT_EQ(Sent(), (std::vector<std::pair<int, int>>{{JNI_MULTI_START_COUNT, 3}}));
    EXPECT_EQ(match->GetShownCount(), 2);
    game.advance(1.0);
    ASSERT_EQ(Sent().size(), 3u);
    EXPECT_EQ(Sent()[1], std::make_pair(JNI_MULTI_START_COUNT, 2));
    EXPECT_EQ(Sent()[2].first, JNI_MULTI_SYSTEM_NUMBER);
    const int row = Sent()[2].second;
    EXPECT_GE(row, 1);
    EXPECT_LE(row, 60);
    ASSERT_EQ(match->GetSystemNumbers().size(), 75u);
    for (int i = 0; i < kRowBalls; ++i) EXPECT_EQ(match->GetSystemNumbers()[i].number, dm->multiSystemBall[row][i]);
    game.advance(1.0);
    EXPECT_EQ(Sent().back(), std::make_pair(JNI_MULTI_START_COUNT, 1));
    EXPECT_EQ(match->GetShownCount(), 0);   // PLAY
    EXPECT_EQ(match->GetSystemIndex(), 0);

    // 1.0 s after PLAY: the panel goes, 203 and the first ball at once.
    game.advance(1.0);
    EXPECT_EQ(match->GetShownCount(), -1);
    EXPECT_EQ(CountSent(JNI_MULTI_NUMBER_APPEAR), 1);
    EXPECT_EQ(match->GetSystemIndex(), 1);
    // GetAppearNumber(0) is the newest ball and 1 the one before it, so a ball moves up an index
    // when the next one comes.
    EXPECT_EQ(match->GetAppearNumber(0).number, dm->multiSystemBall[row][0]);
    EXPECT_EQ(match->GetSystemNumbers()[0].state, 1);

    // Then every 3.0 s a 203, and the ball 0.1 s after it.
    game.advance(3.0);
    // From the second ball on the message runs ahead: the new 203 is out while the index is still
    // 1. The first ball had no such gap.
    EXPECT_EQ(CountSent(JNI_MULTI_NUMBER_APPEAR), 2);
    EXPECT_EQ(match->GetSystemIndex(), 1);
    game.advance(0.1);
    EXPECT_EQ(match->GetSystemIndex(), 2);
    EXPECT_EQ(match->GetAppearNumber(1).number, dm->multiSystemBall[row][0]);
    // The ball's voice and hint come 1.4 s after it.
    game.audio().clear();
    game.advance(1.4);
    // Voice files are numbered ten above the ball: ball 1 is bingo_11 and ball 75 is bingo_85.
    // Index 1 of the row is the second ball, the one just shown.
    const std::string voice = "sound/ogg/bingo_" + std::to_string(dm->multiSystemBall[row][1] + 10) + ".ogg";
    EXPECT_TRUE((game.audio().timesPlayed(voice) > 0));
}

// The guest's panel moves with the host's messages, and message n shows n - 1: 3 gives 2, and 1
// gives 0, which is PLAY. Removing the panel a second after PLAY is timed on the guest's own side.
TEST_F(MatchTest, GuestFollowsTheHostsCountAndBalls) {
    MultiInGame* match = StartMatch(false);
    game.advance(2.0);
    EXPECT_EQ(match->GetShownCount(), 3);   // it waits
    EXPECT_EQ(CountSent(JNI_MULTI_START_COUNT), 0);

    net->StartCountReceive(3);
    game.step();
    EXPECT_EQ(match->GetShownCount(), 2);
    // Two count messages in one frame: both show the latest, a number is skipped.
    net->StartCountReceive(2);
    net->StartCountReceive(1);
    // The number is held in a single value that the second call overwrites, so the first event
    // already reads 1 and the panel goes from 2 straight to 0.
    game.step();
    EXPECT_EQ(match->GetShownCount(), 0);
    net->SystemNumberReceive(17);
    // The row is still accepted after the last count message, while PLAY is showing.
    game.step(2);
    ASSERT_EQ(match->GetSystemNumbers().size(), 75u);
    EXPECT_EQ(match->GetSystemNumbers()[0].number, dm->multiSystemBall[17][0]);
    game.advance(1.0);
    EXPECT_EQ(match->GetShownCount(), -1);
    EXPECT_EQ(match->GetSystemIndex(), 0);   // the guest waits for the host's balls
    // The sum is 0 when none of the three was sent: counting, choosing the row and pacing the
    // balls belong to the host.
    EXPECT_EQ(CountSent(JNI_MULTI_START_COUNT) + CountSent(JNI_MULTI_SYSTEM_NUMBER) + CountSent(JNI_MULTI_NUMBER_APPEAR), 0);

    Appear();
    EXPECT_EQ(match->GetAppearNumber(0).number, dm->multiSystemBall[17][0]);
    // A count message after the count changes nothing.
    net->StartCountReceive(2);
    game.step();
    EXPECT_EQ(match->GetShownCount(), -1);
}

// The index names the next ball to show. After the 75th it is back at 0, and the 76th ball is the
// first of the row again.
TEST_F(MatchTest, AfterThe75thBallTheSequenceComesRoundAgain) {
    MultiInGame* match = StartMatch(false);
    GuestCount(5);
    Appear(75);
    EXPECT_EQ(match->GetSystemIndex(), 0);
    EXPECT_EQ(match->GetAppearNumber(0).number, dm->multiSystemBall[5][74]);
    // State 0 is a ball not yet shown, 1 one of the five newest, 2 an older one. After 75 balls
    // the newest five are entries 70 to 74, so 69 has turned to 2 while 70 is still at 1.
    EXPECT_EQ(match->GetSystemNumbers()[69].state, 2);
    EXPECT_EQ(match->GetSystemNumbers()[70].state, 1);
    Appear();
    EXPECT_EQ(match->GetAppearNumber(0).number, dm->multiSystemBall[5][0]);
    EXPECT_EQ(match->GetSystemIndex(), 1);
    // Every number counts as drawn now: any cell may be daubed.
    for (int i = 0; i < 25; ++i) {
        if (i == 12) continue;
        // Both nonzero states count as drawn, so a number is not lost when its ball leaves the
        // newest five.
        bool drawn = false;
        for (const tagSystemNumber& ball : match->GetSystemNumbers())
            drawn = drawn || (ball.state != 0 && ball.number == match->GetPlate(i).number);
        EXPECT_TRUE(drawn) << i;
    }
}

// Creating the match takes the leading GameEnd off the queue and nothing more: LeaveRoom is still
// waiting after the first frame. What follows is handled in order, including events that change
// nothing.
TEST_F(MatchTest, StaleDepartureIsDroppedOnceAndIgnoredEventsDoNotBlockTheQueue) {
    net->PushMessage(eMessageKind_GameEnd);
    net->PushMessage(eMessageKind_LeaveRoom);
    MultiInGame* match = StartMatch(false);
    ASSERT_EQ(net->messageQueue.size(), 1u);
    EXPECT_EQ(net->messageQueue.front(), eMessageKind_LeaveRoom);
    net->ReMatchReceive();
    net->StartCountReceive(3);
    // Three events are waiting and the count message is the last, so the panel reaches 2 only if
    // the two before it have been passed over.
    game.step(3);
    EXPECT_EQ(match->GetShownCount(), 2);
    // A LeaveRoom event brings no AI opponent by itself. Where one takes over in these tests, the
    // departure arrives as the peer's message 'd'.
    EXPECT_FALSE(match->IsAIMode());
    EXPECT_TRUE(net->messageQueue.empty());
    // Ignored events are recorded too. GameEnd is absent because it was dropped when the match was
    // created, before the handling began.
    EXPECT_EQ(match->GetHandledEvents(),
              (std::vector<e_MessageKind>{eMessageKind_LeaveRoom, eMessageKind_ReMatch, eMessageKind_StartCount}));
}

// Each value lies outside its range: rows end at 60, cells run from 0 to 24 and the count from 3
// to 1. The events still leave the queue, so a bad value costs its own event and does not hold up
// the next.
TEST_F(MatchTest, PeerValuesOutsideTheTablesAreNotUsed) {
    MultiInGame* match = StartMatch(false);
    // Straight into the queues, past the bridge's own checks.
    net->SetSystemNumber(61);
    net->PushMessage(eMessageKind_SystemNumber);
    net->matchingIdx.push_back(25);
    net->PushMessage(eMessageKind_MatchingIdx);
    net->matchingIdx.push_back(-3);
    net->PushMessage(eMessageKind_MatchingIdx);
    net->SetStartCount(7);
    net->PushMessage(eMessageKind_StartCount);
    game.step(5);
    EXPECT_TRUE(match->GetSystemNumbers().empty());
    EXPECT_EQ(match->GetShownCount(), 3);
    // The centre is marked from the start, so it is the one mark expected; 25 and -3 left no
    // trace.
    for (int i = 0; i < 25; ++i) EXPECT_EQ(match->IsEnemyMarked(i), i == 12);
    EXPECT_TRUE(net->messageQueue.empty());
    EXPECT_TRUE(game.logged("count 7 from the peer out of range"));
    // A ball before any row is skipped.
    Appear();
    // With no row there is nothing to show, and the index stays at 0 so that a later row would
    // start with its first ball.
    EXPECT_EQ(match->GetSystemIndex(), 0);
}

// Once the opponent has gone, the ball timer replaces the relay timer and shows balls without
// sending a 203 for them. The count that was under way still runs to its end.
TEST_F(MatchTest, OpponentLeavingDuringTheHostsCountLeavesOnlyTheBallTimer) {
    MultiInGame* match = StartMatch(true);
    game.advance(1.0);
    net->ReceiveGooglePlayMessage({'d'});
    game.step();
    EXPECT_TRUE(match->IsAIMode());
    EXPECT_TRUE(data->GetIsRoomExit());
    EXPECT_TRUE(match->isScheduled(MultiInGame::kBallTimer));
    // The count still ends with its first ball and one 203.
    game.advance(3.0);
    EXPECT_EQ(CountSent(JNI_MULTI_NUMBER_APPEAR), 1);
    EXPECT_FALSE(match->isScheduled(MultiInGame::kRelayTimer));
    // How many balls are out by now depends on how the end of the count and the ball timer's first
    // 3.0 s fall together. The value is therefore read, and the next check is relative to it: 9.0
    // s bring three more.
    const int shown = match->GetSystemIndex();
    EXPECT_GE(shown, 1);
    // From then on a ball every 3.0 s from the ball timer, and no more 203.
    game.advance(9.0);
    EXPECT_EQ(match->GetSystemIndex(), shown + 3);
    EXPECT_EQ(CountSent(JNI_MULTI_NUMBER_APPEAR), 1);
}

// A guest whose count is not over when the opponent goes becomes the host and carries on from the
// 2 on its panel, not from 3. It has no row yet, so it draws one along with message 2, at the same
// point as a host from the start.
TEST_F(MatchTest, OpponentLeavingDuringTheGuestsCountMakesThisSideTheHost) {
    MultiInGame* match = StartMatch(false);
    net->StartCountReceive(3);
    game.step();
    EXPECT_EQ(match->GetShownCount(), 2);
    net->ReceiveGooglePlayMessage({'d'});
    game.step();
    EXPECT_TRUE(match->IsHost());
    EXPECT_TRUE(match->IsAIMode());
    game.java().clear();
    game.advance(1.0);   // goes on from "2": its own row
    ASSERT_EQ(Sent().size(), 2u);
    EXPECT_EQ(Sent()[0], std::make_pair(JNI_MULTI_START_COUNT, 2));
    EXPECT_EQ(Sent()[1].first, JNI_MULTI_SYSTEM_NUMBER);
    EXPECT_EQ(match->GetSystemNumbers().size(), 75u);
    game.advance(1.0);
    EXPECT_EQ(Sent().back(), std::make_pair(JNI_MULTI_START_COUNT, 1));
    game.advance(1.0);
    EXPECT_EQ(CountSent(JNI_MULTI_NUMBER_APPEAR), 1);
    EXPECT_EQ(match->GetSystemIndex(), 1);
    // The relay timer runs here, whereas a departure during a host's own count leaves just the
    // ball timer.
    EXPECT_TRUE(match->isScheduled(MultiInGame::kRelayTimer));
    EXPECT_FALSE(match->isScheduled(MultiInGame::kCountTimer));
}

// The panel is already at PLAY and no row has come. When the panel goes, the new host must have
// drawn a row of its own, or there would be no ball to show; hence 75 numbers and an index of 1.
TEST_F(MatchTest, OpponentLeavingInTheLastSecondOfTheGuestsCountStopsTheCountTimer) {
    MultiInGame* match = StartMatch(false);
    net->StartCountReceive(1);
    game.step();
    EXPECT_EQ(match->GetShownCount(), 0);
    net->ReceiveGooglePlayMessage({'d'});
    game.step();
    game.advance(1.0);   // the panel goes: this side, now host, draws its first ball itself
    EXPECT_EQ(match->GetShownCount(), -1);
    EXPECT_EQ(match->GetSystemNumbers().size(), 75u);
    EXPECT_EQ(match->GetSystemIndex(), 1);
    // A count timer still running would have fired again within 1.1 s. The two checks show that it
    // is stopped and that no count message went out.
    game.advance(1.1);
    EXPECT_FALSE(match->isScheduled(MultiInGame::kCountTimer));
    EXPECT_EQ(CountSent(JNI_MULTI_START_COUNT), 0);
}

// Here the count is over when the opponent goes, so this side stays the guest and the ball timer
// keeps the match going. At one ball every 3.0 s, the first 15 s bring five balls and no mark from
// the AI.
TEST_F(MatchTest, AIOpponentWaitsForTheSixthBallThenMarksAndCanWin) {
    MultiInGame* match = StartMatch(false);
    GuestCount(9);
    net->ReceiveGooglePlayMessage({'d'});
    game.step();
    EXPECT_FALSE(match->IsHost());
    EXPECT_TRUE(match->isScheduled(MultiInGame::kBallTimer));
    game.advance(15.0);   // five balls
    EXPECT_EQ(match->GetSystemIndex(), 5);
    EXPECT_TRUE(match->GetEnemyCells().empty());
    game.advance(150.0);  // fifty more: about five marks
    EXPECT_FALSE(match->GetEnemyCells().empty());
    for (int cell : match->GetEnemyCells()) EXPECT_TRUE(match->IsEnemyMarked(cell));

    // Four marks on a line through the centre: the AI claims on the next frames.
    if (!match->IsFinished()) {
        // The AI may have won already during the 150 s. If not, these cells and the centre give it
        // the full row 10 to 14, which it claims itself; against a real peer the same row would
        // end nothing. Each mark needs an entry in both queues.
        for (int cell : {10, 11, 13, 14}) {
            net->matchingIdx.push_back(cell);
            net->PushMessage(eMessageKind_MatchingIdx);
        }
        game.step(8);
    }
    EXPECT_TRUE(match->IsFinished());
    EXPECT_FALSE(data->GetIsMultiWin());
    EXPECT_FALSE(match->isScheduled(MultiInGame::kBallTimer));
}

// The stake leaves 1500 of the 2000 gold. A win pays twice the stake, 1000, on top of the match
// gold: if the four cells of the column earned the plain 15 each, 60 in all, the final sum would
// be 2560.
TEST_F(MatchTest, ClaimedBingoWinsCountsDownAndPaysTwiceTheStake) {
    data->SetGold(2000);
    data->SetExp(0);
    MultiInGame* match = StartMatch(false, eBettingKind_500);
    GuestCount(3);
    CompleteMiddleColumn(match);
    ASSERT_EQ(match->GetBingoState(), 1);
    EXPECT_TRUE(game.find("MultiInGame/bg/bingoButtonMenu/bingoButtonItem/bingoButtonEffect")->isVisible());
    game.java().clear();
    ASSERT_TRUE(TapBingo());
    EXPECT_TRUE(match->IsFinished());
    EXPECT_EQ(match->GetBingoState(), 2);
    EXPECT_TRUE(data->GetIsMultiWin());
    EXPECT_EQ(CountSent(JNI_MULTI_SUCCESS_BINGO), 1);
    EXPECT_TRUE((game.audio().timesPlayed("sound/ogg/bingo_08.ogg") > 0));
    EXPECT_NE(game.find("MultiInGame/finishBlockMenu"), nullptr);
    // Touches no longer reach the card.
    const int free = UndrawnFreeCell(match);
    if (free >= 0) {
        // In a running match this touch would be a miss and raise touchBlockMenu, so the menu's
        // absence shows that the touch was stopped before it reached the card.
        TapCell(free);
        game.step();
        EXPECT_EQ(game.find("MultiInGame/touchBlockMenu"), nullptr);
    }

    // The gold is read between the win and the payout: the stake has gone, and the prize comes
    // with the change to the result.
    const int gold = data->GetGold();
    const int earned = match->GetInGameGold();
    const int cards = match->GetInGameBbobgiCard();
    // The end count starts at 3, and the match is still on screen at 0. The result follows a
    // second later, four seconds after the win.
    for (int expected : {2, 1, 0}) {
        game.advance(1.0);
        EXPECT_EQ(match->GetEndCount(), expected);
    }
    EXPECT_TRUE(game.runningIs<MultiInGame>());
    eng::RefPtr<MultiInGame> keep(match);
    game.advance(1.0);
    ASSERT_TRUE(game.runningIs<MultiResultScene>());
    EXPECT_EQ(data->GetInGameGold(), earned);
    EXPECT_EQ(data->GetInGameBbobgiCard(), cards);
    EXPECT_EQ(data->GetGold(), gold + earned + 1000);
    EXPECT_EQ(game.savedGame()["eDataKind_Gold"], std::to_string(gold + earned + 1000));
    // 2 at the start and 5 for the win, then the result's own 2 and 5.
    EXPECT_EQ(game.savedGame()["eDataKind_Exp"], "14");
    EXPECT_FALSE(data->IsBackFromShop);
}

// The stake has already turned 1000 into 900 and a loss returns none of it, so the gold from daubs
// is all that is added.
TEST_F(MatchTest, OpponentsBingoLosesAndPaysOnlyTheMatchGold) {
    data->SetGold(1000);
    MultiInGame* match = StartMatch(false, eBettingKind_100);
    GuestCount(2);
    DaubOne(match);
    net->PushMessage(eMessageKind_SuccessBingo);
    game.step();
    EXPECT_TRUE(match->IsFinished());
    EXPECT_FALSE(data->GetIsMultiWin());
    EXPECT_NE(match->getChildByName("failBg"), nullptr);
    EXPECT_NE(game.find("MultiInGame/bg/topBar/enemyCard/enemyBingo"), nullptr);
    // A second 205 does not start the end count again.
    game.advance(2.0);
    // Two of the three steps of the end count are gone. A restart would put it back to 3 and hold
    // up the result.
    net->PushMessage(eMessageKind_SuccessBingo);
    game.step();
    EXPECT_EQ(match->GetEndCount(), 1);
    const int earned = match->GetInGameGold();
    game.advance(3.0);
    ASSERT_TRUE(game.runningIs<MultiResultScene>());
    EXPECT_EQ(data->GetGold(), 900 + earned);
}

// The win stands only until the opponent's own 205 arrives during the end count. The payout
// follows the final flag: 900 plus the match gold, without the 200 that a win would pay.
TEST_F(MatchTest, BothPlayersClaimingAtOnceBothLose) {
    data->SetGold(1000);
    MultiInGame* match = StartMatch(false, eBettingKind_100);
    GuestCount(8);
    CompleteMiddleColumn(match);
    ASSERT_TRUE(TapBingo());
    EXPECT_TRUE(data->GetIsMultiWin());
    // The opponent's 205 crossed ours.
    net->PushMessage(eMessageKind_SuccessBingo);
    game.step();
    EXPECT_FALSE(data->GetIsMultiWin());
    const int earned = match->GetInGameGold();
    game.advance(4.0);
    ASSERT_TRUE(game.runningIs<MultiResultScene>());
    EXPECT_EQ(data->GetGold(), 900 + earned);
}

// A touched instant bingo takes effect when its flip ends, so a loss can come in between. The flip
// still daubs the cell, but it neither changes the result nor sends a 205.
TEST_F(MatchTest, AnInstantBingoDaubFinishingAfterTheLossDoesNotWin) {
    data->SetGold(1000);
    OwnOnly(eGameItemKind_SuccessBingoItem, 3);
    MultiInGame* match = StartMatch(false, eBettingKind_100);
    GuestCount(4);
    // An instant bingo placed by the power item on a free cell, then its number drawn and touched.
    for (int i = 0; i < 3; ++i) DaubOne(match);
    game.advance(0.5);
    ASSERT_EQ(match->GetReadyItem(), eGameItemKind_SuccessBingoItem);
    ASSERT_TRUE(TapPower());
    int instant = -1;
    for (int i = 0; i < 25; ++i)
        if (match->GetPlate(i).itemKind == eGameItemKind_SuccessBingoItem) instant = i;
    ASSERT_GE(instant, 0);
    DrawNumberOf(match, instant);
    ASSERT_TRUE(TapCell(instant));
    net->PushMessage(eMessageKind_SuccessBingo);
    // A single frame is used because the loss has to be handled before the flip is over; a longer
    // wait would let the player win first.
    game.step();   // the opponent's bingo arrives while the flip is under way
    game.advance(0.3);
    EXPECT_TRUE(match->GetPlate(instant).isMaching);
    EXPECT_FALSE(data->GetIsMultiWin());
    EXPECT_EQ(CountSent(JNI_MULTI_SUCCESS_BINGO), 0);
}

// Taking the peer's 1 would put the panel at PLAY ahead of time, and taking row 9 would give this
// side balls other than those of the row it draws and sends itself.
TEST_F(MatchTest, AHostTakesNoCountAndNoRowFromThePeer) {
    MultiInGame* match = StartMatch(true);
    // A peer that believes itself host as well.
    net->StartCountReceive(1);
    net->SystemNumberReceive(9);
    game.step(3);
    EXPECT_EQ(match->GetShownCount(), 3);
    EXPECT_TRUE(match->GetSystemNumbers().empty());
    // One log line for each refused message, the count and the row.
    EXPECT_EQ(game.logCount("the host ignores a"), 2);
    // Its own count goes on as ever.
    game.advance(1.0);
    EXPECT_EQ(match->GetShownCount(), 2);
}

// Giving up drops the gold and the card earned in the match and does not return the stake. The two
// rounds tell carried cards from earned ones: with 0 and 2 carried, the match holds 1 and 3 before
// the forfeit, and the result shows 0 and 2.
TEST_F(MatchTest, AForfeitKeepsNothingTheMatchEarnedAndSendsNoCardsToThePrizeDraw) {
    game.addPicture("result/num_result.webp", 280, 42);
    for (int carried : {0, 2}) {
        // The shared data outlives a match, so gold, cards and items are set anew for each round.
        data->SetGold(3000);
        data->SetInGameBbobgiCard(carried);
        OwnOnly(eGameItemKind_Bbobgi, 1);
        MultiInGame* match = StartMatch(false, eBettingKind_100);
        eng::RefPtr<MultiInGame> keep(match);
        GuestCount(20 + carried);
        // Three daubs fill the gauge; the card item it offers is placed and daubed too.
        for (int i = 0; i < 3; ++i) DaubOne(match);
        game.advance(0.5);
        ASSERT_EQ(match->GetReadyItem(), eGameItemKind_Bbobgi);
        ASSERT_TRUE(TapPower());
        // The card may have had cells of this kind from the start, and any undaubed one will
        // serve: its daub adds one card whether it was there before or has just been placed.
        int placed = -1;
        for (int i = 0; i < 25; ++i)
            if (match->GetPlate(i).itemKind == eGameItemKind_Bbobgi && !match->GetPlate(i).isMaching) placed = i;
        ASSERT_GE(placed, 0);
        DrawNumberOf(match, placed);
        ASSERT_TRUE(TapCell(placed));
        game.advance(0.3);
        ASSERT_EQ(match->GetInGameBbobgiCard(), carried + 1);
        ASSERT_GT(match->GetInGameGold(), 0);

        // Read after the stake was taken: 3000 less 100 is 2900, and this figure must come through
        // to the result unchanged.
        const int gold = data->GetGold();
        ASSERT_TRUE(TapGiveUpYes(AskToGiveUp(match)));
        game.step();
        ASSERT_TRUE(game.runningIs<MultiResultScene>());
        // A missing label yields a substitute text, so the comparison fails with a readable value
        // instead of reading through a null pointer.
        auto digits = [&](const std::string& path) {
            auto* label = dynamic_cast<eng::DigitLabel*>(game.find("MultiResultScene/rewardZone/earnPanel/" + path));
            return label ? label->getString() : "<none>";
        };
        EXPECT_EQ(digits("goldDigits"), "0");
        EXPECT_EQ(digits("cardDigits"), std::to_string(carried));
        auto* shown = dynamic_cast<eng::Label*>(game.find("MultiResultScene/goldMenu/item/goldLabel"));
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->getString(), dm->commaNumberFunc(gold));
        EXPECT_EQ(data->GetGold(), gold);

        ASSERT_TRUE(game.tap("MultiResultScene/exitMenu/item"));
        game.advance(0.5);
        // Only cards carried into the match go to the prize draw.
        if (carried > 0) {
            EXPECT_TRUE(game.runningIs<BbobgiScene>());
        } else {
            EXPECT_TRUE(game.runningIs<MainMenuScene>());
        }
    }
}

// The end of the match closes an open question by itself. An open pause popup stays and can still
// lead to the question, but a yes then just closes it, with no message to the peer and no change
// of scene.
TEST_F(MatchTest, OnceTheMatchHasEndedGivingUpChangesNothing) {
    // The question open when the end comes, or opened from a pause popup that was open.
    for (bool questionOpen : {true, false}) {
        // Cleared in each round, so that the check near the end reads what this match did and not
        // what an earlier one left behind.
        data->SetIsRoomExit(false);
        MultiInGame* match = StartMatch(false);
        eng::RefPtr<MultiInGame> keep(match);
        GuestCount(30);
        DaubOne(match);
        GiveupPopup* question = nullptr;
        if (questionOpen) {
            question = AskToGiveUp(match);
            ASSERT_NE(question, nullptr);
        } else {
            ASSERT_TRUE(game.tap("MultiInGame/bg/topBar/pauseMenu/item"));
        }
        // Messages up to here are dropped, so the count of leave messages below starts just before
        // the match ends.
        game.java().clear();
        net->PushMessage(eMessageKind_SuccessBingo);
        game.step();
        ASSERT_TRUE(match->IsFinished());
        if (questionOpen) {
            EXPECT_EQ(GiveUpQuestion(match), nullptr);
        } else {
            ASSERT_TRUE(game.tap("MultiInGame/MultiPausePopup/board/exitButton/item"));
            ASSERT_TRUE(TapGiveUpYes(GiveUpQuestion(match)));
            // The frame gives a change of scene the chance to happen; the match must still be the
            // running scene after it.
            game.step();
            EXPECT_EQ(GiveUpQuestion(match), nullptr);
            EXPECT_TRUE(game.runningIs<MultiInGame>());
        }
        // The back key in the end count opens nothing either.
        game.back();
        EXPECT_EQ(match->getChildByName("MultiPausePopup"), nullptr);
        EXPECT_EQ(CountSent(JNI_MULTI_LEAVE_ROOM), 0);
        game.advance(4.0);
        ASSERT_TRUE(game.runningIs<MultiResultScene>());
        // The player has not left the room, and the result accordingly still offers a rematch.
        EXPECT_FALSE(data->GetIsRoomExit());
        EXPECT_TRUE(game.find("MultiResultScene/rematchMenu")->isVisible());
        // Some frames later the result still stands.
        game.advance(1.0);
        EXPECT_TRUE(game.runningIs<MultiResultScene>());
    }
}
