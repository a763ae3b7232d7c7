// The prize-draw machine: paying for draws, the roll over the prize table, the
// reveal of each prize with its credit and save, the reward rows, the trips to
// the shop and the ways out.
#include <gtest/gtest.h>

#include "core/hDataManager.h"
#include "core/hDatahandler.h"
#include "core/hNetworkMessage.h"
#include "engine/Engine.h"
#include "engine/Host.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "menu/LackGoldPopup.h"
#include "menu/MainMenuScene.h"
#include "shop/BbobgiScene.h"
#include "shop/ShopScene.h"
#include "support/GameHarness.h"

using bingo_test::GameHarness;

namespace {

// Paths are node names joined by slashes from the layer down. The last step, "item", is the menu
// item that takes the touch; its parent is the menu that carries the enabled flag and the tint.
const char* kAll = "BbobgiScene/allButton/item";
const char* kOnce = "BbobgiScene/onceButton/item";

// Looks through the direct children alone and gives the first one whose dynamic type is T or
// derives from it, or null when there is none. The tests use it to tell whether the
// not-enough-gold question is open.
template <class T>
T* ChildOfType(eng::Node* parent) {
    for (eng::Node* child : parent->getChildren()) {
        if (T* t = dynamic_cast<T*>(child)) return t;
    }
    return nullptr;
}

// A machine holding `cards` draw cards for a player with `gold`, over the
// prize table `table` (CSV rows; the shipped table when empty).
BbobgiScene* OpenMachine(GameHarness& game, int cards, int gold, const std::string& table = "") {
    // The prize table, the cards and the gold are put in place before the scene is created,
    // because the machine builds its labels and buttons from what it finds at that moment.
    if (!table.empty()) game.addAsset("bbobgidb.csv", table);
    game.addPicture("result/num_result.webp", 280, 42);
    hDatahandler* data = hDatahandler::GetData();
    data->SetInGameBbobgiCard(cards);
    data->SetGold(gold);
    eng::Engine::instance().runWithScene(BbobgiScene::scene());
    game.step();
    return game.layer<BbobgiScene>();
}

// Takes the bare menu name, such as "allButton", not a path ending in "/item". The cast is
// unchecked, so the name must belong to an existing Menu.
bool Enabled(GameHarness& game, const char* menu) {
    return static_cast<eng::Menu*>(game.find(std::string("BbobgiScene/") + menu))->isEnabled();
}

eng::Color3B Tint(GameHarness& game, const char* menu) {
    return game.find(std::string("BbobgiScene/") + menu)->getColor();
}

}  // namespace

TEST(PrizeDraw, BuildsTheMachineFromTheCardsAndTheStoredRows) {
    GameHarness game;
    hDatahandler* data = hDatahandler::GetData();
    // The index is a row place, not a prize kind: place 6 belongs to kind 4, ITEM_POWERUP_02, by
    // the mapping checked in PrizeNamesAndRowPlaces. The counts must be stored before the machine
    // opens, since its rows are filled while it is built.
    data->BbobgiRowCounts[0] = 1200;   // gold
    data->BbobgiRowCounts[6] = 2;      // ITEM_POWERUP_02
    BbobgiScene* machine = OpenMachine(game, 5, 1000);
    ASSERT_NE(machine, nullptr);
    EXPECT_TRUE(data->GetPriority()[ePriorityScene_BbobgiScene]);
    EXPECT_FALSE(data->GetPriority()[ePriorityScene_ShopScene]);
    EXPECT_EQ(machine->GetCardCountText(), "5");
    // A draw costs 100 gold, so the price for all is 5 cards x 100 = 500.
    EXPECT_EQ(machine->GetAllPriceLabel()->getString(), "500");
    EXPECT_EQ(machine->GetOncePriceLabel()->getString(), "100");
    EXPECT_EQ(machine->GetGoldLabel()->getString(), "1,000");
    EXPECT_EQ(machine->GetTicketLabel()->getString(), "50");
    EXPECT_TRUE(Enabled(game, "allButton"));
    for (int kind = 0; kind < BbobgiScene::kPrizeKinds; ++kind) {
        SCOPED_TRACE(kind);
        eng::Label* row = machine->GetRowLabel(kind);
        // A row whose stored count is zero stays hidden, so of the rows just the two given a count
        // above are visible.
        const bool stored = kind == eBbobgiPrize_Chip || kind == eBbobgiPrize_BbobgiItem;
        EXPECT_EQ(row->isVisible(), stored);
        // The gold row keeps size 42 although it shows 1,200: the smaller size depends on the gold
        // rolled during this visit, not on the stored total.
        EXPECT_EQ(row->getFontSize(), 42);
    }
    EXPECT_EQ(machine->GetRowLabel(eBbobgiPrize_Chip)->getString(), "1,200");
    EXPECT_EQ(machine->GetRowLabel(eBbobgiPrize_BbobgiItem)->getString(), "2");
    EXPECT_EQ(game.javaCalls("doStringMessage").at(0).stringArg(1), "GACHA");

    // The decorative balls keep moving along their paths.
    eng::Node* ball = game.find("BbobgiScene/machineBody/ball0");
    ASSERT_NE(ball, nullptr);
    // The position is copied by value, so it still holds the old place after the ball has moved.
    const eng::Vec2 start = ball->getPosition();
    game.advance(0.3);
    EXPECT_NE(ball->getPosition(), start);
    for (int i = 0; i < BbobgiScene::kBalls; ++i) {
        // The move kinds run from 0 to 10 with both ends included, which makes 11 possible paths.
        EXPECT_GE(machine->GetBallMoveKind(i), 0);
        EXPECT_LE(machine->GetBallMoveKind(i), 10);
    }
}

