// The power gauge on screen: three daubs fill it, the offer half a second
// later, each item's effect on every card still in play, the cool-down, and
// the bundle popup for a kind the player does not own.
#include "game/rules3_ingame_fixture.h"

#include <set>

#include "core/hDatahandler.h"
#include "game/PowerItemRules.h"
#include "game_popups/ItemBuyPopup.h"
#include "shop/GoldBuyPopup.h"

using namespace rules3_test;
using ingame_test::Name;
using ingame_test::TextureOf;

namespace {

// The helpers work on the live layer, so Start has to come before any of them except OwnOnly, and
// OwnOnly before the offer is drawn. Daubs go through the real cell buttons, while the counters
// read the plate cells and child nodes directly.
class PowerTest : public Rules3Test {
protected:
    // The player owns `count` of `kind` and nothing else.
    static void OwnOnly(int kind, int count) {
        // All five counts are written, zeros included, so nothing left from an earlier round can
        // enter the draw. With count 0 nothing is owned and any of the five kinds may be offered.
        for (int k = 1; k <= 5; ++k) PowerItemRules::SetOwnedCount(k, k == kind ? count : 0);
    }
    // Three accepted touch daubs on card `card`: the gauge fills.
    void ThreeTouchDaubs(int card) {
        // Only accepted daubs count, so the card needs three untouched cells besides the centre.
        int done = 0;
        for (int k = 0; k < kPlateCells && done < 3; ++k) {
            // The scan restarts at cell 0 on each call; skipping touched cells is what lets a
            // second call on the same card go on. With only the centre touched, the first call
            // takes 0, 1, 2 and the next 3, 4, 5.
            if (k == kCentreCell || layer->plateNumbers[card][k].isTouched) continue;
            DrawnLongAgo(card, k);
            Tap(layer->CellButton(card, k));
            // A failed ASSERT leaves only this helper, not the calling test, which then goes on
            // with fewer daubs.
            ASSERT_TRUE(layer->plateNumbers[card][k].isTouched) << "cell " << k;
            ++done;
        }
    }
    // The gauge filled and the offer made.
    void FillAndOffer(int card = 0) {
        ThreeTouchDaubs(card);
        // 0.6 s is just past the half-second delay, so readyItem is set when this returns.
        game.advance(0.6);
    }
    int CellsWith(int card, int kind) const {
        int n = 0;
        // Each comparison adds 0 or 1. Items dealt at the start are counted too, so tests compare
        // with a count taken beforehand.
        for (int k = 0; k < kPlateCells; ++k) n += layer->plateNumbers[card][k].itemKind == kind;
        return n;
    }
    int TouchedCells(int card) const {
        int n = 0;
        for (int k = 0; k < kPlateCells; ++k) n += layer->plateNumbers[card][k].isTouched;
        return n;
    }
    int Bundles() const {
        int n = 0;
        // Counting by type over all direct children reveals a second popup, which a lookup by name
        // would hide behind the first.
        for (eng::Node* child : layer->getChildren()) n += dynamic_cast<ItemBuyPopup*>(child) != nullptr;
        return n;
    }
};

}  // namespace

TEST_F(PowerTest, ThreeDaubsFillTheGaugeAndTheOwnedKindIsOfferedHalfASecondLater) {
    QuietCallers();
    OwnOnly(eGameItemKind_RandomMachingDouble, 3);
    ASSERT_TRUE(Start(1, 0));
    // An empty gauge stands at 1, not 0, because 0 is the cool-down. Three daubs therefore lead
    // from 1 to 4.
    EXPECT_EQ(layer->powerGauge, 1);
    EXPECT_FALSE(PowerMenu()->isVisible());
    game.audio().clear();

    ThreeTouchDaubs(0);
    EXPECT_EQ(layer->powerGauge, 4);
    for (const char* segment : {"ItemGage1", "ItemGage2", "ItemGage3"}) EXPECT_TRUE(Gauge(segment)->isVisible());
    // The checks at 0.45 s and 0.55 s enclose the 0.5 s delay from both sides.
    game.advance(0.45);
    EXPECT_FALSE(PowerMenu()->isVisible()) << "the offer waits half a second";
    EXPECT_EQ(Played(kOffer), 0);
    game.advance(0.1);
    EXPECT_EQ(Played(kOffer), 1);
    // Only one kind is owned, so the draw has a single candidate and the test needs no seed.
    EXPECT_EQ(layer->readyItem, eGameItemKind_RandomMachingDouble);
    EXPECT_TRUE(PowerMenu()->isVisible());
    EXPECT_FALSE(layer->powerBase->isVisible());
    EXPECT_TRUE(Child(layer->powerButton, "doubleMaching")->isVisible());
    for (const char* other : {"randomMaching", "getGold", "successBingoItem", "getBbobgi"})
        EXPECT_FALSE(Child(layer->powerButton, other)->isVisible()) << other;

    // A full gauge takes no more steps.
    ThreeTouchDaubs(0);
    // One second is twice the offer delay; a second offer would have sounded by now.
    game.advance(1.0);
    EXPECT_EQ(layer->powerGauge, 4);
    EXPECT_EQ(Played(kOffer), 1);
}

