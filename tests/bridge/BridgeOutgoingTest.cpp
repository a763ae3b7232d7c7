// Requests from the library to the Java part, and the install id.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

#include "core/hDataManager.h"
#include "core/hDatahandler.h"
#include "core/hNetworkMessage.h"
#include "support/GameHarness.h"

using bingo_test::GameHarness;

namespace {

// The class path in JNI's slash form. It is compared with each recorded call and also names the
// class when a method is made missing, so it must equal the path the library uses.
const char* const kClass = "dovrena/Bingo/NetworkJNI";

// Pairs a constant of the library with the number written out by hand, so the two can be compared.
struct CodeCase {
    int constant;
    int expected;
};

}  // namespace

TEST(BridgeOutgoing, EveryIntegerCodeGoesOutAsThreeIntsWithItsNumber) {
    GameHarness game;
    // The numbers are repeated as literals because the Java part relies on them. Changing a
    // constant in the header alone makes this test fail, a reminder that both sides have to change
    // together.
    const CodeCase codes[] = {
        {JNI_PURCHASE, 50},           {JNI_HIDE_BANNER, 80},          {JNI_SHOW_BANNER, 81},
        {JNI_SHOW_POPUP_AD, 82},      {JNI_HIDE_POPUP_AD, 83},        {JNI_SHOW_INTERSTITIAL, 84},
        {JNI_OPEN_FACEBOOK, 101},     {JNI_OPEN_YOUTUBE, 102},        {JNI_TOGGLE_SIGN_IN, 104},
        {JNI_OPEN_REVIEW, 106},       {JNI_SHOW_ACHIEVEMENTS, 107},   {JNI_SHOW_LEADERBOARD, 108},
        {JNI_QUICK_MATCH, 109},       {JNI_OPEN_HELP, 111},           {JNI_FRIENDS, 112},
        {JNI_INVITE, 113},            {JNI_SHARE, 114},               {JNI_MORE_GAMES, 117},
        {JNI_REQUEST_VERSION, 118},   {JNI_UNLOCK_ACHIEVEMENT, 122},  {JNI_MULTI_START_COUNT, 201},
        {JNI_MULTI_SYSTEM_NUMBER, 202}, {JNI_MULTI_NUMBER_APPEAR, 203}, {JNI_MULTI_MATCHING_IDX, 204},
        {JNI_MULTI_SUCCESS_BINGO, 205}, {JNI_MULTI_LEAVE_ROOM, 206},  {JNI_MULTI_ROOM_EXIT_ACK, 207},
        {JNI_MULTI_REMATCH_REQUEST, 208}, {JNI_MULTI_REMATCH_ACCEPT, 209}, {JNI_SUBMIT_BINGO_COUNT, 301},
        {JNI_SUBMIT_MULTI_WINS, 302}, {JNI_SUBMIT_MULTI_GOLD, 303},   {JNI_SUBMIT_MAX_GOLD, 304},
    };
    hNetworkMessage* net = hNetworkMessage::GetData();
    int value = 0;
    // Each code gets a different second number, counted up from 0, so a lost, swapped or repeated
    // call shows. JNI_SHOW_BANNER is the third entry and must arrive as 81, 2, 0.
    for (const CodeCase& c : codes) {
        EXPECT_EQ(c.constant, c.expected);
        net->JniMessage(c.constant, value++);
    }
    const auto calls = game.javaCalls("doJniMessage");
    // This must stop the test on a mismatch: the loop below uses one index for both the calls and
    // the codes.
    ASSERT_EQ(calls.size(), std::size(codes));
    for (std::size_t i = 0; i < calls.size(); ++i) {
        SCOPED_TRACE(codes[i].expected);
        EXPECT_EQ(calls[i].classPath, kClass);
        EXPECT_EQ(calls[i].signature, "(III)V");
        EXPECT_EQ(calls[i].args, (std::vector<eng::JavaArg>{codes[i].expected, static_cast<int>(i), 0}));
    }
    // The three-number form passes the third number through.
    net->JniMessage(JNI_SHARE, 1, 7);
    // With two arguments the third number went out as 0; given here, it must arrive as 7.
    EXPECT_EQ(game.javaCalls("doJniMessage").back().args, (std::vector<eng::JavaArg>{114, 1, 7}));

    // Message letters of the Java part.
    EXPECT_EQ(JNI_BYTE_GAME_END, 'd');
    // These are incoming letters. 'd', 'g' and 's' come as the first byte of a byte message, 'w'
    // and 'z' as the kind of an integer message.
    EXPECT_EQ(JNI_BYTE_LOAD_SAVED_GAME, 'g');
    EXPECT_EQ(JNI_BYTE_START_MATCH, 's');
    EXPECT_EQ(JNI_INT_REWARD_GOLD, 'w');
    EXPECT_EQ(JNI_INT_PURCHASE_DONE, 'z');
}