// With no cards both prices read 0, even the single price that is otherwise 100, and taps must
// neither take gold nor start a purchase.
TEST(PrizeDraw, WithoutCardsTheDrawButtonsAreGreyAndDead) {
    GameHarness game;
    BbobgiScene* machine = OpenMachine(game, 0, 1000);
    EXPECT_FALSE(Enabled(game, "allButton"));
    EXPECT_FALSE(Enabled(game, "onceButton"));
    EXPECT_EQ(Tint(game, "allButton"), eng::Color3B::GRAY);
    EXPECT_EQ(machine->GetOncePriceLabel()->getString(), "0");
    EXPECT_EQ(machine->GetAllPriceLabel()->getString(), "0");
    // The results of these taps are not asserted; what counts is the unchanged gold and that no
    // purchase runs afterwards.
    game.tap(kAll);
    game.tap(kOnce);
    EXPECT_EQ(hDatahandler::GetData()->GetGold(), 1000);
    EXPECT_FALSE(machine->IsPurchaseRunning());
}

TEST(PrizeDraw, AllPaysAtOnceAndRevealsThePrizesInTurn) {
    GameHarness game;
    // A table row is name, amount, weight. The weights are measured against 10,000, so one row of
    // weight 10,000 is hit by every draw and the outcome is no longer random.
    BbobgiScene* machine = OpenMachine(game, 5, 1000, "ITEM_POWERUP_03,1,10000\r\n");
    // Taken before the press, because the prizes are credited in the same step as the payment.
    const int stars = hDatahandler::GetData()->GetRandomMaching();
    ASSERT_TRUE(game.tap(kAll));
    EXPECT_EQ(hDatahandler::GetData()->GetGold(), 500);
    EXPECT_EQ(machine->GetGoldLabel()->getString(), "500");
    // The payment and all five prizes are durable at once, together.
    EXPECT_EQ(game.savedGame()["eDataKind_Gold"], "500");
    EXPECT_EQ(hDatahandler::GetData()->GetRandomMaching(), stars + 5);
    EXPECT_EQ(game.savedGame()["eDataKind_RandomMaching"], std::to_string(stars + 5));
    // The whole purchase is rolled at the press; the reveal that follows merely walks through this
    // list.
    EXPECT_EQ(machine->GetItemList().size(), 5u);
    EXPECT_TRUE(machine->IsPurchaseRunning());
    EXPECT_EQ(game.audio().timesPlayed("sound/ogg/bingo_86.ogg"), 1);
    EXPECT_EQ(game.audio().timesPlayed("sound/ogg/bingo_01.ogg"), 0);   // no click for a draw
    ASSERT_NE(game.find("BbobgiScene/machineBody/selectedBall"), nullptr);

    // The ball drops and opens; the first prize shows 2.11 s after the press.
    game.advance(2.05);
    // The first reveal comes at 2.11 s and the next ones 0.7 s apart. At 2.05 s the cards still
    // count 5 although the gold is gone: the count falls with the reveals, not with the payment.
    EXPECT_EQ(machine->GetCardCountText(), "5");
    game.advance(0.1);
    EXPECT_EQ(machine->GetCardCountText(), "4");
    EXPECT_EQ(game.audio().timesPlayed("sound/ogg/bingo_87.ogg"), 1);
    // The reveal only shows: its row grows 0.7 s later.
    EXPECT_FALSE(machine->GetRowLabel(eBbobgiPrize_RandomMaching)->isVisible());
    // Now 2.85 s after the press. The second reveal, at 2.81 s, takes the count to 3 in the same
    // moment as the first prize's row grows.
    game.advance(0.7);
    EXPECT_EQ(machine->GetCardCountText(), "3");
    EXPECT_TRUE(machine->GetRowLabel(eBbobgiPrize_RandomMaching)->isVisible());
    EXPECT_EQ(machine->GetRowLabel(eBbobgiPrize_RandomMaching)->getString(), "1");
    // The price for all follows the cards still unshown: 3 x 100 = 300.
    EXPECT_EQ(machine->GetAllPriceLabel()->getString(), "300");
    game.advance(0.7);
    EXPECT_EQ(machine->GetCardCountText(), "2");
    game.advance(0.7);
    EXPECT_EQ(machine->GetCardCountText(), "1");
    // One card is left, so the button stays enabled even in the middle of a purchase. The flag
    // follows the card count; keeping touches away during the reveal is the blocker's work.
    EXPECT_TRUE(Enabled(game, "onceButton"));
    game.advance(0.7);
    EXPECT_EQ(machine->GetCardCountText(), "0");
    EXPECT_FALSE(Enabled(game, "allButton"));
    EXPECT_FALSE(Enabled(game, "onceButton"));
    EXPECT_EQ(Tint(game, "onceButton"), eng::Color3B::GRAY);
    EXPECT_EQ(machine->GetOncePriceLabel()->getString(), "0");
    // The last card has been shown, but its row grows 0.7 s later and the purchase lasts until
    // then.
    EXPECT_TRUE(machine->IsPurchaseRunning());
    game.advance(0.7);
    EXPECT_FALSE(machine->IsPurchaseRunning());
    EXPECT_EQ(machine->GetRowLabel(eBbobgiPrize_RandomMaching)->getString(), "5");
    // Checked again after the reveal: the prizes were credited at the press, and showing them must
    // not credit them a second time.
    EXPECT_EQ(hDatahandler::GetData()->GetRandomMaching(), stars + 5);
    EXPECT_EQ(hDatahandler::GetData()->GetInGameBbobgiCard(), 0);
    // The error line is logged when the number of prizes rolled differs from the number of draws,
    // so its absence means five were found for five.
    EXPECT_FALSE(game.logged("mylog_ERROR"));
}

