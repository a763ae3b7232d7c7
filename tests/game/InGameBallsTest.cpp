// The ball draw on the virtual clock: its timing, the five-ball tray, the
// ball call with its voice, board, hints and automatic daubs, and the back
// key and pause requests that open the pause popup while play goes on.
#include "game/InGameFixture.h"

#include <cmath>
#include <vector>

#include "core/hNetworkMessage.h"
#include "engine/Action.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "game/GameLayout.h"

using namespace ingame_test;

namespace {
// One frame in seconds, used for tolerances and for stopping just short of an event.
constexpr double kFrame = 1.0 / 60.0;

// States 1 and 2, in the tray and out of it, both count as drawn. This holds only within one
// sequence, since a new one starts with all states at 0.
bool Drawn(const InGame* g, int number) {
    for (const auto& b : g->systemNumbers)
        if (b.number == number) return b.state != 0;
    return false;
}

// Deals the first ball onto card `c`: the number of its first cell that is
// neither the free centre nor an item cell changes places with the first
// number of the sequence. Returns that cell.
int FirstBallOnAPlainCell(InGame* g, int c) {
    // Must run before the first ball is drawn, as it rewrites the sequence. Item cells are passed
    // over because their rewards would upset the gold checks.
    for (int k = 0; k < 25; ++k) {
        const tagPlateNumber& cell = g->plateNumbers[c][k];
        if (k == 12 || cell.itemKind != 0) continue;
        auto& seq = g->systemNumbers;
        // The old first number goes to the other ball before position 0 is overwritten; the other
        // way round it would be lost. With 40, 12, 7 and a cell of 7, the list becomes 40, 12, 40
        // and then 7, 12, 40, so each number still occurs once.
        for (auto& b : seq)
            if (b.number == cell.number) b.number = seq[0].number;
        seq[0].number = cell.number;
        return k;
    }
    // Reached when no plain cell exists; callers check for it before using the index.
    return -1;
}
}  // namespace

TEST_F(InGameTest, FirstBallHalfASecondInThenEveryFourSeconds) {
    ASSERT_TRUE(Start(1, 0));
    std::vector<double> times;
    int seen = 0;
    // Stepping one frame at a time gives the exact frame of each draw. The loop ends at 12.5 s,
    // after the ball at 12 and well before the one at 16.
    while (Elapsed() < 12.5) {
        game.step(1);
        if (DrawnBalls() != seen) {
            seen = DrawnBalls();
            times.push_back(Elapsed());
        }
    }
    ASSERT_EQ(times.size(), 4u);
    // The four-second beat counts from the start of the game and not from the first ball, so the
    // first gap is 3.5 s.
    const double expected[] = {0.5, 4.0, 8.0, 12.0};
    // Half a frame of tolerance means the ball must come in exactly the expected frame.
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(times[i], expected[i], kFrame / 2) << "ball " << i + 1;
    EXPECT_EQ(layer->ballIndex, 4);
}

