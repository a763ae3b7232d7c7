// The shop: tabs, the purchase road, help strips, leaving, and the power-item
// slot machine in both presentations.
#include <gtest/gtest.h>

#include "core/hDataManager.h"
#include "core/hDatahandler.h"
#include "core/hNetworkMessage.h"
#include "engine/Engine.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "host/JavaStandIn.h"
#include "menu/LackGoldPopup.h"
#include "menu/MainMenuScene.h"
#include "menu/MyInfoScene.h"
#include "shop/ShopScene.h"
#include "support/GameHarness.h"

using bingo_test::GameHarness;

namespace {

// The buttons for the bundles of 4 and 6 items. The tests below rely on their prices: 1200 gold
// for the four and 1710 for the six.
const char* kBundle4Path = "ShopScene/shopBg/itemTapBottom/machineRound/item4Menu/item";
const char* kBundle6Path = "ShopScene/shopBg/itemTapBottom/machineRound/item6Menu/item";

void Start(GameHarness& game, eng::Scene* scene) {
    eng::Engine::instance().runWithScene(scene);
    game.step();
}

// The index is one of the ePriorityScene values; a set flag marks the scene as the one in charge,
// for example of the back key.
bool Flag(int i) { return hDatahandler::GetData()->GetPriority()[i]; }

// The reels give random items, so the tests compare the sum of the five counts, which grows by the
// bundle's size whatever the reels show.
int ItemSum() {
    hDatahandler* d = hDatahandler::GetData();
    return d->GetRandomMaching() + d->GetChipItem() + d->GetBbobgiItem() + d->GetRandomMachingDoubleitem() +
           d->GetSuccessBingoItem();
}

// The same five counts as ItemSum, read from the saved game. A missing key or a text that is no
// number throws and fails the test instead of counting as zero.
int SavedItemSum(GameHarness& game) {
    auto saved = game.savedGame();
    int sum = 0;
    for (const char* key : {"eDataKind_RandomMaching", "eDataKind_Chip", "eDataKind_Bbobgi",
                            "eDataKind_RandomMachingDouble", "eDataKind_SuccessBingoItem"}) {
        sum += std::stoi(saved.at(key));
    }
    return sum;
}

template <class T>
T* ChildOfType(eng::Node* parent) {
    for (eng::Node* child : parent->getChildren()) {
        if (T* t = dynamic_cast<T*>(child)) return t;
    }
    return nullptr;
}

std::string Text(GameHarness& game, const std::string& path) {
    auto* label = dynamic_cast<eng::Label*>(game.find(path));
    return label ? label->getString() : std::string("<none>");
}

// A toggle is 0 when closed and 1 when open; 99 is neither, so a missing toggle cannot pass for a
// closed tab.
unsigned ToggleState(GameHarness& game, const char* tab) {
    auto* toggle = dynamic_cast<eng::MenuItemToggle*>(game.find(std::string("ShopScene/shopBg/") + tab + "/item"));
    return toggle ? toggle->getSelectedIndex() : 99;
}

// Gold, ticket, item: the same order as in Pages, and one less than the shop kinds 1, 2 and 3.
std::vector<unsigned> Toggles(GameHarness& game) {
    return {ToggleState(game, "goldTab"), ToggleState(game, "ticketTab"), ToggleState(game, "itemTab")};
}

// The pages are found whether shown or hidden, since a tab switch changes their visibility and
// does not remove them.
std::vector<bool> Pages(GameHarness& game) {
    return {game.find("ShopScene/shopBg/goldTapBottom")->isVisible(),
            game.find("ShopScene/shopBg/ticketTapBottom")->isVisible(),
            game.find("ShopScene/shopBg/itemTapBottom")->isVisible()};
}

// A shop on the item tab of a player of `nation`.
ShopScene* OpenItemShop(GameHarness& game, const std::string& nation, int gold = 10000) {
    // Tab, nation and gold are set before the scene is built. The nation decides which of the two
    // spins the slot machine uses.
    hDatahandler* data = hDatahandler::GetData();
    data->SetShopKind(eTapKind_Item);
    // The player info is copied, changed in one field and written back, so its other fields keep
    // their values.
    stPlayerInfo info = data->GetPlayerInfo();
    info.nation = nation;
    data->SetPlayerInfo(info);
    data->SetGold(gold);
    Start(game, ShopScene::scene());
    return game.layer<ShopScene>();
}

// Lets the game run until the slot machine is ready again, for at most 15 s. It must follow a
// press that started a spin; a machine at rest is ready already and would prove nothing.
bool SpinEnds(GameHarness& game, ShopScene* shop) {
    return game.runUntil([&] { return shop->IsSlotReady(); }, 15.0);
}

}  // namespace

// --- tabs ----------------------------------------------------------------------