TEST(PrizeDraw, GoldExactlyForAllSucceedsAndTooLittleAsksForGold) {
    GameHarness game;
    // Three draws cost 300 and the player has 250, so All is refused while two single draws are
    // still affordable.
    BbobgiScene* machine = OpenMachine(game, 3, 250, "ITEM_COUPON,1,10000\r\n");
    ASSERT_TRUE(game.tap(kAll));
    LackGoldPopup* question = ChildOfType<LackGoldPopup>(machine);
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->getLocalZOrder(), 5);
    hDatahandler* data = hDatahandler::GetData();
    // The question comes before any change: gold and cards stay as they were.
    EXPECT_EQ(data->GetGold(), 250);
    EXPECT_EQ(data->GetInGameBbobgiCard(), 3);
    // The way to the gold tab and back to the machine is already prepared when the question opens,
    // before the player has answered it.
    EXPECT_EQ(data->GetShopKind(), eTapKind_Gold);
    EXPECT_EQ(data->GetBackSceneKind(), ePriorityScene_BbobgiScene);
    EXPECT_FALSE(machine->IsPurchaseRunning());
    // The question is taken away by hand so that the search at the end of this part can find only
    // a new one, not this one left over.
    question->removeFromParent();
    game.step();

    ASSERT_TRUE(game.tap(kOnce));
    EXPECT_EQ(data->GetGold(), 150);
    // A single draw is over after 2.11 + 0.7 = 2.81 s, so 3.0 s lets it finish before the next
    // press.
    game.advance(3.0);
    ASSERT_TRUE(game.tap(kOnce));
    EXPECT_EQ(data->GetGold(), 50);
    game.advance(3.0);
    ASSERT_TRUE(game.tap(kOnce));
    EXPECT_NE(ChildOfType<LackGoldPopup>(machine), nullptr);
    EXPECT_EQ(data->GetGold(), 50);
    // Two of the three cards were used, and the refused third draw kept its card.
    EXPECT_EQ(data->GetInGameBbobgiCard(), 1);
    EXPECT_EQ(machine->GetRowLabel(eBbobgiPrize_Coupon)->getString(), "2");
    // The coupon prizes are tickets: 50 at the start plus one from each of the two draws makes 52.
    EXPECT_EQ(machine->GetTicketLabel()->getString(), "52");

    GameHarness exact;
    // The price of 4 x 100 = 400 equals the gold exactly, which must still be enough. The data is
    // asked for anew below because the pointer above was taken under the first harness.
    BbobgiScene* second = OpenMachine(exact, 4, 400, "ITEM_COUPON,1,10000\r\n");
    ASSERT_TRUE(exact.tap(kAll));
    EXPECT_EQ(hDatahandler::GetData()->GetGold(), 0);
    EXPECT_TRUE(second->IsPurchaseRunning());
}

