// What the Java part's callbacks do to the bridge, the live state and the saved game.
#include <gtest/gtest.h>

#include <jni.h>

#include <atomic>
#include <climits>
#include <string>
#include <thread>
#include <vector>

#include "core/hDataManager.h"
#include "core/hDatahandler.h"
#include "core/hNetworkMessage.h"
#include "engine/Engine.h"
#include "engine/TaskQueue.h"
#include "match/MultiInGame.h"
#include "services/AgreeScene.h"
#include "support/GameHarness.h"

using bingo_test::GameHarness;

// The exported callbacks, as the Java VM sees them.
extern "C" {
// The Threads tests call these exports directly, with null for the environment and the object. C
// linkage matches by name alone, so a parameter type changed on one side only would still link and
// hand over wrong values; keep this list equal to the definitions.
JNIEXPORT void JNICALL Java_dovrena_Bingo_ortavine_doneIntMessage(JNIEnv*, jobject, jbyte, jint, jint, jint);
JNIEXPORT void JNICALL Java_dovrena_Bingo_ortavine_doneLanguageCode(JNIEnv*, jobject, jint);
JNIEXPORT void JNICALL Java_dovrena_Bingo_ortavine_doneInappList(JNIEnv*, jobject, jstring);
JNIEXPORT void JNICALL Java_dovrena_Bingo_ortavine_doneGooPlayMessage(JNIEnv*, jobject, jbyteArray);
JNIEXPORT void JNICALL Java_dovrena_Bingo_ortavine_doneGooglePlayerId(JNIEnv*, jobject, jstring);
JNIEXPORT void JNICALL Java_dovrena_Bingo_ortavine_doneIsConnect(JNIEnv*, jobject, jboolean);
JNIEXPORT void JNICALL Java_dovrena_Bingo_ortavine_doneLoadSuccess(JNIEnv*, jobject);
JNIEXPORT void JNICALL Java_dovrena_Bingo_ortavine_doneSaveFinish(JNIEnv*, jobject, jboolean);
}

namespace {

// A signed-in player whose cloud service is ready: saves with upload reach Java.
struct CloudGame {
    // The harness must stay the first member: members are built in declaration order, so the three
    // GetData() calls below run inside a ready harness, and it is destroyed after them.
    GameHarness game;
    hNetworkMessage* net = hNetworkMessage::GetData();
    hDatahandler* data = hDatahandler::GetData();
    hDataManager* manager = hDataManager::GetData();
    // Both calls are needed before a save can lead to an upload. With the cloud ready but nobody
    // signed in, the file is written and no request goes to Java.
    CloudGame() {
        net->SetIsSignIn(true);
        net->LoadSuccess();
    }
};

// A snapshot of the balances a purchase may change. Comparing one taken before with one taken
// after keeps the purchase checks independent of a new player's starting amounts.
struct Holdings {
    int gold, ticket, chip, random, success, doubleItem, bbobgi;
};

// The struct is filled by position and every field is an int, so the getters must stand in the
// order of the fields; swapping two would still compile.
Holdings HoldingsOf(hDatahandler* d) {
    return {d->GetGold(), d->GetTicket(), d->GetChipItem(), d->GetRandomMaching(), d->GetSuccessBingoItem(),
            d->GetRandomMachingDoubleitem(), d->GetBbobgiItem()};
}

}  // namespace

