// The game's set-up and its screen: what the set-up writes and sends, the
// node names and places that the game's routines look nodes up by, and the
// cards drawn from their cells.
#include "game/InGameFixture.h"

#include "core/hDataManager.h"
#include "core/hNetworkMessage.h"
#include "engine/Files.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "game/GameLayout.h"

using namespace ingame_test;

namespace {
// Starts single-player games through the fixture's Start and checks the finished screen node by
// node. After a successful Start, `layer` is the running game, so the checks read its fields and
// children only behind that assertion. Nodes are reached by name, tag or user data and compared
// with the game's own state, so a renamed or moved node fails here before it breaks a lookup.
// Places are mostly fractions of a 720 x 1280 screen or of a parent's size, and the helper allows
// a hundredth of a unit because float products such as 0.68 * 1280 are not exact.
bool Near(const eng::Vec2& a, const eng::Vec2& b, float eps = 0.01f) { return a.fuzzyEquals(b, eps); }
}  // namespace

// Values as an earlier game might leave them are planted first, so the checks can tell a reset or
// an increment from a field that was never touched: experience goes from 40 to 42 and the single
// count from 3 to 4, while the continue fields return to 0, 0 and 3000.
TEST_F(InGameTest, SetUpWritesTheLiveStateAndTellsTheJavaPart) {
    hDatahandler* data = hDatahandler::GetData();
    data->SetExp(40);
    data->SetSingleCountAD(3);
    data->SetContinueCount(2);
    data->SetContinueSystemBalls(4);
    data->SetContinueCost(6750);
    hNetworkMessage::GetData()->SetIsPause(true);  // arrived before the game: dropped
    ASSERT_TRUE(Start(3, 1, 10));

    EXPECT_EQ(data->GetExp(), 42);
    // The saved copy must already hold the new value as text; a change kept only in memory would
    // be lost if the app closed during the game.
    EXPECT_EQ(game.savedGame()["eDataKind_Exp"], "42");
    EXPECT_EQ(data->GetSingleCountAD(), 4);
    EXPECT_EQ(data->GetContinueCount(), 0);
    EXPECT_EQ(data->GetContinueSystemBalls(), 0);
    EXPECT_EQ(data->GetContinueCost(), 3000);
    // No bingo has been called yet, so the shared maximum and the layer's running count must still
    // agree.
    EXPECT_EQ(data->GetMaxFakeBingosLeft(), layer->bingosLeft);
    // Serials go on from the play count of 10: card 0 gets 10 + 1 = 11 and card 2 gets 10 + 3 =
    // 13.
    EXPECT_EQ(layer->plateSerial[0], 11);
    EXPECT_EQ(layer->plateSerial[2], 13);
    EXPECT_FALSE(layer->callerNames.empty());

    auto ints = game.javaCalls("doJniMessage");
    ASSERT_FALSE(ints.empty());
    // Only the place of message 80 is fixed: it comes first, and other integer messages may
    // follow. The text message must go out exactly once.
    EXPECT_EQ(ints.front().intArg(0), 80);
    auto texts = game.javaCalls("doStringMessage");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].intArg(0), 79);
    EXPECT_EQ(texts[0].stringArg(1), "SingleGame");

    for (int i = 0; i <= 13; ++i) EXPECT_EQ(data->GetPriority()[i], i == 13) << "flag " << i;
    // Two frames give a pause request that had survived the set-up the time to open its popup.
    game.step(2);
    EXPECT_FALSE(layer->getChildByName("PausePopup"));
}

// Both counts are over the limit of 8: 12 cards become 8, and 20 automatic cards become 8 as well.
// The clamped numbers must also reach the shared data, or its readers would count cards that were
// not dealt.
TEST_F(InGameTest, CardCountsOutOfRangeAreClampedAndWrittenBack) {
    ASSERT_TRUE(Start(12, 20));
    EXPECT_EQ(layer->plateCount, 8);
    EXPECT_EQ(layer->autoPlateCount, 8);
    EXPECT_EQ(hDatahandler::GetData()->GetBingoBlockNum(), 8);
    EXPECT_EQ(hDatahandler::GetData()->GetAutoBingoNum(), 8);
    EXPECT_TRUE(game.logged("out of range"));
}