TEST(PrizeDraw, TwoOncePurchasesAddUpAndTheSecondBallReplacesTheFirst) {
    GameHarness game;
    // Each draw gives 2 of the item, so a correct sum of 4 cannot be confused with the number of
    // draws.
    BbobgiScene* machine = OpenMachine(game, 2, 1000, "ITEM_POWERUP_01,2,10000\r\n");
    ASSERT_TRUE(game.tap(kOnce));
    game.advance(3.0);
    eng::Node* first = game.find("BbobgiScene/machineBody/selectedBall");
    ASSERT_NE(first, nullptr);
    // The extra reference keeps the first ball alive after the machine drops it. Without it the
    // object could be freed, the parent check would read dead memory, and a new ball might even
    // get the same address.
    first->retain();
    ASSERT_TRUE(game.tap(kOnce));
    eng::Node* second = game.find("BbobgiScene/machineBody/selectedBall");
    EXPECT_NE(second, first);
    EXPECT_EQ(first->getParent(), nullptr);
    first->release();
    int balls = 0;
    // The comparison adds 1 for a matching name and 0 otherwise. Looking a ball up by name could
    // not show that a second one with the same name was left behind.
    for (eng::Node* child : game.find("BbobgiScene/machineBody")->getChildren()) balls += child->getName() == "selectedBall";
    EXPECT_EQ(balls, 1);
    game.advance(3.0);
    EXPECT_EQ(machine->GetRowLabel(eBbobgiPrize_ChipItem)->getString(), "4");
    // The total behind the row must agree with the text that was counted up on the label.
    EXPECT_EQ(machine->GetRowTotal(eBbobgiPrize_ChipItem), 4);
    EXPECT_FALSE(game.logged("mylog_ERROR"));
}

// Separates the data from the display: the credit and the save are already there when the reveal
// begins, while the top counter waits for the prize's row to grow.
TEST(PrizeDraw, GoldAndTicketPrizesReachTheTopCountersWhenTheirRowsGrow) {
    struct Case {
        const char* table;
        int kind;
    };
    for (const Case& c : {Case{"ITEM_CHIP,300,10000\r\n", eBbobgiPrize_Chip},
                          Case{"ITEM_COUPON,3,10000\r\n", eBbobgiPrize_Coupon}}) {
        SCOPED_TRACE(c.kind);
        GameHarness game;
        BbobgiScene* machine = OpenMachine(game, 1, 1000, c.table);
        hDatahandler* data = hDatahandler::GetData();
        ASSERT_TRUE(game.tap(kOnce));
        game.advance(2.15);   // the reveal has begun: credited and saved
        if (c.kind == eBbobgiPrize_Chip) {
            // 1000 - 100 for the draw + 300 won = 1200, whereas the label still shows 900, the
            // gold after the payment without the prize.
            EXPECT_EQ(data->GetGold(), 1200);
            EXPECT_EQ(game.savedGame()["eDataKind_Gold"], "1200");
            EXPECT_EQ(machine->GetGoldLabel()->getString(), "900");
        } else {
            EXPECT_EQ(data->GetTicket(), 53);
            EXPECT_EQ(game.savedGame()["eDataKind_Ticket"], "53");
            EXPECT_EQ(machine->GetTicketLabel()->getString(), "50");
        }
        // At 2.85 s the row has begun to grow, which happens at 2.81 s, and the counter now
        // includes the prize.
        game.advance(0.7);
        if (c.kind == eBbobgiPrize_Chip) {
            EXPECT_EQ(machine->GetGoldLabel()->getString(), "1,200");
        } else {
            EXPECT_EQ(machine->GetTicketLabel()->getString(), "53");
        }
    }
}

TEST(PrizeDraw, APowerItemPrizeShowsOnlyInItsRow) {
    GameHarness game;
    BbobgiScene* machine = OpenMachine(game, 1, 1000, "ITEM_POWERUP_05,1,10000\r\n");
    ASSERT_TRUE(game.tap(kOnce));
    game.advance(3.0);
    EXPECT_EQ(machine->GetRowLabel(eBbobgiPrize_SuccessBingo)->getString(), "1");
    // 900 is the payment alone; a power item must touch neither the gold nor the ticket counter.
    EXPECT_EQ(machine->GetGoldLabel()->getString(), "900");
    EXPECT_EQ(machine->GetTicketLabel()->getString(), "50");
    // A new player starts with 5 of this item, so one prize makes 6.
    EXPECT_EQ(hDatahandler::GetData()->GetSuccessBingoItem(), 6);
    EXPECT_EQ(game.savedGame()["eDataKind_SuccessBingoItem"], "6");
}

TEST(PrizeDraw, TheGoldRowShrinksOnceTheVisitRolledMoreThan999) {
    GameHarness game;
    // With 400 gold a draw the visit's rolled total goes 400, 800, 1200, so the third draw is the
    // first to pass 999.
    BbobgiScene* machine = OpenMachine(game, 3, 1000, "ITEM_CHIP,400,10000\r\n");
    ASSERT_TRUE(game.tap(kOnce));
    game.advance(3.0);
    EXPECT_EQ(machine->GetRowLabel(eBbobgiPrize_Chip)->getFontSize(), 42);
    ASSERT_TRUE(game.tap(kOnce));
    game.advance(3.0);
    EXPECT_EQ(machine->GetRowLabel(eBbobgiPrize_Chip)->getFontSize(), 42);   // 800 rolled
    ASSERT_TRUE(game.tap(kOnce));
    // The rolled total rises at the press, ahead of the row, which still has to grow to 1,200 on
    // the screen.
    EXPECT_EQ(machine->GetRollTotal(eBbobgiPrize_Chip), 1200);
    game.advance(3.0);
    EXPECT_EQ(machine->GetRowLabel(eBbobgiPrize_Chip)->getFontSize(), 35);
    EXPECT_EQ(machine->GetRowLabel(eBbobgiPrize_Chip)->getString(), "1,200");
}

