// The power-item bundle popup over a running game layer: prices, experience,
// the seeded item draws, the labels, the help strip, the back key, the touch
// area and the hand-over to the gold offer when gold is short; and over a real
// game, which goes on behind it.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "core/GameTypes.h"
#include "core/hDatahandler.h"
#include "core/LoadingScene.h"
#include "core/TransLanguage.h"
#include "core/hNetworkMessage.h"
#include "engine/Engine.h"
#include "engine/Host.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "game/InGame.h"
#include "game_popups/ItemBuyPopup.h"
#include "menu/MainMenuScene.h"
#include "shop/GoldBuyPopup.h"
#include "support/GameHarness.h"

namespace {

// Tests compare how often this sound has played before and after a press, so earlier plays in the
// same test do not disturb the check.
constexpr const char* kClick = "sound/ogg/bingo_01.ogg";

// Owned counts in the order of the popup's labels.
std::array<int, 5> owned() {
    hDatahandler* d = hDatahandler::GetData();
    // The slots are single daub, double daub, gold, prize card and bingo. The two daubs stand side
    // by side here although the draw table has them in its first and fourth bands, so drawsFor has
    // to fill slots in this order and not in the order of its bands.
    return {d->GetRandomMaching(), d->GetRandomMachingDoubleitem(), d->GetChipItem(), d->GetBbobgiItem(),
            d->GetSuccessBingoItem()};
}

// What n draws of the seeded generator bring, by the popup's table
// (1-20 single daub, 21-40 gold, 41-60 prize card, 61-80 double daub, 81-100 bingo).
std::array<int, 5> drawsFor(std::uint32_t seed, int n) {
    // This moves the same generator the popup draws from. A caller that wants the popup to repeat
    // these draws must seed again after this call.
    eng::seedRandomForTest(seed);
    std::array<int, 5> got{};
    for (int i = 0; i < n; ++i) {
        // One number is taken per item, as the popup is expected to do; one more random call per
        // item on either side would shift all later values. Draws of 20, 21, 61 and 100 land in
        // slots 0, 2, 1 and 4.
        const int r = eng::randomInt(1, 100);
        if (r <= 20) ++got[0];
        else if (r <= 40) ++got[2];
        else if (r <= 60) ++got[3];
        else if (r <= 80) ++got[1];
        else ++got[4];
    }
    return got;
}

// Puts one bundle popup on a bare layer. The names "game" and "itemBuyPopup" are the start of the
// paths used by the helpers below, so a popup added under another name would not be found by them.
class BundlePopup : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Scene* scene = eng::Scene::create();
        gameLayer = eng::Layer::create();
        scene->addChild(gameLayer, 0, "game");
        eng::Engine::instance().runWithScene(scene);
        // The scene gets a frame of its own before the popup comes, so the popup opens over a
        // layer that is already running.
        game.step();
        open();
    }

    // Also serves tests whose popup has closed. The step gives the new popup its first frame
    // before a test presses or reads anything.
    ItemBuyPopup* open() {
        ItemBuyPopup* popup = ItemBuyPopup::create();
        gameLayer->addChild(popup, 5, "itemBuyPopup");
        game.step();
        return popup;
    }
    // Looked up afresh on each call and never kept: the result is null once the popup has gone,
    // and it finds a new popup that the gold offer has opened under the same name.
    ItemBuyPopup* popup() const { return gameLayer->getChildByName<ItemBuyPopup>("itemBuyPopup"); }
    // The number is part of the node path: menu0 closes, menu1 to menu5 show the help texts, menu6
    // and menu7 sell the bundles.
    bool press(int id) { return game.tap("game/itemBuyPopup/bg/menu" + std::to_string(id) + "/button"); }
    eng::Node* strip() const { return game.find("game/itemBuyPopup/bg/blackBox"); }
    eng::Label* stripText() const { return dynamic_cast<eng::Label*>(game.find("game/itemBuyPopup/bg/blackBox/text")); }
    // Needs an open popup, since the result of popup() is used without a null check.
    std::string countText(int i) const { return popup()->countLabel(i)->getString(); }
    bool flag(int i) const { return hDatahandler::GetData()->GetPriority()[i]; }

    bingo_test::GameHarness game;
    eng::Layer* gameLayer = nullptr;
};

// One attempt to buy. A row with buys false expects gold and experience untouched and the gold
// offer in place of the popup.
struct BundleCase {
    int gold;
    int button;
    bool buys;
    int items;
    int exp;
    int goldAfter;
};