TEST(BridgeOutgoing, OnlyTheStartCountIsLogged) {
    GameHarness game;
    hNetworkMessage* net = hNetworkMessage::GetData();
    // All three calls carry the same value, so the code alone decides whether a line is written.
    net->JniMessage(JNI_MULTI_START_COUNT, 3);
    net->JniMessage(JNI_MULTI_SYSTEM_NUMBER, 3);
    net->JniMessage(JNI_PURCHASE, 3);
    EXPECT_TRUE(game.logged("mylog_JniMessage 201, 3, 0"));
    // The search text has no code in it, so a count of 1 covers the other two messages as well.
    EXPECT_EQ(game.logCount("mylog_JniMessage"), 1);
    // Logged before Java is called: the call is there too.
    EXPECT_EQ(game.javaCalls("doJniMessage").front().args, (std::vector<eng::JavaArg>{201, 3, 0}));
}

TEST(BridgeOutgoing, StringMessagesGameCallAndWaitDialog) {
    GameHarness game;
    hNetworkMessage* net = hNetworkMessage::GetData();
    // Far longer than a usual package name, so a copy through a buffer of fixed size would show as
    // a cut string.
    const std::string longName(5000, 'x');
    net->sendStringMessage(JNI_SCREEN_NAME, "MainMenu");
    net->sendStringMessage(JNI_REWARD_CODE, net->shortId);
    net->MoreGameCall("com.dovrena." + longName);
    net->WaitDialogCall(true);
    net->WaitDialogCall(false);

    const auto strings = game.javaCalls("doStringMessage");
    ASSERT_EQ(strings.size(), 2u);
    EXPECT_EQ(strings[0].classPath, kClass);
    EXPECT_EQ(strings[0].signature, "(ILjava/lang/String;)V");
    // The number and the text travel together in one call: 79 with the screen name, then 120 with
    // the short id.
    EXPECT_EQ(strings[0].args, (std::vector<eng::JavaArg>{79, std::string("MainMenu")}));
    EXPECT_EQ(strings[1].args, (std::vector<eng::JavaArg>{120, net->shortId}));

    const auto games = game.javaCalls("doGameCall");
    ASSERT_EQ(games.size(), 1u);
    EXPECT_EQ(games[0].signature, "(Ljava/lang/String;)V");
    EXPECT_EQ(games[0].stringArg(0), "com.dovrena." + longName);  // passed whole

    const auto waits = game.javaCalls("doWaitMessage");
    // Each call to the dialog goes out on its own and in order: true as 1, then false as 0.
    ASSERT_EQ(waits.size(), 2u);
    EXPECT_EQ(waits[0].signature, "(I)V");
    EXPECT_EQ(waits[0].intArg(0), 1);
    EXPECT_EQ(waits[1].intArg(0), 0);
}

TEST(BridgeOutgoing, CloudRequestsGoOutOnlyWhenSignedIn) {
    GameHarness game;
    hNetworkMessage* net = hNetworkMessage::GetData();
    // The return value tells the caller whether the request went out. It must be false here, so
    // that nobody waits for an answer that cannot come.
    EXPECT_FALSE(net->GooSavedGame_Save("bingoData", "/w/bingoData.plist"));
    EXPECT_FALSE(net->GooSavedGame_Load("bingoData", "/w/bingoData_sub.plist"));
    EXPECT_TRUE(game.javaCalls("doSavedGame_Save").empty());
    EXPECT_TRUE(game.javaCalls("doSavedGame_Load").empty());

    net->SetIsSignIn(true);
    EXPECT_TRUE(net->GooSavedGame_Save("bingoData", "/w/bingoData.plist"));
    EXPECT_TRUE(net->GooSavedGame_Load("bingoData", "/w/bingoData_sub.plist"));
    const auto saves = game.javaCalls("doSavedGame_Save");
    const auto loads = game.javaCalls("doSavedGame_Load");
    ASSERT_EQ(saves.size(), 1u);
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(saves[0].signature, "(Ljava/lang/String;Ljava/lang/String;)V");
    EXPECT_EQ(saves[0].args, (std::vector<eng::JavaArg>{std::string("bingoData"), std::string("/w/bingoData.plist")}));
    EXPECT_EQ(loads[0].signature, "(Ljava/lang/String;Ljava/lang/String;)V");
    EXPECT_EQ(loads[0].stringArg(1), "/w/bingoData_sub.plist");

    // A Java side without the method: nothing is sent, nothing breaks.
    game.java().setMissing(kClass, "doSavedGame_Save");
    // The player is still signed in, so the missing method is the only reason for this false.
    EXPECT_FALSE(net->GooSavedGame_Save("bingoData", "/w/bingoData.plist"));
    game.java().setMissing(kClass, "doJniMessage");
    net->JniMessage(JNI_SHARE, 0);
    // The one call still recorded is the successful save from before the method was made missing.
    EXPECT_EQ(game.javaCalls("doSavedGame_Save").size(), 1u);
    EXPECT_TRUE(game.javaCalls("doJniMessage").empty());
}