TEST(PrizeDraw, TheBackKeyDuringAPurchaseOnlyClicks) {
    GameHarness game;
    BbobgiScene* machine = OpenMachine(game, 2, 1000, "ITEM_COUPON,1,10000\r\n");
    ASSERT_TRUE(game.tap(kAll));
    // The back key does not go through the touch blocker, so the machine must itself refuse to
    // leave. Leaving here would forfeit the two cards before their prizes were shown.
    game.back();
    EXPECT_EQ(game.audio().timesPlayed("sound/ogg/bingo_01.ogg"), 1);
    EXPECT_EQ(hDatahandler::GetData()->GetInGameBbobgiCard(), 2);
    game.advance(1.0);
    EXPECT_TRUE(game.runningIs<BbobgiScene>());
    // 4.0 s have passed in all; two draws need 2.11 + 2 x 0.7 = 3.51 s.
    game.advance(3.0);
    EXPECT_FALSE(machine->IsPurchaseRunning());
    EXPECT_EQ(hDatahandler::GetData()->GetTicket(), 52);
    // Pass cannot be pressed under the purchase's blocker either.
    GameHarness other;
    OpenMachine(other, 2, 1000, "ITEM_COUPON,1,10000\r\n");
    ASSERT_TRUE(other.tap(kAll));
    // The tap reports true although the blocker keeps the touch from the button, so a true result
    // does not mean that the button answered. The proof is the scene still running.
    ASSERT_TRUE(other.tap("BbobgiScene/passButton/item"));
    // Long enough for a pass that worked to have reached the main menu, as the leaving test below
    // waits the same 0.5 s.
    other.advance(0.5);
    EXPECT_TRUE(other.runningIs<BbobgiScene>());
}

TEST(PrizeDraw, ATripToTheShopKeepsCardsAndRows) {
    for (const char* button : {"BbobgiScene/goldButton/item", "BbobgiScene/ticketButton/item"}) {
        SCOPED_TRACE(button);
        GameHarness game;
        // One draw rolls 2000 gold, which passes 999 and shrinks the row, so the size after the
        // trip can show whether the rolled total was started over.
        BbobgiScene* machine = OpenMachine(game, 3, 5000, "ITEM_CHIP,2000,10000\r\n");
        ASSERT_TRUE(game.tap(kOnce));
        game.advance(3.0);
        ASSERT_EQ(machine->GetRowLabel(eBbobgiPrize_Chip)->getFontSize(), 35);
        ASSERT_TRUE(game.tap(button));
        game.step();
        ASSERT_TRUE(game.runningIs<ShopScene>());
        hDatahandler* data = hDatahandler::GetData();
        // The gold button asks for tab 1 and the ticket button for tab 2.
        EXPECT_EQ(data->GetShopKind(), std::string(button).find("gold") != std::string::npos ? 1 : 2);
        EXPECT_EQ(data->GetBackSceneKind(), ePriorityScene_BbobgiScene);
        // The row total is handed to the data handler, since the scene itself does not live
        // through the trip.
        EXPECT_EQ(data->BbobgiRowCounts[0], 2000);
        EXPECT_EQ(data->GetInGameBbobgiCard(), 2);

        game.back();
        game.step();
        // Coming back builds a new machine, so the pointer must be fetched again; the old one
        // belongs to the scene that was replaced.
        BbobgiScene* again = game.layer<BbobgiScene>();
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->GetCardCountText(), "2");
        EXPECT_EQ(again->GetRowLabel(eBbobgiPrize_Chip)->getString(), "2,000");
        EXPECT_TRUE(again->GetRowLabel(eBbobgiPrize_Chip)->isVisible());
        // Back at 42 although the row shows 2,000: the row total is restored from the store, but
        // the total rolled in a visit starts at zero with the new scene.
        EXPECT_EQ(again->GetRowLabel(eBbobgiPrize_Chip)->getFontSize(), 42);
        EXPECT_TRUE(again->GetItemList().empty());
        // The way back is used once and then reset to the main menu, so a later visit to the shop
        // does not end up here by mistake.
        EXPECT_EQ(data->GetBackSceneKind(), ePriorityScene_MainMenuScene);
        // The rows go on from the stored totals.
        ASSERT_TRUE(game.tap(kOnce));
        game.advance(3.0);
        EXPECT_EQ(again->GetRowLabel(eBbobgiPrize_Chip)->getString(), "4,000");
    }
}

