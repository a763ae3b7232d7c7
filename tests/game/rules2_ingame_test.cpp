// Daubing by touch, the miss block, item cells, lines and bingos, and the
// simulated callers with their count and ticker, played on the game screen
// with the harness's seeded generator and virtual clock.
#include "game/InGameFixture.h"

#include <string>

#include "core/hDataManager.h"
#include "engine/Engine.h"
#include "engine/Host.h"
#include "engine/Label.h"
#include "engine/MenuItem.h"
#include "game/SimulatedCallers.h"
#include "game/WinnersTicker.h"
#include "game_popups/ContinuePopup.h"

using namespace ingame_test;

namespace {

// Plays daubs, claims and callers on a running game screen by moving the harness's clock. A touch
// or StartDaub begins a daub, the daub ends about 0.2 s later, and only then are items paid and
// lines looked for; a completed line arms a manual card and wins an automatic one at once. Tests
// therefore start a game, set cells and balls in the layer's state, trigger a daub and advance
// past its end before checking. Three sounds tell the outcomes apart: a daub, a miss and a win.
const char* const kDaub = "sound/ogg/bingo_06.ogg";
const char* const kMiss = "sound/ogg/bingo_07.ogg";
const char* const kWin = "sound/ogg/bingo_08.ogg";

// A bingos-left table with the same row at every ball.
std::string LeftTable(int maxMinus, int percent) {
    std::string csv;
    // A row is the ball index, the largest amount, the percentage and a 0, so LeftTable(1, 99)
    // begins with "0,1,99,0". The text replaces the table's asset and must be added before Start.
    for (int i = 0; i < kBallCount; ++i)
        csv += std::to_string(i) + "," + std::to_string(maxMinus) + "," + std::to_string(percent) + ",0\r\n";
    return csv;
}

// Helpers for reaching into a running game. They read `layer`, so Start must have succeeded before
// one of them is used.
class DaubTest : public InGameTest {
protected:
    // Position of `number` in the draw sequence.
    int PositionOf(int number) const {
        for (std::size_t i = 0; i < layer->systemNumbers.size(); ++i)
            if (layer->systemNumbers[i].number == number) return static_cast<int>(i);
        return -1;
    }
    // A cell of `card` (never the centre) whose ball comes late in the
    // sequence, so that no ball of the test draws it by chance.
    int LateCell(int card, int skip = -1) const {
        // Gives the first fitting cell, so passing that result as `skip` yields a second one.
        // Positions 0 to 19 hold 20 balls and a card has 24 different numbers, so at least 4 cells
        // qualify. The result is -1 if none does.
        for (int k = 0; k < kPlateCells; ++k) {
            if (k == kCentreCell || k == skip) continue;
            if (PositionOf(layer->plateNumbers[card][k].number) >= 20) return k;
        }
        return -1;
    }
    // Marks the ball of a cell drawn long ago (gone from the tray).
    void DrawnLongAgo(int card, int cell) {
        // The number must be in the sequence, because the position is used as an index. State 2
        // counts as drawn without the ball lying in the tray.
        const int pos = PositionOf(layer->plateNumbers[card][cell].number);
        layer->systemNumbers[static_cast<std::size_t>(pos)].state = 2;
    }
    eng::MenuItem* Button(int card, int cell) const { return layer->CellButton(card, cell); }
    // The touch goes to the node's centre on the screen, so whatever lies on top there receives
    // it, as with a real finger.
    void TapAt(const eng::Node* node) {
        ASSERT_TRUE(node);
        const eng::Vec2 at = eng::Host::centreOf(node);
        game.tapAt(at.x, at.y);
    }
    eng::Node* BingoButton() const { return layer->getChildByName("bingoButtonMenu")->getChildByName("bingoButtonItem"); }
    // Unlike a direct call of BingoNumberCallback, this depends on what covers the button, which
    // the miss block test makes use of.
    void TapCell(int card, int cell) {
        eng::MenuItem* b = Button(card, cell);
        ASSERT_TRUE(b) << "no button for cell " << cell;
        const eng::Vec2 at = eng::Host::centreOf(b);
        game.tapAt(at.x, at.y);
    }
    // Marks cells as finished daubs, the way a finished daub leaves them.
    void Marked(int card, std::initializer_list<int> cells) {
        // Only the flags are set: no gold is paid and no line is looked for. A pattern prepared
        // this way is noticed when the next real daub on the card finishes.
        for (int k : cells) {
            layer->plateNumbers[card][k].isTouched = true;
            layer->plateNumbers[card][k].isMaching = true;
        }
    }
    // Row 0 is the newest winner, as in WinnersTicker.
    eng::Label* TickerName(int row) const { return layer->tickerNameLabels[row]; }
    eng::Label* TickerRank(int row) const { return layer->tickerRankLabels[row]; }
    std::string LeftLabel() const { return layer->bingosLeftLabel->getString(); }
};

}  // namespace