TEST(ShopTabs, OpenOnTheAskedTabWithItsToggleSelected) {
    struct Case {
        int kind;
        int shown;
    };
    // Kinds outside 1 to 3, here 0 and 7, open the gold tab, and the stored kind is corrected to 1
    // as well.
    for (const Case& c : {Case{0, 1}, Case{7, 1}, Case{1, 1}, Case{2, 2}, Case{3, 3}}) {
        SCOPED_TRACE(c.kind);
        GameHarness game;
        hDatahandler::GetData()->SetShopKind(c.kind);
        Start(game, ShopScene::scene());
        EXPECT_EQ(hDatahandler::GetData()->GetShopKind(), c.shown);
        std::vector<bool> pages(3, false);
        std::vector<unsigned> toggles(3, 0);
        // Kinds count from 1 and the lists from 0, so the item tab, kind 3, is entry 2.
        pages[c.shown - 1] = true;
        toggles[c.shown - 1] = 1;
        EXPECT_EQ(Pages(game), pages);
        EXPECT_EQ(Toggles(game), toggles);
    }
}

TEST(ShopTabs, ToggleSwitchesPagesAndTheOpenTabCannotBeClosed) {
    GameHarness game;
    hDatahandler::GetData()->SetShopKind(eTapKind_Gold);
    Start(game, ShopScene::scene());

    ASSERT_TRUE(game.tap("ShopScene/shopBg/ticketTab/item"));
    EXPECT_EQ(Pages(game), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(Toggles(game), (std::vector<unsigned>{0, 1, 0}));

    // A toggle flips itself when pressed, so the shop has to set the open tab's toggle back to 1;
    // otherwise the page would be shown under a tab that looks closed.
    ASSERT_TRUE(game.tap("ShopScene/shopBg/ticketTab/item"));  // the open tab again
    EXPECT_EQ(Pages(game), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(Toggles(game), (std::vector<unsigned>{0, 1, 0}));

    ASSERT_TRUE(game.tap("ShopScene/shopBg/itemTab/item"));
    EXPECT_EQ(Pages(game), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(Toggles(game), (std::vector<unsigned>{0, 0, 1}));

    // The top counters open their tabs.
    ASSERT_TRUE(game.tap("ShopScene/goldCounter/item"));
    EXPECT_EQ(Pages(game), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(Toggles(game), (std::vector<unsigned>{1, 0, 0}));
    ASSERT_TRUE(game.tap("ShopScene/ticketCounter/item"));
    EXPECT_EQ(Pages(game), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(Toggles(game), (std::vector<unsigned>{0, 1, 0}));
    // Five presses, five clicks: the ticket tab twice, the item tab, and the two counters.
    // Pressing the tab that is already open clicks as well.
    EXPECT_EQ(game.audio().timesPlayed("sound/ogg/bingo_01.ogg"), 5);
    // No tab press buys anything.
    for (const auto& call : game.javaCalls("doJniMessage")) EXPECT_NE(call.intArg(0), JNI_PURCHASE);
}

// --- the purchase road -------------------------------------------------------------

TEST(ShopPurchases, EveryPackSendsItsProductAndOnlyThat) {
    GameHarness game;
    hDatahandler::GetData()->SetShopKind(eTapKind_Gold);
    Start(game, ShopScene::scene());
    std::vector<int> expected;
    for (int product = 0; product < 12; ++product) {
        // Products 0 to 5 lie on the gold page and 6 to 11 on the ticket page, which must be
        // opened before its packs can be tapped.
        if (product == 6) {
            ASSERT_TRUE(game.tap("ShopScene/shopBg/ticketTab/item"));
        }
        const char* page = product < 6 ? "goldTapBottom" : "ticketTapBottom";
        ASSERT_TRUE(game.tap(std::string("ShopScene/shopBg/") + page + "/pack" + std::to_string(product) + "/item"));
        expected.push_back(product);
    }
    std::vector<int> sent;
    for (const auto& call : game.javaCalls("doJniMessage")) {
        // The Java method carries other requests too, so the first argument picks out the
        // purchases and the second is the product number.
        if (call.intArg(0) == JNI_PURCHASE) sent.push_back(call.intArg(1));
    }
    // Comparing the whole list also catches a pack that sends twice or in the wrong order.
    EXPECT_EQ(sent, expected);
    // Nothing is credited before the store answers.
    EXPECT_EQ(hDatahandler::GetData()->GetGold(), 10000);
    EXPECT_EQ(hDatahandler::GetData()->GetTicket(), 50);
}

TEST(ShopPurchases, APurchaseCompletedElsewhereIsRedrawnByTheNextShop) {
    GameHarness game;
    hNetworkMessage* net = hNetworkMessage::GetData();
    net->ReceiveIntMessage('z', 2, 0, 0);   // while no shop is shown
    net->ReceiveIntMessage('z', 7, 0, 0);
    // The credit is given at once, with or without a shop: product 2 raises the gold from 10,000
    // to 23,800. The queue in boughtItems is there just for the redrawing.
    EXPECT_EQ(hDatahandler::GetData()->GetGold(), 23800);
    hDatahandler::GetData()->SetGold(1000);   // spent meanwhile
    EXPECT_EQ(net->boughtItems, (std::vector<int>{2, 7}));

    Start(game, ShopScene::scene());
    ShopScene* shop = game.layer<ShopScene>();
    ASSERT_NE(shop, nullptr);
    // The new shop's ticket label already shows 50 + 35 = 85 from product 7, because labels are
    // built from the current data and do not wait for the queue.
    EXPECT_EQ(shop->GetTicketLabel()->getString(), "85");
    game.step();
    // The queue is worked off from the front, one product at a time, so product 7 is still waiting
    // here.
    EXPECT_EQ(net->boughtItems, (std::vector<int>{7}));
    // A queued product must not bring its old amount back: the redraw uses the 1,000 left after
    // spending, not the 23,800 of the moment of purchase.
    EXPECT_EQ(shop->GetGoldLabel()->getString(), "1,000");   // drawn with the gold of now
    game.step();
    EXPECT_TRUE(net->boughtItems.empty());
    EXPECT_EQ(shop->GetTicketLabel()->getString(), "85");
}

// --- help strips -------------------------------------------------------------------

TEST(ShopHelp, ANewStripReplacesTheShownOneAndLivesItsFullTime) {
    GameHarness game;
    OpenItemShop(game, "us");
    ASSERT_TRUE(game.tap("ShopScene/shopBg/itemTapBottom/myItem/itemButton20/item"));
    eng::Node* first = game.find("ShopScene/shopBg/itemTapBottom/blackBox");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getLocalZOrder(), 2);
    EXPECT_EQ(first->getContentSize(), eng::Size(720, 64));
    EXPECT_EQ(first->getOpacity(), 240);
    EXPECT_EQ(Text(game, "ShopScene/shopBg/itemTapBottom/blackBox/text"),
              hNetworkMessage::GetData()->transLanguage(eTransLanguageKind_RandomMatching));

    // The second strip comes 2.0 s into the first one's life of about 3 s. The first one's removal
    // must be dropped with it, or it would take the new strip away 1 s later.
    game.advance(2.0);
    ASSERT_TRUE(game.tap("ShopScene/shopBg/itemTapBottom/myItem/itemButton21/item"));
    eng::Node* strips = game.find("ShopScene/shopBg/itemTapBottom");
    int count = 0;
    // Counted by name, because finding one strip would not show that another still lies beneath
    // it.
    for (eng::Node* child : strips->getChildren()) count += child->getName() == "blackBox";
    EXPECT_EQ(count, 1);
    EXPECT_EQ(Text(game, "ShopScene/shopBg/itemTapBottom/blackBox/text"),
              hNetworkMessage::GetData()->transLanguage(eTransLanguageKind_GetGoldItem));
    game.advance(2.9);   // the first strip's removal would have come by now
    EXPECT_NE(game.find("ShopScene/shopBg/itemTapBottom/blackBox"), nullptr);
    // 3.05 s after the second press the strip has had its full time and is gone.
    game.advance(0.15);
    EXPECT_EQ(game.find("ShopScene/shopBg/itemTapBottom/blackBox"), nullptr);
}

TEST(ShopHelp, LongTextsScrollInTheirLanguagesOnly) {
    struct Case {
        int language;
        int button;
        bool scrolls;
    };
    // Scrolling depends on the pair of language and button: the same bingo text scrolls in Spanish
    // and stays still in German.
    const Case cases[] = {
        {eLanguageKind_Spanish, ShopScene::kItemBingo, true},
        {eLanguageKind_German, ShopScene::kItemBingo, false},
        {eLanguageKind_German, ShopScene::kItemGold, true},
        {eLanguageKind_Spanish, ShopScene::kItemStar, false},
        {eLanguageKind_Russian, ShopScene::kItemDouble, false},
        {eLanguageKind_English, ShopScene::kItemRandom, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.language << " " << c.button);
        GameHarness game;
        // The language is chosen before the shop is built, so its texts are taken in that
        // language.
        hNetworkMessage::GetData()->SetLanguageCode(c.language);
        OpenItemShop(game, "us");
        ASSERT_TRUE(game.tap("ShopScene/shopBg/itemTapBottom/myItem/itemButton" + std::to_string(c.button) + "/item"));
        auto* text = dynamic_cast<eng::Label*>(game.find("ShopScene/shopBg/itemTapBottom/blackBox/text"));
        ASSERT_NE(text, nullptr);
        const float width = text->getContentSize().width;
        if (!c.scrolls) {
            // A text that does not scroll is anchored at its middle and sits in the centre of the
            // 720 x 64 strip.
            EXPECT_EQ(text->getAnchorPoint(), eng::Vec2(0.5f, 0.5f));
            EXPECT_EQ(text->getPosition(), eng::Vec2(360, 32));
            continue;
        }
        EXPECT_EQ(text->getAnchorPoint(), eng::Vec2(0, 0.5f));
        // A scrolling text is anchored at its left edge and starts at 0.2 of the strip: 720 x 0.2
        // = 144.
        EXPECT_FLOAT_EQ(text->getPositionX(), 144);
        game.advance(0.25);
        EXPECT_FLOAT_EQ(text->getPositionX(), 144);   // it waits before it moves
        // 2.75 s after the press the movement must be over, since the strip itself vanishes at
        // about 3 s. The end is 720 x 0.9 = 648 for the right edge, so a text 900 wide would stop
        // at x = -252.
        game.advance(2.5);
        // It ends with its right edge at 0.9 of the strip.
        EXPECT_NEAR(text->getPositionX() + width, 648, 0.01);
    }
}

// --- leaving --------------------------------------------------------------------------

TEST(ShopLeaving, BackToTheProfileResetsTheWayBack) {
    for (bool byKey : {false, true}) {
        SCOPED_TRACE(byKey ? "back key" : "back button");
        GameHarness game;
        hDatahandler::GetData()->SetBackSceneKind(ePriorityScene_MyInfoScene);
        Start(game, ShopScene::scene());
        if (byKey) {
            game.back();
        } else {
            ASSERT_TRUE(game.tap("ShopScene/backButton/item"));
        }
        game.step();
        EXPECT_TRUE(game.runningIs<MyInfoScene>());
        // The way back is used up by leaving; the next shop visit starts from the main menu again
        // unless its caller sets another one.
        EXPECT_EQ(hDatahandler::GetData()->GetBackSceneKind(), ePriorityScene_MainMenuScene);
        EXPECT_FALSE(hDatahandler::GetData()->IsBackFromShop);
    }
}

TEST(ShopLeaving, TheBackKeyDuringASpinOnlyClicks) {
    GameHarness game;
    ShopScene* shop = OpenItemShop(game, "us");
    ASSERT_TRUE(game.tap(kBundle4Path));
    ASSERT_TRUE(shop->IsSpinning());
    // The counts are cleared after the spin has started, so the one click expected below is that
    // of the back key.
    game.audio().clear();
    game.back();
    game.step();
    EXPECT_TRUE(game.runningIs<ShopScene>());
    EXPECT_EQ(game.audio().timesPlayed("sound/ogg/bingo_01.ogg"), 1);
    // The back button lies under the spin's blocker.
    EXPECT_NE(game.find("ShopScene/clickBreakMenu"), nullptr);
    // The tap is delivered and reports true, but the blocker takes it; the shop still running
    // shows that the button did not answer.
    ASSERT_TRUE(game.tap("ShopScene/backButton/item"));
    game.step();
    EXPECT_TRUE(game.runningIs<ShopScene>());

    // Once the reels have landed the same key leaves the shop, so the refusal was tied to the
    // spin.
    ASSERT_TRUE(SpinEnds(game, shop));
    game.back();
    game.step();
    EXPECT_TRUE(game.runningIs<MainMenuScene>());
}

TEST(ShopLeaving, OneBackPressClosesOnlyTheNotEnoughGoldQuestion) {
    GameHarness game;
    hDatahandler::GetData()->SetBackSceneKind(ePriorityScene_SingleGameLobby);
    // One gold less than the 1200 the bundle of four costs, so the press opens the question and
    // starts no spin.
    ShopScene* shop = OpenItemShop(game, "us", 1199);
    ASSERT_TRUE(game.tap(kBundle4Path));
    LackGoldPopup* question = ChildOfType<LackGoldPopup>(shop);
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->getLocalZOrder(), 5);
    EXPECT_EQ(hDatahandler::GetData()->GetGold(), 1199);
    EXPECT_TRUE(shop->IsSlotReady());
    // The question must leave the way back alone, for it is still needed when the player closes
    // the question and then leaves the shop.
    EXPECT_EQ(hDatahandler::GetData()->GetBackSceneKind(), ePriorityScene_SingleGameLobby);

    game.back();
    game.step();
    EXPECT_EQ(ChildOfType<LackGoldPopup>(shop), nullptr);
    EXPECT_TRUE(game.runningIs<ShopScene>());
    // Closing the question gives the shop its flag back; without that the second back press would
    // find no scene to answer it.
    EXPECT_TRUE(Flag(ePriorityScene_ShopScene));
    game.back();
    game.step();
    // The lobby is the stored way back, and it leads to the main menu scene.
    EXPECT_TRUE(game.runningIs<MainMenuScene>());
}

TEST(ShopLeaving, TheQuestionsYesOpensAFreshShopOnTheGoldTab) {
    GameHarness game;
    hDatahandler::GetData()->SetBackSceneKind(ePriorityScene_ResultScene);
    ShopScene* shop = OpenItemShop(game, "us", 1709);
    ASSERT_TRUE(game.tap(kBundle6Path));
    ASSERT_NE(ChildOfType<LackGoldPopup>(shop), nullptr);
    // The question is the shop's child without a name: reach its yes button by its place.
    LackGoldPopup* question = ChildOfType<LackGoldPopup>(shop);
    // The yes button is reached step by step by name from the popup, and then tapped at its centre
    // on the screen like a real touch.
    eng::Node* yes = question->getChildByName("bg")->getChildByName("menu")->getChildByName("yes");
    ASSERT_NE(yes, nullptr);
    const eng::Rect box = yes->getWorldBoundingBox();
    game.tapAt(box.getMidX(), box.getMidY());
    game.step();
    ShopScene* fresh = game.layer<ShopScene>();
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, shop);
    // The shop was opened on the item tab; the yes leads to a new one on the gold tab, and the
    // original way back is carried over to it.
    EXPECT_EQ(Pages(game), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(hDatahandler::GetData()->GetBackSceneKind(), ePriorityScene_ResultScene);
}

// --- the slot machine -----------------------------------------------------------------

TEST(SlotMachine, ResultsAreDrawnInFifthsAndLandOnTheirRows) {
    struct Case {
        int r;
        int result;
        int row;
    };
    // A roll of 1 to 100 gives (r - 1) / 20 + 1 in whole numbers, so 20 is still 1 and 21 is 2.
    // The landing rows are multiples of 100 but do not follow the results' order: result 3 lands
    // on 400, result 5 on 200.
    for (const Case& c : {Case{1, 1, 0}, Case{20, 1, 0}, Case{21, 2, 100}, Case{40, 2, 100}, Case{41, 3, 400},
                          Case{60, 3, 400}, Case{61, 4, 300}, Case{80, 4, 300}, Case{81, 5, 200}, Case{100, 5, 200}}) {
        EXPECT_EQ(ShopScene::SlotResultOf(c.r), c.result) << c.r;
        EXPECT_EQ(ShopScene::LandingRow(c.result), c.row) << c.r;
    }
}

TEST(SlotMachine, GoldExactlyThePriceBuysAndOneLessAsksForGold) {
    struct Case {
        const char* path;
        int gold;
        bool buys;
    };
    const Case cases[] = {{kBundle4Path, 1200, true}, {kBundle4Path, 1199, false},
                          {kBundle6Path, 1710, true}, {kBundle6Path, 1709, false}};
    // Equal gold must buy and leave 0. One less must open the question and change nothing, with no
    // experience given and no save written.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.path << " " << c.gold);
        GameHarness game;
        ShopScene* shop = OpenItemShop(game, "us", c.gold);
        const int items = ItemSum();
        ASSERT_TRUE(game.tap(c.path));
        EXPECT_EQ(ChildOfType<LackGoldPopup>(shop) != nullptr, !c.buys);
        EXPECT_EQ(hDatahandler::GetData()->GetGold(), c.buys ? 0 : c.gold);
        EXPECT_EQ(shop->GetGoldLabel()->getString(), c.buys ? "0" : hDataManager::GetData()->commaNumberFunc(c.gold));
        // A refused press leaves the machine ready, while an accepted one makes it busy in the
        // same step.
        EXPECT_EQ(shop->IsSlotReady(), !c.buys);
        if (!c.buys) {
            EXPECT_EQ(ItemSum(), items);
            EXPECT_EQ(hDatahandler::GetData()->GetExp(), 0);
            EXPECT_FALSE(game.hasSavedGame());
        }
    }
}

TEST(SlotMachine, NormalSpinScrollsSlowsLandsAndCreditsTheBundle) {
    GameHarness game;
    ShopScene* shop = OpenItemShop(game, "us");
    const int items = ItemSum();
    ASSERT_TRUE(game.tap(kBundle4Path));

    // At the start: the gold and the experience are taken and saved, the
    // reels show their strips, the bundle buttons are grey under a blocker.
    EXPECT_EQ(shop->GetGoldLabel()->getString(), "8,800");
    EXPECT_EQ(game.savedGame()["eDataKind_Gold"], "8800");
    EXPECT_EQ(game.savedGame()["eDataKind_Exp"], "10");
    EXPECT_EQ(shop->GetReelCount(), 4);
    EXPECT_FALSE(shop->IsSlotReady());
    EXPECT_NE(game.find("ShopScene/clickBreakMenu"), nullptr);
    EXPECT_EQ(game.find("ShopScene/shopBg/itemTapBottom/machineRound/item4Menu")->getColor(), eng::Color3B::GRAY);
    EXPECT_EQ(game.find("ShopScene/shopBg/itemTapBottom/machineRound/item6Menu")->getColor(), eng::Color3B::GRAY);
    // The results are kept here because the shop sets them back to 0 when the spin ends, and the
    // landing is checked against them afterwards.
    int results[4];
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        eng::Node* reel = game.find("ShopScene/shopBg/itemTapBottom/machineRound/reel" + std::to_string(i));
        // A bundle of four turns the first four reels; the last two keep their question marks and
        // have no result to check.
        EXPECT_EQ(shop->GetReelStrip(i)->isVisible(), i < 4);
        EXPECT_EQ(reel->getChildByName("question")->isVisible(), i >= 4);
        if (i >= 4) continue;
        results[i] = shop->GetReelResult(i);
        EXPECT_GE(results[i], 1);
        EXPECT_LE(results[i], 5);
        // The window is the part of the strip that shows. It is 120 high while the reel scrolls
        // and 100 once it has landed, which other tests use to tell the two apart.
        const eng::Rect window = shop->GetReelStrip(i)->getTextureRect();
        EXPECT_EQ(window.size.height, 120);
        EXPECT_GE(window.origin.y, 0);
        EXPECT_LE(window.origin.y, 500);
    }
    // Free scroll: 5 pixels a tick, 200 ticks a second.
    const float y0 = shop->GetReelStrip(0)->getTextureRect().origin.y;
    game.advance(0.5);
    const float y1 = shop->GetReelStrip(0)->getTextureRect().origin.y;
    // The window's y falls as the reel turns and wraps round after 505. In 0.5 s it moves 100
    // ticks x 5 = 500 pixels: from 300 it would come to 305, and 300 - 305 + 505 = 500. The
    // tolerance allows for one tick more or less.
    const float moved = y0 - y1 >= 0 ? y0 - y1 : y0 - y1 + 505;
    EXPECT_NEAR(moved, 500, 5.1);
    EXPECT_FLOAT_EQ(shop->GetSpinSpeed(), 5.0f);
    EXPECT_EQ(game.audio().timesPlayed("sound/ogg/bingo_92.ogg"), 5);   // a tick sound every 0.1 s

    ASSERT_TRUE(SpinEnds(game, shop));
    EXPECT_EQ(ItemSum(), items + 4);
    // The 10 points were given at the start, and the end of the spin must not add them again.
    EXPECT_EQ(hDatahandler::GetData()->GetExp(), 10);
    EXPECT_EQ(shop->GetReelCount(), 0);
    // The speed falls while the reels come to rest and has to be restored, or the next spin would
    // start slow.
    EXPECT_FLOAT_EQ(shop->GetSpinSpeed(), 5.0f);
    EXPECT_FALSE(shop->IsSpinning());
    EXPECT_EQ(game.find("ShopScene/clickBreakMenu"), nullptr);
    EXPECT_EQ(game.find("ShopScene/shopBg/itemTapBottom/machineRound/item4Menu")->getColor(), eng::Color3B::WHITE);
    EXPECT_EQ(game.audio().timesPlayed("sound/ogg/bingo_88.ogg"), 1);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const eng::Rect window = shop->GetReelStrip(i)->getTextureRect();
        // The reel stops where its result was decided at the start; the scrolling has no influence
        // on what is won.
        EXPECT_EQ(window.origin.y, ShopScene::LandingRow(results[i]));
        EXPECT_EQ(window.size.height, 100);
        EXPECT_EQ(shop->GetReelResult(i), 0);
        EXPECT_GT(shop->GetReelLight(i)->getNumberOfRunningActions(), 0u);   // blinking
    }
    // The fifth reel took no part in the spin, so its light does not blink.
    EXPECT_EQ(shop->GetReelLight(4)->getNumberOfRunningActions(), 0u);
    // The count labels show the new counts.
    hDatahandler* data = hDatahandler::GetData();
    // The labels are brought up to date at the landing, so from now on they must agree with the
    // data.
    EXPECT_EQ(shop->GetItemCountLabel(ShopScene::kItemStar)->getString(), std::to_string(data->GetRandomMaching()));
    EXPECT_EQ(shop->GetItemCountLabel(ShopScene::kItemGold)->getString(), std::to_string(data->GetChipItem()));
    EXPECT_EQ(shop->GetItemCountLabel(ShopScene::kItemRandom)->getString(), std::to_string(data->GetBbobgiItem()));
    EXPECT_EQ(shop->GetItemCountLabel(ShopScene::kItemDouble)->getString(),
              std::to_string(data->GetRandomMachingDoubleitem()));
    EXPECT_EQ(shop->GetItemCountLabel(ShopScene::kItemBingo)->getString(), std::to_string(data->GetSuccessBingoItem()));
    EXPECT_EQ(SavedItemSum(game), items + 4);

    // The strips are covered again 2.0 s later.
    game.advance(1.9);
    EXPECT_TRUE(shop->GetReelStrip(0)->isVisible());
    // 2.1 s after the landing the strips are hidden again and the question marks return.
    game.advance(0.2);
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(shop->GetReelStrip(i)->isVisible()) << i;
}