TEST(PrizeDraw, TheNotEnoughGoldQuestionLeadsToTheShopAndBack) {
    GameHarness game;
    // 350 - 100 for one draw leaves 250, too little for the 3 cards left, which cost 300.
    BbobgiScene* machine = OpenMachine(game, 4, 350, "ITEM_COUPON,2,10000\r\n");
    ASSERT_TRUE(game.tap(kOnce));
    game.advance(3.0);
    ASSERT_TRUE(game.tap(kAll));   // 300 needed, 250 left
    LackGoldPopup* question = ChildOfType<LackGoldPopup>(machine);
    ASSERT_NE(question, nullptr);
    // Index 1 is the coupon row. Its 2 tickets are already stored when the question opens, so the
    // machine can be rebuilt whichever way the player goes on.
    EXPECT_EQ(hDatahandler::GetData()->BbobgiRowCounts[1], 2);
    eng::Node* yes = question->getChildByName("bg")->getChildByName("menu")->getChildByName("yes");
    // The box is taken in world coordinates because the tap is aimed at a point of the screen, not
    // at a place inside the popup.
    const eng::Rect box = yes->getWorldBoundingBox();
    game.tapAt(box.getMidX(), box.getMidY());
    game.step();
    ASSERT_TRUE(game.runningIs<ShopScene>());
    EXPECT_EQ(hDatahandler::GetData()->GetShopKind(), eTapKind_Gold);
    game.back();
    game.step();
    BbobgiScene* again = game.layer<BbobgiScene>();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetCardCountText(), "3");
    EXPECT_EQ(again->GetRowLabel(eBbobgiPrize_Coupon)->getString(), "2");
}

TEST(PrizeDraw, LeavingForfeitsTheCardsAndTheNextVisitStartsClean) {
    for (bool byKey : {false, true}) {
        SCOPED_TRACE(byKey ? "back key" : "pass");
        GameHarness game;
        BbobgiScene* machine = OpenMachine(game, 3, 1000, "ITEM_COUPON,1,10000\r\n");
        ASSERT_TRUE(game.tap(kOnce));
        game.advance(3.0);
        ASSERT_TRUE(machine->GetRowLabel(eBbobgiPrize_Coupon)->isVisible());
        if (byKey) {
            game.back();
        } else {
            ASSERT_TRUE(game.tap("BbobgiScene/passButton/item"));
        }
        hDatahandler* data = hDatahandler::GetData();
        // The cards are gone at once, before the change of scene has run its course.
        EXPECT_EQ(data->GetInGameBbobgiCard(), 0);
        game.advance(0.5);
        EXPECT_TRUE(game.runningIs<MainMenuScene>());

        // A card is granted for the second visit so that it is a normal one; the won coupon row
        // must still be absent from it.
        data->SetInGameBbobgiCard(1);
        eng::Engine::instance().runWithScene(BbobgiScene::scene());
        game.step();
        BbobgiScene* next = game.layer<BbobgiScene>();
        ASSERT_NE(next, nullptr);
        for (int kind = 0; kind < BbobgiScene::kPrizeKinds; ++kind) EXPECT_FALSE(next->GetRowLabel(kind)->isVisible());
    }
}

// Pass empties the cards and the stored rows at once, but the old scene still shows its coupon row
// for a moment. A shop trip taken in that moment must not store that row again.
TEST(PrizeDraw, AShopTripOnTheWayOutBringsNoForfeitedRowsBack) {
    GameHarness game;
    BbobgiScene* machine = OpenMachine(game, 2, 1000, "ITEM_COUPON,1,10000\r\n");
    ASSERT_TRUE(game.tap(kOnce));
    game.advance(3.0);
    ASSERT_TRUE(machine->GetRowLabel(eBbobgiPrize_Coupon)->isVisible());
    ASSERT_TRUE(game.tap("BbobgiScene/passButton/item"));
    ASSERT_TRUE(game.tap("BbobgiScene/goldButton/item"));   // the screen still takes touches
    game.step();
    ASSERT_TRUE(game.runningIs<ShopScene>());
    game.back();
    game.step();
    BbobgiScene* again = game.layer<BbobgiScene>();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetCardCountText(), "0");
    for (int kind = 0; kind < BbobgiScene::kPrizeKinds; ++kind) EXPECT_FALSE(again->GetRowLabel(kind)->isVisible());
}

TEST(PrizeDraw, ASecondPassOnTheWayOutAsksForNoSecondAdvert) {
    GameHarness game;
    hDatahandler* data = hDatahandler::GetData();
    // These two settings bring the player into the state in which leaving the machine asks for an
    // advert.
    data->SetIsMultiPlay(true);
    data->SetReviewCount(31);
    OpenMachine(game, 1, 1000);
    ASSERT_TRUE(game.tap("BbobgiScene/passButton/item"));
    // 0.2 s is still inside the way out, so the second pass and the back key both arrive while the
    // machine is leaving.
    game.advance(0.2);
    ASSERT_TRUE(game.tap("BbobgiScene/passButton/item"));
    game.back();
    int adverts = 0;
    // Other requests use the same Java method, so the first argument decides which calls count as
    // adverts.
    for (const auto& call : game.javaCalls("doJniMessage")) adverts += call.intArg(0) == JNI_SHOW_INTERSTITIAL;
    EXPECT_EQ(adverts, 1);
    // 0.45 s after the first pass the menu is reached: the later presses did not start the way out
    // afresh.
    game.advance(0.25);
    EXPECT_TRUE(game.runningIs<MainMenuScene>());
}