// The expected totals after one daub, including the 15 gold that a daub pays without an item; the
// chip's 315 is therefore 15 + 300.
struct ItemCase {
    int item;
    int gold, bbobgi;
    const char* reward;  // the reward picture of the item, shown on the card on screen
};

class DaubItemTest : public DaubTest, public testing::WithParamInterface<ItemCase> {};

INSTANTIATE_TEST_SUITE_P(Items, DaubItemTest,
                         testing::Values(ItemCase{eGameItemKind_None, 15, 0, nullptr},
                                         ItemCase{eGameItemKind_Chip, 315, 0, "ingame/power_item02.webp"},
                                         ItemCase{eGameItemKind_Bbobgi, 15, 1, "ingame/get_cupon.webp"}));

// Follows one daub in time. At 0.05 s nothing is paid; at 0.15 s the 15 gold, the sound and the
// mark have come and the button is gone; at 0.25 s the cell counts as matched and the item pays.
// The reward picture is gone again 1.05 s later.
TEST_P(DaubItemTest, TouchDaubTakesTwoStepsAndPaysItsItem) {
    const ItemCase& c = GetParam();
    {
        ASSERT_TRUE(Start(2, 0));
        const int cell = LateCell(0);
        ASSERT_GE(cell, 0);
        // The dealt item is overwritten, also with none; otherwise a chance item in this cell
        // would change the expected totals.
        layer->plateNumbers[0][cell].itemKind = c.item;
        DrawnLongAgo(0, cell);
        game.audio().clear();

        TapCell(0, cell);
        // A reference into the live card, so the later checks through it see the daub's progress.
        const tagPlateNumber& p = layer->plateNumbers[0][cell];
        EXPECT_TRUE(p.isTouched);
        EXPECT_EQ(layer->powerGauge, 2) << "an accepted touch is a step of the power gauge";
        game.advance(0.05);
        EXPECT_EQ(layer->earnedGold, 0);
        EXPECT_TRUE(Button(0, cell)->isVisible());

        game.advance(0.1);  // half-way
        EXPECT_EQ(layer->earnedGold, 15);
        EXPECT_EQ(game.audio().timesPlayed(kDaub), 1);
        EXPECT_FALSE(Button(0, cell)->isVisible());
        EXPECT_TRUE(Card(0)->getChildByName(Name("Bingomaching%d,%d", 0, cell)));
        // The mark is already on the card, but rules that read isMaching must not count the cell
        // before the daub has ended.
        EXPECT_FALSE(p.isMaching);

        game.advance(0.1);  // the end
        EXPECT_TRUE(p.isMaching);
        EXPECT_EQ(layer->earnedGold, c.gold) << "item " << c.item;
        EXPECT_EQ(layer->earnedBbobgi, c.bbobgi) << "item " << c.item;
        eng::Node* reward = Card(0)->getChildByName(Name("appearImage%d,%d", 0, cell));
        if (c.reward) {
            ASSERT_TRUE(reward);
            EXPECT_EQ(TextureOf(reward), c.reward);
            game.advance(1.05);
            EXPECT_FALSE(Card(0)->getChildByName(Name("appearImage%d,%d", 0, cell)));
        } else {
            EXPECT_FALSE(reward);
        }
        // One daubed cell and the centre make no pattern, so the card simply plays on.
        EXPECT_EQ(layer->plateState[0], ePlateState_Play);

        // A second touch on the daubed cell does nothing.
        game.audio().clear();
        // The button is hidden by now, so its callback is called directly. A repeated touch must
        // count neither as a daub nor as a miss.
        layer->BingoNumberCallback(Button(0, cell));
        EXPECT_TRUE(game.audio().effectsPlayed().empty());
        EXPECT_FALSE(Card(0)->getChildByName("touchBlock"));
    }
}

