// The end of a game: the count from 00:03, the results handed over, the
// engine paused, and the hand-off to the result or to the continue offer;
// the five extra balls of a continue and the second end after them; popups
// left open over an ended game.
#include "game/rules3_ingame_fixture.h"

#include "core/hDatahandler.h"
#include "engine/DigitLabel.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "game_popups/GiveupPopup.h"
#include "game_popups/ItemBuyPopup.h"
#include "game_popups/PausePopup.h"
#include "game_popups/ResultScene.h"
#include "shop/GoldBuyPopup.h"

using namespace rules3_test;
using ingame_test::TextureOf;

namespace {

class EndTest : public Rules3Test {
protected:
    std::string Shown() const {
        auto* time = dynamic_cast<eng::DigitLabel*>(Child(Overlay(), "Time"));
        return time ? time->getString() : "";
    }
    // Every popup a player may have open over a game.
    void OpenEveryPopup() {
        layer->OpenPausePopup();
        layer->addChild(GiveupPopup::create(), 6, "GiveUpPopup");
        layer->addChild(ItemBuyPopup::create(), 5, "itemBuyPopup");
        layer->addChild(GoldBuyPopup::create(), 5, "GoldBuyPopup");
    }
    void ExpectNoPopupOpen() const {
        for (const char* name : {"PausePopup", "GiveUpPopup", "itemBuyPopup", "GoldBuyPopup"})
            EXPECT_FALSE(layer->getChildByName(name)) << name;
    }
    eng::Node* OfferButton(const char* name) const {
        ContinuePopup* offer = ContinueOffer();
        return offer ? Child(Child(Child(offer, "bg"), "menu"), name) : nullptr;
    }
    // Callers that take every open bingo at the sixth ball.
    void GreedyCallers() { game.addAsset("bingosleftdb.csv", LeftTable(99, 99)); }
};

}  // namespace

TEST_F(EndTest, AWonGameCountsDownFromThreeThenHandsOverToTheResult) {
    QuietCallers();
    ASSERT_TRUE(Start(3, 0));
    MakeReady(0);
    layer->bingosLeft = 1;
    Tap(BingoButton());  // the last open bingo
    eng::Node* overlay = Overlay();
    ASSERT_TRUE(overlay);
    EXPECT_EQ(TextureOf(overlay), "ingame/end.webp");
    EXPECT_EQ(overlay->getLocalZOrder(), 10);
    EXPECT_EQ(Shown(), "03");
    EXPECT_EQ(static_cast<eng::Node*>(layer->endTimeLabel), Child(overlay, "Time"));
    EXPECT_FALSE(layer->isScheduled(InGame::kBallTimer)) << "a game won ends its balls";
    const int drawn = DrawnBalls();

    const char* shown[] = {"02", "01", "00"};
    for (const char* s : shown) {
        game.advance(1.0);
        EXPECT_EQ(Shown(), s);
    }
    EXPECT_EQ(DrawnBalls(), drawn);
    const int gold = layer->earnedGold;
    const int rank = layer->initialBingosLeft;  // the last open bingo
    game.advance(0.95);
    ASSERT_TRUE(game.runningIs<InGame>());
    game.advance(0.1);
    ASSERT_TRUE(game.runningIs<ResultScene>()) << "4 s after the count started";
    layer = nullptr;  // gone with its scene
    EXPECT_FALSE(Paused()) << "the result screen resumes the engine";

    hDatahandler* data = hDatahandler::GetData();
    EXPECT_TRUE(data->GetIsSuccess()[0]);
    EXPECT_FALSE(data->GetIsSuccess()[1]);
    EXPECT_EQ(data->GetBingosRank()[0], rank);
    EXPECT_EQ(data->GetInGameGold(), gold);
}

TEST_F(EndTest, EveryCardFailedEndsOnTheResultNotOnTheOffer) {
    QuietCallers();
    ASSERT_TRUE(Start(2, 0));
    Tap(BingoButton());
    Tap(BingoButton());
    EXPECT_FALSE(Overlay()) << "card 1 still plays";
    Tap(MiniCard(1));
    Tap(BingoButton());
    Tap(BingoButton());
    ASSERT_TRUE(Overlay());
    EXPECT_FALSE(layer->isScheduled(InGame::kBallTimer));
    game.advance(4.05);
    EXPECT_TRUE(game.runningIs<ResultScene>());
}

TEST_F(EndTest, ALostGamePausesAndOffersAContinueClosingThePopupsOverIt) {
    GreedyCallers();
    ASSERT_TRUE(Start(1, 0));
    ASSERT_TRUE(game.runUntil([this] { return DrawnBalls() >= 2; }, 10));
    OpenEveryPopup();
    ASSERT_TRUE(game.runUntil([this] { return Paused(); }, 40));
    EXPECT_TRUE(ContinueOffer());
    EXPECT_FALSE(Overlay()) << "the offer comes at once, without the count";
    ExpectNoPopupOpen();

    // Nothing behind the offer can resume the game: only its answer does.
    game.advance(2.0);
    EXPECT_TRUE(Paused());
    Tap(OfferButton("no"));
    game.step();
    EXPECT_TRUE(game.runningIs<ResultScene>());
    EXPECT_FALSE(Paused());
}