TEST(PrizeDraw, ATableThatMissesGivesBackTheGoldOfTheEmptyDraws) {
    struct Case {
        const char* table;
        const char* why;
    };
    for (const Case& c : {Case{"ITEM_NOTHING,5,10000\r\n", "a name of no kind"},
                          Case{"ITEM_COUPON,1,0\r\n", "weights far below 10,000"}}) {
        SCOPED_TRACE(c.why);
        GameHarness game;
        BbobgiScene* machine = OpenMachine(game, 3, 1000, c.table);
        const int tickets = hDatahandler::GetData()->GetTicket();
        ASSERT_TRUE(game.tap(kAll));
        // The number of hits is read from the list instead of being assumed, and the expectations
        // below are worked out from it. With no hit the gold is back at 1000, the cards are still
        // 3 and the tickets unchanged.
        const int rolled = static_cast<int>(machine->GetItemList().size());
        EXPECT_LT(rolled, 3);
        EXPECT_TRUE(game.logged("mylog_ERROR === size : " + std::to_string(rolled) + ", Number : 3"));
        // Only the draws that found a prize stay paid.
        EXPECT_EQ(hDatahandler::GetData()->GetGold(), 1000 - 100 * rolled);
        EXPECT_EQ(game.savedGame()["eDataKind_Gold"], std::to_string(1000 - 100 * rolled));
        // The reveal takes 2.11 s plus 0.7 s for each prize found, rounded up a little. With an
        // empty list the machine must still end the purchase by itself.
        game.advance(2.2 + 0.7 * rolled);
        EXPECT_FALSE(machine->IsPurchaseRunning());
        // A draw without a prize keeps its card, which is why the single button is enabled again.
        EXPECT_EQ(hDatahandler::GetData()->GetInGameBbobgiCard(), 3 - rolled);
        EXPECT_EQ(hDatahandler::GetData()->GetTicket(), tickets + rolled);
        EXPECT_TRUE(Enabled(game, "onceButton"));
    }
}

TEST(PrizeDraw, TheShippedTableGivesEveryDrawAPrize) {
    GameHarness game;
    // No table is passed, so the shipped one is used. The prizes are random here, and the test
    // compares sums from the rolled list instead of fixed values.
    BbobgiScene* machine = OpenMachine(game, 40, 10000);
    ASSERT_TRUE(game.tap(kAll));
    EXPECT_EQ(machine->GetItemList().size(), 40u);
    EXPECT_FALSE(game.logged("mylog_ERROR"));
    // Every prize of the list is credited when the purchase is over.
    long long expected[BbobgiScene::kPrizeKinds] = {};
    for (const stGetItem& item : machine->GetItemList()) expected[item.kind] += item.amount;
    // 2.2 + 28 = 30.2 s for the 40 reveals, the last row included.
    game.advance(2.2 + 0.7 * 40);
    EXPECT_FALSE(machine->IsPurchaseRunning());
    for (int kind = 0; kind < BbobgiScene::kPrizeKinds; ++kind) {
        // A new game has no stored rows, so a row's total is exactly what this one purchase rolled
        // for its kind.
        EXPECT_EQ(machine->GetRowTotal(kind), expected[kind]) << kind;
    }
    EXPECT_EQ(hDatahandler::GetData()->GetGold(), 10000 - 4000 + expected[eBbobgiPrize_Chip]);
}

TEST(PrizeDraw, PrizeNamesAndRowPlaces) {
    // The position in this list is the prize kind; the next list gives the place of that kind's
    // total in BbobgiRowCounts. The two orders differ, so a kind must be translated before it is
    // used as a row index.
    const char* names[] = {"ITEM_CHIP", "ITEM_COUPON", "ITEM_POWERUP_03", "ITEM_POWERUP_01",
                           "ITEM_POWERUP_02", "ITEM_POWERUP_04", "ITEM_POWERUP_05"};
    const int rows[] = {0, 1, 3, 2, 6, 4, 5};
    for (int kind = 0; kind < BbobgiScene::kPrizeKinds; ++kind) {
        EXPECT_EQ(BbobgiScene::PrizeKindOf(names[kind]), kind);
        EXPECT_EQ(BbobgiScene::RowCountIndexOf(kind), rows[kind]);
    }
    // Names are matched exactly: other case, a trailing space or an empty name give -1, the value
    // for no kind.
    EXPECT_EQ(BbobgiScene::PrizeKindOf("item_chip"), -1);
    EXPECT_EQ(BbobgiScene::PrizeKindOf("ITEM_CHIP "), -1);
    EXPECT_EQ(BbobgiScene::PrizeKindOf(""), -1);
}