TEST_F(InGameTest, TrayOfFiveNewestFirst) {
    ASSERT_TRUE(Start(1, 0));
    ASSERT_TRUE(RunToBall(6));
    game.advance(1.6);  // the moves and the new ball's growth are over
    eng::Node* zone = layer->ballZone;
    const eng::Size z = zone->getContentSize();
    int numbers[6];
    // Six balls came from positions 0 to 5, so the newest is at 5 and the one leaving the tray is
    // at 0.
    for (int i = 0; i < 6; ++i) numbers[i] = layer->systemNumbers[5 - i].number;
    for (int i = 0; i < 6; ++i) EXPECT_EQ(layer->recentBalls[i].number, numbers[i]);

    auto* newest = zone->getChildByName<eng::Sprite>(Name("appearNumber%d", numbers[0]));
    ASSERT_TRUE(newest);
    EXPECT_EQ(newest->getTextureFile(), GameLayout::BallPicture(GameState::LetterOf(numbers[0])));
    const float bw = 2 * newest->getContentSize().width;  // the new ball is made at half size
    // The newest ball stands apart at the left of the zone. The four older ones follow at steps of
    // 1.05 ball widths, the second of them in the middle.
    EXPECT_TRUE(newest->getPosition().fuzzyEquals(eng::Vec2(0.106f * z.width, z.height / 2), 0.01f));
    EXPECT_FLOAT_EQ(newest->getScale(), 2.0f);
    EXPECT_EQ(newest->getOpacity(), 255);
    const float xs[] = {z.width / 2 - 1.05f * bw, z.width / 2, z.width / 2 + 1.05f * bw, z.width / 2 + 2.1f * bw};
    for (int i = 1; i <= 4; ++i) {
        eng::Node* ball = zone->getChildByName(Name("appearNumber%d", numbers[i]));
        ASSERT_TRUE(ball) << i;
        EXPECT_NEAR(ball->getPositionX(), xs[i - 1], 0.01) << "tray place " << i;
        EXPECT_NEAR(ball->getPositionY(), z.height / 2, 0.01);
        // The number label carries the same name as the ball picture that holds it, so it has to
        // be looked up under the ball and not under the zone.
        auto* label = ball->getChildByName<eng::DigitLabel>(Name("appearNumber%d", numbers[i]));
        ASSERT_TRUE(label);
        EXPECT_EQ(label->getString(), std::to_string(numbers[i]));
        EXPECT_EQ(label->getTextureFile(), "ingame/ball_num.webp");
    }
    // The sixth ball is still a child of the zone after its exit, but faded out and shrunk to half
    // size.
    eng::Node* leaving = zone->getChildByName(Name("appearNumber%d", numbers[5]));
    ASSERT_TRUE(leaving);
    EXPECT_EQ(leaving->getOpacity(), 0);
    EXPECT_FLOAT_EQ(leaving->getScale(), 0.5f);
    // Position 0 is the leaving ball and already has state 2; position 1 is the oldest of the five
    // still shown.
    EXPECT_EQ(layer->systemNumbers[0].state, 2);
    EXPECT_EQ(layer->systemNumbers[1].state, 1);
}

TEST_F(InGameTest, TrayHoldsOnlyItsSixBallsAndEachLooksNewAtItsPlace) {
    ASSERT_TRUE(Start(1, 0));
    // Nine balls mean that three have already gone past the leaving place, so pictures that were
    // not cleared away would show up in the count.
    ASSERT_TRUE(RunToBall(9));
    game.advance(1.6);
    eng::Node* zone = layer->ballZone;
    std::vector<eng::Node*> balls;
    // The zone also holds other children, such as the two glows, so the balls are picked by name
    // prefix.
    for (eng::Node* child : zone->getChildren())
        if (child->getName().rfind("appearNumber", 0) == 0) balls.push_back(child);
    // The ball that left the tray before the leaving one is gone from the zone.
    ASSERT_EQ(balls.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        const int n = layer->recentBalls[i].number;
        // Drawn in tray order, newest first, as six new pictures would be.
        EXPECT_EQ(balls[i]->getName(), Name("appearNumber%d", n)) << "place " << i;
        auto* pic = dynamic_cast<eng::Sprite*>(balls[i]);
        ASSERT_TRUE(pic);
        EXPECT_EQ(pic->getTextureFile(), GameLayout::BallPicture(GameState::LetterOf(n)));
        auto* label = pic->getChildByName<eng::DigitLabel>(Name("appearNumber%d", n));
        ASSERT_TRUE(label) << "place " << i;
        EXPECT_EQ(label->getString(), std::to_string(n));
        // The newest ball is half size at scale 2 and the leaving one is shrunk and faded, so
        // neither has the normal look checked below.
        if (i == 0 || i == 5) continue;
        // The newest ball of a step ago was made at half size, grown and faded in.
        EXPECT_EQ(pic->getContentSize().width, pic->getTextureRect().size.width) << "place " << i;
        EXPECT_FLOAT_EQ(pic->getScale(), 1.0f) << "place " << i;
        EXPECT_EQ(pic->getOpacity(), 255) << "place " << i;
        EXPECT_FLOAT_EQ(label->getScale(), 1.0f) << "place " << i;
        EXPECT_EQ(label->getOpacity(), 255) << "place " << i;
        EXPECT_TRUE(label->getPosition().fuzzyEquals(
            eng::Vec2(pic->getContentSize().width / 2, pic->getContentSize().height / 3), 0.01f));
    }
}