// Three cells are needed: two whose balls have not been drawn, for the wrong touches, and one made
// right by hand. The same right cell is touched during the block and after it, so only the block
// can explain the different results.
TEST_F(DaubTest, AWrongTouchBlocksTheCardForOneSecond) {
    ASSERT_TRUE(Start(2, 0));
    const int wrong = LateCell(0);
    const int other = LateCell(0, wrong);
    ASSERT_GE(other, 0);
    int right = -1;  // a cell of card 0 whose ball counts as drawn
    // The loop keeps the last cell that fits; which one it is does not matter, since its ball is
    // then set as drawn.
    for (int k = 0; k < kPlateCells; ++k)
        if (k != kCentreCell && k != wrong && k != other) right = k;
    DrawnLongAgo(0, right);
    game.audio().clear();

    TapCell(0, wrong);
    eng::Node* block = Card(0)->getChildByName("touchBlock");
    ASSERT_TRUE(block);
    // The name is used on two levels, the node on the card and its child, and the miss picture
    // lies under the inner one.
    EXPECT_TRUE(block->getChildByName("touchBlock"));
    EXPECT_TRUE(block->getChildByName("touchBlock")->getChildByName("MissSprite"));
    EXPECT_EQ(game.audio().timesPlayed(kMiss), 1);
    EXPECT_FALSE(layer->plateNumbers[0][wrong].isTouched);

    // Within the second: the block takes every touch on the card, and a
    // second wrong touch makes no second block or sound.
    game.advance(0.3);
    // The direct call gets past the covering block and tests the rule itself, while the tap after
    // it tests that the block really lies over the cells.
    layer->BingoNumberCallback(Button(0, other));
    TapCell(0, right);
    EXPECT_FALSE(layer->plateNumbers[0][right].isTouched) << "the block lies over the cells";
    EXPECT_EQ(game.audio().timesPlayed(kMiss), 1);
    int blocks = 0;
    for (eng::Node* child : Card(0)->getChildren()) blocks += child->getName() == "touchBlock";
    EXPECT_EQ(blocks, 1);

    // A wrong touch on the other card blocks that card on its own.
    layer->BingoNumberCallback(Button(1, LateCell(1)));
    EXPECT_TRUE(Card(1)->getChildByName("touchBlock"));
    EXPECT_EQ(game.audio().timesPlayed(kMiss), 2);

    // About 0.3 s of the block's second have passed, so it has some 0.7 s left, well within the
    // limit given here.
    ASSERT_TRUE(game.runUntil([&] { return !Card(0)->getChildByName("touchBlock"); }, 1.0));
    EXPECT_NEAR(Elapsed(), 1.0, 0.05) << "the block lives 1.0 s";
    TapCell(0, right);
    EXPECT_TRUE(layer->plateNumbers[0][right].isTouched);
}

// During a slide both cards are visible and currentPlate already names the incoming one. The card
// of a touch must therefore come from the touched button; taken from currentPlate, it would daub
// cell 0 of card 1.
TEST_F(DaubTest, ATouchWhileTheCardsSlideActsOnTheTouchedCard) {
    ASSERT_TRUE(Start(2, 0));
    // The top-left cell stays on screen longest while card 0 leaves to the left.
    const int cell = 0;
    DrawnLongAgo(0, cell);
    TapAt(layer->getChildByName("RightArrowButton"));
    // Two frames are enough to begin the slide but not to finish it, so card 0 can still be
    // touched.
    game.step(2);
    ASSERT_EQ(layer->slideTo, 1) << "the cards slide";
    ASSERT_EQ(layer->currentPlate, 1) << "and the incoming card is already the current one";
    ASSERT_TRUE(Card(0)->isVisible() && Card(1)->isVisible());
    game.audio().clear();
    TapCell(0, cell);
    EXPECT_TRUE(layer->plateNumbers[0][cell].isTouched);
    EXPECT_FALSE(layer->plateNumbers[1][cell].isTouched) << "not the same cell of the other card";
    game.advance(0.25);
    EXPECT_TRUE(layer->plateNumbers[0][cell].isMaching);
    EXPECT_FALSE(layer->plateNumbers[1][cell].isMaching);
    EXPECT_EQ(layer->earnedGold, 15);
    EXPECT_EQ(game.audio().timesPlayed(kDaub), 0) << "the leaving card's daub is silent";
}

