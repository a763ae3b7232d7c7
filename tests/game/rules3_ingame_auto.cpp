// Buying automatic daubing during a game: the price ladder from the lobby's
// automatic cards on, the gold offer when gold is short, the catch-up of the
// numbers drawn before the purchase, and the cards that cannot be bought for.
#include "game/rules3_ingame_fixture.h"

#include <map>
#include <vector>

#include "core/hDatahandler.h"
#include "engine/Label.h"
#include "game/AutoDaubRules.h"
#include "game/BingoLines.h"
#include "game_popups/ItemBuyPopup.h"
#include "shop/GoldBuyPopup.h"

using namespace rules3_test;
using ingame_test::TextureOf;

namespace {

// Plays games on screen, buys automatic daubing for the card shown, and checks the gold, the price
// label, the button and the catch-up of numbers already drawn. A test sets the gold and starts the
// game, shapes the layer's state, taps, then reads the outcome from the layer, the shared data and
// the sounds played. Drawn numbers have to be prepared before the purchase, because the purchase
// starts the catch-up timer. The simulated callers are kept quiet so that they do not end the game
// in between.
class AutoTest : public Rules3Test {
protected:
    std::string PriceLabel() const { return layer->autoPriceLabel->getString(); }
    int Gold() const { return hDatahandler::GetData()->GetGold(); }
    int GoldOffers() const {
        int n = 0;
        // Counts by type, because a lookup by name returns a single node and would hide a second
        // offer; the comparison adds 0 or 1.
        for (eng::Node* child : layer->getChildren()) n += dynamic_cast<GoldBuyPopup*>(child) != nullptr;
        return n;
    }
    // `n` cells of `card` in cell order that hold no item, whose numbers no
    // other card holds, and that together complete no winning pattern (the
    // card would win and stop its catch-up); their balls are then marked
    // drawn long ago.
    std::vector<int> DrawnCells(int card, int n) {
        std::vector<int> cells;
        // The marks are tried on a copy, so the real card stays undaubed and the catch-up still
        // has these cells to do.
        tagPlateNumber trial[kPlateCells];
        for (int k = 0; k < kPlateCells; ++k) trial[k] = layer->plateNumbers[card][k];
        for (int k = 0; k < kPlateCells && static_cast<int>(cells.size()) < n; ++k) {
            if (k == kCentreCell || trial[k].itemKind != 0 || trial[k].isMaching) continue;
            // A shared number would give the other card a drawn cell too, and its catch-up would
            // then have more to daub than the test asked for.
            if (OnAnotherCard(card, trial[k].number)) continue;
            trial[k].isMaching = true;
            // The trial marks add up, so each candidate is judged together with the cells already
            // chosen. With no items and no shared numbers, cells 0 to 3 are taken, but cell 4
            // would fill the top row, so its mark is undone and the search goes on at cell 5.
            if (!BingoLines::CompletePatterns(trial).empty()) {
                trial[k].isMaching = false;
                continue;
            }
            cells.push_back(k);
        }
        for (int k : cells) DrawnLongAgo(card, k);
        // May hold fewer than `n` cells when the card runs out of suitable ones, so a caller that
        // depends on the count has to check it.
        return cells;
    }
    bool OnAnotherCard(int card, int number) const {
        for (int c = 0; c < layer->plateCount; ++c)
            for (int k = 0; c != card && k < kPlateCells; ++k)
                if (layer->plateNumbers[c][k].number == number) return true;
        return false;
    }
    // One timer serves all the cards, so this turns false when no card has anything left to catch
    // up.
    bool CatchingUp() const { return layer->isScheduled(InGame::kCatchUpTimer); }
};

}  // namespace