TEST(SlotMachine, ReelsLandingInOneTickSoundOnceAndAReelJustOffItsRowLandsAtOnce) {
    GameHarness game;
    ShopScene* shop = OpenItemShop(game, "us");
    ASSERT_TRUE(game.tap(kBundle4Path));
    int results[4];
    // Copied now, since the tick driven by hand below may end the spin and clear them.
    for (int i = 0; i < 4; ++i) results[i] = shop->GetReelResult(i);

    // Drive the reel tick by hand (the clock stands still) until the speed has fallen to 1.
    shop->SlotItemStopSchedule(0);
    // The limit of 5000 ticks keeps the test from hanging if the speed never fell; the check after
    // the loop then reports it.
    for (int guard = 0; guard < 5000 && shop->GetSpinSpeed() > 1.0f; ++guard) shop->SlotItemSchedule(0.005f);
    ASSERT_LE(shop->GetSpinSpeed(), 1.0f);

    // Put every reel still scrolling (a landed one has a 100-high window) 0.4 below its row.
    int scrolling = 0;
    for (int i = 0; i < 4; ++i) {
        eng::Sprite* strip = shop->GetReelStrip(i);
        const eng::Rect window = strip->getTextureRect();
        // Reels that landed during the loop are left alone: moving their window would disturb a
        // finished result.
        if (window.size.height != 120) continue;
        ++scrolling;
        // The distance of 0.4 is less than a step at this speed, so the next tick passes the row.
        // The reel must be caught there and set exactly on its row instead of going round the
        // strip once more.
        strip->setTextureRect(
            eng::Rect(0, ShopScene::LandingRow(results[i]) + 0.4f, window.size.width, window.size.height));
    }
    // With fewer than two reels landing together, a single stop sound would prove nothing.
    ASSERT_GE(scrolling, 2);
    game.audio().clear();
    shop->SlotItemSchedule(0.005f);

    EXPECT_EQ(game.audio().timesPlayed("sound/ogg/bingo_92.ogg"), 1);   // one stop sound for the whole tick
    // The last reel's landing ends the spin inside the same tick, so the closing sound follows at
    // once.
    EXPECT_EQ(game.audio().timesPlayed("sound/ogg/bingo_88.ogg"), 1);   // and the spin is over
    EXPECT_TRUE(shop->IsSlotReady());
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(shop->GetReelStrip(i)->getTextureRect().origin.y, ShopScene::LandingRow(results[i])) << i;
        EXPECT_EQ(shop->GetReelStrip(i)->getTextureRect().size.height, 100) << i;
    }
}

