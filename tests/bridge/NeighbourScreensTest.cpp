// The shop, prize-draw and match screens as far as the bridge's roads need
// them, and the in-game gold offer.
#include <gtest/gtest.h>

#include "core/hDataManager.h"
#include "core/hDatahandler.h"
#include "core/hNetworkMessage.h"
#include "engine/Engine.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "game_popups/GiveupPopup.h"
#include "game_popups/ItemBuyPopup.h"
#include "game_popups/ResultScene.h"
#include "host/JavaStandIn.h"
#include "match/MultiInGame.h"
#include "match/MultiPausePopup.h"
#include "match/MultiResultScene.h"
#include "menu/MainMenuScene.h"
#include "shop/BbobgiScene.h"
#include "shop/GoldBuyPopup.h"
#include "shop/ShopScene.h"
#include "support/GameHarness.h"

using bingo_test::GameHarness;

namespace {

// The scene has had one frame when this returns, and an event queued beforehand is still waiting:
// the match test finds its start count in the queue here and sees it handled in the frame after.
void Start(GameHarness& game, eng::Scene* scene) {
    eng::Engine::instance().runWithScene(scene);
    game.step();
}

// The index is an e_PriorityScene value or a plain slot number. A screen on top holds the back key
// by having its own slot true and the slots checked beneath it false.
bool Flag(int i) { return hDatahandler::GetData()->GetPriority()[i]; }

// A scene with a plain layer named "game" standing for the single-player game.
eng::Layer* GameLayer(GameHarness& game) {
    eng::Scene* scene = eng::Scene::create();
    eng::Layer* layer = eng::Layer::create();
    // The name is the first part of paths such as "game/GoldBuyPopup/bg/title", so the lookups in
    // the tests below depend on it. The scene holds the layer; the returned pointer is good while
    // that scene is running.
    scene->addChild(layer, 0, "game");
    Start(game, scene);
    return layer;
}

}  // namespace

// --- the shop --------------------------------------------------------------------

TEST(Shop, OpensOnAValidTabAndTurnsMissingPricesIntoBuy) {
    // Kinds 0 and 7 name no tab and fall back to 1, while 2 is kept, so both the out-of-range
    // sides and a valid value are covered.
    for (int kind : {0, 7, 2}) {
        SCOPED_TRACE(kind);
        GameHarness game;
        hDatahandler::GetData()->SetShopKind(kind);
        hNetworkMessage::GetData()->RiceiveInappList("$1");
        // The list gives slot 0 its "$1"; slot 4 is emptied by hand after it, so that the shop
        // itself has to fill in "BUY" when it opens. Both steps must come before Start.
        hNetworkMessage::GetData()->inappPrice[4].clear();
        Start(game, ShopScene::scene());
        const int expected = kind == 2 ? 2 : 1;
        EXPECT_EQ(hDatahandler::GetData()->GetShopKind(), expected);
        EXPECT_EQ(game.find("ShopScene/shopBg/goldTapBottom")->isVisible(), expected == 1);
        EXPECT_EQ(game.find("ShopScene/shopBg/ticketTapBottom")->isVisible(), expected == 2);
        EXPECT_EQ(hNetworkMessage::GetData()->inappPrice[4], "BUY");
        // dynamic_cast gives null for a null node as well as for a node of another type, so the
        // one assertion below covers a wrong path and a wrong class.
        auto* price = dynamic_cast<eng::Label*>(game.find("ShopScene/shopBg/goldTapBottom/pack0/item/price"));
        ASSERT_NE(price, nullptr);
        EXPECT_EQ(price->getString(), "$1");
        EXPECT_EQ(game.javaCalls("doJniMessage").front().intArg(0), JNI_HIDE_BANNER);
        EXPECT_TRUE(Flag(ePriorityScene_ShopScene));
        EXPECT_FALSE(Flag(ePriorityScene_ShopScene - 1));
    }
}