TEST_F(InGameTest, BallCallOneAndAHalfSecondsAfterTheBall) {
    ASSERT_TRUE(Start(1, 0));
    ASSERT_TRUE(RunToBall(1));
    const int n = layer->recentBalls[0].number;
    const std::string voice = GameLayout::BallVoice(n);
    eng::Node* board = layer->historyBoard;
    // Stops two frames before the call to show that neither the voice nor the board comes early;
    // the two steps that follow reach it.
    game.advance(1.5 - 2 * kFrame);
    EXPECT_EQ(game.audio().timesPlayed(voice), 0);
    EXPECT_EQ(TextureOf(board->getChildByName(Name("history%d", n))), "ingame/num_history0.webp");
    game.step(2);
    EXPECT_EQ(game.audio().timesPlayed(voice), 1);
    eng::Node* lit = board->getChildByName(Name("history%d", n));
    ASSERT_TRUE(lit);
    EXPECT_EQ(TextureOf(lit), "ingame/num_history1.webp");
    EXPECT_TRUE(lit->getPosition().fuzzyEquals(GameLayout::HistoryPosition(n, board->getContentSize()), 0.01f));
    // Lighting a number must replace its label on the board. A second label with the same name
    // would escape a lookup by name, so the children are counted.
    int boardLabels = 0;
    for (eng::Node* child : board->getChildren()) boardLabels += child->getName() == Name("history%d", n);
    EXPECT_EQ(boardLabels, 1);

    // The two glows alternate until the next ball.
    eng::Node* s1 = layer->ballZone->getChildByName("ballzoneShine1");
    eng::Node* s2 = layer->ballZone->getChildByName("ballzoneShine2");
    for (int i = 0; i < 4; ++i) {
        game.advance(0.1);
        EXPECT_NE(s1->getOpacity(), s2->getOpacity());
    }
    // The next ball has to end the glow: both pictures return to full opacity and the action is
    // stopped, or it would go on changing them.
    ASSERT_TRUE(RunToBall(2));
    EXPECT_EQ(s1->getOpacity(), 255);
    EXPECT_EQ(s2->getOpacity(), 255);
    EXPECT_EQ(s1->getNumberOfRunningActions(), 0u);

    game.advance(1.6);
    // The second ball gets its own call, and the first ball's voice must not be heard again.
    EXPECT_EQ(game.audio().timesPlayed(GameLayout::BallVoice(layer->recentBalls[0].number)), 1);
    EXPECT_EQ(game.audio().timesPlayed(voice), 1);
}

TEST_F(InGameTest, AutomaticCardsDaubEveryDrawnNumberManualCardsHint) {
    // With two cards and one automatic, card 0 is played by hand and card 1 is the automatic one.
    ASSERT_TRUE(Start(2, 1));
    ASSERT_TRUE(RunToBall(14));
    game.advance(2.0);  // the last call and its daubs are over

    int daubs = 0, gold = 0, cards = 0;
    for (int k = 0; k < 25; ++k) {
        if (k == 12) continue;
        const tagPlateNumber& a = layer->plateNumbers[1][k];
        const bool drawn = Drawn(layer, a.number);
        // Checked in both directions: a drawn number must be daubed, and one not yet drawn must
        // not be.
        EXPECT_EQ(a.isMaching, drawn) << "automatic card cell " << k;
        EXPECT_EQ(a.isTouched, drawn);
        eng::Node* mark = Card(1)->getChildByName(Name("Bingomaching%d,%d", 1, k));
        EXPECT_EQ(mark != nullptr, drawn);
        if (drawn) {
            ++daubs;
            EXPECT_FALSE(layer->CellButton(1, k)->isVisible());
            gold += a.itemKind == eGameItemKind_Chip ? 300 : 0;
            cards += a.itemKind == eGameItemKind_Bbobgi ? 1 : 0;
        }

        const tagPlateNumber& m = layer->plateNumbers[0][k];
        EXPECT_FALSE(m.isMaching) << "manual card cell " << k;
        // The holder of a manual cell runs the hint action exactly when its number has been drawn,
        // while the cell itself stays undaubed.
        eng::Node* holder = Cell(0, k);
        ASSERT_TRUE(holder);
        EXPECT_EQ(holder->getActionByTag(InGame::kHintActionTag) != nullptr, Drawn(layer, m.number))
            << "manual card cell " << k;
    }
    // Without a single hit on the automatic card, the totals below would prove nothing.
    ASSERT_GT(daubs, 0);
    // Each daub pays 15 gold and a chip cell 300 more, so four daubs with one chip make 60 + 300 =
    // 360.
    EXPECT_EQ(layer->earnedGold, 15 * daubs + gold);
    EXPECT_EQ(layer->earnedBbobgi, cards);
    // The gauge starts at 1, gains one per daub and stops at 4: two daubs give 3, five still give
    // 4.
    EXPECT_EQ(layer->powerGauge, daubs >= 3 ? 4 : 1 + daubs);
    EXPECT_EQ(layer->powerBase->getChildByName("ItemGage1")->isVisible(), daubs >= 1);
    EXPECT_EQ(layer->powerBase->getChildByName("ItemGage3")->isVisible(), daubs >= 3);

    int checks = 0;
    for (eng::Node* child : layer->MiniPlateButton(1)->getChildren()) checks += child->getName() == "miniBingoCheck";
    // The small card has one check before any daub, as the manual card shows below, and one more
    // for each daub.
    EXPECT_EQ(checks, 1 + daubs);
    checks = 0;
    for (eng::Node* child : layer->MiniPlateButton(0)->getChildren()) checks += child->getName() == "miniBingoCheck";
    EXPECT_EQ(checks, 1);
}