TEST_F(InGameTest, TopBarPowerGaugeAndBadge) {
    ASSERT_TRUE(Start(1, 0));
    eng::Node* bar = layer->historyBoard;
    ASSERT_TRUE(bar);
    const eng::Size top = bar->getContentSize();
    // Taking half the bar's height from 1280 puts the top edge of a centre-anchored bar on the top
    // of the screen, whatever the height of its picture.
    EXPECT_TRUE(Near(bar->getPosition(), eng::Vec2(360, 1280 - top.height / 2)));
    ASSERT_TRUE(layer->getParent());

    auto* players = bar->getChildByName<eng::DigitLabel>("fakePlayers");
    auto* cards = bar->getChildByName<eng::DigitLabel>("fakeCards");
    ASSERT_TRUE(players && cards);
    EXPECT_EQ(players->getString(), std::to_string(layer->fakePlayers));
    EXPECT_EQ(cards->getString(), std::to_string(layer->fakeCards));
    // Places inside the bar are fractions of the bar's own size, not of the screen.
    EXPECT_TRUE(Near(players->getPosition(), eng::Vec2(0.095f * top.width, 0.485f * top.height)));

    // The labels for the numbers 1 to 75 exist before a ball is drawn and begin with the same
    // picture.
    for (int n = 1; n <= 75; ++n) {
        eng::Node* label = bar->getChildByName(Name("history%d", n));
        ASSERT_TRUE(label) << n;
        EXPECT_EQ(TextureOf(label), "ingame/num_history0.webp");
        EXPECT_TRUE(Near(label->getPosition(), GameLayout::HistoryPosition(n, top))) << n;
    }
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(layer->tickerNameLabels[i] && layer->tickerRankLabels[i]);
        EXPECT_EQ(layer->tickerNameLabels[i]->getString(), "NULL");
        EXPECT_FALSE(layer->tickerNameLabels[i]->isVisible());
        // The rank label hangs under the name label with its own flag on, so the name's flag alone
        // decides whether the whole row shows.
        EXPECT_EQ(layer->tickerRankLabels[i]->getParent(), layer->tickerNameLabels[i]);
        EXPECT_TRUE(layer->tickerRankLabels[i]->isVisible());
    }

    eng::Node* gauge = layer->powerBase;
    ASSERT_TRUE(gauge);
    // A hidden part must still exist, so the loop asserts the node first and compares its
    // visibility afterwards.
    const struct {
        const char* name;
        bool visible;
    } parts[] = {{"ItemThunder", true}, {"coolTimeLabel", false}, {"ItemGage1", false},
                 {"ItemGage2", false},  {"ItemGage3", false},     {"coolTime", true}};
    for (const auto& p : parts) {
        eng::Node* n = gauge->getChildByName(p.name);
        ASSERT_TRUE(n) << p.name;
        EXPECT_EQ(n->isVisible(), p.visible) << p.name;
    }
    ASSERT_TRUE(layer->powerButton);
    EXPECT_EQ(layer->powerButton->getName(), "maxCount");
    EXPECT_EQ(layer->powerButton->getUserData(), 614);
    // The button is hidden through its holder, which has the same name: a lookup of "maxCount"
    // must go one level further to get from the holder to the button.
    EXPECT_FALSE(layer->powerButton->getParent()->isVisible());
    EXPECT_EQ(layer->powerButton->getParent()->getName(), "maxCount");
    EXPECT_TRUE(layer->powerButton->getChildByName("maxCountShine"));
    for (const char* icon : {"randomMaching", "doubleMaching", "getGold", "successBingoItem", "getBbobgi"}) {
        eng::Node* n = layer->powerButton->getChildByName(icon);
        ASSERT_TRUE(n) << icon;
        EXPECT_FALSE(n->isVisible());
    }
    ASSERT_TRUE(layer->bingosLeftLabel);
    EXPECT_EQ(layer->bingosLeftLabel->getString(), std::to_string(layer->bingosLeft));
    // This label is placed by the screen, not by the bar: 0.09 * 720 = 64.8 and 0.668 * 1280 =
    // 855.04.
    EXPECT_TRUE(Near(layer->bingosLeftLabel->getPosition(), eng::Vec2(0.09f * 720, 0.668f * 1280)));

    ASSERT_TRUE(layer->ballZone);
    EXPECT_TRUE(Near(layer->ballZone->getPosition(), eng::Vec2(360, 0.68f * 1280)));
    EXPECT_TRUE(layer->ballZone->getChildByName("ballzoneShine1"));
    EXPECT_TRUE(layer->ballZone->getChildByName("ballzoneShine2"));
}