TEST(SlotMachine, FlickerSpinForKoreaUnknownAndNoNation) {
    // Korea, a nation the game does not know and an empty nation share the flickering spin; "us"
    // in the tests above gets the scrolling one.
    for (const char* nation : {"kr", "zz", ""}) {
        SCOPED_TRACE(nation);
        GameHarness game;
        ShopScene* shop = OpenItemShop(game, nation);
        const int items = ItemSum();
        ASSERT_TRUE(game.tap(kBundle6Path));
        EXPECT_EQ(hDatahandler::GetData()->GetGold(), 10000 - 1710);
        EXPECT_TRUE(shop->IsSpinning());
        int results[6];
        // Kept for the landing check, as the end of a spin clears them.
        for (int i = 0; i < 6; ++i) results[i] = shop->GetReelResult(i);

        // Every tick shows another item in each reel, in a 100 x 100 window.
        game.advance(0.05);
        for (int tick = 0; tick < 5; ++tick) {
            float before[6];
            // The reels are compared with the tick before, for a random choice could pick the same
            // item twice running and the reel would seem to stand still.
            for (int i = 0; i < 6; ++i) before[i] = shop->GetReelStrip(i)->getTextureRect().origin.y;
            game.advance(0.05);
            for (int i = 0; i < 6; ++i) {
                const eng::Rect window = shop->GetReelStrip(i)->getTextureRect();
                EXPECT_NE(window.origin.y, before[i]) << "reel " << i << " tick " << tick;
                EXPECT_EQ(window.size, eng::Size(100, 100));
            }
        }
        ASSERT_TRUE(SpinEnds(game, shop));
        EXPECT_EQ(ItemSum(), items + 6);
        // A bundle of six gives 15 points, one of four gives 10.
        EXPECT_EQ(hDatahandler::GetData()->GetExp(), 15);
        for (int i = 0; i < 6; ++i) {
            // The whole rectangle is compared, so the reel must show exactly its item, with no
            // shift and no leftover of a neighbour.
            EXPECT_EQ(shop->GetReelStrip(i)->getTextureRect(),
                      eng::Rect(0, static_cast<float>(ShopScene::LandingRow(results[i])), 100, 100))
                << i;
        }
        EXPECT_EQ(game.savedGame()["eDataKind_Exp"], "15");
        EXPECT_EQ(SavedItemSum(game), items + 6);
    }
}