TEST_F(InGameTest, AutomaticDaubTakesTwoTenthsOfASecond) {
    ASSERT_TRUE(Start(1, 1));
    // The sequence is changed before the first ball falls, so that this ball is sure to hit the
    // card.
    const int cell = FirstBallOnAPlainCell(layer, 0);
    ASSERT_GE(cell, 0);
    ASSERT_TRUE(RunToBall(1));
    ASSERT_EQ(layer->recentBalls[0].number, layer->plateNumbers[0][cell].number);
    game.advance(1.5);  // the call
    // The daub runs in steps: the call sets isTouched, 0.1 s later the gold and the sound come,
    // and another 0.1 s later isMaching is set. Between the first and the last step the cell is
    // under way but not yet daubed.
    EXPECT_TRUE(layer->plateNumbers[0][cell].isTouched);
    EXPECT_FALSE(layer->plateNumbers[0][cell].isMaching);
    EXPECT_EQ(layer->earnedGold, 0);
    game.advance(0.1);
    EXPECT_EQ(layer->earnedGold, 15);
    EXPECT_FALSE(layer->plateNumbers[0][cell].isMaching);
    EXPECT_EQ(game.audio().timesPlayed("sound/ogg/bingo_06.ogg"), 1);
    game.advance(0.1);
    EXPECT_TRUE(layer->plateNumbers[0][cell].isMaching);
    EXPECT_EQ(layer->earnedGold, 15);  // a plain cell: the daub's 15 and nothing more
}

TEST_F(InGameTest, HintEndsEveryCycleVisible) {
    ASSERT_TRUE(Start(1, 0));
    const int cell = FirstBallOnAPlainCell(layer, 0);
    ASSERT_GE(cell, 0);
    ASSERT_TRUE(RunToBall(1));
    ASSERT_EQ(layer->recentBalls[0].number, layer->plateNumbers[0][cell].number);
    eng::Node* holder = Cell(0, cell);
    ASSERT_TRUE(holder);
    // The hint comes with the ball call, 1.5 s after the ball, so a limit of 2 s is enough. Its
    // start is the zero point for the cycle times below.
    ASSERT_TRUE(game.runUntil([&] { return holder->getActionByTag(InGame::kHintActionTag) != nullptr; }, 2.0));
    const double hintStart = Elapsed();
    bool hiddenSometime = false;
    // 16.5 s covers two full cycles of 8 s and the beginning of a third.
    while (Elapsed() - hintStart < 16.5) {
        game.step(1);
        const double t = std::fmod(Elapsed() - hintStart, 8.0);
        if (!holder->isVisible()) {
            hiddenSometime = true;
            // Within a cycle the cell may be hidden only in the first 3 s, with one frame to
            // spare; for the rest it must stay visible.
            EXPECT_LT(t, 3.0 + kFrame) << "hidden at " << Elapsed() - hintStart;
        }
    }
    // Without this, a hint that never blinked would pass as well.
    EXPECT_TRUE(hiddenSometime);
    EXPECT_TRUE(holder->isVisible());
}

