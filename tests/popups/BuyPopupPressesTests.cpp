// The popups that sell over a game: the power-item bundles, the in-game gold
// offer and the continue offer's gold pack. Presses that arrive together in
// one frame buy once, and a pack whose store price has not arrived reads "BUY".
#include "popups/PopupsFixture.h"

#include "engine/Input.h"
#include "engine/Label.h"
#include "game_popups/ContinueGoldBuyPopup.h"
#include "game_popups/ContinuePopup.h"
#include "game_popups/ItemBuyPopup.h"
#include "shop/GoldBuyPopup.h"

namespace popups_test {
namespace {

class BuyPopupPresses : public PopupsTest {
protected:
    void SetUp() override {
        PopupsTest::SetUp();
        game.addPicture("continue/num_gold.webp", 440, 64);
        gameLayer = StartStandInGame();
        // Drops the calls recorded during setup, so purchase counts in the tests start at zero.
        game.java().clear();
    }

    // Two fingers, one on each node, both down and lifted within one frame.
    void TwoFingersInOneFrame(eng::Node* a, eng::Node* b) {
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        const eng::Vec2 pa = eng::Host::centreOf(a), pb = eng::Host::centreOf(b);
        eng::Input& input = eng::Engine::instance().input();
        // Both fingers are down before either lifts, and no step comes between, so finger 0 is
        // first in both the down and the up order.
        input.touchBegan(0, pa);
        input.touchBegan(1, pb);
        input.touchEnded(0, pa);
        input.touchEnded(1, pb);
        game.step();
    }
    // One finger tapping twice within one frame.
    void DoubleTapInOneFrame(eng::Node* node) {
        ASSERT_NE(node, nullptr);
        const eng::Vec2 at = eng::Host::centreOf(node);
        eng::Input& input = eng::Engine::instance().input();
        // The same finger id goes down and up twice before the single step, making two complete
        // taps in one frame.
        for (int i = 0; i < 2; ++i) {
            input.touchBegan(0, at);
            input.touchEnded(0, at);
        }
        game.step();
    }

    ItemBuyPopup* OpenBundles() {
        ItemBuyPopup* popup = ItemBuyPopup::create();
        gameLayer->addChild(popup, 5, "itemBuyPopup");
        game.step();
        return popup;
    }
    GoldBuyPopup* OpenGoldOffer() {
        GoldBuyPopup* offer = GoldBuyPopup::create();
        gameLayer->addChild(offer, 5, "GoldBuyPopup");
        game.step();
        return offer;
    }
    ContinueGoldBuyPopup* OpenContinueGoldOffer() {
        eng::Engine::instance().pause();   // the game's end leaves it paused
        ContinueGoldBuyPopup* offer = ContinueGoldBuyPopup::create();
        // Added without a name, unlike the other two popups, so the test finds it by type through
        // ChildOf.
        gameLayer->addChild(offer, 5);
        game.step();
        return offer;
    }
    static std::string TextOf(eng::Node* root, const std::string& path) {
        auto* label = dynamic_cast<eng::Label*>(Path(root, path));
        return label ? label->getString() : "<none>";
    }

    eng::Layer* gameLayer = nullptr;
};

TEST_F(BuyPopupPresses, BundlesPressedTogetherBuyOnceAndTheNextFrameBuysAgain) {
    const int price = ItemBuyPopup::kBundle4Price;
    // Enough gold for every press here, so a missing second purchase can't be put down to an empty
    // purse.
    data->SetGold(10 * price);
    ItemBuyPopup* popup = OpenBundles();
    eng::Node* four = Path(popup, "bg/menu6/button");
    eng::Node* six = Path(popup, "bg/menu7/button");

    DoubleTapInOneFrame(four);
    // One purchase leaves 9 * price; a second from the double tap would leave 8 * price.
    EXPECT_EQ(data->GetGold(), 10 * price - price);
    EXPECT_EQ(Saved("eDataKind_Gold"), 10 * price - price);

    const int before = data->GetGold();
    TwoFingersInOneFrame(four, six);
    EXPECT_EQ(data->GetGold(), before - price);   // the first finger's bundle only

    // A single tap in a later frame must buy again: gold goes from 9 * price through 8 to 7.
    Tap(four);
    EXPECT_EQ(data->GetGold(), before - 2 * price);
}

TEST_F(BuyPopupPresses, GoldPacksPressedTogetherSendOnePurchase) {
    {
        SCOPED_TRACE("in-game gold offer, one finger on each pack");
        GoldBuyPopup* offer = OpenGoldOffer();
        TwoFingersInOneFrame(Path(offer, "bg/buyButton0/item"), Path(offer, "bg/buyButton1/item"));
        const auto purchases = JniCalls(JNI_PURCHASE);
        // ASSERT rather than EXPECT, because the next line indexes the first purchase.
        ASSERT_EQ(purchases.size(), 1u);
        // Pack 0 belongs to buyButton0, the one under the first finger.
        EXPECT_EQ(purchases[0].intArg(1), 0);
        EXPECT_EQ(gameLayer->getChildByName("GoldBuyPopup"), nullptr);
    }
    game.java().clear();
    {
        SCOPED_TRACE("in-game gold offer, a double tap");
        GoldBuyPopup* offer = OpenGoldOffer();
        DoubleTapInOneFrame(Path(offer, "bg/buyButton1/item"));
        EXPECT_EQ(JniCalls(JNI_PURCHASE).size(), 1u);
    }
    game.java().clear();
    {
        SCOPED_TRACE("the continue offer's gold pack, which stays open");
        data->SetGold(0);
        ContinueGoldBuyPopup* offer = OpenContinueGoldOffer();
        eng::Node* buy = Path(offer, "bg/menu/buy");
        DoubleTapInOneFrame(buy);
        EXPECT_EQ(JniCalls(JNI_PURCHASE).size(), 1u);
        Tap(buy);   // a later press is a new purchase
        // The record was not cleared since the double tap, so the count is cumulative: one plus
        // one.
        EXPECT_EQ(JniCalls(JNI_PURCHASE).size(), 2u);
        EXPECT_EQ(ChildOf<ContinueGoldBuyPopup>(gameLayer), offer);
    }
}

TEST_F(BuyPopupPresses, GoldPacksReadBuyUntilTheStorePricesArrive) {
    for (std::string& price : bridge->inappPrice) price.clear();
    GoldBuyPopup* offer = OpenGoldOffer();
    EXPECT_EQ(TextOf(offer, "bg/buyButton0/item/price"), "BUY");
    EXPECT_EQ(TextOf(offer, "bg/buyButton1/item/price"), "BUY");
    Tap(offer, "bg/closeButton/item");

    data->SetGold(0);
    data->SetContinueCost(3000);
    ContinueGoldBuyPopup* continueOffer = OpenContinueGoldOffer();
    EXPECT_EQ(TextOf(continueOffer, "bg/menu/buy/price"), "BUY");

    // A price that is known is shown as the store wrote it.
    bridge->inappPrice[0] = "$0.99";
    // Only entry 0 has a price now, so a newly opened offer shows it on the first pack while the
    // second still falls back to "BUY".
    GoldBuyPopup* priced = OpenGoldOffer();
    EXPECT_EQ(TextOf(priced, "bg/buyButton0/item/price"), "$0.99");
    EXPECT_EQ(TextOf(priced, "bg/buyButton1/item/price"), "BUY");
}

}  // namespace
}  // namespace popups_test