// The bridge credits the game data at once and queues the product in boughtItems. The open shop
// takes one entry from the front per frame and then refreshes the matching counter, so the labels
// may lag behind the data.
TEST(Shop, TakesOneCompletedPurchasePerFrame) {
    GameHarness game;
    hNetworkMessage* net = hNetworkMessage::GetData();
    hDatahandler* data = hDatahandler::GetData();
    data->SetShopKind(eTapKind_Gold);
    Start(game, ShopScene::scene());
    ShopScene* shop = game.layer<ShopScene>();
    ASSERT_NE(shop, nullptr);

    // Two purchases completed while the shop is open (credited by the bridge at once).
    net->ReceiveIntMessage('z', 0, 0, 0);
    net->ReceiveIntMessage('z', 6, 0, 0);
    EXPECT_EQ(shop->GetGoldLabel()->getString(), "10,000");
    game.step();
    // Product 0 adds 3,600 to the starting 10,000. The ticket label still reads 50 in this frame
    // because product 6 is waiting in the queue; the next frame takes it and shows 50 + 20 = 70.
    EXPECT_EQ(shop->GetGoldLabel()->getString(), "13,600");
    EXPECT_EQ(shop->GetTicketLabel()->getString(), "50");
    EXPECT_EQ(net->boughtItems, std::vector<int>{6});
    game.step();
    EXPECT_EQ(shop->GetTicketLabel()->getString(), "70");
    EXPECT_TRUE(net->boughtItems.empty());
}

TEST(Shop, APackPressBuysThroughJavaAndTheCreditComesBackToTheCounter) {
    GameHarness game;
    bingo_host::JavaStandIn java;
    java.reportPriceList(bingo_host::JavaStandIn::standardPriceList());
    hDatahandler::GetData()->SetShopKind(eTapKind_Ticket);
    Start(game, ShopScene::scene());
    ShopScene* shop = game.layer<ShopScene>();

    ASSERT_TRUE(game.tap("ShopScene/shopBg/ticketTapBottom/pack9/item"));
    EXPECT_EQ(java.valuesOf(JNI_PURCHASE), std::vector<int>{9});
    EXPECT_EQ(hDatahandler::GetData()->GetTicket(), 50);  // nothing until the store answers
    game.step(3);
    EXPECT_EQ(hDatahandler::GetData()->GetTicket(), 280);
    EXPECT_EQ(shop->GetTicketLabel()->getString(), "280");
    EXPECT_EQ(hDatahandler::GetData()->GetExp(), 50);
    EXPECT_EQ(game.savedGame()["eDataKind_Ticket"], "280");
}

TEST(Shop, LeavesForTheScreenBackSceneKindNames) {
    // back is stored as the return screen before the shop opens; after is the stored value
    // expected one frame after leaving it, when the next screen has had its chance to reset it.
    struct Case {
        e_PriorityScene back;
        e_PriorityScene after;
    };
    const Case cases[] = {
        {ePriorityScene_ResultScene, ePriorityScene_MainMenuScene},
        {ePriorityScene_BbobgiScene, ePriorityScene_MainMenuScene},
        {ePriorityScene_MultiResultScene, ePriorityScene_MainMenuScene},
        {ePriorityScene_SingleGameLobby, ePriorityScene_MainMenuScene},   // the hub reopened the lobby
        {ePriorityScene_MainMenuScene, ePriorityScene_MainMenuScene},
    };
    for (const Case& c : cases) {
        // The button and the back key must lead to the same screen with the same state left
        // behind, so each row runs both ways on a harness of its own.
        for (bool byKey : {false, true}) {
            SCOPED_TRACE(std::to_string(c.back) + (byKey ? " back key" : " back button"));
            GameHarness game;
            hDatahandler* data = hDatahandler::GetData();
            data->SetBackSceneKind(c.back);
            Start(game, ShopScene::scene());
            if (byKey) {
                game.back();
            } else {
                ASSERT_TRUE(game.tap("ShopScene/backButton/item"));
            }
            // The press asks for the change of screen; this frame lets the new scene take over
            // before its type is checked.
            game.step();
            switch (c.back) {
            case ePriorityScene_ResultScene: EXPECT_TRUE(game.runningIs<ResultScene>()); break;
            case ePriorityScene_BbobgiScene: EXPECT_TRUE(game.runningIs<BbobgiScene>()); break;
            case ePriorityScene_MultiResultScene:
                EXPECT_TRUE(game.runningIs<MultiResultScene>());
                // Told it is a return from the shop, the result counts the match no second time.
                EXPECT_EQ(data->GetTotalPlayCount_multi(), 0);
                break;
            default: EXPECT_TRUE(game.runningIs<MainMenuScene>()); break;
            }
            // The match result takes the shop's mark at its creation and clears it.
            EXPECT_FALSE(data->IsBackFromShop);
            // The match result resets it to 0 itself, and so does the hub once
            // it has reopened the lobby; the others keep what the shop left.
            EXPECT_EQ(data->GetBackSceneKind(), c.after);
        }
    }
}

