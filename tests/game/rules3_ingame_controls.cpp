// The game screen's controls: the BINGO claim with its last chance and
// failure, the arrows and mini cards of the carousel, and what the controls
// show for the card brought in.
#include "game/rules3_ingame_fixture.h"

#include "core/hDatahandler.h"
#include "game/GameLayout.h"

using namespace rules3_test;
using ingame_test::Name;
using ingame_test::TextureOf;

namespace {

// Presses the BINGO button, the arrows and the mini cards of a running game and checks the card
// states, positions, sounds and controls that follow. A claim ends in a win, a last chance or a
// failure, depending on whether the card has a line and has used its last chance. Arrows move the
// cards over time while mini cards switch at once, yet both have to finish in the same resting
// layout, which one shared helper checks. Positions are worked out from the screen size given
// here.
constexpr float W = 720, H = 1280;

class ControlsTest : public Rules3Test {
protected:
    // The named node is the menu around the arrow; its first child is the button to tap. Null when
    // either is absent, which makes the tap fail the test.
    eng::Node* Arrow(bool right) const {
        eng::Node* menu = layer->getChildByName(right ? "RightArrowButton" : "LeftArrowButton");
        return menu && !menu->getChildren().empty() ? menu->getChildren().front() : nullptr;
    }
    // Each direction has its own timer, so a slide is over when neither is scheduled.
    bool Sliding() const {
        return layer->isScheduled(InGame::kRightSlideTimer) || layer->isScheduled(InGame::kLeftSlideTimer);
    }
    // The layout at rest: cards stand one screen width apart with the shown one in the centre.
    // With card 1 of three shown, the centres are at -360, 360 and 1080. Both slide fields must be
    // back at 0, so this holds after a slide has ended but not during one.
    void ExpectLayout(int shown) const {
        for (int i = 0; i < layer->plateCount; ++i) {
            EXPECT_FLOAT_EQ(Card(i)->getPositionX(), W / 2 + W * static_cast<float>(i - shown)) << "card " << i;
            EXPECT_EQ(Card(i)->isVisible(), i == shown) << "card " << i;
        }
        EXPECT_EQ(layer->currentPlate, shown);
        EXPECT_EQ(layer->slideFrom, 0);
        EXPECT_EQ(layer->slideTo, 0);
        EXPECT_FLOAT_EQ(layer->miniCursor->getPositionX(),
                        GameLayout::MiniCursorX(shown, layer->cardView->getContentSize().width));
    }
    // Asks for the enabled state and the colour together. A button that is enabled but grey
    // satisfies neither this nor the grey check, so a half-updated button fails whichever one a
    // test uses.
    bool AutoButtonAvailable() const {
        return layer->autoButtonItem->isEnabled() && layer->autoButtonItem->getColor() == eng::Color3B::WHITE;
    }
    bool AutoButtonGrey() const {
        return !layer->autoButtonItem->isEnabled() && layer->autoButtonItem->getColor() == eng::Color3B::GRAY;
    }
    void Slide(bool right) {
        Tap(Arrow(right));
        // Waits for the slide to finish, because a press during it would be ignored.
        ASSERT_TRUE(game.runUntil([this] { return !Sliding(); }, 2.0));
    }
};

}  // namespace

TEST_F(ControlsTest, ClaimOnARealLineMakesTheCardsBingo) {
    QuietCallers();
    ASSERT_TRUE(Start(2, 0));
    const int initial = layer->initialBingosLeft;
    MakeReady(0);
    ASSERT_EQ(layer->plateState[0], ePlateState_BingoReady);
    ASSERT_TRUE(BingoEffect()->getActionByTag(30));
    game.audio().clear();

    Tap(BingoButton());
    EXPECT_EQ(Played(kClick), 1);
    EXPECT_EQ(Played(kMiss), 0);
    EXPECT_FALSE(BingoEffect()->isVisible());
    EXPECT_FALSE(BingoEffect()->getActionByTag(30)) << "the pulse stops";
    EXPECT_EQ(layer->plateState[0], ePlateState_Success);
    EXPECT_EQ(layer->bingosLeft, initial - 1);
    // The rank is the number of bingos taken so far, this one included: the starting count minus
    // those left after the claim, here 1.
    EXPECT_EQ(layer->plateRank[0], 1);
    EXPECT_TRUE(RankPlate()->isVisible());
    EXPECT_FALSE(layer->getChildByName("bingoButtonMenu")->isVisible());
    EXPECT_TRUE(AutoButtonGrey()) << "a won card cannot be bought into automatic daubing";
    EXPECT_FALSE(Overlay()) << "bingos are left and card 1 still plays";
    EXPECT_TRUE(layer->isScheduled(InGame::kBallTimer));
}