TEST_F(EndTest, AContinueGivesFiveBallsThenTheGameEndsAgain) {
    GreedyCallers();
    hDatahandler* data = hDatahandler::GetData();
    data->SetGold(10000);
    ASSERT_TRUE(Start(1, 0));
    ASSERT_TRUE(game.runUntil([this] { return Paused(); }, 40));
    ASSERT_TRUE(ContinueOffer());

    Tap(OfferButton("continue"));
    EXPECT_FALSE(Paused());
    EXPECT_FALSE(ContinueOffer());
    EXPECT_EQ(data->GetContinueCount(), 1);
    EXPECT_EQ(data->GetContinueSystemBalls(), 5);
    EXPECT_EQ(data->GetGold(), 7000);
    const int drawn = DrawnBalls();

    // Five more balls; the sixth ball step shows the count instead.
    ASSERT_TRUE(game.runUntil([this] { return Overlay() != nullptr; }, 40));
    EXPECT_EQ(DrawnBalls() - drawn, 5) << "the first continue gives its five balls too";
    EXPECT_EQ(Shown(), "03");
    EXPECT_TRUE(layer->isScheduled(InGame::kBallTimer)) << "the ball timer runs on, drawing nothing";
    EXPECT_LE(layer->bingosLeft, 0);
    EXPECT_EQ(layer->bingosLeftLabel->getString(), "0");

    // Popups opened during the count are closed when it ends.
    OpenEveryPopup();
    const double started = game.host().now();
    ASSERT_TRUE(game.runUntil([this] { return Paused(); }, 6));
    EXPECT_NEAR(game.host().now() - started, 4.0, 0.1);
    EXPECT_EQ(DrawnBalls() - drawn, 5);
    EXPECT_FALSE(Overlay());
    ExpectNoPopupOpen();
    ASSERT_TRUE(ContinueOffer()) << "still no bingo: a second offer";
    EXPECT_EQ(data->GetContinueCost(), 4500);
    auto* price = dynamic_cast<eng::Label*>(Child(OfferButton("continue"), "price"));
    ASSERT_TRUE(price);
    EXPECT_EQ(price->getString(), "4,500");

    // A second continue: five balls again, then the count again.
    Tap(OfferButton("continue"));
    EXPECT_EQ(data->GetGold(), 2500);
    const int drawn2 = DrawnBalls();
    ASSERT_TRUE(game.runUntil([this] { return Overlay() != nullptr; }, 40));
    EXPECT_EQ(DrawnBalls() - drawn2, 5);
    ASSERT_TRUE(game.runUntil([this] { return Paused(); }, 6));
    ASSERT_TRUE(ContinueOffer());
    Tap(OfferButton("no"));
    game.step();
    EXPECT_TRUE(game.runningIs<ResultScene>());
}

TEST_F(EndTest, TheGamesButtonsIgnorePressesOnceTheGameHasEnded) {
    GreedyCallers();
    hDatahandler* data = hDatahandler::GetData();
    data->SetGold(10000);
    ASSERT_TRUE(Start(1, 0));
    eng::MenuItem* pause = nullptr;
    for (eng::Node* child : layer->historyBoard->getChildren())
        if (auto* menu = dynamic_cast<eng::Menu*>(child))
            for (eng::Node* item : menu->getChildren())
                if (item->getUserData() == 613) pause = dynamic_cast<eng::MenuItem*>(item);
    ASSERT_TRUE(pause);
    ASSERT_TRUE(game.runUntil([this] { return Paused(); }, 40));
    ASSERT_TRUE(ContinueOffer());
    game.audio().clear();

    // The top bar lies outside the offer's veil: the upper part of its pause
    // button is still touchable, but an ended game opens nothing over itself.
    const eng::Rect box = pause->getWorldBoundingBox();
    const eng::Vec2 top(box.getMidX(), box.getMaxY() - 2);
    game.tapAt(top.x, top.y);
    EXPECT_FALSE(layer->getChildByName("PausePopup"));
    EXPECT_EQ(Played(kClick), 0);
    // Nor does the back key, even when a popup has handed the game its flag.
    data->SetScenePriority(ePriorityScene_InGame, true);
    layer->onKeyReleased(eng::KeyCode::Back);
    EXPECT_FALSE(layer->getChildByName("PausePopup"));
    EXPECT_TRUE(Paused());
    EXPECT_TRUE(ContinueOffer());

    // A continue brings the game back, and its buttons with it.
    Tap(OfferButton("continue"));
    ASSERT_FALSE(Paused());
    game.step();
    game.tapAt(top.x, top.y);
    EXPECT_TRUE(layer->getChildByName("PausePopup"));
    EXPECT_EQ(Played(kClick), 1);
}