TEST_F(InGameTest, NoBallWhileTheEngineIsPaused) {
    ASSERT_TRUE(Start(1, 0));
    ASSERT_TRUE(RunToBall(1));
    eng::Engine::instance().pause();
    // 20 s would be time for five balls if the draw went on.
    game.advance(20);
    EXPECT_EQ(DrawnBalls(), 1);
    eng::Engine::instance().resume();
    // Paused time is not made up. The second ball was due 3.5 s after the first, so these 4 s
    // bring exactly one.
    game.advance(4.0);
    EXPECT_EQ(DrawnBalls(), 2);
}

TEST_F(InGameTest, ContinueBallsCountDownAfterEachBall) {
    ASSERT_TRUE(Start(1, 0));
    // Set after Start but before the first ball at 0.5 s, so that ball already takes the count
    // from 5 to 4.
    hDatahandler::GetData()->SetContinueSystemBalls(5);
    ASSERT_TRUE(RunToBall(1));
    EXPECT_EQ(hDatahandler::GetData()->GetContinueSystemBalls(), 4);
    ASSERT_TRUE(RunToBall(2));
    EXPECT_EQ(hDatahandler::GetData()->GetContinueSystemBalls(), 3);
}

TEST_F(InGameTest, AfterTheSeventyFifthBallANewSequenceFromPositionFive) {
    ASSERT_TRUE(Start(1, 0));
    ASSERT_TRUE(RunToBall(1));
    // Jumps to the last position rather than playing through some five minutes of balls.
    layer->ballIndex = 74;
    const int last = layer->systemNumbers[74].number;
    // Fixed times are used from here on, because the new sequence resets the states that RunToBall
    // counts.
    game.advance(4.0);
    EXPECT_EQ(layer->recentBalls[0].number, last);
    EXPECT_TRUE(layer->allBallsUsed);
    // The new sequence is drawn in the same step as the last ball, so the tray still shows the old
    // number while the index already points into the new one.
    EXPECT_EQ(layer->ballIndex, 5);
    const int next = layer->systemNumbers[5].number;
    game.advance(4.0);
    EXPECT_EQ(layer->recentBalls[0].number, next);
    EXPECT_EQ(layer->ballIndex, 6);
}

TEST_F(InGameTest, ABallTwiceInTheTrayAfterANewSequenceIsStillCalled) {
    std::string quiet;  // no simulated caller ever calls, so the game runs on
    for (int i = 0; i < kBallCount; ++i) quiet += std::to_string(i) + ",1,0,0\r\n";
    game.addAsset("bingosleftdb.csv", quiet);
    ASSERT_TRUE(Start(1, 0));
    ASSERT_TRUE(RunToBall(1));
    layer->ballIndex = 70;
    // The clock goes from 0.5 s to 20.5 s, which takes in the balls at 4, 8, 12, 16 and 20 s.
    game.advance(20.0);  // the balls at positions 70 to 74, then a new sequence
    ASSERT_TRUE(layer->allBallsUsed);
    ASSERT_EQ(layer->ballIndex, 5);

    // The first ball of the new sequence is one still in the tray.
    const int again = layer->recentBalls[2].number;
    auto& seq = layer->systemNumbers;
    // The two numbers change places as in FirstBallOnAPlainCell, so the sequence still holds each
    // number once.
    for (auto& b : seq)
        if (b.number == again) b.number = seq[5].number;
    seq[5].number = again;
    const std::string voice = GameLayout::BallVoice(again);
    // This number was already called on its first appearance, so the new call is measured against
    // the count so far.
    const int calledBefore = game.audio().timesPlayed(voice);
    game.advance(4.0);
    ASSERT_EQ(layer->recentBalls[0].number, again);
    ASSERT_EQ(layer->recentBalls[3].number, again);
    game.advance(1.6);
    EXPECT_EQ(game.audio().timesPlayed(voice), calledBefore + 1) << "the new ball is called";
    int pictures = 0;
    // Both pictures have the same name and a lookup would find just one of them, so they are
    // counted.
    for (eng::Node* child : layer->ballZone->getChildren())
        pictures += child->getName() == Name("appearNumber%d", again);
    EXPECT_EQ(pictures, 2) << "both places of the tray show the number";
}