TEST_F(AutoTest, PricesRiseFromTheLobbysAutomaticCardsUntilSoldOut) {
    QuietCallers();
    hDatahandler::GetData()->SetGold(20000);
    ASSERT_TRUE(Start(8, 3));  // cards 5 to 7 play themselves
    EXPECT_EQ(PriceLabel(), "675");
    int gold = 20000;
    const int prices[] = {675, 1013, 1518, 2278, 3418};
    // The label after purchase i shows the price of purchase i + 1: after paying 675 it reads
    // 1,013. After the fifth there is nothing left to sell and it reads 0. The five prices add up
    // to 8,902, so 20,000 gold does not run short.
    const char* next[] = {"1,013", "1,518", "2,278", "3,418", "0"};
    for (int i = 0; i < 5; ++i) {
        // The purchase applies to the card shown, so card i is brought in first.
        Tap(MiniCard(i));
        ASSERT_TRUE(layer->autoButtonItem->isEnabled()) << i;
        game.audio().clear();
        Tap(layer->autoButtonItem);
        EXPECT_EQ(Played(kClick), 1);
        gold -= prices[i];
        EXPECT_EQ(Gold(), gold) << "purchase " << i;
        // The saved game is read as well, since the gold has to be written out at the purchase and
        // not just changed in memory.
        EXPECT_EQ(game.savedGame()["eDataKind_Gold"], std::to_string(gold));
        EXPECT_EQ(PriceLabel(), next[i]);
        EXPECT_TRUE(layer->isAutoPlate[i]);
        EXPECT_FALSE(layer->autoButtonItem->isEnabled());
        EXPECT_EQ(layer->autoButtonItem->getColor(), eng::Color3B::GRAY);
        eng::Node* mark = nullptr;
        for (eng::Node* child : MiniCard(i)->getChildren())
            if (TextureOf(child) == "ingame/card_mini_auto.webp") mark = child;
        ASSERT_TRUE(mark);
        const eng::Size m = MiniCard(i)->getContentSize();
        EXPECT_EQ(mark->getAnchorPoint(), eng::Vec2(1, 0.5f));
        EXPECT_FLOAT_EQ(mark->getPositionX(), m.width);
        // The anchor is the middle of the right edge, so the mark ends flush with the mini card's
        // right side and stands on its top edge.
        EXPECT_FLOAT_EQ(mark->getPositionY(), m.height + mark->getContentSize().height / 2);
    }
    // The count includes the lobby's cards: 3 automatic from the start plus 5 bought makes 8, the
    // number of cards in the game.
    EXPECT_EQ(layer->autoBuyCount, 8);
    // Sold out: a press (even one that reached the handler) does nothing, silently.
    game.audio().clear();
    layer->MenuCallback(layer->autoButtonItem);
    EXPECT_TRUE(game.audio().effectsPlayed().empty());
    EXPECT_EQ(Gold(), gold);
    EXPECT_EQ(layer->autoBuyCount, 8);
}

TEST_F(AutoTest, ShortOfGoldTheGoldOfferOpensOnceInsteadOfTheItemPopup) {
    QuietCallers();
    // One gold below the price, the closest case that still has to be refused.
    hDatahandler::GetData()->SetGold(299);
    ASSERT_TRUE(Start(2, 1));  // the next purchase costs 300
    layer->addChild(ItemBuyPopup::create(), 5, "itemBuyPopup");
    game.audio().clear();

    layer->MenuCallback(layer->autoButtonItem);
    EXPECT_EQ(Played(kRefuse), 1);
    ASSERT_TRUE(layer->getChildByName("GoldBuyPopup"));
    EXPECT_EQ(layer->getChildByName("GoldBuyPopup")->getLocalZOrder(), 5);
    EXPECT_FALSE(layer->getChildByName("itemBuyPopup"));
    EXPECT_EQ(layer->autoBuyCount, 1);
    EXPECT_FALSE(layer->isAutoPlate[0]);
    EXPECT_EQ(Gold(), 299);

    layer->MenuCallback(layer->autoButtonItem);
    // The sounds were not cleared since the first press, so a count still at 1 means the second
    // press was silent.
    EXPECT_EQ(Played(kRefuse), 1) << "nothing while the offer is open";
    EXPECT_EQ(GoldOffers(), 1);
}

