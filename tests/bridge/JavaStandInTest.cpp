// The cloud-save road and the purchase road end to end, with the Java stand-in
// answering as the real Java part does.
#include <gtest/gtest.h>

#include "core/hDataManager.h"
#include "core/GameTypes.h"
#include "core/hDatahandler.h"
#include "core/hNetworkMessage.h"
#include "host/JavaStandIn.h"
#include "support/GameHarness.h"

using bingo_host::JavaStandIn;
using bingo_test::GameHarness;

TEST(JavaStandIn, CloudRoadUploadsDownloadsAndMerges) {
    GameHarness game;
    JavaStandIn java;
    hNetworkMessage* net = hNetworkMessage::GetData();
    hDatahandler* data = hDatahandler::GetData();
    hDataManager* manager = hDataManager::GetData();

    // 1. Sign-in and the cloud service: saves with upload now reach Java and hold the lock.
    java.reportSignIn(true);
    java.reportCloudReady();
    java.rewardGold(500);
    EXPECT_EQ(java.uploads(), 1);
    EXPECT_TRUE(manager->isSaving);
    EXPECT_EQ(java.cloudSnapshot().at("eDataKind_Gold"), "10500");
    // 2. The upload ends on a later frame and releases the lock.
    game.step();
    EXPECT_FALSE(manager->isSaving);

    // 3. A download asked for by Java once the menu was reached; the file is
    // written before the snapshot is reported; 4. merged, dialog hidden.
    data->IsMenuReached = true;
    java.setCloudSnapshot({{"eDataKind_Gold", "20000"}, {"eDataKind_Ticket", "10"}, {"eDataKind_Exp", "900"}});
    java.sendByteMessage("g");
    EXPECT_EQ(java.downloads(), 1);
    EXPECT_EQ(java.callsTo("doWaitMessage").size(), 1u);
    game.step();
    EXPECT_EQ(data->GetGold(), 20000);
    EXPECT_EQ(data->GetTicket(), 50);   // the cloud holds fewer: the live count stays
    EXPECT_EQ(data->GetExp(), 900);
    EXPECT_TRUE(data->IsMenuRefresh);
    ASSERT_EQ(java.callsTo("doWaitMessage").size(), 2u);
    EXPECT_EQ(java.callsTo("doWaitMessage")[1].intArg(0), 0);
    EXPECT_EQ(game.plistFile("bingoData_sub.plist")["eDataKind_Gold"], "20000");

    // 5. Java asks for the merged game to be saved and uploaded.
    java.askFullSave();
    EXPECT_EQ(game.savedGame()["eDataKind_Gold"], "20000");
    game.step();  // the upload goes once the write has finished
    EXPECT_EQ(java.uploads(), 2);
    EXPECT_EQ(net->GetIsSignIn(), true);
}

TEST(JavaStandIn, UploadThatNeverEndsDoesNotStopSavingAndIsGivenUp) {
    GameHarness game;
    JavaStandIn::Options options;
    options.finishUploads = false;
    JavaStandIn java(options);
    java.reportSignIn(true);
    java.reportCloudReady();
    java.completePurchase(0);
    game.step(3);
    ASSERT_EQ(java.uploads(), 1);
    java.completePurchase(1);
    EXPECT_TRUE(game.logged("mylog_Fail_Save_because_Saving"));
    EXPECT_EQ(game.savedGame()["eDataKind_Gold"], "20200");  // written at once all the same
    hDataManager::GetData()->GameDataSave(eDataKind_Ticket, 77, false);
    EXPECT_EQ(game.savedGame()["eDataKind_Ticket"], "77");
    EXPECT_EQ(java.uploads(), 1);

    // No end is ever reported: after 120 s the upload is given up and the
    // owed one goes out.
    game.advance(119.0);
    EXPECT_EQ(java.uploads(), 1);
    game.advance(2.0);
    EXPECT_TRUE(game.logged("mylog_upload_given_up"));
    EXPECT_EQ(java.uploads(), 2);
    EXPECT_EQ(java.cloudSnapshot().at("eDataKind_Gold"), "20200");
}

TEST(JavaStandIn, CancelledPurchaseBringsNothingBack) {
    GameHarness game;
    JavaStandIn::Options options;
    options.completePurchases = false;
    JavaStandIn java(options);
    hNetworkMessage::GetData()->JniMessage(JNI_PURCHASE, 3);
    game.step(5);
    EXPECT_EQ(hDatahandler::GetData()->GetGold(), 10000);
    EXPECT_TRUE(hNetworkMessage::GetData()->boughtItems.empty());
    EXPECT_EQ(java.valuesOf(JNI_PURCHASE), std::vector<int>{3});

    java.options().completePurchases = true;
    java.options().answerAtOnce = true;
    hNetworkMessage::GetData()->JniMessage(JNI_PURCHASE, 3);
    EXPECT_EQ(hDatahandler::GetData()->GetGold(), 53200);
}