TEST_F(BundlePopup, PricesExperienceAndTheGoldTest) {
    // Each price is tried with exactly enough gold and with one less: 1200 buys and leaves 0, 1199
    // is refused and stays. The last row checks that only the price is taken: 5000 - 1710 = 3290.
    const BundleCase cases[] = {
        {1200, ItemBuyPopup::kBundle4, true, 4, 10, 0},
        {1199, ItemBuyPopup::kBundle4, false, 0, 0, 1199},
        {1710, ItemBuyPopup::kBundle6, true, 6, 15, 0},
        {1709, ItemBuyPopup::kBundle6, false, 0, 0, 1709},
        {5000, ItemBuyPopup::kBundle6, true, 6, 15, 3290},
    };
    for (const BundleCase& c : cases) {
        SCOPED_TRACE("gold " + std::to_string(c.gold) + " button " + std::to_string(c.button));
        // A refused row leaves the offer where the popup was. The next row needs a popup to press,
        // and the old offer must go so that it cannot pass for a new one.
        if (!popup()) open();
        gameLayer->removeChildByName("GoldBuyPopup");
        hDatahandler* d = hDatahandler::GetData();
        d->SetGold(c.gold);
        d->SetExp(100);
        // Gold and experience are set again for each row, but the item counts carry over, so only
        // their growth is compared.
        const std::array<int, 5> before = owned();
        const int clicks = game.audio().timesPlayed(kClick);

        ASSERT_TRUE(press(c.button));
        EXPECT_EQ(game.audio().timesPlayed(kClick), clicks + 1);
        EXPECT_EQ(d->GetGold(), c.goldAfter);
        EXPECT_EQ(d->GetExp(), 100 + c.exp);
        int gained = 0;
        // The draws are not seeded here, so which kinds come is left to chance. Only the sum over
        // the five kinds is fixed.
        for (int i = 0; i < 5; ++i) gained += owned()[i] - before[i];
        EXPECT_EQ(gained, c.items);
        if (c.buys) {
            EXPECT_NE(popup(), nullptr) << "the popup stays open after a purchase";
            // The saved game is read right after the press, with no step between, so the purchase
            // itself must have written it. Its values are text, hence the conversions.
            auto saved = game.savedGame();
            EXPECT_EQ(saved["eDataKind_Gold"], std::to_string(c.goldAfter));
            EXPECT_EQ(saved["eDataKind_Exp"], std::to_string(100 + c.exp));
        } else {
            EXPECT_EQ(popup(), nullptr);
            eng::Node* offer = gameLayer->getChildByName("GoldBuyPopup");
            ASSERT_NE(offer, nullptr);
            EXPECT_NE(dynamic_cast<GoldBuyPopup*>(offer), nullptr);
            // The offer takes over the depth of the popup it replaces.
            EXPECT_EQ(offer->getTag(), 5);
            EXPECT_EQ(offer->getLocalZOrder(), 5);
        }
    }
}

TEST_F(BundlePopup, SeededDrawsCreditLabelsAndSavedGame) {
    // Bundles bought one after the other without closing; each lands in the
    // counts, the labels and the saved game at once.
    const std::uint32_t seeds[] = {1, 42, 20240305};
    for (std::uint32_t seed : seeds) {
        for (int button : {int(ItemBuyPopup::kBundle4), int(ItemBuyPopup::kBundle6)}) {
            SCOPED_TRACE("seed " + std::to_string(seed) + " button " + std::to_string(button));
            const int n = button == ItemBuyPopup::kBundle4 ? 4 : 6;
            const std::array<int, 5> expected = drawsFor(seed, n);
            const std::array<int, 5> before = owned();
            // drawsFor has used up part of the sequence, so the seed is set again. Nothing else
            // may draw a number between this line and the purchase.
            eng::seedRandomForTest(seed);
            ASSERT_TRUE(press(button));
            const std::array<int, 5> after = owned();
            for (int i = 0; i < 5; ++i) {
                EXPECT_EQ(after[i] - before[i], expected[i]) << "kind slot " << i;
                // The labels group thousands with a comma, so this plain conversion matches only
                // while a count is below 1,000. No step comes before it: the purchase has to
                // update the labels itself.
                EXPECT_EQ(countText(i), std::to_string(after[i]));
            }
            auto saved = game.savedGame();
            EXPECT_EQ(saved["eDataKind_RandomMaching"], std::to_string(after[0]));
            EXPECT_EQ(saved["eDataKind_RandomMachingDouble"], std::to_string(after[1]));
            EXPECT_EQ(saved["eDataKind_Chip"], std::to_string(after[2]));
            EXPECT_EQ(saved["eDataKind_Bbobgi"], std::to_string(after[3]));
            EXPECT_EQ(saved["eDataKind_SuccessBingoItem"], std::to_string(after[4]));
        }
    }
}

