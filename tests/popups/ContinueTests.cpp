// The continue offer and its gold offer, over a stand-in game screen with the
// engine paused as the game leaves it at its end.
#include "popups/PopupsFixture.h"

#include <climits>

#include "engine/DigitLabel.h"
#include "engine/Label.h"
#include "game_popups/ContinueGoldBuyPopup.h"
#include "game_popups/ContinuePopup.h"

namespace popups_test {
namespace {

class ContinueTest : public PopupsTest {
protected:
    void SetUp() override {
        PopupsTest::SetUp();
        game.addPicture("continue/num_gold.webp", 440, 64);
        gameLayer = StartStandInGame();
        data->SetContinueCost(3000);
        data->SetContinueCount(0);
        data->SetContinueSystemBalls(0);
    }
    // The game's end: the engine paused, the offer added at z 5.
    ContinuePopup* OpenOffer() {
        eng::Engine::instance().pause();
        ContinuePopup* offer = ContinuePopup::create();
        gameLayer->addChild(offer, 5);
        game.step();
        return offer;
    }
    std::string PriceShown(ContinuePopup* offer) {
        auto* label = dynamic_cast<eng::Label*>(Path(offer, "bg/menu/continue/price"));
        return label ? label->getString() : "<none>";
    }

    eng::Layer* gameLayer = nullptr;
};

TEST_F(ContinueTest, EachContinueTakesItsPriceAndRaisesTheNext) {
    data->SetGold(20000);
    data->SetExp(100);
    struct Step { const char* shown; int goldAfter; int nextCost; };
    const Step steps[] = {{"3,000", 17000, 4500}, {"4,500", 12500, 6750}, {"6,750", 5750, 10125}};
    int count = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.shown);
        ContinuePopup* offer = OpenOffer();
        EXPECT_EQ(PriceShown(offer), step.shown);
        EXPECT_TRUE(Flag(ePriorityScene_ContinuePopup));
        EXPECT_FALSE(Flag(ePriorityScene_InGame));
        game.audio().clear();

        Tap(offer, "bg/menu/continue");

        ++count;
        EXPECT_EQ(ChildOf<ContinuePopup>(gameLayer), nullptr);
        EXPECT_FALSE(Paused());
        EXPECT_EQ(data->GetGold(), step.goldAfter);
        EXPECT_EQ(Saved("eDataKind_Gold"), step.goldAfter);
        EXPECT_EQ(data->GetContinueCost(), step.nextCost);
        EXPECT_EQ(data->GetContinueCount(), count);
        EXPECT_EQ(data->GetContinueSystemBalls(), 5);
        EXPECT_EQ(data->GetExp(), 100 + 20 * count);
        EXPECT_EQ(Saved("eDataKind_Exp"), 100 + 20 * count);
        EXPECT_EQ(game.audio().effectsPlayed(), std::vector<std::string>{"sound/ogg/bingo_10.ogg"});
        for (int i = 0; i <= ePriorityScene_ContinuePopup; ++i) EXPECT_TRUE(Flag(i)) << i;
        // The game takes its extra balls; their end pauses the engine again.
        data->SetContinueSystemBalls(0);
    }
}

TEST_F(ContinueTest, GoldEqualToThePriceIsEnough) {
    data->SetGold(3000);
    Tap(OpenOffer(), "bg/menu/continue");
    EXPECT_EQ(data->GetGold(), 0);
    EXPECT_EQ(data->GetContinueCost(), 4500);
    EXPECT_EQ(data->GetContinueCount(), 1);
    EXPECT_FALSE(Paused());
}

TEST_F(ContinueTest, PriceRisesByHalfRoundedUpWithoutOverflow) {
    // The chain of prices follows price x 1.5 rounded half up in single
    // precision for as long as single precision holds the half (some twenty
    // continues in one game, millions of gold); beyond, it stays exact.
    long long reached = 0;
    for (int price = 3000; price < 5000000; price = ContinuePopup::NextCost(price)) {
        const int asFloat = static_cast<int>(static_cast<float>(price) * 1.5f + 0.5f);
        ASSERT_EQ(ContinuePopup::NextCost(price), asFloat) << price;
        ++reached;
    }
    EXPECT_EQ(reached, 19);
    EXPECT_EQ(ContinuePopup::NextCost(10125), 15188);
    EXPECT_EQ(ContinuePopup::NextCost(1431655765), INT_MAX);
    EXPECT_EQ(ContinuePopup::NextCost(INT_MAX), INT_MAX);
    EXPECT_EQ(ContinuePopup::NextCost(0), ContinuePopup::kBaseCost);
}

TEST_F(ContinueTest, NoButtonResumesAndEndsOnTheResult) {
    data->SetGold(50000);
    Tap(OpenOffer(), "bg/menu/no");
    EXPECT_FALSE(Paused());
    game.step();
    EXPECT_NE(Running<ResultScene>(), nullptr);
    EXPECT_EQ(data->GetGold(), 50000 + data->GetInGameGold());
    EXPECT_EQ(data->GetContinueCount(), 0);
}