// With a single card there is nowhere to slide to, so the arrows are not made at all, not even
// hidden. The strip still fills eight places: one live mini card and 8 - 1 = 7 dark pictures.
TEST_F(InGameTest, OneCardHasNoArrowsAndSevenDimmedMiniCards) {
    ASSERT_TRUE(Start(1, 0));
    EXPECT_FALSE(layer->getChildByName("RightArrowButton"));
    EXPECT_FALSE(layer->getChildByName("LeftArrowButton"));
    ASSERT_TRUE(layer->cardView);
    EXPECT_EQ(layer->cardView->getName(), "bgbottom");
    EXPECT_TRUE(layer->cardView->getChildByName("miniBingoPlate1"));
    for (int k = 2; k <= 8; ++k) EXPECT_FALSE(layer->cardView->getChildByName(Name("miniBingoPlate%d", k)));
    int dimmed = 0;
    // The dark places answer to no miniBingoPlate name, so they are counted by picture and tint
    // together; the tint keeps an undimmed use of the same picture out of the count.
    for (eng::Node* child : layer->cardView->getChildren())
        if (TextureOf(child) == "ingame/card_mini.webp" && child->getColor() == eng::Color3B(50, 50, 50)) ++dimmed;
    EXPECT_EQ(dimmed, 7);

    eng::Node* item = layer->getChildByName("bingoButtonMenu")->getChildByName("bingoButtonItem");
    ASSERT_TRUE(item);
    EXPECT_EQ(item->getUserData(), 600);
    EXPECT_TRUE(item->getChildByName("1card")->isVisible());
    // The button gets one number picture per dealt card, so "2card" is absent here, whereas the
    // effect below exists and is merely hidden.
    EXPECT_FALSE(item->getChildByName("2card"));
    EXPECT_FALSE(item->getChildByName("bingoButtonEffect")->isVisible());
    EXPECT_FALSE(layer->getChildByName("rankButton")->isVisible());
    EXPECT_FALSE(layer->plateNodes[1]);
    EXPECT_TRUE(layer->plateNodes[0]->isVisible());
}

// Plays the largest number of cards. Indexes start at 0 but the mini cards' names at 1: card 0
// goes with miniBingoPlate1 and card 7 with miniBingoPlate8.
TEST_F(InGameTest, EightCardsSideBySideWithTheirMiniCards) {
    ASSERT_TRUE(Start(8, 0));
    for (int c = 0; c < 8; ++c) {
        eng::Node* card = layer->plateNodes[c];
        ASSERT_TRUE(card);
        EXPECT_EQ(card->getTag(), c);
        // The lookup by tag must give the card itself, so no other direct child of the layer may
        // answer to the tags 0 to 7 before it.
        EXPECT_EQ(layer->getChildByTag(c), card);
        // Cards stand one screen width apart: card 0 at x = 360, card 1 at 1080 and card 7 at 360
        // + 5040 = 5400.
        EXPECT_TRUE(Near(card->getPosition(), eng::Vec2(360 + 720.0f * c, 640)));
        EXPECT_EQ(card->isVisible(), c == 0);
        EXPECT_EQ(card->getOpacity(), 0);
        ASSERT_TRUE(layer->plateSprites[c]);
        EXPECT_TRUE(Near(layer->plateSprites[c]->getPosition(), eng::Vec2(374.4f, 512)));

        const std::string name = Name("miniBingoPlate%d", c + 1);
        eng::Node* menu = layer->cardView->getChildByName(name);
        ASSERT_TRUE(menu);
        // Menu and button share one name, so the same lookup is made twice, the second time one
        // level deeper.
        eng::Node* button = menu->getChildByName(name);
        ASSERT_TRUE(button);
        // The eight buttons take 605 to 612, which ends just below the 613 of the pause button and
        // the 614 of the power button; a ninth card would collide with them.
        EXPECT_EQ(button->getUserData(), 605 + c);
        EXPECT_EQ(layer->MiniPlateButton(c), button);
        EXPECT_TRUE(Near(menu->getPosition(), GameLayout::MiniCardPosition(c + 1, layer->cardView->getContentSize())));
        eng::Node* check = button->getChildByName("miniBingoCheck");
        ASSERT_TRUE(check);
        // The one mark checked here is that of cell 12, the centre, which is marked from the
        // start.
        EXPECT_TRUE(Near(check->getPosition(), GameLayout::MiniMarkPosition(12, button->getContentSize())));
    }
    eng::Node* right = layer->getChildByName("RightArrowButton");
    eng::Node* left = layer->getChildByName("LeftArrowButton");
    ASSERT_TRUE(right && left);
    EXPECT_TRUE(Near(right->getPosition(), eng::Vec2(648, 512)));
    EXPECT_TRUE(Near(left->getPosition(), eng::Vec2(72, 512)));
    // The callback number sits on the arrow's first child, not on the named node that is placed.
    EXPECT_EQ(right->getChildren()[0]->getUserData(), 602);
    EXPECT_EQ(left->getChildren()[0]->getUserData(), 603);
    eng::Node* item = layer->getChildByName("bingoButtonMenu")->getChildByName("bingoButtonItem");
    for (int k = 1; k <= 8; ++k) EXPECT_EQ(item->getChildByName(Name("%dcard", k))->isVisible(), k == 1);
    ASSERT_TRUE(layer->miniCursor);
    // The strip is shared by eight equal places, so the middle of the first is half of width / 8,
    // which is width / 16.
    EXPECT_FLOAT_EQ(layer->miniCursor->getPositionX(), layer->cardView->getContentSize().width / 16);
}