TEST(SlotMachine, FlickerSlowsDownOverTwentyTwoTicks) {
    GameHarness game;
    ShopScene* shop = OpenItemShop(game, "kr");
    ASSERT_TRUE(game.tap(kBundle4Path));
    // Past the latest stop request (1.5 s) the tick interval grows with the counter.
    game.advance(1.6);
    const float speed = shop->GetSpinSpeed();
    // In this spin the value grows above 5 as the reels slow down, whereas in the scrolling spin
    // it falls towards 1. Code that reads it has to know which spin is running.
    EXPECT_GT(speed, 5.0f);
    ASSERT_TRUE(SpinEnds(game, shop));
    EXPECT_FLOAT_EQ(shop->GetSpinSpeed(), 5.0f);
}

TEST(SlotMachine, EverySecondSpinOfAVisitUploadsStartingWithTheFirst) {
    GameHarness game;
    bingo_host::JavaStandIn& java = game.javaPart();
    // Uploads need a signed-in player and a cloud that is ready; both are reported first, and a
    // few steps let the game take in the messages.
    java.reportSignIn(true);
    java.reportCloudReady();
    game.step(3);
    ShopScene* shop = OpenItemShop(game, "kr");
    // Signing in may have caused uploads of its own, so the spins are counted from here.
    const int before = java.uploads();

    ASSERT_TRUE(game.tap(kBundle4Path));
    ASSERT_TRUE(SpinEnds(game, shop));
    game.step(3);
    EXPECT_EQ(java.uploads(), before + 1);
    // The flag turns round with each finished spin: set for the first, cleared for the second, set
    // again for the third.
    EXPECT_FALSE(shop->GetUploadNext());

    ASSERT_TRUE(game.tap(kBundle4Path));
    ASSERT_TRUE(SpinEnds(game, shop));
    game.step(3);
    EXPECT_EQ(java.uploads(), before + 1);
    EXPECT_TRUE(shop->GetUploadNext());

    // A new visit starts with an upload again.
    hDatahandler::GetData()->SetShopKind(eTapKind_Item);
    Start(game, ShopScene::scene());
    // The shop has been built anew, so the pointer is fetched again. The new scene starts with the
    // flag set, whatever state the last visit ended in.
    shop = game.layer<ShopScene>();
    ASSERT_TRUE(game.tap(kBundle4Path));
    // This is the third spin in all but the first of its visit, so it uploads: before + 2.
    ASSERT_TRUE(SpinEnds(game, shop));
    game.step(3);
    EXPECT_EQ(java.uploads(), before + 2);
}