TEST_F(ContinueTest, BackKeyOnTheOfferEndsOnTheResult) {
    OpenOffer();
    game.audio().clear();
    game.back();
    EXPECT_FALSE(Paused());
    game.step();
    EXPECT_NE(Running<ResultScene>(), nullptr);
    EXPECT_EQ(game.audio().effectsPlayed(), std::vector<std::string>{"sound/ogg/bingo_01.ogg"});
}

TEST_F(ContinueTest, ShortOfGoldTurnsIntoTheGoldOfferAndBack) {
    data->SetGold(1000);
    data->SetContinueCost(4500);
    bridge->inappPrice[0] = "$0.99";
    ContinuePopup* offer = OpenOffer();
    Tap(offer, "bg/menu/continue");

    EXPECT_EQ(ChildOf<ContinuePopup>(gameLayer), nullptr);
    ContinueGoldBuyPopup* goldOffer = ChildOf<ContinueGoldBuyPopup>(gameLayer);
    ASSERT_NE(goldOffer, nullptr);
    EXPECT_EQ(goldOffer->getLocalZOrder(), 5);
    EXPECT_TRUE(Paused());
    EXPECT_EQ(data->GetGold(), 1000);
    EXPECT_EQ(data->GetContinueCount(), 0);
    EXPECT_EQ(goldOffer->GetPackageIndex(), 0);
    auto* amount = dynamic_cast<eng::DigitLabel*>(Path(goldOffer, "bg/gold/amount"));
    ASSERT_NE(amount, nullptr);
    EXPECT_EQ(amount->getString(), "3600");
    auto* price = dynamic_cast<eng::Label*>(Path(goldOffer, "bg/menu/buy/price"));
    ASSERT_NE(price, nullptr);
    EXPECT_EQ(price->getString(), "$0.99");

    // Buy starts a store purchase each time and stays; no sound of its own.
    game.audio().clear();
    Tap(goldOffer, "bg/menu/buy");
    Tap(goldOffer, "bg/menu/buy");
    auto purchases = JniCalls(JNI_PURCHASE);
    ASSERT_EQ(purchases.size(), 2u);
    EXPECT_EQ(purchases[0].intArg(1), 0);
    EXPECT_EQ(ChildOf<ContinueGoldBuyPopup>(gameLayer), goldOffer);
    EXPECT_TRUE(game.audio().effectsPlayed().empty());

    // The pack arrives; closing brings a new offer priced against the new gold.
    data->SetGold(data->GetGold() + 3600);
    Tap(goldOffer, "bg/menu/no");
    EXPECT_EQ(ChildOf<ContinueGoldBuyPopup>(gameLayer), nullptr);
    ContinuePopup* again = ChildOf<ContinuePopup>(gameLayer);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->getLocalZOrder(), 5);
    EXPECT_TRUE(Paused());
    Tap(again, "bg/menu/continue");
    EXPECT_EQ(data->GetGold(), 100);
    EXPECT_FALSE(Paused());
}

TEST_F(ContinueTest, BackKeyOnTheGoldOfferReturnsToANewOffer) {
    data->SetGold(0);
    Tap(OpenOffer(), "bg/menu/continue");
    ASSERT_NE(ChildOf<ContinueGoldBuyPopup>(gameLayer), nullptr);

    game.back();
    EXPECT_EQ(ChildOf<ContinueGoldBuyPopup>(gameLayer), nullptr);
    ContinuePopup* again = ChildOf<ContinuePopup>(gameLayer);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(Paused());
    EXPECT_TRUE(Flag(ePriorityScene_ContinuePopup));

    // The next back press acts on the new offer: the game ends on the result.
    game.back();
    EXPECT_FALSE(Paused());
    game.step();
    EXPECT_NE(Running<ResultScene>(), nullptr);
}

TEST_F(ContinueTest, ShortfallPicksTheSmallestCoveringPack) {
    struct Case { long long shortfall; int pack; };
    const Case cases[] = {{-5, 0},      {1, 0},       {3600, 0},     {3601, 1},  {6600, 1},
                          {6601, 2},    {13800, 2},   {13801, 3},    {43200, 3}, {43201, 4},
                          {75000, 4},   {75001, 5},   {1LL << 40, 5}};
    for (const Case& c : cases)
        EXPECT_EQ(ContinueGoldBuyPopup::PackageForShortfall(c.shortfall), c.pack) << c.shortfall;

    // A shortfall beyond the largest pack, and a price near the largest int.
    data->SetGold(-10);
    data->SetContinueCost(INT_MAX);
    ContinueGoldBuyPopup* offer = ContinueGoldBuyPopup::create();
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->GetPackageIndex(), 5);
    auto* amount = dynamic_cast<eng::DigitLabel*>(Path(offer, "bg/gold/amount"));
    ASSERT_NE(amount, nullptr);
    EXPECT_EQ(amount->getString(), "156000");
}

}  // namespace
}  // namespace popups_test