// The price follows from both counts and is written with a thousands comma, as in "1,013". With 8
// of 8 cards automatic none is left to switch, so the price is 0 and the button is grey and
// disabled.
TEST_F(InGameTest, AutomaticButtonAndItsPrice) {
    struct Case {
        int cards, autoCards;
        const char* price;
        bool enabled;
    };
    const Case cases[] = {{1, 0, "200", true}, {5, 1, "300", true}, {6, 4, "1,013", true}, {8, 8, "0", false}};
    for (const Case& c : cases) {
        // Each case starts another game inside one test body, so the engine is cleared first and
        // the pointers read below belong to the new game.
        eng::Engine::instance().reset();
        ASSERT_TRUE(Start(c.cards, c.autoCards));
        ASSERT_TRUE(layer->autoButtonItem && layer->autoPriceLabel);
        EXPECT_EQ(layer->autoPriceLabel->getString(), c.price);
        EXPECT_EQ(layer->autoButtonItem->getUserData(), 604);
        EXPECT_EQ(layer->autoButtonItem->isEnabled(), c.enabled);
        EXPECT_EQ(layer->autoButtonItem->getColor(), c.enabled ? eng::Color3B::WHITE : eng::Color3B::GRAY);
        for (int k = 1; k <= c.cards; ++k) {
            eng::Node* mini = layer->MiniPlateButton(k - 1);
            int marks = 0;
            // The comparison adds 0 or 1, so a doubled mark fails as well as a missing one. Which
            // cards are automatic is read from the game state, not assumed from their order.
            for (eng::Node* child : mini->getChildren()) marks += TextureOf(child) == "ingame/card_mini_auto.webp";
            EXPECT_EQ(marks, layer->isAutoPlate[k - 1] ? 1 : 0) << c.cards << "/" << c.autoCards << " mini " << k;
        }
    }
}