TEST_F(BundlePopup, ABundleCanBringOneKindSeveralTimes) {
    // Find a seed whose six draws repeat a kind and leave another out: the
    // draw is free per item, nothing evens it out.
    std::uint32_t seed = 0;
    // Seed 0 stands for "none found", so the search starts at 1 and ends at the first seed that
    // fits.
    for (std::uint32_t s = 1; s < 1000 && !seed; ++s) {
        auto d = drawsFor(s, 6);
        bool repeated = false, missing = false;
        // Six items over five kinds always give some pair, so three of one kind are asked for. The
        // other three cannot fill the four remaining kinds, so a count such as 3, 2, 0, 1, 0 meets
        // both conditions.
        for (int k : d) { repeated |= k >= 3; missing |= k == 0; }
        if (repeated && missing) seed = s;
    }
    ASSERT_NE(seed, 0u);
    const std::array<int, 5> expected = drawsFor(seed, 6);
    const std::array<int, 5> before = owned();
    eng::seedRandomForTest(seed);
    ASSERT_TRUE(press(ItemBuyPopup::kBundle6));
    for (int i = 0; i < 5; ++i) EXPECT_EQ(owned()[i] - before[i], expected[i]);
}

TEST_F(BundlePopup, LayoutHeaderAndCountsFollowTheGame) {
    // A new game owns five single daubs, and the label shows them from the first frame.
    EXPECT_EQ(countText(0), "5");
    auto* header = dynamic_cast<eng::Label*>(game.find("game/itemBuyPopup/bg/header"));
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->getString(), "No more Item.");
    auto* price4 = dynamic_cast<eng::Label*>(game.find("game/itemBuyPopup/bg/menu6/button/price"));
    auto* price6 = dynamic_cast<eng::Label*>(game.find("game/itemBuyPopup/bg/menu7/button/price"));
    ASSERT_NE(price4, nullptr);
    ASSERT_NE(price6, nullptr);
    EXPECT_EQ(price4->getString(), "1,200");
    EXPECT_EQ(price6->getString(), "1,710");
    const char* names[5] = {"singleCheckNum", "doubleCheckNum", "getChipNum", "getBbobgiNum", "getSuccessBingoNum"};
    // This compares node pointers, not texts: the label in the tree must be the very one
    // countLabel hands out. Button numbers run one ahead of the slots, so slot 0 is under menu1.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(game.find("game/itemBuyPopup/bg/menu" + std::to_string(i + 1) + "/button/" + names[i]),
                  popup()->countLabel(i));

    // A count changed by the game (an item used, a credit) shows on the next frame.
    hDatahandler::GetData()->SetChipItem(1234);
    hDatahandler::GetData()->SetRandomMaching(0);
    // Unlike a purchase, a count changed from outside reaches its label only when a frame runs.
    game.step();
    EXPECT_EQ(countText(2), "1,234");
    EXPECT_EQ(countText(0), "0");

    // The header reads the same in another language.
    popup()->removeFromParent();
    game.reportLanguage(eLanguageKind_Korean);
    open();
    // The earlier pointer belonged to the popup just removed, so the header has to be looked up
    // again.
    header = dynamic_cast<eng::Label*>(game.find("game/itemBuyPopup/bg/header"));
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->getString(), "No more Item.");
}