// The parameter is the item kind, so the body runs once per kind. Kinds 3 and 4 daub cells, while
// 1, 2 and 5 place an item in one.
class PowerItemEffectTest : public PowerTest, public testing::WithParamInterface<int> {};

INSTANTIATE_TEST_SUITE_P(Kinds, PowerItemEffectTest, testing::Values(1, 2, 3, 4, 5));

TEST_P(PowerItemEffectTest, UseActsOnEveryCardStillInPlayAndCoolsDown) {
    const int kind = GetParam();
    QuietCallers();
    OwnOnly(kind, 2);
    ASSERT_TRUE(Start(4, 0));
    // Card 1 waits for its claim, card 2 has won, card 3 has failed.
    MakeReady(1);
    // The states are written directly, leaving cards 0 and 1 as the two that receive the item; the
    // factor 2 in the gold sum below comes from this.
    layer->plateState[2] = ePlateState_Success;
    layer->plateState[3] = ePlateState_Fail;
    FillAndOffer(0);
    ASSERT_EQ(layer->readyItem, kind);

    // This copy is taken after the fill, so the three daubs that filled the gauge are not mistaken
    // for the item's work.
    tagPlateNumber before[kMaxPlates][kPlateCells];
    for (int c = 0; c < 4; ++c)
        for (int k = 0; k < kPlateCells; ++k) before[c][k] = layer->plateNumbers[c][k];
    const int touched0 = TouchedCells(0), touched1 = TouchedCells(1);
    const int gold = layer->earnedGold;
    game.audio().clear();

    Tap(layer->powerButton);
    EXPECT_EQ(Played(kUse), 1);
    EXPECT_EQ(PowerItemRules::OwnedCount(kind), 1);
    // The save holds text, so the count left, 2 - 1, is compared as a string.
    EXPECT_EQ(game.savedGame()[std::string("eDataKind_") +
                               (kind == 1   ? "Chip"
                                : kind == 2 ? "Bbobgi"
                                : kind == 3 ? "RandomMaching"
                                : kind == 4 ? "RandomMachingDouble"
                                            : "SuccessBingoItem")],
              "1");
    EXPECT_EQ(layer->powerGauge, 0);
    EXPECT_FALSE(PowerMenu()->isVisible());
    EXPECT_TRUE(layer->powerBase->isVisible());
    EXPECT_FALSE(Child(layer->powerButton, PowerItemRules::OfferNodeName(kind))->isVisible());
    for (const char* segment : {"ItemGage1", "ItemGage2", "ItemGage3", "coolTime", "ItemThunder"})
        EXPECT_FALSE(Gauge(segment)->isVisible()) << segment;
    EXPECT_TRUE(Gauge("coolTimeLabel")->isVisible());
    // This node exists only while the gauge cools down; its absence is checked at the end.
    ASSERT_TRUE(Gauge("coolTimeProgress"));

    if (kind == 3 || kind == 4) {
        // One or two free cells of each open card are daubed, drawn or not.
        const int daubs = kind == 3 ? 1 : 2;
        EXPECT_EQ(TouchedCells(0), touched0 + daubs);
        EXPECT_EQ(TouchedCells(1), touched1 + daubs);
        game.advance(0.25);
        // Two cards receive daubs, so kind 3 adds 2 * 15 * 1 = 30 gold and kind 4 adds 60.
        EXPECT_EQ(layer->earnedGold, gold + 2 * 15 * daubs) << "every daub pays its 15";
        for (int c = 0; c < 2; ++c)
            for (int k = 0; k < kPlateCells; ++k)
                if (!before[c][k].isTouched && layer->plateNumbers[c][k].isTouched) {
                    EXPECT_EQ(before[c][k].itemKind, 0) << "never a cell holding an item";
                    EXPECT_TRUE(layer->plateNumbers[c][k].isMaching);
                }
        EXPECT_EQ(layer->powerGauge, 0) << "the items' own daubs take no gauge step";
    } else {
        for (int c = 0; c < 2; ++c) {
            // The lambda recounts the kind in the copy and adds one: a card dealt two of them must
            // now hold three.
            EXPECT_EQ(CellsWith(c, kind), [&] {
                int n = 0;
                for (int k = 0; k < kPlateCells; ++k) n += before[c][k].itemKind == kind;
                return n + 1;
            }()) << "card " << c;
            for (int k = 0; k < kPlateCells; ++k) {
                // What passes this filter is the one cell the item filled; cells dealt the same
                // kind from the start are skipped.
                if (before[c][k].itemKind == kind || layer->plateNumbers[c][k].itemKind != kind) continue;
                EXPECT_FALSE(before[c][k].isTouched || before[c][k].isMaching || before[c][k].itemKind);
                eng::Node* mark = Card(c)->getChildByName(Name("BlockItem%d,%d", c, k));
                ASSERT_TRUE(mark);
                EXPECT_EQ(TextureOf(mark), PowerItemRules::CellPicture(kind));
                eng::Node* flash = Card(c)->getChildByName(Name("GetItem%d,%d", c, k));
                ASSERT_TRUE(flash);
                EXPECT_EQ(TextureOf(flash), PowerItemRules::FlashPicture(kind));
                // The tolerance leaves room for the shrinking that has already begun.
                EXPECT_NEAR(flash->getScale(), 1.5f, 0.05f) << "it starts shrinking at once";
            }
        }
    }
    // The finished cards get nothing.
    for (int c = 2; c < 4; ++c)
        for (int k = 0; k < kPlateCells; ++k) {
            EXPECT_EQ(layer->plateNumbers[c][k].itemKind, before[c][k].itemKind);
            EXPECT_EQ(layer->plateNumbers[c][k].isTouched, before[c][k].isTouched);
        }

    // Daubs during the cool-down leave the gauge; after 10 s it starts from empty.
    ThreeTouchDaubs(0);
    EXPECT_EQ(layer->powerGauge, 0);
    // For kinds 3 and 4 the 0.25 s spent above counts as well: 9.75 s is still under 10 s, and the
    // next 0.6 s passes it. For the others the sums are 9.5 s and 10.1 s.
    game.advance(9.5);
    EXPECT_EQ(layer->powerGauge, 0);
    game.advance(0.6);
    EXPECT_EQ(layer->powerGauge, 1);
    EXPECT_FALSE(Gauge("coolTimeProgress"));
    EXPECT_TRUE(Gauge("coolTime")->isVisible());
    EXPECT_TRUE(Gauge("ItemThunder")->isVisible());
    EXPECT_FALSE(Gauge("coolTimeLabel")->isVisible());
    EXPECT_FALSE(Gauge("ItemGage1")->isVisible());
}