TEST_F(InGameTest, CellsOfEveryCardOnScreen) {
    ASSERT_TRUE(Start(3, 0));
    for (int c = 0; c < 3; ++c) {
        eng::Node* card = Card(c);
        int items = 0;
        for (int k = 0; k < 25; ++k) {
            const tagPlateNumber& p = layer->plateNumbers[c][k];
            const eng::Vec2 at = GameLayout::CellCentre(k);
            // The holder's name ends in the cell's number, while the mark, item and flourish names
            // end in the cell's index. With number 7 in cell 5 of card 0 the names are
            // "BlockNum0,7" and "BlockItem0,5".
            eng::Node* holder = card->getChildByName(Name("BlockNum%d,%d", c, p.number));
            eng::Node* mark = card->getChildByName(Name("Bingomaching%d,%d", c, k));
            eng::Node* item = card->getChildByName(Name("BlockItem%d,%d", c, k));
            // The centre has no number to touch: it gets its mark at once and no holder, so the
            // remaining checks do not apply to it.
            if (k == 12) {
                EXPECT_FALSE(holder);
                ASSERT_TRUE(mark);
                EXPECT_TRUE(Near(mark->getPosition(), at));
                EXPECT_EQ(mark->getLocalZOrder(), 1);
                continue;
            }
            EXPECT_FALSE(mark);
            ASSERT_TRUE(holder) << "card " << c << " cell " << k;
            EXPECT_EQ(holder->getTag(), k);
            // Holder and button store the same pair the other way round: the holder has the cell
            // as tag and the card as user data, the button has the card as name and the cell as
            // user data.
            EXPECT_EQ(holder->getUserData(), c);
            EXPECT_EQ(holder->getLocalZOrder(), 1);
            EXPECT_TRUE(Near(holder->getPosition(), at));
            auto* button = holder->getChildByTag<eng::MenuItem>(k);
            ASSERT_TRUE(button);
            EXPECT_EQ(layer->CellButton(c, k), button);
            EXPECT_EQ(button->getName(), std::to_string(c));
            EXPECT_EQ(button->getUserData(), k);
            eng::DigitLabel* digits = nullptr;
            // The digits are found by their type among the button's children.
            for (eng::Node* child : button->getChildren())
                if (auto* d = dynamic_cast<eng::DigitLabel*>(child)) digits = d;
            ASSERT_TRUE(digits);
            EXPECT_EQ(digits->getString(), std::to_string(p.number));
            EXPECT_EQ(digits->getTextureFile(), "ingame/bingo_num.webp");
            if (p.itemKind != 0) {
                ++items;
                ASSERT_TRUE(item);
                EXPECT_EQ(TextureOf(item), p.itemKind == 1 ? "ingame/power_item_use01.webp" : "ingame/power_item_use02.webp");
                EXPECT_EQ(item->getLocalZOrder(), 0);
                // Drawn under the button: made first, lower z.
                EXPECT_LT(item->getLocalZOrder(), holder->getLocalZOrder());
            } else {
                EXPECT_FALSE(item);
            }
            // The flourish only on the card shown at the start.
            eng::Node* flash = card->getChildByName(Name("GetItem%d,%d", c, k));
            EXPECT_EQ(flash != nullptr, c == 0 && p.itemKind != 0);
        }
        EXPECT_GE(items, 2);
    }
    // The flourish ends invisible and stays.
    game.advance(1.5);
    // Cells without an item have no flourish, so the lookup gives null there and the cell is
    // skipped.
    for (int k = 0; k < 25; ++k)
        if (eng::Node* flash = Card(0)->getChildByName(Name("GetItem0,%d", k))) {
            EXPECT_EQ(flash->getOpacity(), 0);
        }
}

// The first argument is the card to hide, the second the card to show. When both are 2 the card
// must end visible, so hiding has to come before showing.
TEST_F(InGameTest, BingoPlateSetShowsOneCard) {
    ASSERT_TRUE(Start(3, 0));
    layer->BingoPlateSet(0, 2);
    EXPECT_FALSE(Card(0)->isVisible());
    EXPECT_TRUE(Card(2)->isVisible());
    layer->BingoPlateSet(2, 2);
    EXPECT_TRUE(Card(2)->isVisible());
    layer->BingoPlateSet(2, 9);  // out of range: only hides
    EXPECT_FALSE(Card(2)->isVisible());
}

// A missing picture may cost its decoration but not the rules: the main nodes exist as empty
// holders, balls are drawn and the automatic card is daubed.
TEST_F(InGameTest, MissingPicturesNeverBreakTheGame) {
    // Only the per-test asset folder: none of the screen's pictures exist.
    eng::Files::instance().setSearchPaths({game.assetDir()});
    ASSERT_TRUE(Start(2, 1));
    EXPECT_TRUE(layer->historyBoard && layer->cardView && layer->ballZone && layer->powerBase);
    // The automatic button is not replaced by a holder, so its pointer stays null and code that
    // uses it has to allow for that.
    EXPECT_FALSE(layer->autoButtonItem);
    game.advance(30);
    EXPECT_GE(DrawnBalls(), 8);
    // The automatic card still daubs its drawn numbers.
    int drawnOnCard = 0, daubed = 0;
    for (int k = 0; k < 25; ++k) {
        // The centre is marked without a ball and would put the two counts one apart.
        if (k == 12) continue;
        const tagPlateNumber& p = layer->plateNumbers[1][k];
        bool drawn = false;
        for (const auto& b : layer->systemNumbers) drawn = drawn || (b.number == p.number && b.state != 0);
        drawnOnCard += drawn;
        daubed += p.isMaching;
    }
    EXPECT_EQ(daubed, drawnOnCard);
    EXPECT_TRUE(game.logged("using an empty holder"));
}