TEST_F(BundlePopup, HelpTextsScrollOnlyWhereTheyAreTooLong) {
    // Indexed by button number, with slot 0 as a filler. Button 2 shows text 20 and button 3 text
    // 17, so the ids do not follow the order of the buttons.
    const int textIds[6] = {0, 16, 20, 17, 18, 19};
    // The same popup stays open through all languages, so the text must be chosen at the press and
    // not when the popup is built.
    for (int language = 0; language < kLanguageKindCount; ++language) {
        game.reportLanguage(language);
        for (int button = 1; button <= 5; ++button) {
            SCOPED_TRACE("language " + std::to_string(language) + " button " + std::to_string(button));
            // These languages are listed by hand from the length of their texts. Languages 7 and 8
            // scroll for buttons 3 and 4 but not for button 5; a changed translation may move an
            // entry.
            const bool long3and4 = language == 4 || language == 5 || language == 6 || language == 7 ||
                                   language == 8 || language == 10 || language == 12;
            const bool long5 = language == 4 || language == 5 || language == 6 || language == 10 || language == 12;
            const bool scrolls = (button == 3 || button == 4) ? long3and4 : button == 5 ? long5 : false;

            ASSERT_TRUE(press(button));
            ASSERT_NE(strip(), nullptr);
            eng::Label* text = stripText();
            ASSERT_NE(text, nullptr);
            EXPECT_EQ(text->getString(), TransLanguageText(textIds[button], language));
            EXPECT_EQ(text->getFontName(), "Helvetica");
            // Sizes are read from the live nodes, so the expected positions follow the font in
            // use.
            const eng::Size ss = strip()->getContentSize();
            const float tw = text->getContentSize().width;
            if (scrolls) {
                // The tap's frame has already moved it one step; its start was
                // the left edge at 0.2 of the strip.
                const float move = -(tw - ss.width) - 0.3f * ss.width;
                EXPECT_EQ(text->getNumberOfRunningActions(), 1u);
                // The scroll takes 2.8 s, or 168 frames at 60 a second. With a strip of 500 and a
                // text of 700, the centre starts at 100 + 350 = 450, the whole move is -200 - 150
                // = -350, and one frame brings it to about 447.9.
                EXPECT_NEAR(text->getPositionX(), 0.2f * ss.width + tw / 2 + move / (2.8f * 60), 0.05f);
            } else {
                EXPECT_EQ(text->getNumberOfRunningActions(), 0u);
                EXPECT_FLOAT_EQ(text->getPositionX(), ss.width / 2);
            }
            EXPECT_FLOAT_EQ(text->getPositionY(), ss.height / 2);
        }
    }
}

TEST_F(BundlePopup, ScrollingTextComesToRestAtNineTenthsAndStripLivesThreeSeconds) {
    game.reportLanguage(eLanguageKind_German);
    ASSERT_TRUE(press(ItemBuyPopup::kChip));
    // Long enough for the 2.8 s scroll to end, short enough that the 3.0 s strip is still there.
    game.advance(2.85);
    eng::Label* text = stripText();
    ASSERT_NE(text, nullptr);
    const float sw = strip()->getContentSize().width;
    // The right edge starts at 0.2 of the strip plus the text width. The move takes off the text
    // width and 0.3 of the strip and adds one strip, which leaves 0.9 whatever the text's length.
    EXPECT_NEAR(text->getPositionX() + text->getContentSize().width / 2, 0.9f * sw, 0.01f);

    // A second press while a strip is shown replaces it and restarts the 3.0 s.
    eng::RefPtr<eng::Node> first(strip());
    ASSERT_TRUE(press(ItemBuyPopup::kBbobgi));
    EXPECT_NE(strip(), nullptr);
    EXPECT_NE(strip(), first.get());
    EXPECT_EQ(first->getParent(), nullptr);
    int strips = 0;
    // A lookup by name would return one strip even if two were there, so the children are counted.
    for (eng::Node* child : game.find("game/itemBuyPopup/bg")->getChildren()) strips += child->getName() == "blackBox";
    EXPECT_EQ(strips, 1);
    // By now the first strip's 3.0 s are long over, while the second has 0.1 s left. The next
    // advance takes it to 3.05 s.
    game.advance(2.9);
    EXPECT_NE(strip(), nullptr) << "the replaced strip's removal must not take the new one";
    game.advance(0.15);
    EXPECT_EQ(strip(), nullptr);
}

TEST_F(BundlePopup, CloseButtonAndBackKey) {
    // Close: flags 15 down to 0 given back, the engine asked to resume.
    eng::Engine::instance().pause();
    const int clicks = game.audio().timesPlayed(kClick);
    ASSERT_TRUE(press(ItemBuyPopup::kClose));
    EXPECT_EQ(popup(), nullptr);
    EXPECT_FALSE(eng::Engine::instance().isPaused());
    EXPECT_EQ(game.audio().timesPlayed(kClick), clicks + 1);
    for (int i = 0; i <= 15; ++i) EXPECT_TRUE(flag(i)) << i;

    // Back key while flag 15 is set: closes, with the click.
    open();
    // Opening takes flag 15 and clears the ones below it, which keeps the back key from the
    // screens underneath.
    EXPECT_TRUE(flag(15));
    EXPECT_FALSE(flag(13));
    game.back();
    EXPECT_EQ(popup(), nullptr);
    EXPECT_EQ(game.audio().timesPlayed(kClick), clicks + 2);
    EXPECT_TRUE(flag(15));

    // A popup opened later cleared flag 15: the first press only takes it back.
    open();
    // Stands in for that later popup by clearing the flag directly.
    hDatahandler::GetData()->SetScenePriority(15, false);
    game.back();
    EXPECT_NE(popup(), nullptr);
    EXPECT_TRUE(flag(15));
    EXPECT_EQ(game.audio().timesPlayed(kClick), clicks + 2);
    game.back();
    EXPECT_EQ(popup(), nullptr);
}