TEST_F(ControlsTest, ClaimOfTheLastOpenBingoStartsTheEndCountUnlessBallsRemain) {
    struct Case {
        int left, continueBalls;
        bool ends;
    };
    // The second case claims when none are left: the count stays at 0 instead of going negative,
    // and the card still wins. The third has extra balls from a continue to come, so the game goes
    // on.
    for (const Case c : {Case{1, 0, true}, Case{0, 0, true}, Case{1, 3, false}}) {
        QuietCallers();
        ASSERT_TRUE(Start(2, 0));
        MakeReady(0);
        // Set after the card is made ready, since that lets game time pass.
        layer->bingosLeft = c.left;
        hDatahandler::GetData()->SetContinueSystemBalls(c.continueBalls);
        Tap(BingoButton());
        EXPECT_EQ(layer->bingosLeft, 0) << c.left;
        // With 0 left after the claim, the rank equals the starting count, the last place there
        // is.
        EXPECT_EQ(layer->plateRank[0], layer->initialBingosLeft) << c.left;
        EXPECT_EQ(Overlay() != nullptr, c.ends) << c.left << "/" << c.continueBalls;
        EXPECT_EQ(layer->isScheduled(InGame::kBallTimer), !c.ends);
        // This count is kept in the shared data and not in the layer, so it is cleared before the
        // next game starts.
        hDatahandler::GetData()->SetContinueSystemBalls(0);
    }
}

TEST_F(ControlsTest, FalseClaimGetsALastChanceThenFailsTheCard) {
    QuietCallers();
    // The cross on a failed mini card uses this picture, so it is supplied before the game starts.
    game.addPicture("result/x.webp", 40, 40);
    ASSERT_TRUE(Start(3, 1));  // card 2 plays itself
    game.audio().clear();

    Tap(BingoButton());
    EXPECT_EQ(Played(kMiss), 1);
    eng::Node* message = Card(0)->getChildByName("failSprite");
    ASSERT_TRUE(message);
    EXPECT_EQ(TextureOf(message), "ingame/popup_message.webp");
    EXPECT_EQ(message->getLocalZOrder(), 100);
    EXPECT_TRUE(message->getPosition().fuzzyEquals(eng::Vec2(0.504f * W, 0.386f * H), 0.01f));
    // A first false claim leaves the card in play and just records that its last chance is gone;
    // the next claim is judged by that record.
    EXPECT_EQ(layer->plateState[0], ePlateState_Play);
    EXPECT_TRUE(layer->lastChanceUsed[0]);
    game.advance(0.9);
    EXPECT_TRUE(Card(0)->getChildByName("failSprite"));
    // The checks at 0.9 s and 1.1 s lie on either side of the 1.0 s the message is shown.
    game.advance(0.2);
    EXPECT_FALSE(Card(0)->getChildByName("failSprite")) << "the last chance shows for 1.0 s";

    Tap(BingoButton());
    EXPECT_EQ(Played(kMiss), 2);
    EXPECT_EQ(layer->plateState[0], ePlateState_Fail);
    // Three times as long as the last chance is shown, so a message still there is not one waiting
    // to be removed.
    game.advance(3.0);
    eng::Node* wall = Card(0)->getChildByName("failSprite");
    ASSERT_TRUE(wall) << "the fail message stays";
    EXPECT_EQ(MiniCard(0)->getColor(), eng::Color3B::GRAY);
    bool cross = false;
    for (eng::Node* child : MiniCard(0)->getChildren()) cross = cross || TextureOf(child) == "result/x.webp";
    EXPECT_TRUE(cross);
    EXPECT_TRUE(AutoButtonGrey()) << "a failed card cannot be bought into automatic daubing";

    // The message takes the touches meant for the cells beneath it.
    DrawnLongAgo(0, 11);
    Tap(layer->CellButton(0, 11));
    EXPECT_FALSE(layer->plateNumbers[0][11].isTouched);

    // A third press is silent and changes nothing.
    game.audio().clear();
    Tap(BingoButton());
    EXPECT_TRUE(game.audio().effectsPlayed().empty());
    EXPECT_EQ(layer->plateState[0], ePlateState_Fail);

    // Another card has its own last chance; an automatic card is claimed like any other.
    for (int card : {1, 2}) {
        Tap(MiniCard(card));
        Tap(BingoButton());
        EXPECT_EQ(layer->plateState[card], ePlateState_Play) << card;
        EXPECT_TRUE(layer->lastChanceUsed[card]) << card;
        EXPECT_TRUE(Card(card)->getChildByName("failSprite")) << card;
    }
    // Cards 1 and 2 are still in play, so one failed card does not start the end count.
    EXPECT_FALSE(Overlay());
}