// Each product runs in a CloudGame of its own, so neither a balance nor a pending upload carries
// over from one case to the next.
TEST(PurchaseCredit, EveryProductCreditsItsPackQueuesItAddsExperienceAndUploadsEverything) {
    struct Case {
        int product;
        int gold, ticket, items;
    };
    // The last column is added to each of the five item kinds, not shared among them. Product 12
    // therefore gives 5000 gold, 25 tickets and 2 of each item, so 10000 gold becomes 15000.
    const Case cases[] = {
        {0, 3600, 0, 0},   {1, 6600, 0, 0},  {2, 13800, 0, 0}, {3, 43200, 0, 0},  {4, 75000, 0, 0},
        {5, 156000, 0, 0}, {6, 0, 20, 0},    {7, 0, 35, 0},    {8, 0, 73, 0},     {9, 0, 230, 0},
        {10, 0, 400, 0},   {11, 0, 833, 0},  {12, 5000, 25, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.product);
        CloudGame g;
        const Holdings before = HoldingsOf(g.data);
        const int exp = g.data->GetExp();

        // With the letter 'z' the second argument is the product index. The last two numbers are
        // zero in every call here.
        g.net->ReceiveIntMessage('z', c.product, 0, 0);

        const Holdings after = HoldingsOf(g.data);
        EXPECT_EQ(after.gold, before.gold + c.gold);
        EXPECT_EQ(after.ticket, before.ticket + c.ticket);
        EXPECT_EQ(after.chip, before.chip + c.items);
        EXPECT_EQ(after.random, before.random + c.items);
        EXPECT_EQ(after.success, before.success + c.items);
        EXPECT_EQ(after.doubleItem, before.doubleItem + c.items);
        EXPECT_EQ(after.bbobgi, before.bbobgi + c.items);
        // The experience is a flat 50 whatever the pack: the same for product 0 as for product 12.
        EXPECT_EQ(g.data->GetExp(), exp + 50);
        EXPECT_TRUE(g.game.logged("mylog_InApp_Finish"));

        // Products 0 to 11 are noted in boughtItems and leave the menu flag alone. Product 12 does
        // the reverse: nothing is queued and the menu is told to refresh.
        if (c.product < 12) {
            EXPECT_EQ(g.net->boughtItems, std::vector<int>{c.product});
            EXPECT_FALSE(g.data->IsMenuRefresh);
        } else {
            EXPECT_TRUE(g.net->boughtItems.empty());
            EXPECT_TRUE(g.data->IsMenuRefresh);
        }

        // One full save, made after the credit and the experience, handed to Java for upload.
        auto saved = g.game.savedGame();
        EXPECT_EQ(saved["eDataKind_Gold"], std::to_string(after.gold));
        EXPECT_EQ(saved["eDataKind_Ticket"], std::to_string(after.ticket));
        EXPECT_EQ(saved["eDataKind_Exp"], std::to_string(exp + 50));
        EXPECT_EQ(saved["eDataKind_Bbobgi"], std::to_string(after.bbobgi));
        EXPECT_TRUE(saved.count("eDataKind_MultiTotalGetGold"));  // written by the full save only
        const auto uploads = g.game.javaCalls("doSavedGame_Save");
        // This has to stop the test on a mismatch, because the next lines read uploads[0].
        ASSERT_EQ(uploads.size(), 1u);
        EXPECT_EQ(uploads[0].stringArg(0), "bingoData");
        EXPECT_EQ(uploads[0].stringArg(1), g.game.path("bingoData.plist"));
        EXPECT_TRUE(g.manager->isSaving);  // held until Java reports the upload's end
        // The argument is false here, and the pending state must still end; otherwise later
        // uploads would go on waiting.
        g.net->SaveFinish(false);
        EXPECT_FALSE(g.manager->isSaving);
    }
}

