// The single-game lobby: the reel of automatic cards, its price, the start of
// a game with its charges, the not-enough questions and the way to the shop.
#include "menu/MenuFixture.h"

#include "core/LoadingScene.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "game/InGame.h"
#include "menu/LackGoldPopup.h"
#include "menu/LackTicketPopup.h"
#include "menu/SingleGameLobby.h"
#include "shop/ShopScene.h"

using menu_test::ChildOf;
using menu_test::FindItem;
using menu_test::FindNamed;
using menu_test::MenuTest;

namespace {

// Drives the lobby through its own buttons and checks what a player would see and pay. A test gets
// a lobby from Open, or by revisiting the hub with the way back set, then turns the reel with
// Press and reads the result through Reel, Price and Raised. The helpers search the live node
// tree, so they work only while the menu that holds the lobby exists. Tap alone leaves a reel step
// running, while Press waits it out; the price and the rest of the reel are read after that wait.
class Lobby : public MenuTest {
protected:
    // The fifty tickets must be set before the tap, so that a lack of tickets cannot disturb a
    // test about something else. The card buttons run on from kFirstCard: Open(3) taps kFirstCard
    // + 2. The result is null when no lobby came up.
    SingleGameLobby* Open(int cards) {
        LaunchToQuietMenu();
        data()->SetTicket(50);
        TapButton(MainMenuScene::kFirstCard + cards - 1);
        return ChildOf<SingleGameLobby>(Menu());
    }
    // Looks a button up by name and then compares its tag, because callers know only the tag. A
    // name that is not found casts to null and is skipped.
    eng::MenuItem* LobbyButton(SingleGameLobby* lobby, int tag) {
        for (const char* name : {"close", "play", "gold", "up", "down"})
            if (auto* item = dynamic_cast<eng::MenuItem*>(FindNamed(lobby, name)))
                if (item->getTag() == tag) return item;
        return nullptr;
    }
    // One press and the whole step that follows it.
    void Press(SingleGameLobby* lobby, int tag) {
        Tap(LobbyButton(lobby, tag));
        // A failed ASSERT leaves only this helper, not the test that called it, so the checks
        // after a stuck step still run.
        ASSERT_TRUE(game.runUntil([&] { return lobby->IsReelIdle(); }, 2.0));
    }
    std::string Price(SingleGameLobby* lobby) {
        return static_cast<eng::Label*>(FindNamed(lobby, "costNumber"))->getString();
    }
    std::vector<int> Reel(SingleGameLobby* lobby) {
        std::vector<int> digits;
        for (int slot = 0; slot < SingleGameLobby::kSlots; ++slot) digits.push_back(lobby->GetReelDigit(slot));
        return digits;
    }
    // Cards count from 1. A card is raised when its y lies above 95 percent of the panel's height.
    bool Raised(SingleGameLobby* lobby, int card) {
        eng::Node* panel = FindNamed(lobby, "autoPanel");
        eng::Node* node = FindNamed(panel, "autoCard" + std::to_string(card));
        return node->getPositionY() > 0.95f * panel->getContentSize().height;
    }
    // The loading node hangs under the menu, so this holds before the running scene changes.
    bool Loading() { return FindNamed(Menu(), "LoadingScene") != nullptr; }
};

}  // namespace

TEST_F(Lobby, OneCardCountsZeroOneZeroAndCostsNoTicket) {
    SingleGameLobby* lobby = Open(1);
    ASSERT_NE(lobby, nullptr);
    EXPECT_TRUE(Flag(ePriorityScene_SingleGameLobby));
    EXPECT_FALSE(Flag(ePriorityScene_MainMenuScene));
    // Slot 2 is the centre. Digits fall by one per slot and wrap after the card count; with one
    // card that leaves only 0 and 1.
    EXPECT_EQ(Reel(lobby), (std::vector<int>{0, 1, 0, 1, 0}));
    // At rest the centre shows whole, its neighbours in part, the edges nothing.
    EXPECT_EQ(lobby->GetReelSlot(2)->getTextureRect().size.height, 43);
    // The two partial heights, 23 and 20, add up to the 43 of the whole digit.
    EXPECT_EQ(lobby->GetReelSlot(1)->getTextureRect().size.height, 23);
    EXPECT_EQ(lobby->GetReelSlot(3)->getTextureRect().size.height, 20);
    EXPECT_EQ(lobby->GetReelSlot(0)->getTextureRect().size.height, 0);
    Press(lobby, SingleGameLobby::kUp);
    EXPECT_EQ(lobby->GetSelectAutoNum(), 1);
    EXPECT_EQ(lobby->GetReelDigit(2), 1);
    EXPECT_TRUE(Raised(lobby, 1));
    EXPECT_EQ(Price(lobby), "100");
    Press(lobby, SingleGameLobby::kUp);
    EXPECT_EQ(lobby->GetSelectAutoNum(), 0);
    EXPECT_EQ(Reel(lobby), (std::vector<int>{0, 1, 0, 1, 0}));
    EXPECT_FALSE(Raised(lobby, 1));

    Tap(LobbyButton(lobby, SingleGameLobby::kPlay));
    EXPECT_TRUE(Loading());
    // One card is free, and with no automatic card chosen the gold stays untouched too.
    EXPECT_EQ(data()->GetTicket(), 50);
    EXPECT_EQ(data()->GetGold(), 10000);
    EXPECT_EQ(data()->GetAutoBingoNum(), 0);
    EXPECT_FALSE(data()->GetIsPopUp());
    EXPECT_EQ(FindNamed(lobby, "bgWall"), nullptr);
    ASSERT_TRUE(game.runUntil([&] { return game.runningIs<InGame>(); }, 4.0));
}