TEST(PrizeDraw, WhileAPurchaseRunsNoButtonAnswersWhateverFingerWasDown) {
    // A finger rests on a button of the machine while another presses All and
    // lifts first: the resting finger's release must change nothing.
    for (const char* button :
         {"BbobgiScene/passButton/item", "BbobgiScene/goldButton/item", "BbobgiScene/ticketButton/item"}) {
        SCOPED_TRACE(button);
        GameHarness game;
        // Two rows of weight 5000 fill the 10,000 together, so each draw hits either gold or
        // tickets and none comes up empty.
        BbobgiScene* machine = OpenMachine(game, 5, 1000, "ITEM_CHIP,300,5000\r\nITEM_COUPON,2,5000\r\n");
        hDatahandler* data = hDatahandler::GetData();
        const int tickets = data->GetTicket();
        const eng::Vec2 all = eng::Host::centreOf(game.find(kAll));
        const eng::Vec2 other = eng::Host::centreOf(game.find(button));
        // Finger 1 is already down on the other button when the release of finger 0 starts the
        // purchase. A blocker added at that moment did not get finger 1's press, so the button
        // itself must refuse the release.
        game.host().touchDown(all, 0);
        game.host().touchDown(other, 1);
        game.host().touchUp(all, 0);
        game.host().touchUp(other, 1);

        ASSERT_EQ(machine->GetItemList().size(), 5u);
        long long gold = 0, won = 0;
        // The table holds two kinds, so whatever is not gold is tickets.
        for (const stGetItem& prize : machine->GetItemList()) {
            (prize.kind == eBbobgiPrize_Chip ? gold : won) += prize.amount;
        }
        EXPECT_EQ(data->GetGold(), 1000 - 500 + gold);   // paid once, everything credited
        EXPECT_EQ(data->GetTicket(), tickets + won);
        // A draw makes no click, so a click here could come only from the resting finger's button.
        EXPECT_EQ(game.audio().timesPlayed("sound/ogg/bingo_01.ogg"), 0);
        game.advance(2.2 + 0.7 * 5);
        EXPECT_TRUE(game.runningIs<BbobgiScene>());
        EXPECT_FALSE(machine->IsPurchaseRunning());
        EXPECT_EQ(data->GetInGameBbobgiCard(), 0);   // every card shown, none forfeited unseen
        // The same sums as right after the press: the reveal added nothing to the data.
        EXPECT_EQ(data->GetGold(), 1000 - 500 + gold);
        EXPECT_EQ(data->GetTicket(), tickets + won);
        // With the last row grown, the top counters have caught up with the data.
        EXPECT_EQ(machine->GetGoldLabel()->getString(), hDataManager::GetData()->commaNumberFunc(data->GetGold()));
        EXPECT_EQ(machine->GetTicketLabel()->getString(), std::to_string(data->GetTicket()));
    }
}

TEST(PrizeDraw, AProcessEndedDuringTheRevealKeepsThePaymentWithEveryPrize) {
    // Before the first prize shows, and between the first and second.
    for (double killAt : {0.5, 2.9}) {
        SCOPED_TRACE(killAt);
        GameHarness game;
        BbobgiScene* machine = OpenMachine(game, 5, 1000, "ITEM_CHIP,300,5000\r\nITEM_COUPON,2,5000\r\n");
        const int tickets = hDatahandler::GetData()->GetTicket();
        ASSERT_TRUE(game.tap(kAll));
        // The winnings are added up before the clock moves and the process ends, while the list of
        // the running machine can still be read.
        long long gold = 0, won = 0;
        for (const stGetItem& prize : machine->GetItemList()) {
            (prize.kind == eBbobgiPrize_Chip ? gold : won) += prize.amount;
        }
        game.advance(killAt);
        game.restart();
        // The save written at the press holds payment and prizes together, so the moment of the
        // end makes no difference to what the player keeps.
        EXPECT_EQ(game.savedGame()["eDataKind_Gold"], std::to_string(1000 - 500 + gold));
        EXPECT_EQ(game.savedGame()["eDataKind_Ticket"], std::to_string(tickets + won));
    }
}

TEST(PrizeDraw, TheTopCountersShowEachGoldPrizeOnlyWhenItsRowGrows) {
    GameHarness game;
    BbobgiScene* machine = OpenMachine(game, 2, 1000, "ITEM_CHIP,300,10000\r\n");
    ASSERT_TRUE(game.tap(kAll));
    // 1000 - 200 + 2 x 300 = 1400 in the data, while the label shows 800, the gold after the
    // payment without any prize.
    EXPECT_EQ(hDatahandler::GetData()->GetGold(), 1400);   // credited with the payment
    EXPECT_EQ(machine->GetGoldLabel()->getString(), "800");
    // At 2.86 s the second prize has been revealed too, but only the first row has grown, so the
    // counter has moved by 300 once. The second row follows at 3.51 s.
    game.advance(2.11 + 0.75);
    EXPECT_EQ(machine->GetGoldLabel()->getString(), "1,100");
    game.advance(0.7);
    EXPECT_EQ(machine->GetGoldLabel()->getString(), "1,400");
}