// The instant-bingo item wins a manual card when the daub ends, with neither a line nor a claim.
// One win has to reach the count, the shared results, the ticker, the buttons, the card and its
// mini card, and they are checked in turn.
TEST_F(DaubTest, InstantBingoCellWinsTheCard) {
    // Nine bytes, so the ticker must show the first six and three dots.
    hDatahandler::GetData()->SetPlayerName("Player042");
    ASSERT_TRUE(Start(2, 0));
    const int cell = LateCell(0);
    layer->plateNumbers[0][cell].itemKind = eGameItemKind_SuccessBingoItem;
    DrawnLongAgo(0, cell);
    const int initial = layer->initialBingosLeft;
    game.audio().clear();

    TapCell(0, cell);
    game.advance(0.25);
    EXPECT_EQ(layer->plateState[0], ePlateState_Success);
    EXPECT_EQ(layer->bingosLeft, initial - 1);
    EXPECT_EQ(LeftLabel(), std::to_string(initial - 1));
    EXPECT_EQ(layer->plateRank[0], 1);
    EXPECT_TRUE(hDatahandler::GetData()->GetIsSuccess()[0]);
    EXPECT_EQ(hDatahandler::GetData()->GetBingosRank()[0], 1);
    EXPECT_EQ(game.audio().timesPlayed(kWin), 1);

    // The ticker's row, the rank plate, the success picture, the mini card.
    EXPECT_EQ(TickerName(0)->getString(), "Player...");
    EXPECT_TRUE(TickerName(0)->isVisible());
    EXPECT_FALSE(TickerName(1)->isVisible());
    EXPECT_EQ(TickerRank(0)->getString(), "Rank 1");
    EXPECT_EQ(TextureOf(TickerRank(0)->getChildByName("flag")), "nationflag/small/kr.png");
    // The rank button takes the place of the BINGO button for the won card on screen.
    EXPECT_FALSE(layer->getChildByName("bingoButtonMenu")->isVisible());
    eng::Node* rank = layer->getChildByName("rankButton");
    ASSERT_TRUE(rank);
    EXPECT_TRUE(rank->isVisible());
    EXPECT_EQ(TextureOf(rank->getChildByName("0RankNumber")), "ingame/rank1.webp");
    eng::Node* bg = Card(0)->getChildByName("bingoSuccessBg");
    ASSERT_TRUE(bg);
    EXPECT_TRUE(bg->getChildByName("bingoShine") && bg->getChildByName("bingoShine2") && bg->getChildByName("bingoStar"));
    for (int k = 0; k < kPlateCells; ++k) {
        // The centre has no holder, so the lookup gives null for it.
        if (eng::Node* holder = Cell(0, k)) {
            EXPECT_FALSE(holder->isVisible()) << "cell " << k;
        }
    }
    eng::Node* mini = layer->MiniPlateButton(0);
    EXPECT_TRUE(mini->getChildByName("miniBingoSuccess"));
    EXPECT_FALSE(mini->getChildByName("miniBingoCheck"));
    EXPECT_TRUE(mini->getChildByTag(1));
    EXPECT_TRUE(layer->isScheduled(InGame::kBallTimer)) << "card 1 still plays";
}