// cloudReady is set by hand and no sign-in follows, so the missing sign-in is the only thing that
// holds the upload back.
TEST(BridgeOutgoing, SignedOutUploadSaveWritesTheFileButSendsNothing) {
    GameHarness game;
    hNetworkMessage::GetData();
    hDataManager* manager = hDataManager::GetData();
    manager->cloudReady = true;
    hDatahandler::GetData()->SetGold(777);
    // The last argument asks for an upload. The local write must not depend on whether one is
    // possible.
    manager->GameDataSave(eDataKind_Gold, 777, true);
    EXPECT_EQ(game.savedGame()["eDataKind_Gold"], "777");
    EXPECT_TRUE(game.javaCalls("doSavedGame_Save").empty());
    // No upload went out, so no SaveFinish will come; a flag left set would hold back later
    // uploads.
    EXPECT_FALSE(manager->isSaving);
}

// Other tests build on these values, for example the English texts and the prices that read "BUY"
// only once a list has arrived.
TEST(BridgeStartValues, FreshBridgeHoldsTheStartValues) {
    GameHarness game;
    hNetworkMessage* net = hNetworkMessage::GetData();
    EXPECT_EQ(net->GetLanguageKind(), eLanguageKind_English);
    EXPECT_FALSE(net->GetIsSignIn());
    EXPECT_EQ(net->GetEnemyInfo().nation, "us");
    EXPECT_EQ(net->GetEnemyInfo().name, "player0000");
    EXPECT_FALSE(net->GetIsFirst());
    EXPECT_EQ(net->GetStartCount(), 3);
    EXPECT_EQ(net->GetSystemNumber(), 0);
    EXPECT_FALSE(net->GetEnemyRematch());
    EXPECT_EQ(net->GetCurrentVersion(), 0.0f);
    EXPECT_FALSE(net->GetIsPause());
    EXPECT_TRUE(net->versionName.empty());
    EXPECT_TRUE(net->boughtItems.empty());
    EXPECT_TRUE(net->messageQueue.empty());
    EXPECT_TRUE(net->matchingIdx.empty());
    // Empty, not "BUY": that text is filled in when a price list arrives.
    for (const std::string& price : net->inappPrice) EXPECT_TRUE(price.empty());
    EXPECT_EQ(hNetworkMessage::GetData(), net);  // one instance
}

// --- install id ---------------------------------------------------------------

TEST(InstallId, MadeOnceInTheTimeBasedLayoutAndKept) {
    GameHarness game;
    // The groups have 8, 4, 4, 4 and 12 upper-case hex digits. The fixed 1 marks a time-based
    // UUID, and the 8, 9, A or B opening the fourth group is its variant.
    const std::regex layout("[0-9A-F]{8}-[0-9A-F]{4}-1[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}");
    // Checked before the first GetData(), which is what makes the id and stores it.
    EXPECT_FALSE(game.settings().has("eDataKind_UUID"));

    hNetworkMessage* net = hNetworkMessage::GetData();
    const std::string id = net->uuid;
    ASSERT_EQ(id.size(), 36u);
    EXPECT_TRUE(std::regex_match(id, layout)) << id;
    EXPECT_EQ(game.settings().getString("eDataKind_UUID"), id);
    // The first four groups and their dashes take 8+1+4+1+4+1+4+1 = 24 characters, so the short id
    // starts at index 24.
    EXPECT_EQ(net->shortId, id.substr(24));
    // A random node carries the multicast bit.
    EXPECT_EQ(std::stoi(id.substr(24, 2), nullptr, 16) & 1, 1);

    // The time fields hold the clock's time in 100-ns steps since 1582-10-15.
    const unsigned long long t = (std::stoull(id.substr(15, 3), nullptr, 16) << 48) |
                                 (std::stoull(id.substr(9, 4), nullptr, 16) << 32) |
                                 std::stoull(id.substr(0, 8), nullptr, 16);
    // The id holds its time with the low 32 bits first, then the middle 16, then the high 12. The
    // high part is read from index 15 because index 14 is the version digit. On this side,
    // microseconds times 10 give 100-ns steps, and the constant moves the start from 1970 back to
    // 1582.
    const unsigned long long expected =
        static_cast<unsigned long long>(game.clock().nowMicros()) * 10ULL + 122192928000000000ULL;
    EXPECT_EQ(t, expected);

    // The restart and the reload of the settings leave only what was stored, so an equal id below
    // was read back and not made anew.
    game.restart();
    game.settings().reload();
    hNetworkMessage* again = hNetworkMessage::GetData();
    EXPECT_EQ(again->uuid, id);
    EXPECT_EQ(again->shortId, id.substr(24));
}