TEST(PurchaseCredit, IndexesOutsideTheProductsOnlyLog) {
    // 13 is the first index past the last product and -1 the first below zero. The two extremes
    // would show any arithmetic done on the index before it is checked.
    for (int bad : {13, -1, 100, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(bad);
        CloudGame g;
        const Holdings before = HoldingsOf(g.data);
        g.net->ReceiveIntMessage('z', bad, 0, 0);
        const Holdings after = HoldingsOf(g.data);
        EXPECT_EQ(after.gold, before.gold);
        EXPECT_EQ(after.ticket, before.ticket);
        // A new player starts with no experience, so zero means that the flat 50 was not added
        // either.
        EXPECT_EQ(g.data->GetExp(), 0);
        EXPECT_TRUE(g.net->boughtItems.empty());
        EXPECT_FALSE(g.game.hasSavedGame());
        EXPECT_TRUE(g.game.javaCalls("doSavedGame_Save").empty());
        // The log line is written for an unknown index too, so exactly one is expected here, not
        // none.
        EXPECT_EQ(g.game.logCount("mylog_InApp_Finish"), 1);
    }
}

TEST(PurchaseCredit, QueueKeepsOrderAndCreditsNeverWrap) {
    CloudGame g;
    g.net->ReceiveIntMessage('z', 6, 0, 0);
    // Ending the upload after each purchase lets the next credit start with none pending; the
    // overlapping case has its own test below.
    g.net->SaveFinish(false);
    g.net->ReceiveIntMessage('z', 0, 0, 0);
    g.net->SaveFinish(false);
    g.net->ReceiveIntMessage('z', 6, 0, 0);
    // Product 6 appears twice: the queue is a record of purchases in order, not a set of products
    // owned.
    EXPECT_EQ(g.net->boughtItems, (std::vector<int>{6, 0, 6}));

    // Each value is put so close to the limit that pack 12 must pass it: gold has room for 100 and
    // gets 5000, experience has room for 10 and gets 50, chips have no room and get 2. The sums
    // must stop at INT_MAX, since signed overflow is undefined in C++.
    g.data->SetGold(INT_MAX - 100);
    g.data->SetExp(INT_MAX - 10);
    g.data->SetChipItem(INT_MAX);
    g.net->ReceiveIntMessage('z', 12, 0, 0);
    EXPECT_EQ(g.data->GetGold(), INT_MAX);
    EXPECT_EQ(g.data->GetExp(), INT_MAX);
    EXPECT_EQ(g.data->GetChipItem(), INT_MAX);
}

TEST(PurchaseCredit, CreditDuringAPendingUploadIsWrittenAtOnceAndOwesOneUpload) {
    CloudGame g;
    g.net->ReceiveIntMessage('z', 0, 0, 0);  // upload pending
    const int afterFirst = g.data->GetGold();
    // This purchase arrives while isSaving is still set by the first one. Only the upload may be
    // put off: credit and file must be up to date at once, or a process ending here would lose the
    // purchase.
    g.net->ReceiveIntMessage('z', 1, 0, 0);  // written at once; its upload waits
    EXPECT_EQ(g.data->GetGold(), afterFirst + 6600);
    EXPECT_TRUE(g.game.logged("mylog_Fail_Save_because_Saving"));
    // With a new player's 10000 gold the file now reads 20200: 10000 + 3600 + 6600.
    EXPECT_EQ(g.game.savedGame()["eDataKind_Gold"], std::to_string(afterFirst + 6600));
    EXPECT_EQ(g.game.javaCalls("doSavedGame_Save").size(), 1u);
    // The first report of an end sends the owed upload, which makes the bridge busy again. It
    // takes the second report to clear isSaving.
    g.net->SaveFinish(false);  // the owed upload goes out
    EXPECT_EQ(g.game.javaCalls("doSavedGame_Save").size(), 2u);
    g.net->SaveFinish(false);
    EXPECT_FALSE(g.manager->isSaving);
    EXPECT_EQ(g.game.savedGame()["eDataKind_Gold"], std::to_string(afterFirst + 6600));
}

TEST(RewardGold, OnlyPositiveRewardsCreditSaveWithUploadAndRefreshTheMenu) {
    // Zero and negative rewards must change nothing: no credit that would lower the gold, no menu
    // refresh and no file.
    for (int ignored : {-1, 0, -500, INT_MIN}) {
        SCOPED_TRACE(ignored);
        CloudGame g;
        g.net->ReceiveIntMessage('w', ignored, 0, 0);
        EXPECT_EQ(g.data->GetGold(), 10000);
        EXPECT_FALSE(g.data->IsMenuRefresh);
        EXPECT_FALSE(g.game.hasSavedGame());
    }
    CloudGame g;
    // A new player's 10000 and the reward of 500 make the 10500 that is expected in memory and in
    // the file.
    g.net->ReceiveIntMessage('w', 500, 0, 0);
    EXPECT_EQ(g.data->GetGold(), 10500);
    EXPECT_TRUE(g.data->IsMenuRefresh);
    auto saved = g.game.savedGame();
    EXPECT_EQ(saved["eDataKind_Gold"], "10500");
    EXPECT_FALSE(saved.count("eDataKind_Ticket"));  // the gold alone
    EXPECT_EQ(g.game.javaCalls("doSavedGame_Save").size(), 1u);

    g.net->SaveFinish(false);
    // There is room for 1 more and 500 arrive, so the credit must stop at INT_MAX, as purchases
    // do.
    g.data->SetGold(INT_MAX - 1);
    g.net->ReceiveIntMessage('w', 500, 0, 0);
    EXPECT_EQ(g.data->GetGold(), INT_MAX);

    // Other letters do nothing.
    g.net->SaveFinish(false);
    // 3 is a valid product index and a positive amount, so it is the letter alone that makes this
    // message do nothing.
    g.net->ReceiveIntMessage('x', 3, 0, 0);
    EXPECT_EQ(g.data->GetGold(), INT_MAX);
    EXPECT_TRUE(g.net->boughtItems.empty());
}

// The list is cut at each '|' and piece n goes to slot n. Slots still without text after the call
// are set to "BUY".
TEST(PriceList, PiecesFillSlotsInOrderAndEmptyOnesReadBuy) {
    struct Case {
        const char* list;
        std::vector<std::string> expected;  // slots 0.. as far as given; the rest "BUY"
    };
    // In "$1||$3" the empty piece between the bars uses up slot 1, so "$3" lands in slot 2 and
    // does not move up. The fifteen-letter list has two pieces too many: a to m fill slots 0 to
    // 12, and n and o are dropped. Commas are part of a price, not separators.
    const Case cases[] = {
        {"$1|$2", {"$1", "$2"}},
        {"$1||$3", {"$1", "BUY", "$3"}},
        {"$1|$2|", {"$1", "$2"}},
        {"|$2", {"BUY", "$2"}},
        {"", {}},
        {"|", {}},
        {"a|b|c|d|e|f|g|h|i|j|k|l|m|n|o", {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m"}},
        {"₩1,200|€0,99", {"₩1,200", "€0,99"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        GameHarness game;
        hNetworkMessage* net = hNetworkMessage::GetData();
        net->RiceiveInappList(c.list);
        // All slots are checked, not just those the list names. A fresh bridge holds empty prices,
        // so each "BUY" past the end of the list was put there by the call.
        for (std::size_t i = 0; i < net->inappPrice.size(); ++i) {
            EXPECT_EQ(net->inappPrice[i], i < c.expected.size() ? c.expected[i] : "BUY") << "slot " << i;
        }
    }
    // Slots a shorter later list does not reach keep their text.
    GameHarness game;
    // The second list has one piece, so only slot 0 changes. Slots 1 and 2 keep "b" and "c"
    // instead of falling back to "BUY", while slot 3 never had a text and reads "BUY".
    hNetworkMessage* net = hNetworkMessage::GetData();
    net->RiceiveInappList("a|b|c");
    net->RiceiveInappList("x");
    EXPECT_EQ(net->inappPrice[0], "x");
    EXPECT_EQ(net->inappPrice[1], "b");
    EXPECT_EQ(net->inappPrice[2], "c");
    EXPECT_EQ(net->inappPrice[3], "BUY");
}

// One bridge takes all the reports in turn, so a later one can also be seen to leave the earlier
// ones standing.
TEST(PlayerReports, IdNationVersionSignInPause) {
    GameHarness game;
    hNetworkMessage* net = hNetworkMessage::GetData();
    hDatahandler* data = hDatahandler::GetData();

    net->setPlayerID("G12345");
    EXPECT_EQ(data->GetPlayerName(), "G12345");
    EXPECT_EQ(game.savedGame()["eDataKind_Name"], "G12345");
    EXPECT_TRUE(game.javaCalls("doSavedGame_Save").empty());  // no upload

    net->setPlayerNation("de");
    // Nation and name sit in the same player record; setting the one must not clear the other.
    EXPECT_EQ(data->GetPlayerInfo().nation, "de");
    EXPECT_EQ(data->GetPlayerInfo().name, "G12345");

    net->ReceiveVersion(37, "1.3.7");
    // The whole number is held as a float. 37 has an exact float value, so comparing for equality
    // is sound.
    EXPECT_EQ(net->GetCurrentVersion(), 37.0f);
    EXPECT_EQ(net->versionName, "1.3.7");

    net->SetIsSignIn(true);
    EXPECT_TRUE(net->GetIsSignIn());
    net->InGamePauseReceive();
    EXPECT_TRUE(net->GetIsPause());

    // LoadSuccess must come before LoadEndSaveStart here: it sets cloudReady, without which the
    // save below would lead to no upload.
    net->LoadSuccess();
    EXPECT_TRUE(hDataManager::GetData()->cloudReady);
    net->LoadEndSaveStart();
    EXPECT_TRUE(game.savedGame().count("eDataKind_UseItemCount"));  // everything
    EXPECT_TRUE(game.javaCalls("doSavedGame_Save").empty());        // the write first
    // The write happens inside the call but the upload request waits for a frame, so one step is
    // needed before Java sees it.
    game.step();
    EXPECT_EQ(game.javaCalls("doSavedGame_Save").size(), 1u);
}

// A report leaves its event in messageQueue and its value elsewhere: start count and system number
// in a single field each, cells in the list matchingIdx.
TEST(MatchEvents, EachReportQueuesItsEventAndCellsStayInStep) {
    GameHarness game;
    hNetworkMessage* net = hNetworkMessage::GetData();
    net->StartCountReceive(2);
    net->SystemNumberReceive(17);
    // The same cell is sent twice on purpose. Each MatchingIdx event has one entry in matchingIdx;
    // dropping the repeat from one list only would pair later events with the wrong cell.
    net->MatchingIdxReceive(7);
    net->MatchingIdxReceive(7);
    net->PushMessage(eMessageKind_NumberAppear);
    net->PushMessage(eMessageKind_SuccessBingo);
    // The byte 'd' takes another way in, yet its GameEnd event joins the same queue, in its place
    // between the calls around it.
    net->ReceiveGooglePlayMessage({'d'});
    net->ReMatchReceive();
    net->PushMessage(eMessageKind_LeaveRoom);
    // The opponent's order, nation and name are plain state and queue no event, which is why the
    // list expected below ends with LeaveRoom.
    net->EnemyOrderReceive(true, "br");
    net->SetEnemyName("Rival");

    EXPECT_EQ(net->GetStartCount(), 2);
    EXPECT_EQ(net->GetSystemNumber(), 17);
    EXPECT_EQ(net->matchingIdx, (std::vector<int>{7, 7}));
    EXPECT_EQ(net->messageQueue,
              (std::vector<e_MessageKind>{eMessageKind_StartCount, eMessageKind_SystemNumber, eMessageKind_MatchingIdx,
                                          eMessageKind_MatchingIdx, eMessageKind_NumberAppear,
                                          eMessageKind_SuccessBingo, eMessageKind_GameEnd, eMessageKind_ReMatch,
                                          eMessageKind_LeaveRoom}));
    // A rematch report does two things: it queues its event and also sets this flag.
    EXPECT_TRUE(net->GetEnemyRematch());
    EXPECT_TRUE(net->GetIsFirst());
    EXPECT_EQ(net->GetEnemyInfo().nation, "br");
    EXPECT_EQ(net->GetEnemyInfo().name, "Rival");
}

TEST(MatchEvents, OutOfRangeCellsAndRowsAreDroppedWithALogLine) {
    GameHarness game;
    hNetworkMessage* net = hNetworkMessage::GetData();
    // Cells run from 0 to 24 and system numbers from 1 to 60, so -1, 25, 0 and 61 sit just outside
    // the limits.
    for (int cell : {-1, 25, 1000}) net->MatchingIdxReceive(cell);
    for (int row : {0, 61, -3}) net->SystemNumberReceive(row);
    // A rejected report must leave neither a value nor an event. An event without its cell would
    // break the pairing of the two lists.
    EXPECT_TRUE(net->matchingIdx.empty());
    EXPECT_TRUE(net->messageQueue.empty());
    EXPECT_EQ(net->GetSystemNumber(), 0);
    EXPECT_TRUE(game.logged("mylog_MatchingIdx_out_of_range 25"));
    EXPECT_TRUE(game.logged("mylog_SystemNumber_out_of_range 61"));
    // The outermost valid values are accepted: 0 and 24 as cells, 1 and 60 as system numbers. That
    // makes two cells but four events in all.
    net->MatchingIdxReceive(0);
    net->MatchingIdxReceive(24);
    net->SystemNumberReceive(1);
    net->SystemNumberReceive(60);
    EXPECT_EQ(net->matchingIdx, (std::vector<int>{0, 24}));
    EXPECT_EQ(net->messageQueue.size(), 4u);
}

TEST(ByteMessages, EmptyAndUnknownBytesDoNothing) {
    GameHarness game;
    hNetworkMessage* net = hNetworkMessage::GetData();
    // An empty message has no first byte, so the length must be checked before the message is
    // read.
    net->ReceiveGooglePlayMessage({});
    net->ReceiveGooglePlayMessage({'x', 'd'});
    net->ReceiveGooglePlayMessage({0});
    EXPECT_TRUE(net->messageQueue.empty());
    EXPECT_FALSE(net->IsMatchStartPending());
    net->ReceiveGooglePlayMessage({'d', 'x'});  // the first byte counts
    EXPECT_EQ(net->messageQueue, std::vector<e_MessageKind>{eMessageKind_GameEnd});
}

// The conditions are met one after the other: signed in without the menu, the menu without a
// sign-in, then both. Only the last request may reach Java.
TEST(CloudDownload, AskedOnlyOnceTheMenuWasReachedAndOnlyForASignedInPlayer) {
    GameHarness game;
    hNetworkMessage* net = hNetworkMessage::GetData();
    hDatahandler* data = hDatahandler::GetData();
    hDataManager::GetData();

    net->SetIsSignIn(true);
    net->ReceiveGooglePlayMessage({'g'});  // before the main menu
    EXPECT_TRUE(game.javaCalls("doWaitMessage").empty());
    EXPECT_TRUE(game.javaCalls("doSavedGame_Load").empty());

    data->IsMenuReached = true;
    net->SetIsSignIn(false);
    net->ReceiveGooglePlayMessage({'g'});  // no download for a signed-out player: no dialog either
    EXPECT_TRUE(game.javaCalls("doWaitMessage").empty());

    net->SetIsSignIn(true);
    net->ReceiveGooglePlayMessage({'g'});
    // This takes every Java call since the start, so a size of two also shows that the refused
    // requests sent nothing at all. The dialog must go up before the download is asked for.
    const auto& calls = game.java().calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].method, "doWaitMessage");
    EXPECT_EQ(calls[0].intArg(0), 1);
    EXPECT_EQ(calls[1].method, "doSavedGame_Load");
    // The download is given a file of its own, so the local bingoData.plist is not overwritten
    // before the merge.
    EXPECT_EQ(calls[1].args,
              (std::vector<eng::JavaArg>{std::string("bingoData"), game.path("bingoData_sub.plist")}));

    // A Java side that cannot take the download takes the dialog down again.
    game.java().clear();
    game.java().setMissing("dovrena/Bingo/NetworkJNI", "doSavedGame_Load");
    net->ReceiveGooglePlayMessage({'g'});
    // The dialog goes up (1) before the request fails, so it has to be taken down (0) again; no
    // snapshot would arrive later to do that.
    const auto waits = game.javaCalls("doWaitMessage");
    ASSERT_EQ(waits.size(), 2u);
    EXPECT_EQ(waits[0].intArg(0), 1);
    EXPECT_EQ(waits[1].intArg(0), 0);
}

// Three situations, each in its own block, so that one harness is gone before the next is built:
// signed out, an upload pending, and nothing in the way.
TEST(CloudDownload, SnapshotMergesOnlyWhenSignedInAndNotSavingAndAlwaysHidesTheDialog) {
    const std::map<std::string, std::string> cloud = {{"eDataKind_Gold", "99999"}, {"eDataKind_Name", "Cloudy"}};
    {
        GameHarness game;  // signed out
        hNetworkMessage* net = hNetworkMessage::GetData();
        hDataManager::GetData();
        game.writePlistFile("bingoData_sub.plist", cloud);
        net->ReceiveSnapShotData();
        EXPECT_EQ(hDatahandler::GetData()->GetGold(), 10000);
        // The gold stays at a new player's 10000 and the menu is left alone, yet the dialog must
        // still be hidden, since the player may be waiting behind it.
        EXPECT_FALSE(hDatahandler::GetData()->IsMenuRefresh);
        ASSERT_EQ(game.javaCalls("doWaitMessage").size(), 1u);
        EXPECT_EQ(game.javaCalls("doWaitMessage")[0].intArg(0), 0);
    }
    {
        CloudGame g;  // an upload is pending: the merge waits for its end
        // A full save followed by one frame puts an upload under way; the step is needed because
        // the request goes out on the next frame.
        g.net->LoadEndSaveStart();
        g.game.step();
        ASSERT_TRUE(g.manager->isSaving);
        g.game.writePlistFile("bingoData_sub.plist", cloud);
        g.net->ReceiveSnapShotData();
        EXPECT_EQ(g.data->GetGold(), 10000);
        EXPECT_TRUE(g.game.javaCalls("doWaitMessage").empty());  // still waiting
        // Emptying the file now proves where the merged values come from: if it were read only at
        // SaveFinish, the cloud's 99999 gold could not appear below.
        g.game.writePlistFile("bingoData_sub.plist", {});       // the copy was read when it came
        // The end of the upload sets off the whole chain within this call: the merge, the local
        // save, the menu flag and the hiding of the dialog.
        g.net->SaveFinish(false);
        EXPECT_EQ(g.data->GetGold(), 99999);
        EXPECT_EQ(g.data->GetPlayerName(), "Cloudy");
        EXPECT_TRUE(g.data->IsMenuRefresh);
        EXPECT_EQ(g.game.savedGame()["eDataKind_Gold"], "99999");  // saved locally at once
        ASSERT_EQ(g.game.javaCalls("doWaitMessage").size(), 1u);
        EXPECT_EQ(g.game.javaCalls("doWaitMessage")[0].intArg(0), 0);
    }
    {
        CloudGame g;
        g.game.writePlistFile("bingoData_sub.plist", cloud);
        // With no upload pending the merge is done inside this call; no frame and no SaveFinish is
        // needed.
        g.net->ReceiveSnapShotData();
        EXPECT_EQ(g.data->GetGold(), 99999);
        EXPECT_EQ(g.data->GetPlayerName(), "Cloudy");
        EXPECT_TRUE(g.data->IsMenuRefresh);
        EXPECT_EQ(g.game.javaCalls("doWaitMessage").size(), 1u);
        EXPECT_EQ(g.game.savedGame()["eDataKind_Name"], "Cloudy");  // saved locally at once, no upload
        // Uploads can be put off to the next frame, so one frame must pass before their absence
        // means anything.
        g.game.step();
        EXPECT_TRUE(g.game.javaCalls("doSavedGame_Save").empty());
    }
}

TEST(MatchStart, OnePendingStartRunsOnTheNextFrameWhateverSceneRuns) {
    GameHarness game;
    hNetworkMessage* net = hNetworkMessage::GetData();
    eng::Engine& engine = eng::Engine::instance();
    // A plain scene runs here, so the start cannot rely on a scene of the game being there to
    // carry it out.
    engine.runWithScene(eng::Scene::create());
    game.step();

    // An 's' counts only while this flag is set. The first one clears it and leaves a start
    // pending; the second finds it cleared and is logged and dropped.
    net->SetIsWaitingForMatch(true);  // the player asked for a match
    net->ReceiveGooglePlayMessage({'s'});
    net->ReceiveGooglePlayMessage({'s'});  // the request is taken: ignored
    EXPECT_TRUE(net->IsMatchStartPending());
    EXPECT_FALSE(net->GetIsWaitingForMatch());
    EXPECT_EQ(game.logCount("mylog_StartMatch_while_not_waiting_ignored"), 1);
    // The scene changes before the start runs: the start survives it.
    engine.replaceScene(eng::Scene::create());
    // The scene change and the pending start fall in the same frame, and the match must be the
    // scene left running.
    game.step();
    EXPECT_FALSE(net->IsMatchStartPending());
    ASSERT_TRUE(game.runningIs<MultiInGame>());
    eng::Scene* match = game.runningScene();
    // Five more frames give a second start, had one been stored, time to replace the match; the
    // same pointer shows that none did.
    game.step(5);
    EXPECT_EQ(game.runningScene(), match);  // one match, not two

    // A rematch starts the same way.
    net->SetIsWaitingForMatch(true);
    // The flag had to be set again just before this, because the first start used it up.
    net->ReceiveGooglePlayMessage({'s'});
    game.step();
    EXPECT_TRUE(game.runningIs<MultiInGame>());
    EXPECT_NE(game.runningScene(), match);
}

// The same exports are called from both kinds of thread: on the engine's thread the effect is
// there on return, on another thread only after a frame has run.
TEST(Threads, CallbacksFromAnotherThreadWaitForTheEngineThread) {
    GameHarness game;
    ASSERT_TRUE(game.launch());  // the start-up names the engine's thread
    hNetworkMessage* net = hNetworkMessage::GetData();
    ASSERT_TRUE(hNetworkMessage::IsEngineThread());
    // Taken after the launch, so that only the purchase below can account for a difference.
    const int gold = hDatahandler::GetData()->GetGold();

    // On the engine thread a callback acts at once.
    Java_dovrena_Bingo_ortavine_doneLanguageCode(nullptr, nullptr, eLanguageKind_German);
    EXPECT_EQ(net->GetLanguageKind(), eLanguageKind_German);

    std::thread java([] {
        EXPECT_FALSE(hNetworkMessage::IsEngineThread());
        Java_dovrena_Bingo_ortavine_doneIntMessage(nullptr, nullptr, 'z', 3, 0, 0);
        Java_dovrena_Bingo_ortavine_doneLanguageCode(nullptr, nullptr, eLanguageKind_French);
    });
    // Joining first means that both callbacks have returned. What is checked next is therefore
    // their settled state, not a race with the other thread.
    java.join();
    EXPECT_EQ(hDatahandler::GetData()->GetGold(), gold);  // not yet
    EXPECT_EQ(net->GetLanguageKind(), eLanguageKind_German);
    // One frame runs both waiting callbacks. Product 3 adds its 43200 gold here, on the engine's
    // thread.
    game.step();
    EXPECT_EQ(hDatahandler::GetData()->GetGold(), gold + 43200);
    EXPECT_EQ(net->boughtItems, std::vector<int>{3});
    EXPECT_EQ(net->GetLanguageKind(), eLanguageKind_French);
}

// Callbacks that arrive before the launch must be kept and then run before the launch picks its
// first scene, because that choice depends on the reported language.
TEST(Threads, EarlyCallbacksFromTheJavaThreadActInOrderOnTheEngineThreadBeforeTheLaunch) {
    GameHarness game;
    // Every upload the library asks for, and the thread it asked from.
    std::vector<std::thread::id> uploadThreads;
    // The handler runs in the thread that makes the Java call, so the recorded id tells which
    // thread asked for the upload.
    game.java().setHandler(kNetworkJniClass, "doSavedGame_Save",
                           [&](const eng::JavaCall&) { uploadThreads.push_back(std::this_thread::get_id()); });

    // The Java part reports while the process starts: a Korean device, a
    // signed-in player whose cloud is ready, and two purchases restored.
    std::thread java([] {
        EXPECT_FALSE(hNetworkMessage::IsEngineThread());
        // The order matters: sign-in and cloud come before the purchases, so each purchase finds
        // uploads possible. Each purchase is followed by its SaveFinish, so the second starts an
        // upload of its own and is not left waiting for the first.
        Java_dovrena_Bingo_ortavine_doneLanguageCode(nullptr, nullptr, eLanguageKind_Korean);
        Java_dovrena_Bingo_ortavine_doneIsConnect(nullptr, nullptr, JNI_TRUE);
        Java_dovrena_Bingo_ortavine_doneLoadSuccess(nullptr, nullptr);
        Java_dovrena_Bingo_ortavine_doneIntMessage(nullptr, nullptr, 'z', 7, 0, 0);
        Java_dovrena_Bingo_ortavine_doneSaveFinish(nullptr, nullptr, JNI_FALSE);
        Java_dovrena_Bingo_ortavine_doneIntMessage(nullptr, nullptr, 'z', 2, 0, 0);
        Java_dovrena_Bingo_ortavine_doneSaveFinish(nullptr, nullptr, JNI_FALSE);
    });
    java.join();
    // Nothing acted where it arrived.
    EXPECT_EQ(eng::TaskQueue::instance().pending(), 7u);
    // The seven calls above are seven waiting tasks. No upload and no file may exist yet, as
    // either would mean that a callback had acted on the Java thread.
    EXPECT_TRUE(uploadThreads.empty());
    EXPECT_FALSE(game.hasSavedGame());

    ASSERT_TRUE(game.launch());
    hNetworkMessage* net = hNetworkMessage::GetData();
    hDatahandler* data = hDatahandler::GetData();
    // The launch saw the language: a Korean first start asks for the terms.
    EXPECT_EQ(net->GetLanguageKind(), eLanguageKind_Korean);
    EXPECT_TRUE(game.runningIs<AgreeScene>()) << game.dump();
    // Both purchases, in the order sent, each uploaded once the sign-in and
    // the cloud had been reported, all from the engine's thread.
    EXPECT_EQ(net->boughtItems, (std::vector<int>{7, 2}));
    EXPECT_EQ(data->GetTicket(), 50 + 35);          // a new player's 50, and pack 7
    EXPECT_EQ(data->GetGold(), 10000 + 13800);      // a new player's 10,000, and pack 2
    EXPECT_EQ(data->GetExp(), 100);
    // Comparing with two copies of this thread's id checks the number of uploads and their thread
    // in one go.
    EXPECT_EQ(uploadThreads, (std::vector<std::thread::id>(2, std::this_thread::get_id())));
    EXPECT_FALSE(hDataManager::GetData()->isSaving);
    EXPECT_EQ(game.savedGame()["eDataKind_Gold"], "23800");
}

// Here callbacks can arrive before, during and after the launch. None may be lost, doubled or
// overtaken by a later one when waiting in the queue gives way to normal running.
TEST(Threads, AJavaThreadReportingThroughTheStartUpHasEveryCallbackActInOrder) {
    GameHarness game;
    std::vector<int> sent;
    // Five rounds of twelve make 60 purchases. Product 12 is left out because it is not noted in
    // boughtItems, which is what the order is read from.
    for (int round = 0; round < 5; ++round)
        for (int product : {0, 6, 1, 7, 2, 8, 3, 9, 4, 10, 5, 11}) sent.push_back(product);
    // One thread writes the flag while the other polls it, so it must be atomic; a plain bool
    // would be a data race.
    std::atomic<bool> done{false};
    // No join before the start: the Java thread goes on while the engine starts and runs.
    std::thread java([&] {
        for (int product : sent) Java_dovrena_Bingo_ortavine_doneIntMessage(nullptr, nullptr, 'z', product, 0, 0);
        done = true;
    });
    ASSERT_TRUE(game.launch());
    while (!done) game.step();
    java.join();
    // The last callbacks may have been queued after the final frame of the loop had run its tasks,
    // so one more frame is needed after the join.
    game.step();
    EXPECT_EQ(hNetworkMessage::GetData()->boughtItems, sent);
    // 60 purchases at 50 each make 3000.
    EXPECT_EQ(hDatahandler::GetData()->GetExp(), 50 * static_cast<int>(sent.size()));
    EXPECT_EQ(eng::TaskQueue::instance().pending(), 0u);
}

// The environment is null as well, so each export has to test its argument before it uses the
// environment to read it.
TEST(Threads, NullJavaArgumentsReadAsEmpty) {
    GameHarness game;
    ASSERT_TRUE(game.launch());
    hNetworkMessage* net = hNetworkMessage::GetData();
    net->RiceiveInappList("$1|$2");
    Java_dovrena_Bingo_ortavine_doneInappList(nullptr, nullptr, nullptr);
    EXPECT_EQ(net->inappPrice[0], "$1");  // an empty list reaches no slot
    Java_dovrena_Bingo_ortavine_doneGooPlayMessage(nullptr, nullptr, nullptr);
    EXPECT_TRUE(net->messageQueue.empty());
    // Unlike an empty install id, which is ignored, an empty player id is stored and replaces the
    // name.
    Java_dovrena_Bingo_ortavine_doneGooglePlayerId(nullptr, nullptr, nullptr);
    EXPECT_EQ(hDatahandler::GetData()->GetPlayerName(), "");
}