TEST(Shop, BackKeyTakenByAPopupAboveOnlyComesBack) {
    GameHarness game;
    Start(game, ShopScene::scene());
    hDatahandler::GetData()->SetScenePriority(ePriorityScene_ShopScene, false);  // a question above holds it
    // With its flag down, the shop uses this press to take the flag back and stays open. The
    // second press finds the flag up and leaves, to the main menu since no return screen was set.
    game.back();
    game.step();
    EXPECT_TRUE(game.runningIs<ShopScene>());
    EXPECT_TRUE(Flag(ePriorityScene_ShopScene));
    game.back();
    game.step();
    EXPECT_TRUE(game.runningIs<MainMenuScene>());
}

// --- the in-game gold offer ----------------------------------------------------------

TEST(GoldOffer, BuildsItsPanelFromTheStorePricesAndTakesTheBackKey) {
    GameHarness game;
    // The bar separates the prices: the first goes to button 0 and the second to button 1. They
    // are stored before the offer is created, so the panel can read them while it is built.
    hNetworkMessage::GetData()->RiceiveInappList("$0.99|$1.99");
    eng::Layer* layer = GameLayer(game);
    GoldBuyPopup* offer = GoldBuyPopup::create();
    ASSERT_NE(offer, nullptr);
    layer->addChild(offer, 5, "GoldBuyPopup");
    // No frame has run since addChild, so the offer must have taken the key by the time it is
    // attached.
    EXPECT_TRUE(Flag(ePriorityScene_GoldBuyPopup));
    EXPECT_FALSE(Flag(ePriorityScene_InGame));
    EXPECT_FALSE(Flag(0));

    auto text = [&](const std::string& path) {
        auto* label = dynamic_cast<eng::Label*>(game.find(path));
        return label ? label->getString() : std::string("<none>");
    };
    EXPECT_EQ(text("game/GoldBuyPopup/bg/buyButton0/item/price"), "$0.99");
    EXPECT_EQ(text("game/GoldBuyPopup/bg/buyButton0/item/amount"), "3,600");
    EXPECT_EQ(text("game/GoldBuyPopup/bg/buyButton1/item/price"), "$1.99");
    EXPECT_EQ(text("game/GoldBuyPopup/bg/buyButton1/item/amount"), "6,600");
    EXPECT_EQ(text("game/GoldBuyPopup/bg/title"), "Not enough gold.");
    EXPECT_NE(game.find("game/GoldBuyPopup/bgWall"), nullptr);
}