TEST_F(BundlePopup, OnlyThePanelTakesTouches) {
    int under = 0, beside = 0;
    // The callback keeps the pointer it is given, so the counters must live for as long as taps
    // can arrive.
    auto button = [](float x, float y, int* hits) {
        eng::MenuItemSprite* item = eng::MenuItemSprite::create(
            eng::Sprite::createBlank(eng::Size(20, 20)), [hits](eng::MenuItem*) { ++*hits; });
        eng::Menu* menu = eng::Menu::create({item});
        menu->setPosition(x, y);
        return menu;
    };
    gameLayer->addChild(button(30, 1000, &under), 0);   // under the panel, off its buttons
    gameLayer->addChild(button(360, 200, &beside), 0);  // the cards' area
    game.step();
    game.tapAt(30, 1000);
    game.tapAt(360, 200);
    // Both menus lie below the popup at z 5. The panel swallows the first tap, while the second
    // falls outside it and gets through, so the popup must not claim the whole screen.
    EXPECT_EQ(under, 0);
    EXPECT_EQ(beside, 1);
    EXPECT_NE(popup(), nullptr);
}

TEST_F(BundlePopup, ShortOfGoldTheOfferTakesOverAndBringsTheBundlesBack) {
    hDatahandler::GetData()->SetGold(100);
    ASSERT_TRUE(press(ItemBuyPopup::kBundle4));
    EXPECT_EQ(popup(), nullptr);
    ASSERT_NE(gameLayer->getChildByName("GoldBuyPopup"), nullptr);
    // The offer works with flag 14, one below the bundle popup's 15.
    EXPECT_TRUE(flag(14));
    EXPECT_FALSE(flag(13));

    // Closing the offer (its back key) opens a fresh bundle popup.
    game.back();
    EXPECT_EQ(gameLayer->getChildByName("GoldBuyPopup"), nullptr);
    ASSERT_NE(popup(), nullptr);
    EXPECT_EQ(popup()->getLocalZOrder(), 5);
    EXPECT_EQ(hDatahandler::GetData()->GetGold(), 100);
}

// Over a real game started from the main menu, the way the power button opens it.
TEST(BundlePopupOverAGame, PlayGoesOnBehindIt) {
    // Uses its own harness and not the fixture, because the game has to come up through its normal
    // launch.
    bingo_test::GameHarness game;
    ASSERT_TRUE(game.launch());
    game.advance(3.0);
    ASSERT_TRUE(game.runningIs<MainMenuScene>());
    hDatahandler::GetData()->SetBingoBlockNum(2);
    hDatahandler::GetData()->SetAutoBingoNum(0);
    game.layer<MainMenuScene>()->addChild(LoadingScene::LoadingLayerScene(eSceneKind_SingleGame), 0);
    // The loading layer switches scenes in its own time, so the test runs frames until the game is
    // there.
    ASSERT_TRUE(game.runUntil([&] { return game.runningIs<InGame>(); }, 3.5));
    InGame* play = game.layer<InGame>();
    game.advance(1.0);

    // Opened the way the power button opens it.
    ItemBuyPopup* popup = ItemBuyPopup::create();
    ASSERT_NE(popup, nullptr);
    play->addChild(popup, 5, "itemBuyPopup");
    const int balls = play->ballIndex;
    // Two balls are due in eight seconds, one about every four. The extra 0.05 s keeps the second
    // from falling on the very edge of the wait.
    game.advance(8.05);
    EXPECT_EQ(play->ballIndex, balls + 2);
    EXPECT_FALSE(eng::Engine::instance().isPaused());

    hDatahandler::GetData()->SetGold(2000);
    // The game's layer has no name of its own: tap the buttons where they are.
    auto press = [&](const char* menu) {
        // Each level is checked before the next lookup, so a missing node ends in the assertion
        // below. That assertion leaves only this lambda; the test itself goes on.
        eng::Node* zone = popup->getChildByName("bg");
        eng::Node* button = zone ? zone->getChildByName(menu) : nullptr;
        button = button ? button->getChildByName("button") : nullptr;
        ASSERT_NE(button, nullptr) << menu;
        game.host().tapAt(eng::Host::centreOf(button));
    };
    press("menu6");
    // The bundle of four costs 1,200, so 2,000 leaves 800.
    EXPECT_EQ(hDatahandler::GetData()->GetGold(), 800);
    press("menu0");
    EXPECT_EQ(play->getChildByName("itemBuyPopup"), nullptr);
    EXPECT_TRUE(game.runningIs<InGame>());
}

}  // namespace