// A card may finish while other daubs on it are still running. Those daubs run to their end and
// pay their gold, 3 * 15 = 45, but the state, the rank and the count of open bingos stay as the
// finish left them.
TEST_F(DaubTest, AFinishedCardTakesNoLateBingo) {
    ASSERT_TRUE(Start(3, 0));
    // Card 0 has two instant-bingo cells daubed one frame apart: the first
    // wins the card, the second pays nothing more.
    const int a = LateCell(0);
    const int b = LateCell(0, a);
    layer->plateNumbers[0][a].itemKind = eGameItemKind_SuccessBingoItem;
    layer->plateNumbers[0][b].itemKind = eGameItemKind_SuccessBingoItem;
    // Card 1 fails while its instant-bingo daub is under way.
    const int c = LateCell(1);
    layer->plateNumbers[1][c].itemKind = eGameItemKind_SuccessBingoItem;
    const int initial = layer->initialBingosLeft;

    // StartDaub skips the touch check, so the balls of these cells need not have been drawn. The
    // frame in between makes the first daub end first.
    layer->StartDaub(0, a);
    game.step(1);
    layer->StartDaub(0, b);
    layer->StartDaub(1, c);
    // Set by hand after the daub has begun, so the item comes due on a card that has already
    // failed.
    layer->plateState[1] = ePlateState_Fail;
    game.advance(0.3);
    EXPECT_TRUE(layer->plateNumbers[0][b].isMaching);
    EXPECT_TRUE(layer->plateNumbers[1][c].isMaching);
    EXPECT_EQ(layer->plateState[0], ePlateState_Success);
    EXPECT_EQ(layer->plateState[1], ePlateState_Fail);
    EXPECT_EQ(layer->bingosLeft, initial - 1);
    EXPECT_EQ(layer->plateRank[0], 1);
    EXPECT_EQ(layer->earnedGold, 45) << "every daub still pays its 15";
    EXPECT_EQ(TickerRank(0)->getString(), "Rank 1");
    EXPECT_FALSE(TickerName(1)->isVisible());
    EXPECT_TRUE(game.logged("takes no further bingo"));
}

// A finished line on a manual card only makes it ready; count, rank and ticker wait for the BINGO
// button. Cells 0 to 4 are the top row, and 0, 5, 10, 15 and 20 the left column, so two lines are
// open when the claim comes and it still takes one bingo.
TEST_F(DaubTest, ALineArmsAManualCardAndTheClaimRanksIt) {
    ASSERT_TRUE(Start(2, 0));
    Marked(0, {0, 1, 2, 3});
    const int initial = layer->initialBingosLeft;
    layer->StartDaub(0, 4);
    game.advance(0.25);
    EXPECT_EQ(layer->plateState[0], ePlateState_BingoReady);
    EXPECT_EQ(layer->bingosLeft, initial) << "a manual card waits for its claim";
    eng::Node* effect = BingoButton()->getChildByName("bingoButtonEffect");
    ASSERT_TRUE(effect);
    EXPECT_TRUE(effect->getActionByTag(30)) << "the BINGO button pulses";
    EXPECT_FALSE(TickerName(0)->isVisible());

    // A second line keeps it ready.
    Marked(0, {5, 10, 15});
    layer->StartDaub(0, 20);
    game.advance(0.25);
    EXPECT_EQ(layer->plateState[0], ePlateState_BingoReady);
    EXPECT_EQ(layer->bingosLeft, initial);

    // The claim takes one bingo, whatever the number of lines.
    TapAt(BingoButton());
    // Checked without moving the clock: the claim is settled within the touch itself.
    EXPECT_EQ(layer->plateState[0], ePlateState_Success);
    EXPECT_EQ(layer->bingosLeft, initial - 1);
    EXPECT_EQ(layer->plateRank[0], 1);
    EXPECT_EQ(TickerRank(0)->getString(), "Rank 1");
    EXPECT_TRUE(Card(0)->getChildByName("bingoSuccessBg"));
    // A direct call on the won card must change nothing, or a repeated claim would use up another
    // open bingo.
    layer->TakeBingo(0);
    EXPECT_EQ(layer->bingosLeft, initial - 1) << "a won card takes no second bingo";
}