// Three buttons times two tags. The tag tells the offer where it was opened from: with
// kFromItemPopup, closing opens a new ItemBuyPopup in its place, otherwise the game gets the key
// back.
TEST(GoldOffer, EachButtonClicksSendsItsPurchaseClosesAndResumes) {
    struct Case {
        const char* button;
        int product;  // -1: none
    };
    const Case cases[] = {{"closeButton", -1}, {"buyButton0", 0}, {"buyButton1", 1}};
    for (const Case& c : cases) {
        for (int tag : {eng::kTagInvalid, GoldBuyPopup::kFromItemPopup}) {
            SCOPED_TRACE(std::string(c.button) + " tag " + std::to_string(tag));
            GameHarness game;
            eng::Layer* layer = GameLayer(game);
            GoldBuyPopup* offer = GoldBuyPopup::create();
            // The tag is set after create, so the offer can't settle its way of closing while it
            // is being created.
            offer->setTag(tag);
            layer->addChild(offer, 5, "GoldBuyPopup");
            // The engine is paused first so that the resume on closing can be seen. The tap has to
            // work without a frame in between, and offer is not used again after it.
            eng::Engine::instance().pause();

            ASSERT_TRUE(game.tap(std::string("game/GoldBuyPopup/bg/") + c.button + "/item"));
            EXPECT_EQ(layer->getChildByName("GoldBuyPopup"), nullptr);
            EXPECT_FALSE(eng::Engine::instance().isPaused());
            if (tag != GoldBuyPopup::kFromItemPopup) {
                // The bound is inclusive: closing by a button raises the offer's own slot and all
                // those below it, which gives the key back to whatever lies underneath.
                for (int i = 0; i <= ePriorityScene_GoldBuyPopup; ++i) EXPECT_TRUE(Flag(i)) << i;
            } else {
                EXPECT_TRUE(Flag(ePriorityScene_ItemBuyPopup));  // the new item popup holds the key
            }
            EXPECT_EQ(game.audio().timesPlayed("sound/ogg/bingo_01.ogg"), 1);
            const auto purchases = game.javaCalls("doJniMessage");
            if (c.product < 0) {
                EXPECT_TRUE(purchases.empty());
            } else {
                ASSERT_EQ(purchases.size(), 1u);
                EXPECT_EQ(purchases[0].args, (std::vector<eng::JavaArg>{JNI_PURCHASE, c.product, 0}));
            }
            EXPECT_EQ(hDatahandler::GetData()->GetGold(), 10000);  // the offer credits nothing itself
            eng::Node* items = layer->getChildByName("itemBuyPopup");
            if (tag == GoldBuyPopup::kFromItemPopup) {
                ASSERT_NE(dynamic_cast<ItemBuyPopup*>(items), nullptr);
                // The new item popup takes over the offer's depth, 5, so it covers the same things
                // the offer did.
                EXPECT_EQ(items->getLocalZOrder(), 5);
            } else {
                EXPECT_EQ(items, nullptr);
            }
        }
    }
}

TEST(GoldOffer, BackKeyClosesOnlyWhileTheOfferHoldsItsFlag) {
    for (int tag : {eng::kTagInvalid, GoldBuyPopup::kFromItemPopup}) {
        SCOPED_TRACE(tag);
        GameHarness game;
        eng::Layer* layer = GameLayer(game);
        GoldBuyPopup* offer = GoldBuyPopup::create();
        offer->setTag(tag);
        layer->addChild(offer, 5, "GoldBuyPopup");

        hDatahandler::GetData()->SetScenePriority(ePriorityScene_GoldBuyPopup, false);  // taken from above
        game.back();
        EXPECT_NE(layer->getChildByName("GoldBuyPopup"), nullptr);
        EXPECT_TRUE(Flag(ePriorityScene_GoldBuyPopup));

        // Pausing comes after the first press, so the resume checked below belongs to the press
        // that closes the offer.
        eng::Engine::instance().pause();
        game.back();
        EXPECT_EQ(layer->getChildByName("GoldBuyPopup"), nullptr);
        EXPECT_FALSE(eng::Engine::instance().isPaused());
        EXPECT_EQ(game.audio().timesPlayed("sound/ogg/bingo_01.ogg"), 1);
        EXPECT_TRUE(game.javaCalls("doJniMessage").empty());
        if (tag == GoldBuyPopup::kFromItemPopup) {
            EXPECT_NE(dynamic_cast<ItemBuyPopup*>(layer->getChildByName("itemBuyPopup")), nullptr);
        } else {
            EXPECT_EQ(layer->getChildByName("itemBuyPopup"), nullptr);
            // The key leaves the offer's own flag set; the game's next press only takes its flag back.
            EXPECT_TRUE(Flag(ePriorityScene_GoldBuyPopup));
            EXPECT_FALSE(Flag(ePriorityScene_InGame));
        }
    }
}