TEST_F(AutoTest, CatchUpDaubsTheDrawnNumbersOneEveryTenthOfASecond) {
    QuietCallers();
    hDatahandler::GetData()->SetGold(1000);
    ASSERT_TRUE(Start(1, 0));
    // No ball of the game's own comes in between.
    layer->unschedule(InGame::kFirstBallTimer);
    layer->unschedule(InGame::kBallTimer);
    const std::vector<int> cells = DrawnCells(0, 12);
    ASSERT_EQ(cells.size(), 12u);
    const int gold = layer->earnedGold;

    Tap(layer->autoButtonItem);
    ASSERT_TRUE(layer->isAutoPlate[0]);
    ASSERT_TRUE(CatchingUp());
    const double bought = game.host().now();
    std::vector<int> order;
    std::vector<double> at;
    std::vector<int> gauge;
    bool touched[kPlateCells] = {};
    // Cells touched before the wait are noted here, so that the order below lists just the daubs
    // made during it.
    for (int k = 0; k < kPlateCells; ++k) touched[k] = layer->plateNumbers[0][k].isTouched;
    // The condition runs as the game advances and doubles as a recorder: a newly touched cell is
    // logged with its time and the gauge at that moment. The wait ends when the catch-up timer has
    // stopped.
    ASSERT_TRUE(game.runUntil(
        [&] {
            for (int k = 0; k < kPlateCells; ++k) {
                if (touched[k] || !layer->plateNumbers[0][k].isTouched) continue;
                touched[k] = true;
                order.push_back(k);
                at.push_back(game.host().now() - bought);
                gauge.push_back(layer->powerGauge);
            }
            return !CatchingUp();
        },
        3.0));
    EXPECT_EQ(order, cells) << "in cell order";
    for (std::size_t i = 1; i < at.size(); ++i) EXPECT_NEAR(at[i] - at[i - 1], 0.1, 0.02) << i;
    // Twelve daubs and one empty step at 0.1 s make 1.3 s.
    EXPECT_NEAR(game.host().now() - bought, 1.3, 0.05) << "the thirteenth step finds nothing and stops";
    // The gauge reads 2 after the first daub, rises by one to 4, and stays at 4 on the fourth
    // daub.
    EXPECT_EQ((std::vector<int>(gauge.begin(), gauge.begin() + 4)), (std::vector<int>{2, 3, 4, 4}))
        << "each catch-up daub is a gauge step";
    EXPECT_EQ(layer->autoCatchUp[0], 0);
    // A cell counts as touched before its daub is finished, so the last ones get time to end
    // before the marks and the gold are read. Twelve daubs at 15 gold bring 180.
    game.advance(0.3);
    EXPECT_EQ(layer->earnedGold, gold + 12 * 15);
    for (int k : cells) EXPECT_TRUE(layer->plateNumbers[0][k].isMaching) << k;
}

TEST_F(AutoTest, TwoPurchasesAreCaughtUpInTheSameSteps) {
    QuietCallers();
    hDatahandler::GetData()->SetGold(5000);
    ASSERT_TRUE(Start(2, 0));
    layer->unschedule(InGame::kFirstBallTimer);
    layer->unschedule(InGame::kBallTimer);
    DrawnCells(0, 6);
    DrawnCells(1, 3);
    Tap(layer->autoButtonItem);
    // At ten daubs a second about three of card 0's six are done by now, which leaves enough for
    // card 1's three to run beside them.
    game.advance(0.3);
    Tap(MiniCard(1));
    Tap(layer->autoButtonItem);
    ASSERT_TRUE(layer->isAutoPlate[1]);

    auto count = [this](int card) {
        int n = 0;
        for (int k = 0; k < kPlateCells; ++k) n += layer->plateNumbers[card][k].isTouched;
        return n;
    };
    int last0 = count(0), last1 = count(1), together = 0;
    ASSERT_TRUE(game.runUntil(
        [&] {
            const int now0 = count(0), now1 = count(1);
            // Compares with the previous check: when card 1 gained a daub, card 0 must have gained
            // one since then too. Separate timers or taking turns would leave the total below 3.
            if (now1 > last1) together += now0 > last0;
            last0 = now0;
            last1 = now1;
            return !CatchingUp();
        },
        3.0));
    EXPECT_EQ(together, 3) << "card 1's three daubs each came in a step that daubed card 0 too";
    EXPECT_EQ(layer->autoCatchUp[0], 0);
    EXPECT_EQ(layer->autoCatchUp[1], 0);
}

TEST_F(AutoTest, AFinishedCardCannotBeBoughtFor) {
    QuietCallers();
    hDatahandler::GetData()->SetGold(5000);
    ASSERT_TRUE(Start(2, 0));
    Tap(BingoButton());
    // The first false claim uses up the last chance; the second one fails the card.
    Tap(BingoButton());  // card 0 fails
    ASSERT_EQ(layer->plateState[0], ePlateState_Fail);
    EXPECT_FALSE(layer->autoButtonItem->isEnabled());
    EXPECT_EQ(layer->autoButtonItem->getColor(), eng::Color3B::GRAY);
    layer->MenuCallback(layer->autoButtonItem);  // even a press that reaches the handler
    EXPECT_FALSE(layer->isAutoPlate[0]);
    EXPECT_EQ(Gold(), 5000);
    EXPECT_EQ(layer->autoBuyCount, 0);

    // Card 1 wins; shown again later, it stays unavailable.
    Tap(MiniCard(1));
    EXPECT_TRUE(layer->autoButtonItem->isEnabled());
    MakeReady(1);
    Tap(BingoButton());
    ASSERT_EQ(layer->plateState[1], ePlateState_Success);
    EXPECT_FALSE(layer->autoButtonItem->isEnabled());
    // Leaving and returning makes the controls work out the button afresh, which must not bring it
    // back for a won card.
    Tap(MiniCard(0));
    Tap(MiniCard(1));
    EXPECT_FALSE(layer->autoButtonItem->isEnabled());
    EXPECT_EQ(Gold(), 5000);
}