// An automatic card needs no claim and takes one bingo for each pattern completed by the daub,
// unlike a manual card, whose claim takes a single one. It still gets one rank, one ticker row and
// one success picture.
TEST_F(DaubTest, AnAutomaticCardWinsAtOnceOneBingoPerPattern) {
    ASSERT_TRUE(Start(2, 1));
    ASSERT_TRUE(layer->isAutoPlate[1]);
    // Daubing cell 0 completes the top row, the left column, the diagonal and
    // the corners at once.
    Marked(1, {1, 2, 3, 4, 5, 10, 15, 20, 6, 18, 24});
    const int initial = layer->initialBingosLeft;
    game.audio().clear();
    // Cell 0 closes the row 0 to 4, the column 0, 5, 10, 15, 20, the diagonal 0, 6, 12, 18, 24
    // with its centre already marked, and the corners 0, 4, 20, 24: four patterns, so four bingos.
    layer->StartDaub(1, 0);
    game.advance(0.25);
    EXPECT_EQ(layer->plateState[1], ePlateState_Success);
    EXPECT_EQ(layer->bingosLeft, initial - 4);
    EXPECT_EQ(LeftLabel(), std::to_string(initial - 4));
    EXPECT_EQ(layer->plateRank[1], 1) << "ranked once, after its first bingo";
    EXPECT_EQ(TickerRank(0)->getString(), "Rank 1");
    EXPECT_FALSE(TickerName(1)->isVisible()) << "one ticker row";
    int pictures = 0;
    for (eng::Node* child : Card(1)->getChildren()) pictures += child->getName() == "bingoSuccessBg";
    EXPECT_EQ(pictures, 1);
    // Off screen: no sound, the BINGO and rank buttons stay; the mini card shows it.
    EXPECT_EQ(game.audio().timesPlayed(kWin), 0);
    EXPECT_FALSE(layer->getChildByName("rankButton")->isVisible());
    EXPECT_TRUE(layer->getChildByName("bingoButtonMenu")->isVisible());
    EXPECT_TRUE(layer->MiniPlateButton(1)->getChildByName("miniBingoSuccess"));
}

// With one automatic card its win ends the game. Open bingos are left, so the ball timer must stop
// because no card still plays, not because the pool is spent.
TEST_F(DaubTest, TheLastCardToFinishStopsTheBalls) {
    ASSERT_TRUE(Start(1, 1));
    Marked(0, {0, 1, 2, 3});
    layer->StartDaub(0, 4);
    game.advance(0.25);
    EXPECT_EQ(layer->plateState[0], ePlateState_Success);
    EXPECT_GT(layer->bingosLeft, 0);
    EXPECT_FALSE(layer->isScheduled(InGame::kBallTimer));
    EXPECT_TRUE(hDatahandler::GetData()->GetIsSuccess()[0]);
    // Only the real daub of cell 4 paid; the four cells marked by hand brought no gold.
    EXPECT_EQ(hDatahandler::GetData()->GetInGameGold(), 15);
}

// With at most one bingo a ball the count can be followed exactly. Balls 1 to 5 must pass without
// a caller; balls 6, 7 and 8 take at most three. The chance is 99 in 100, so a miss is possible
// and the later checks use the number really taken.
TEST_F(DaubTest, CallersActFromTheSixthBallByTheTable) {
    game.addAsset("bingosleftdb.csv", LeftTable(1, 99));
    game.addAsset("bingonamedb.csv", "1,Alexandria\r\n");
    ASSERT_TRUE(Start(1, 0));
    const int initial = layer->initialBingosLeft;
    ASSERT_TRUE(RunToBall(5));
    game.advance(0.1);
    EXPECT_EQ(layer->bingosLeft, initial) << "nobody calls at the first five balls";
    EXPECT_FALSE(TickerName(0)->isVisible());
    EXPECT_FALSE(game.logged("currentMaxMinusCount"));

    ASSERT_TRUE(RunToBall(8));
    game.advance(0.1);
    const int taken = initial - layer->bingosLeft;
    ASSERT_GE(taken, 1);
    ASSERT_LE(taken, 3) << "at most one bingo a ball";
    // Each acting turn logs one line and takes one bingo here, so the two numbers must match.
    EXPECT_EQ(game.logCount("currentMaxMinusCount : 1"), taken);
    EXPECT_EQ(LeftLabel(), std::to_string(layer->bingosLeft));
    for (int row = 0; row < 3; ++row) {
        if (row < taken) {
            EXPECT_TRUE(TickerName(row)->isVisible());
            EXPECT_EQ(TickerName(row)->getString(), "Alexan...");
            // Ranks fall from the top row down: after three winners rows 0, 1 and 2 show 3, 2 and
            // 1. The tag holds the same rank as a number.
            EXPECT_EQ(TickerRank(row)->getString(), "Rank " + std::to_string(taken - row));
            EXPECT_EQ(TickerRank(row)->getTag(), taken - row);
            eng::Node* flag = TickerRank(row)->getChildByName("flag");
            ASSERT_TRUE(flag);
            // A search that may match only at position 0 tests the start of the path; the country
            // itself is drawn and stays open.
            EXPECT_EQ(TextureOf(flag).rfind("nationflag/small/", 0), 0u);
            const eng::Size l = TickerRank(row)->getContentSize();
            // The flag is placed from the label's width, so it has to move when the text grows,
            // for example from "Rank 9" to "Rank 10".
            EXPECT_FLOAT_EQ(flag->getPosition().x, l.width + 0.55f * flag->getContentSize().width);
            EXPECT_FLOAT_EQ(flag->getPosition().y, 0.5f * l.height);
        } else {
            EXPECT_FALSE(TickerName(row)->isVisible());
        }
    }

    // The player's bingo takes its place in the same count and ticker.
    layer->TakeBingo(0);
    // Callers and the player share one sequence of ranks: after three callers the player is
    // fourth.
    EXPECT_EQ(layer->plateRank[0], taken + 1);
    EXPECT_EQ(TickerRank(0)->getString(), "Rank " + std::to_string(taken + 1));
    EXPECT_EQ(TickerName(0)->getString(), WinnersTicker::ShortName(hDatahandler::GetData()->GetPlayerName()));
}