// --- the prize-draw machine ---------------------------------------------------------

TEST(PrizeDraw, PassForfeitsTheCardsSavesAndReturnsToTheMenuAfterTheAdvertRule) {
    // The first three fields are set before the pass button is pressed; advert and
    // singleCountAfter are what the press must give.
    struct Case {
        bool multi;
        int singleCount, review;
        bool advert;
        int singleCountAfter;
    };
    // At count 2 in single play, review 31 sends the advert and review 30 does not, yet the count
    // goes to 0 both times. Count 3 sends nothing and stays. In a multiplayer game the advert goes
    // out but the single count is left at 2.
    const Case cases[] = {
        {false, 2, 31, true, 0}, {false, 3, 31, false, 3}, {false, 2, 30, false, 0}, {true, 2, 31, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.multi << " " << c.singleCount << " " << c.review);
        GameHarness game;
        hDatahandler* data = hDatahandler::GetData();
        data->SetIsMultiPlay(c.multi);
        data->SetSingleCountAD(c.singleCount);
        data->SetReviewCount(c.review);
        // Cards, gold and one row count start above zero, so the zeros after the press prove that
        // each was cleared.
        data->SetInGameBbobgiCard(3);
        data->SetInGameGold(250);
        data->BbobgiRowCounts[2] = 4;
        Start(game, BbobgiScene::scene());
        EXPECT_EQ(game.javaCalls("doStringMessage").at(0).args,
                  (std::vector<eng::JavaArg>{JNI_SCREEN_NAME, std::string("GACHA")}));

        ASSERT_TRUE(game.tap("BbobgiScene/passButton/item"));
        EXPECT_EQ(data->GetInGameBbobgiCard(), 0);
        EXPECT_EQ(data->GetInGameGold(), 0);
        EXPECT_EQ(data->BbobgiRowCounts[2], 0);
        EXPECT_TRUE(game.savedGame().count("eDataKind_Gold"));
        // This counts every doJniMessage since the harness was made, so opening the machine and
        // passing may send nothing of this kind besides the advert.
        EXPECT_EQ(game.javaCalls("doJniMessage").size(), c.advert ? 1u : 0u);
        EXPECT_EQ(data->GetSingleCountAD(), c.singleCountAfter);
        // The menu comes after a delay: the machine is still running at 0.3 s and gone by 0.5 s.
        // The forfeit and the save above happen at the press, before that wait.
        game.advance(0.3);
        EXPECT_TRUE(game.runningIs<BbobgiScene>());
        game.advance(0.2);
        EXPECT_TRUE(game.runningIs<MainMenuScene>());
    }
}

// The key forfeits the cards like the pass button and leaves after the same short wait, but writes
// no game file.
TEST(PrizeDraw, BackKeyLeavesWithoutSaving) {
    GameHarness game;
    hDatahandler::GetData()->SetInGameBbobgiCard(2);
    Start(game, BbobgiScene::scene());
    game.back();
    EXPECT_EQ(hDatahandler::GetData()->GetInGameBbobgiCard(), 0);
    EXPECT_FALSE(game.hasSavedGame());
    game.advance(0.5);
    EXPECT_TRUE(game.runningIs<MainMenuScene>());
}