TEST(InstallId, TwoInstallsInTheSameInstantGetDifferentRewardCodes) {
    GameHarness game;  // the clock stands still: every id below has the same time
    std::set<std::string> codes;
    for (int i = 0; i < 50; ++i) {
        // 36 characters and the terminating zero.
        char id[37];
        hNetworkMessage::M_Create_UUID(id);
        EXPECT_EQ(id[36], '\0');
        // The time is the same for every id, so the codes can differ only through the last group,
        // the node. The set drops repeats, so 50 entries mean 50 different codes.
        codes.insert(hNetworkMessage::ShortIdOf(id));
    }
    EXPECT_EQ(codes.size(), 50u);
}

TEST(InstallId, ShortIdIsWhatFollowsTheFourthDash) {
    EXPECT_EQ(hNetworkMessage::ShortIdOf("AAAAAAAA-BBBB-1CCC-8DDD-0123456789AB"), "0123456789AB");
    // Three dashes only, so there is no fifth group; the next case has the fourth dash but nothing
    // after it. Both give an empty text.
    EXPECT_EQ(hNetworkMessage::ShortIdOf("a-b-c-d"), "");
    EXPECT_EQ(hNetworkMessage::ShortIdOf("a-b-c-d-"), "");
    EXPECT_EQ(hNetworkMessage::ShortIdOf("a-b-c-d-e-f"), "e");  // only the fifth group
    EXPECT_EQ(hNetworkMessage::ShortIdOf(""), "");
}

TEST(InstallId, StoredIdWithFewerThanFourDashesIsKeptWithAnEmptyShortId) {
    GameHarness game;
    // Two dashes only. It must be stored before the first GetData(), which then takes it over and
    // does not replace it with a new id.
    game.settings().setString("eDataKind_UUID", "NOT-A-UUID");
    hNetworkMessage* net = hNetworkMessage::GetData();
    EXPECT_EQ(net->uuid, "NOT-A-UUID");
    EXPECT_EQ(net->shortId, "");
    EXPECT_EQ(game.settings().getString("eDataKind_UUID"), "NOT-A-UUID");
}

// The reported id replaces uuid in memory only. The short id and the stored value stay as they
// were, so the reward code does not change during the run.
TEST(InstallId, JavaReportedIdLastsForThisRunOnly) {
    GameHarness game;
    hNetworkMessage* net = hNetworkMessage::GetData();
    const std::string stored = net->uuid;
    const std::string shortId = net->shortId;
    net->ReceiveUUID("11111111-2222-1333-8444-555555555555");
    EXPECT_EQ(net->uuid, "11111111-2222-1333-8444-555555555555");
    EXPECT_EQ(net->shortId, shortId);
    net->ReceiveUUID("");  // a null id from Java keeps the one we have
    EXPECT_EQ(net->uuid, "11111111-2222-1333-8444-555555555555");

    // After a restart the stored id is back, which shows that the reported one was never written
    // to the settings.
    game.restart();
    game.settings().reload();
    EXPECT_EQ(hNetworkMessage::GetData()->uuid, stored);
}

TEST(Texts, TransLanguageFollowsTheReportedLanguageAndIgnoresBadOnes) {
    GameHarness game;
    hNetworkMessage* net = hNetworkMessage::GetData();
    EXPECT_EQ(net->transLanguage(eTransLanguageKind_Loading), "Searching the playroom...");
    EXPECT_EQ(net->transLanguage(eTransLanguageKind_NeedGold), "Not enough gold.");
    // A kind outside the table gives an empty text, in English here and in Korean below.
    EXPECT_EQ(net->transLanguage(static_cast<e_transLanguageKind>(10)), "");

    // Korean differs from the English start value, so a bad code that reset the language would be
    // noticed in the loop below.
    net->SetLanguageCode(eLanguageKind_Korean);
    EXPECT_EQ(net->transLanguage(eTransLanguageKind_Loading), "방을 찾고 있습니다...");
    EXPECT_EQ(net->transLanguage(eTransLanguageKind_NeedGold), "골드가 부족합니다.");
    EXPECT_EQ(net->transLanguage(static_cast<e_transLanguageKind>(10)), "");

    // Out of range: logged, ignored, the previous language stays.
    for (int bad : {16, -1, 1000}) {
        // 16 is the first code past the last language and -1 the first below zero; neither may
        // reach the text lookup as an index.
        net->SetLanguageCode(bad);
        EXPECT_EQ(net->GetLanguageKind(), eLanguageKind_Korean);
    }
    EXPECT_TRUE(game.logged("mylog_LanguageCode_out_of_range 16"));
    EXPECT_EQ(net->transLanguage(eTransLanguageKind_NeedGold), "골드가 부족합니다.");
}