TEST_F(InGameTest, BackKeyOpensThePausePopupAndPlayGoesOn) {
    ASSERT_TRUE(Start(2, 1));
    ASSERT_TRUE(RunToBall(6));
    game.advance(2.0);
    // Marks the automatic card as finished in fourth place, so that the popup's data has one
    // finished and one unfinished card.
    layer->plateState[1] = ePlateState_Success;
    layer->plateRank[1] = 4;
    game.audio().clear();

    game.back();
    eng::Node* popup = layer->getChildByName("PausePopup");
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->getLocalZOrder(), 6);
    EXPECT_EQ(game.audio().timesPlayed("sound/ogg/bingo_01.ogg"), 1);
    hDatahandler* data = hDatahandler::GetData();
    // Opening the popup copies the state of play into the shared data: gold and cards earned so
    // far, and success and rank for each card. An unfinished card gets the number of bingos left
    // as its rank.
    EXPECT_EQ(data->GetInGameGold(), layer->earnedGold);
    EXPECT_EQ(data->GetInGameBbobgiCard(), layer->earnedBbobgi);
    EXPECT_FALSE(data->GetIsSuccess()[0]);
    EXPECT_TRUE(data->GetIsSuccess()[1]);
    EXPECT_EQ(data->GetBingosRank()[1], 4);
    EXPECT_EQ(data->GetBingosRank()[0], layer->bingosLeft);

    const int before = DrawnBalls();
    game.advance(8.0);
    // 8 s are two full beats of the draw, so exactly two more balls must fall.
    EXPECT_EQ(DrawnBalls(), before + 2);  // balls go on behind the popup

    game.back();  // the popup closes; the game only takes its flag back
    EXPECT_FALSE(layer->getChildByName("PausePopup"));
    EXPECT_TRUE(data->GetPriority()[ePriorityScene_InGame]);
    // With the flag back, the game answers the key again; had it been lost, this third press would
    // do nothing.
    game.back();
    EXPECT_TRUE(layer->getChildByName("PausePopup"));
}

TEST_F(InGameTest, PauseButtonOpensThePausePopup) {
    ASSERT_TRUE(Start(1, 0));
    eng::MenuItem* pause = nullptr;
    // The button is found by its user data, inside whichever menu on the board holds it.
    for (eng::Node* child : layer->historyBoard->getChildren())
        if (auto* menu = dynamic_cast<eng::Menu*>(child))
            for (eng::Node* item : menu->getChildren())
                if (item->getUserData() == 613) pause = dynamic_cast<eng::MenuItem*>(item);
    ASSERT_TRUE(pause);
    // The tap goes to the middle of the button on screen, so the path from touch to menu item is
    // tested too.
    game.tapAt(eng::Host::centreOf(pause).x, eng::Host::centreOf(pause).y);
    EXPECT_TRUE(layer->getChildByName("PausePopup"));
    EXPECT_EQ(game.audio().timesPlayed("sound/ogg/bingo_01.ogg"), 1);
}

TEST_F(InGameTest, JavaPauseRequestOpensOnePopup) {
    ASSERT_TRUE(Start(1, 0));
    game.audio().clear();
    hNetworkMessage* bridge = hNetworkMessage::GetData();
    // The request just sets a flag, which the game reads and clears in its next frame; hence the
    // single step before each check.
    bridge->InGamePauseReceive();
    game.step(1);
    EXPECT_FALSE(bridge->GetIsPause());
    ASSERT_TRUE(layer->getChildByName("PausePopup"));
    // The key and the button play a click, but a request from outside opens the popup silently.
    EXPECT_EQ(game.audio().timesPlayed("sound/ogg/bingo_01.ogg"), 0);
    EXPECT_FALSE(hDatahandler::GetData()->GetPriority()[ePriorityScene_InGame]);  // the popup holds the key

    // A second request is taken and dropped. Were its flag left set, the popup would open again as
    // soon as the first one closed.
    bridge->InGamePauseReceive();
    game.step(1);
    EXPECT_FALSE(bridge->GetIsPause());
    int popups = 0;
    for (eng::Node* child : layer->getChildren()) popups += child->getName() == "PausePopup";
    EXPECT_EQ(popups, 1);

    // Nor while the give-up question stands in its place.
    layer->removeChildByName("PausePopup");
    // An empty node is enough here, since the game recognises the question by its name among the
    // layer's children.
    eng::Node* question = eng::Node::create();
    layer->addChild(question, 6, "GiveUpPopup");
    bridge->InGamePauseReceive();
    game.step(1);
    EXPECT_FALSE(bridge->GetIsPause());
    EXPECT_FALSE(layer->getChildByName("PausePopup"));
}