// --- the online match ------------------------------------------------------------------

TEST(Match, TakesOneEventPerFrameAndACellWithEachMarkedCellEvent) {
    GameHarness game;
    hNetworkMessage* net = hNetworkMessage::GetData();
    net->ReceiveGooglePlayMessage({'d'});  // left over from the previous match
    // This arrives before the screen exists and must survive its opening, while the older end
    // message is dropped. Clearing the whole queue on entry would lose the start count.
    net->StartCountReceive(3);
    Start(game, MultiInGame::scene());
    MultiInGame* match = game.layer<MultiInGame>();
    ASSERT_NE(match, nullptr);
    EXPECT_TRUE(hDatahandler::GetData()->GetIsMultiPlay());
    EXPECT_EQ(game.javaCalls("doStringMessage").back().stringArg(1), "MultiGame");
    EXPECT_EQ(net->messageQueue, std::vector<e_MessageKind>{eMessageKind_StartCount});  // the stale end is gone
    game.step();
    EXPECT_EQ(match->GetHandledEvents(), std::vector<e_MessageKind>{eMessageKind_StartCount});

    net->PushMessage(eMessageKind_MatchingIdx);  // no cell of its own: never queued
    net->PushMessage(eMessageKind_NumberAppear);
    // Each call stores a cell in matchingIdx and queues one event, which keeps the two lists in
    // step. The queue is now NumberAppear, MatchingIdx, MatchingIdx, and the cells are 12 and 4.
    net->MatchingIdxReceive(12);
    net->MatchingIdxReceive(4);
    // The first frame takes NumberAppear and touches no cell; the second pairs its event with 12,
    // the third with 4. Cells are therefore used in order of arrival, and both lists end empty.
    game.step();
    EXPECT_EQ(match->GetHandledEvents().size(), 2u);
    game.step();
    EXPECT_EQ(match->GetEnemyCells(), std::vector<int>{12});
    game.step();
    EXPECT_EQ(match->GetEnemyCells(), (std::vector<int>{12, 4}));
    EXPECT_EQ(match->GetHandledEvents(),
              (std::vector<e_MessageKind>{eMessageKind_StartCount, eMessageKind_NumberAppear,
                                          eMessageKind_MatchingIdx, eMessageKind_MatchingIdx}));
    EXPECT_TRUE(net->messageQueue.empty());
    EXPECT_TRUE(net->matchingIdx.empty());
}

TEST(Match, ResultShowsTheOutcomeAndFollowsTheOpponent) {
    GameHarness game;
    hNetworkMessage* net = hNetworkMessage::GetData();
    hDatahandler* data = hDatahandler::GetData();
    data->SetIsMultiWin(false);
    data->SetIsRoomExit(false);
    net->PushMessage(eMessageKind_SuccessBingo);  // from the match: not the result's
    Start(game, MultiResultScene::scene());
    MultiResultScene* result = game.layer<MultiResultScene>();
    ASSERT_NE(result, nullptr);
    EXPECT_FALSE(result->IsWin());
    EXPECT_FALSE(result->IsRoomExit());
    EXPECT_TRUE(result->GetRematchMenu()->isVisible());
    EXPECT_FALSE(result->GetMatchMenu()->isVisible());

    net->ReMatchReceive();
    // Set back to false after the event was queued, so the true seen one frame later can come only
    // from the result screen handling that event.
    net->SetEnemyRematch(false);
    net->PushMessage(eMessageKind_NumberAppear);
    game.step();
    EXPECT_TRUE(net->GetEnemyRematch());
    // The second frame takes NumberAppear, which means nothing to this screen but must still leave
    // the queue. Two frames being enough also shows that the SuccessBingo queued earlier was
    // dropped on opening.
    game.step();
    EXPECT_TRUE(net->messageQueue.empty());

    // The same message that is stale for a new match counts here: the opponent has left, so the
    // rematch offer is withdrawn, the menus swap and Java gets an acknowledgement.
    net->ReceiveGooglePlayMessage({'d'});
    game.step();
    EXPECT_FALSE(net->GetEnemyRematch());
    EXPECT_TRUE(data->GetIsRoomExit());
    EXPECT_FALSE(result->GetRematchMenu()->isVisible());
    EXPECT_TRUE(result->GetMatchMenu()->isVisible());
    EXPECT_EQ(game.javaCalls("doJniMessage").back().intArg(0), JNI_MULTI_ROOM_EXIT_ACK);

    // A result opened after the opponent left offers the new match at once.
    data->SetIsRoomExit(true);
    // The first result's scene is replaced here, so its layer is looked up anew and the old result
    // pointer is not used again.
    Start(game, MultiResultScene::scene());
    game.step();
    MultiResultScene* again = game.layer<MultiResultScene>();
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->IsRoomExit());
    EXPECT_FALSE(again->GetRematchMenu()->isVisible());
    EXPECT_TRUE(again->GetMatchMenu()->isVisible());
}