TEST_F(ControlsTest, ArrowsSlideTheCardsRoundTheCarousel) {
    QuietCallers();
    ASSERT_TRUE(Start(3, 0));
    game.audio().clear();

    const double started = game.host().now();
    Tap(Arrow(true));
    EXPECT_EQ(Played(kSlide), 1);
    EXPECT_EQ(layer->currentPlate, 1) << "the incoming card is current from the press";
    EXPECT_TRUE(Sliding());
    EXPECT_TRUE(Card(0)->isVisible());
    EXPECT_TRUE(Card(1)->isVisible());
    // The button's caption counts cards from 1, so card 1 shows "2card", and it changes at the
    // press, not when the slide ends.
    EXPECT_TRUE(layer->getChildByName("bingoButtonMenu")->getChildByName("bingoButtonItem")->getChildByName("2card")->isVisible());
    // Presses during a slide are ignored without a sound.
    Tap(Arrow(true));
    Tap(Arrow(false));
    Tap(MiniCard(2));
    // Still the one sound of the first press, so none of the three presses got through.
    EXPECT_EQ(Played(kSlide), 1);
    ASSERT_TRUE(game.runUntil([this] { return !Sliding(); }, 2.0));
    // 36 steps of 20 units cover 720, one screen width, and at 0.01 s a step take 0.36 s.
    EXPECT_NEAR(game.host().now() - started, 0.36, 0.05) << "36 steps of 20 units, one every 0.01 s";
    ExpectLayout(1);

    // From the last card the right arrow brings card 0 in from the right.
    Tap(MiniCard(2));
    ExpectLayout(2);
    Tap(Arrow(true));
    // At rest card 0 lies to the left of card 2, so it has to be moved to the other side before
    // the slide; otherwise it would come in from the wrong edge.
    EXPECT_GT(Card(0)->getPositionX(), W / 2);
    // The extra unit allows for card 2 still being at the centre if no slide step has run yet.
    EXPECT_LT(Card(2)->getPositionX(), W / 2 + 1);
    ASSERT_TRUE(game.runUntil([this] { return !Sliding(); }, 2.0));
    ExpectLayout(0);

    // From card 0 the left arrow brings the last card in from the left.
    Tap(Arrow(false));
    EXPECT_LT(Card(2)->getPositionX(), W / 2);
    ASSERT_TRUE(game.runUntil([this] { return !Sliding(); }, 2.0));
    ExpectLayout(2);
    Slide(false);
    ExpectLayout(1);
}

TEST_F(ControlsTest, MiniCardsJumpAtOnceAndTheControlsFollowTheCard) {
    QuietCallers();
    ASSERT_TRUE(Start(3, 1));  // card 2 plays itself
    MakeReady(0);
    Tap(BingoButton());  // card 0 wins with rank 1
    ASSERT_EQ(layer->plateState[0], ePlateState_Success);
    // Card 1 becomes ready while card 0 is shown, so its pulse has to be started when it is
    // brought in, not by the daub. The three cards are now won, ready and automatic, one for each
    // look of the controls.
    MakeReady(1);
    ASSERT_EQ(layer->plateState[1], ePlateState_BingoReady);
    game.audio().clear();

    Tap(MiniCard(0));  // the card shown: only the sound
    EXPECT_EQ(Played(kSlide), 1);
    EXPECT_EQ(layer->currentPlate, 0);

    Tap(MiniCard(1));
    EXPECT_EQ(Played(kSlide), 2);
    EXPECT_FALSE(Sliding());
    ExpectLayout(1);
    EXPECT_TRUE(layer->getChildByName("bingoButtonMenu")->isVisible());
    EXPECT_FALSE(RankPlate()->isVisible());
    EXPECT_TRUE(BingoEffect()->getActionByTag(30)) << "a card ready to claim pulses";
    EXPECT_TRUE(Child(BingoButton(), "2card")->isVisible());
    EXPECT_FALSE(Child(BingoButton(), "1card")->isVisible());
    EXPECT_TRUE(AutoButtonAvailable());

    Tap(MiniCard(2));
    ExpectLayout(2);
    EXPECT_FALSE(BingoEffect()->isVisible());
    // The pulse belongs to the shared button, not to the card, so it has to be stopped when a card
    // that is not ready comes in.
    EXPECT_FALSE(BingoEffect()->getActionByTag(30));
    EXPECT_TRUE(AutoButtonGrey()) << "an automatic card";

    Tap(MiniCard(0));
    ExpectLayout(0);
    EXPECT_TRUE(RankPlate()->isVisible());
    EXPECT_FALSE(layer->getChildByName("bingoButtonMenu")->isVisible());
    eng::Node* rank = RankPlate()->getChildByName("0RankNumber");
    ASSERT_TRUE(rank);
    // The rank is read from the picture, not from the child's name: rank 1 uses rank1.webp.
    EXPECT_EQ(TextureOf(rank), "ingame/rank1.webp");
    EXPECT_TRUE(AutoButtonGrey()) << "a won card";

    // Back to a card that plays: available again.
    Tap(MiniCard(1));
    // Coming from a won card the button was grey, so both its state and its colour have to be
    // restored.
    EXPECT_TRUE(AutoButtonAvailable());
}