TEST_F(PowerTest, AKindNotOwnedOpensTheBundlePopupAndKeepsTheOffer) {
    for (int kind : {eGameItemKind_Chip, eGameItemKind_SuccessBingoItem}) {
        QuietCallers();
        OwnOnly(kind, 0);
        hDatahandler::GetData()->SetGold(0);
        ASSERT_TRUE(Start(1, 0));
        FillAndOffer(0);
        // This must follow the offer, which writes its own draw into readyItem.
        layer->readyItem = kind;  // nothing owned: any kind may come; this test picks one
        // An open gold offer gives way to the bundle popup.
        GoldBuyPopup* offer = GoldBuyPopup::create();
        layer->addChild(offer, 5, "GoldBuyPopup");
        game.audio().clear();

        layer->MenuCallback(layer->powerButton);  // the gold offer's veil covers the button
        EXPECT_EQ(Played(kRefuse), 1) << kind;
        EXPECT_FALSE(layer->getChildByName("GoldBuyPopup"));
        ASSERT_TRUE(layer->getChildByName("itemBuyPopup"));
        EXPECT_EQ(layer->getChildByName("itemBuyPopup")->getLocalZOrder(), 5);
        EXPECT_EQ(layer->powerGauge, 4);
        EXPECT_EQ(layer->readyItem, kind);
        EXPECT_TRUE(PowerMenu()->isVisible());

        // A second press while the popup is open: kind 1 is silent, the others sound.
        layer->MenuCallback(layer->powerButton);
        // The sounds add up since the clear above: kind 1 stays at 1, kind 5 reaches 2.
        EXPECT_EQ(Played(kRefuse), kind == eGameItemKind_Chip ? 1 : 2) << kind;
        EXPECT_EQ(Bundles(), 1);

        // Once the bundle has brought the kind, the next press uses it without a new fill.
        layer->removeChild(layer->getChildByName("itemBuyPopup"), true);
        // Setting the count stands in for a purchase. The gauge is still 4 and readyItem is kept,
        // which is why one press is enough.
        PowerItemRules::SetOwnedCount(kind, 1);
        Tap(layer->powerButton);
        EXPECT_EQ(Played(kUse), 1);
        EXPECT_EQ(PowerItemRules::OwnedCount(kind), 0);
        EXPECT_EQ(layer->powerGauge, 0);
        // The engine is one shared instance, so a pause still in force here would carry into the
        // next round.
        eng::Engine::instance().resume();
    }
}