TEST(SlotMachine, ASpinStartedSoonAfterTheLastKeepsItsStrips) {
    GameHarness game;
    ShopScene* shop = OpenItemShop(game, "us");
    ASSERT_TRUE(game.tap(kBundle4Path));
    ASSERT_TRUE(SpinEnds(game, shop));
    // Pressed right after the landing, within the 2.0 s before the first spin's strips are due to
    // be covered.
    ASSERT_TRUE(game.tap(kBundle4Path));
    game.advance(2.05);   // the first spin's covering comes now, in the middle of the second
    // The second spin must still be running at this moment; otherwise the visible strips would say
    // nothing about the late covering.
    ASSERT_TRUE(shop->IsSpinning());
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(shop->GetReelStrip(i)->isVisible()) << i;
    ASSERT_TRUE(SpinEnds(game, shop));
    // The second spin's own covering still has to come after its landing; dropping the first must
    // not drop this one.
    game.advance(2.1);
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(shop->GetReelStrip(i)->isVisible()) << i;
}

TEST(SlotMachine, AFourBundleAfterASixCoversTheLastTwoReelsAtOnce) {
    GameHarness game;
    ShopScene* shop = OpenItemShop(game, "us");
    ASSERT_TRUE(game.tap(kBundle6Path));
    ASSERT_TRUE(SpinEnds(game, shop));
    // The six strips are still open because the covering is due 2.0 s after the landing, and this
    // is the state the next press has to deal with.
    ASSERT_TRUE(shop->GetReelStrip(5)->isVisible());
    ASSERT_TRUE(game.tap(kBundle4Path));
    // The bundle of four does not use these two reels, and its start cancels the pending covering,
    // so they have to be covered at the press or they would show the old prizes during the whole
    // spin.
    for (int i = 4; i < 6; ++i) {
        EXPECT_FALSE(shop->GetReelStrip(i)->isVisible()) << i;
        EXPECT_TRUE(shop->GetReelStrip(i)->getParent()->getChildByName("question")->isVisible()) << i;
    }
    EXPECT_EQ(shop->GetReelCount(), 4);
}