TEST_F(Lobby, EightCardsClimbThePriceLadderAndWrapToZero) {
    SingleGameLobby* lobby = Open(8);
    ASSERT_NE(lobby, nullptr);
    EXPECT_EQ(Reel(lobby), (std::vector<int>{2, 1, 0, 8, 7}));
    // The prices fit a sum that starts at 100 and grows 1.6 times per card, rounded at the end:
    // 100 + 160 + 256 + 409.6 = 925.6, shown as 926.
    const char* prices[] = {"100", "260", "516", "926", "1,581", "2,630", "4,307", "6,992"};
    for (int k = 1; k <= 8; ++k) {
        Press(lobby, SingleGameLobby::kUp);
        EXPECT_EQ(lobby->GetSelectAutoNum(), k);
        EXPECT_EQ(lobby->GetReelDigit(2), k);
        EXPECT_EQ(Price(lobby), prices[k - 1]);
        // The automatic cards are the right-most ones, raised.
        for (int card = 1; card <= 8; ++card) EXPECT_EQ(Raised(lobby, card), card > 8 - k) << k << " " << card;
    }
    // The ninth press steps past 8 and comes round to 0, which lowers all the cards again.
    Press(lobby, SingleGameLobby::kUp);
    EXPECT_EQ(lobby->GetSelectAutoNum(), 0);
    EXPECT_EQ(Price(lobby), "0");
    for (int card = 1; card <= 8; ++card) EXPECT_FALSE(Raised(lobby, card));
    EXPECT_EQ(Reel(lobby), (std::vector<int>{2, 1, 0, 8, 7}));
}

TEST_F(Lobby, DownFromZeroChoosesEveryCardAndAPressDuringAStepOnlyClicks) {
    SingleGameLobby* lobby = Open(3);
    const std::string goldShown = static_cast<eng::Label*>(FindNamed(lobby, "count"))->getString();
    // Tap instead of Press, so that the checks below see the step halfway: the choice has already
    // changed, the price has not.
    Tap(LobbyButton(lobby, SingleGameLobby::kDown));
    EXPECT_EQ(lobby->GetSelectAutoNum(), 3);
    EXPECT_FALSE(lobby->IsReelIdle());
    EXPECT_EQ(Price(lobby), "0");   // the price follows when the step ends
    const int clicks = Clicks();
    Tap(LobbyButton(lobby, SingleGameLobby::kDown));
    Tap(LobbyButton(lobby, SingleGameLobby::kUp));
    // Both presses sound, yet neither is queued: the choice is still 3 once the step has ended.
    EXPECT_EQ(Clicks(), clicks + 2);
    EXPECT_EQ(lobby->GetSelectAutoNum(), 3);
    ASSERT_TRUE(game.runUntil([&] { return lobby->IsReelIdle(); }, 2.0));
    EXPECT_EQ(Price(lobby), "516");
    // Four digits, 0 to 3, go round: from 3 in the centre, the slots before it hold 0 and 1, those
    // after it 2 and 1.
    EXPECT_EQ(Reel(lobby), (std::vector<int>{1, 0, 3, 2, 1}));
    for (int card = 1; card <= 3; ++card) EXPECT_TRUE(Raised(lobby, card));
    Press(lobby, SingleGameLobby::kDown);
    EXPECT_EQ(lobby->GetSelectAutoNum(), 2);
    EXPECT_FALSE(Raised(lobby, 1));
    EXPECT_TRUE(Raised(lobby, 2));
    // The gold on the gold button is the gold the lobby opened with.
    data()->SetGold(5);
    Press(lobby, SingleGameLobby::kUp);
    EXPECT_EQ(static_cast<eng::Label*>(FindNamed(lobby, "count"))->getString(), goldShown);
}