TEST_F(PowerTest, PowerButtonDoesNothingOnceTheGameEnds) {
    QuietCallers();
    OwnOnly(eGameItemKind_Chip, 5);
    ASSERT_TRUE(Start(2, 0));
    FillAndOffer(0);
    // With one bingo left, the single claim below ends the game.
    layer->bingosLeft = 1;
    MakeReady(0);
    Tap(BingoButton());  // the last open bingo: the end count starts
    ASSERT_TRUE(Overlay());
    game.audio().clear();
    // Calling the callback directly keeps the overlay from swallowing the press, so the refusal
    // has to come from the callback itself.
    layer->MenuCallback(layer->powerButton);
    EXPECT_TRUE(game.audio().effectsPlayed().empty());
    EXPECT_EQ(PowerItemRules::OwnedCount(eGameItemKind_Chip), 5);
    EXPECT_EQ(layer->powerGauge, 4);

    // With every card finished it does nothing either.
    QuietCallers();
    ASSERT_TRUE(Start(1, 0));
    FillAndOffer(0);
    // This is the only card of the game, so none is left in play. The count is still 5 from the
    // first half.
    layer->plateState[0] = ePlateState_Fail;
    layer->MenuCallback(layer->powerButton);
    EXPECT_EQ(PowerItemRules::OwnedCount(eGameItemKind_Chip), 5);
}

TEST_F(PowerTest, AnItemIsUsedUpEvenWhenNoCardGetsAnything) {
    QuietCallers();
    OwnOnly(eGameItemKind_Bbobgi, 1);
    ASSERT_TRUE(Start(2, 0));
    FillAndOffer(0);
    ASSERT_EQ(layer->readyItem, eGameItemKind_Bbobgi);
    // Card 0 has no free cell left; card 1 has failed.
    for (int k = 0; k < kPlateCells; ++k)
        if (!layer->plateNumbers[0][k].isTouched && !layer->plateNumbers[0][k].itemKind)
            layer->plateNumbers[0][k].itemKind = eGameItemKind_Chip;
    layer->plateState[1] = ePlateState_Fail;
    // Counted after the free cells were filled; the filler is a different kind, so these counts
    // hold only what was dealt.
    const int dealt0 = CellsWith(0, eGameItemKind_Bbobgi), dealt1 = CellsWith(1, eGameItemKind_Bbobgi);

    Tap(layer->powerButton);
    EXPECT_EQ(PowerItemRules::OwnedCount(eGameItemKind_Bbobgi), 0);
    EXPECT_EQ(game.savedGame()["eDataKind_Bbobgi"], "0");
    EXPECT_EQ(CellsWith(0, eGameItemKind_Bbobgi), dealt0);
    EXPECT_EQ(CellsWith(1, eGameItemKind_Bbobgi), dealt1);
    EXPECT_EQ(layer->powerGauge, 0);
}