// An amount of up to 99 a ball empties the pool soon after the callers begin, while the manual
// card has claimed nothing. The game must then pause and offer to continue instead of ending.
TEST_F(DaubTest, CallersUsingUpThePoolWithoutABingoOpenTheContinueOffer) {
    game.addAsset("bingosleftdb.csv", LeftTable(99, 99));
    ASSERT_TRUE(Start(1, 0));
    const int initial = layer->initialBingosLeft;
    ASSERT_TRUE(game.runUntil([] { return eng::Engine::instance().isPaused(); }, 60));
    // A caller's turn on its own may push the count below zero, but after this ending the game's
    // count must be exactly 0.
    EXPECT_EQ(layer->bingosLeft, 0);
    EXPECT_EQ(LeftLabel(), "0");
    EXPECT_EQ(TickerRank(0)->getTag(), initial) << "the ticker stops at the open bingos of the start";
    EXPECT_EQ(TickerRank(0)->getString(), "Rank " + std::to_string(initial));
    bool offer = false;
    // The offer is recognised by its type, whatever name the node has.
    for (eng::Node* child : layer->getChildren()) offer = offer || dynamic_cast<ContinuePopup*>(child);
    EXPECT_TRUE(offer);
    EXPECT_FALSE(hDatahandler::GetData()->GetIsSuccess()[0]);
    // The engine is one shared instance, so the pause is lifted before the test leaves it.
    eng::Engine::instance().resume();
}

// One damaged table for each case, with the log line that must report it.
struct BrokenCase {
    const char* names;
    int maxMinus;
    const char* logLine;
};

class BrokenTableTest : public DaubTest, public testing::WithParamInterface<BrokenCase> {};

// Each case breaks one table and keeps the other usable: no names with amounts up to 2, then a
// good name with a largest amount of 0. The log line therefore points to a single cause.
INSTANTIATE_TEST_SUITE_P(Tables, BrokenTableTest,
                         testing::Values(BrokenCase{"\r\n", 2, "BingoNameDB is empty"},
                                         BrokenCase{"1,Alexandria\r\n", 0, "BingosLeftDB row"}));

// The same promise as for TakeTurn on its own, now with tables read from assets: the count on
// screen falls by ball 8 and the ticker stays empty.
TEST_P(BrokenTableTest, CallersStillCountDown) {
    const BrokenCase& c = GetParam();
    {
        game.addAsset("bingonamedb.csv", c.names);
        game.addAsset("bingosleftdb.csv", LeftTable(c.maxMinus, 99));
        ASSERT_TRUE(Start(1, 0));
        const int initial = layer->initialBingosLeft;
        ASSERT_TRUE(RunToBall(8));
        game.advance(0.1);
        EXPECT_LT(layer->bingosLeft, initial) << c.logLine;
        // The label is compared with the callers' own text and not with the plain number, since
        // the two differ once the count is below zero.
        EXPECT_EQ(LeftLabel(), SimulatedCallers::LeftText(layer->bingosLeft));
        EXPECT_FALSE(TickerName(0)->isVisible()) << "no winner named";
        EXPECT_TRUE(game.logged(c.logLine));
    }
}