TEST(SlotMachine, APurchaseCompletedDuringASpinStillRedrawsTheCounters) {
    GameHarness game;
    ShopScene* shop = OpenItemShop(game, "us");
    ASSERT_TRUE(game.tap(kBundle4Path));
    game.advance(0.3);
    // Products 0 and 6 arrive together but are redrawn one step apart: first the gold, 8,800 +
    // 3,600 = 12,400, then the tickets, 50 + 20 = 70.
    hNetworkMessage::GetData()->ReceiveIntMessage('z', 0, 0, 0);
    hNetworkMessage::GetData()->ReceiveIntMessage('z', 6, 0, 0);
    game.step();
    EXPECT_EQ(shop->GetGoldLabel()->getString(), "12,400");
    game.step();
    EXPECT_EQ(shop->GetTicketLabel()->getString(), "70");
    EXPECT_TRUE(shop->IsSpinning());
    ASSERT_TRUE(SpinEnds(game, shop));
    // The end of the spin must not write back the gold it saw at its start, or the purchase would
    // disappear from the counter.
    EXPECT_EQ(shop->GetGoldLabel()->getString(), "12,400");
}

TEST(SlotMachine, ASpinCutShortKeepsTheItemsItWasPaidFor) {
    GameHarness game;
    ShopScene* shop = OpenItemShop(game, "us");
    const int items = ItemSum();
    ASSERT_TRUE(game.tap(kBundle6Path));
    // Half a second is well before the reels stop, so nothing that happens at the landing can have
    // helped the save.
    game.advance(0.5);
    ASSERT_TRUE(shop->IsSpinning());
    // The process ends here: what the saved game holds is what the player has.
    auto saved = game.savedGame();
    EXPECT_EQ(saved["eDataKind_Gold"], "8290");
    // The payment, 10,000 - 1,710 = 8,290, and the six items are in one saved state, so the player
    // can lose neither without the other.
    EXPECT_EQ(SavedItemSum(game), items + 6);
    // The labels still wait for the reels.
    EXPECT_EQ(shop->GetItemCountLabel(ShopScene::kItemStar)->getString(), "5");
    game.restart();
    // Called for its effect, not its result: after the restart the data manager has to be brought
    // up before the handler's values are read below.
    hDataManager::GetData();
    EXPECT_EQ(hDatahandler::GetData()->GetGold(), 8290);
    EXPECT_EQ(ItemSum(), items + 6);
}

TEST(SlotMachine, PressesDuringASpinAreIgnored) {
    GameHarness game;
    ShopScene* shop = OpenItemShop(game, "us");
    ASSERT_TRUE(game.tap(kBundle4Path));
    // The blocker takes the touch; even a direct press is refused while the reels turn.
    ASSERT_TRUE(game.tap(kBundle6Path));
    eng::MenuItem* six = dynamic_cast<eng::MenuItem*>(game.find(kBundle6Path));
    ASSERT_NE(six, nullptr);
    // Calls the button's handler directly and so goes round the blocker, which tests the shop's
    // own check for a running spin.
    shop->ShopUICallBack(six);
    // 10,000 - 1,200 = 8,800: the first bundle was paid for once and the second not at all, and
    // the reel count stays that of the first.
    EXPECT_EQ(hDatahandler::GetData()->GetGold(), 8800);
    EXPECT_EQ(shop->GetReelCount(), 4);
}