TEST_F(Lobby, PlayChargesTicketsAndTheExactPriceOrAsksForGold) {
    LaunchToQuietMenu();
    // Four automatic cards cost 926, so the first pass is one gold short and the second pays to
    // the last coin.
    for (int gold : {925, 926}) {
        SCOPED_TRACE(gold);
        SingleGameLobby* lobby = nullptr;
        Revisit();
        data()->SetTicket(10);
        data()->SetGold(gold);
        data()->SetIsPopUp(false);
        TapButton(MainMenuScene::kFirstCard + 3);
        lobby = ChildOf<SingleGameLobby>(Menu());
        ASSERT_NE(lobby, nullptr);
        for (int i = 0; i < 4; ++i) Press(lobby, SingleGameLobby::kUp);
        Tap(LobbyButton(lobby, SingleGameLobby::kPlay));
        if (gold == 925) {
            EXPECT_NE(ChildOf<LackGoldPopup>(lobby), nullptr);
            // While the question is open, the way back points to the lobby; closing the lobby sets
            // it to the hub again.
            EXPECT_EQ(data()->GetBackSceneKind(), ePriorityScene_SingleGameLobby);
            EXPECT_FALSE(data()->GetIsPopUp());
            EXPECT_EQ(data()->GetGold(), 925);
            EXPECT_EQ(data()->GetTicket(), 10);
            EXPECT_FALSE(Loading());
            EXPECT_EQ(lobby->GetSelectAutoNum(), 4);
            // The back key closes the question only; the next one the lobby.
            game.back();
            EXPECT_EQ(ChildOf<LackGoldPopup>(lobby), nullptr);
            EXPECT_NE(ChildOf<SingleGameLobby>(Menu()), nullptr);
            game.back();
            EXPECT_EQ(ChildOf<SingleGameLobby>(Menu()), nullptr);
            EXPECT_EQ(data()->GetBackSceneKind(), ePriorityScene_MainMenuScene);
            EXPECT_FALSE(data()->GetIsPopUp());
        } else {
            EXPECT_TRUE(Loading());
            EXPECT_EQ(data()->GetGold(), 0);
            // Four cards take four tickets, 10 - 4 = 6.
            EXPECT_EQ(data()->GetTicket(), 6);
            EXPECT_EQ(data()->GetAutoBingoNum(), 4);
            // The charges are already in the saved game while the loading node is up.
            EXPECT_EQ(game.savedGame()["eDataKind_Gold"], "0");
            EXPECT_EQ(game.savedGame()["eDataKind_Ticket"], "6");
            EXPECT_EQ(data()->GetBackSceneKind(), ePriorityScene_MainMenuScene);
        }
    }
}

TEST_F(Lobby, ALobbyReopenedWithTooFewTicketsAsksForTicketsAndChargesNothing) {
    LaunchToQuietMenu();
    // Five cards and the way back make the revisit open the lobby by itself, without a tap on a
    // card button. Four tickets are then one too few.
    data()->SetBingoBlockNum(5);
    data()->SetBackSceneKind(ePriorityScene_SingleGameLobby);
    data()->SetTicket(4);   // a cloud copy brought fewer meanwhile
    Revisit();
    SingleGameLobby* lobby = ChildOf<SingleGameLobby>(Menu());
    ASSERT_NE(lobby, nullptr);
    Tap(LobbyButton(lobby, SingleGameLobby::kPlay));
    EXPECT_NE(ChildOf<LackTicketPopup>(lobby), nullptr);
    EXPECT_FALSE(Loading());
    EXPECT_EQ(data()->GetTicket(), 4);
    EXPECT_EQ(data()->GetGold(), 10000);
}

TEST_F(Lobby, GoldButtonGoesToTheShopAndTheMenuReopensTheLobbyAfterIt) {
    SingleGameLobby* lobby = Open(2);
    // One card is chosen first, so that the 0 found after the return shows a real reset.
    Press(lobby, SingleGameLobby::kUp);
    Tap(LobbyButton(lobby, SingleGameLobby::kGold));
    game.step(1);
    ASSERT_TRUE(game.runningIs<ShopScene>());
    EXPECT_EQ(data()->GetShopKind(), eTapKind_Gold);
    EXPECT_EQ(data()->GetBackSceneKind(), ePriorityScene_SingleGameLobby);
    game.back();
    game.step(2);
    ASSERT_TRUE(game.runningIs<MainMenuScene>());
    // The lobby is looked up again in the new menu; the earlier pointer belongs to the menu that
    // was left.
    SingleGameLobby* again = ChildOf<SingleGameLobby>(Menu());
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(data()->GetIsPopUp());
    EXPECT_EQ(again->GetSelectAutoNum(), 0);   // a reopened lobby starts afresh
    // The card count outlives the trip to the shop, unlike the automatic choice.
    EXPECT_EQ(SingleGameLobby::CardCount(), 2);
    Tap(LobbyButton(again, SingleGameLobby::kClose));
    EXPECT_EQ(ChildOf<SingleGameLobby>(Menu()), nullptr);
    EXPECT_FALSE(data()->GetIsPopUp());
    EXPECT_EQ(data()->GetBackSceneKind(), ePriorityScene_MainMenuScene);
    // Closing the lobby turns the flags from 0 up to the lobby's own back on, including the hub's,
    // which is off while a lobby is open.
    for (int i = 0; i <= ePriorityScene_SingleGameLobby; ++i) EXPECT_TRUE(Flag(i)) << i;
}