TEST(Match, PausePopupHandsOverToTheGiveUpQuestionOrCloses) {
    {
        GameHarness game;
        hDatahandler::GetData()->SetIsMultiPlay(true);
        eng::Scene* scene = eng::Scene::create();
        eng::Layer* layer = eng::Layer::create();
        scene->addChild(layer, 0, "game");
        // The popup is added before the scene runs, so its flags and its advert request are
        // checked after Start and not straight after addChild.
        layer->addChild(MultiPausePopup::create(), 10, "pause");
        Start(game, scene);
        EXPECT_TRUE(Flag(ePriorityScene_MultiPausePopup));
        EXPECT_FALSE(Flag(ePriorityScene_MultiInGame));
        EXPECT_EQ(game.javaCalls("doJniMessage").back().intArg(0), JNI_SHOW_POPUP_AD);

        ASSERT_TRUE(game.tap("game/pause/board/exitButton/item"));
        EXPECT_EQ(layer->getChildByName("pause"), nullptr);
        // Exactly one child means the question replaced the popup and was not stacked on it. It
        // also makes the access to child 0 below valid, and the question keeps the popup's depth
        // of 10.
        ASSERT_EQ(layer->getChildrenCount(), 1u);
        EXPECT_NE(dynamic_cast<GiveupPopup*>(layer->getChildren()[0]), nullptr);
        EXPECT_EQ(layer->getChildren()[0]->getLocalZOrder(), 10);
    }
    for (bool byKey : {false, true}) {
        GameHarness game;
        eng::Scene* scene = eng::Scene::create();
        eng::Layer* layer = eng::Layer::create();
        scene->addChild(layer, 0, "game");
        layer->addChild(MultiPausePopup::create(), 10, "pause");
        Start(game, scene);
        // Opening the popup already sent a doJniMessage for its advert. Dropping the record here
        // leaves just the calls made by closing, so their number and order can be checked: advert
        // hidden first, then the banner.
        game.java().clear();
        if (byKey) {
            game.back();
        } else {
            ASSERT_TRUE(game.tap("game/pause/board/continueButton/item"));
        }
        EXPECT_EQ(layer->getChildrenCount(), 0u);
        const auto calls = game.javaCalls("doJniMessage");
        ASSERT_EQ(calls.size(), 2u);
        EXPECT_EQ(calls[0].intArg(0), JNI_HIDE_POPUP_AD);
        EXPECT_EQ(calls[1].intArg(0), JNI_HIDE_BANNER);
        EXPECT_TRUE(Flag(ePriorityScene_MultiPausePopup));
        // The continue button raises the match's flag as well. The key leaves it down, so the
        // match's next back press has to take its flag back first.
        EXPECT_EQ(Flag(ePriorityScene_MultiInGame), !byKey);
    }
}
