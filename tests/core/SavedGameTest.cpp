// The saved game "bingoData.plist": keys and texts of every e_DataKind, reading
// back, the save lock around a cloud upload and the save it owes afterwards,
// crash-safe writes, unreadable files and the cloud-copy merge.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <regex>

#include "core/hDataManager.h"
#include "core/hDatahandler.h"
#include "core/hNetworkMessage.h"
#include "core/hSound.h"
#include "engine/FileWriter.h"
#include "engine/TaskQueue.h"
#include "support/FaultyDisk.h"
#include "support/GameHarness.h"

namespace {

using bingo_test::GameHarness;
using Entries = std::map<std::string, std::string>;

// The Java method that receives an upload. The fixture counts its calls, and some tests mark it
// missing or give it a handler, so they must all use this one name.
const char* const kUploadMethod = "doSavedGame_Save";

// The 22 keys a full save writes (MaxGold is not one of them), the saved
// game's copy of the last reward day among them.
const std::vector<std::string> kAllKeys = {
    "eDataKind_RecentEnter",
    "eDataKind_SpinItemKind", "eDataKind_SpinState", "eDataKind_Exp", "eDataKind_Gold",
    "eDataKind_Ticket", "eDataKind_Chip", "eDataKind_Bbobgi", "eDataKind_RandomMaching",
    "eDataKind_RandomMachingDouble", "eDataKind_SuccessBingoItem", "eDataKind_Name",
    "eDataKind_FirstDay", "eDataKind_PlayCount", "eDataKind_ChampionCount",
    "eDataKind_bingoSuccessCount", "eDataKind_TotalPlayCount_multi", "eDataKind_WinCount_multi",
    "eDataKind_PlayCard_Count", "eDataKind_IsAgree", "eDataKind_UseItemCount",
    "eDataKind_MultiTotalGetGold",
};

// Entries is a std::map, so the keys come out in ascending order without sorting here.
std::vector<std::string> keysOf(const Entries& entries) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : entries) keys.push_back(key);
    return keys;
}

// Takes a copy, so the constant kAllKeys can be passed and stays as it is. That list is not in
// alphabetical order while a map's keys are, so both sides are sorted before they are compared.
std::vector<std::string> sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
}

// The harness holds the files, clock, settings and recorded Java calls, and the accessors below
// reach the game's singletons through GetData() at each call. Keep it that way: a pointer stored
// before restart() would outlive the process it stands for.
class SavedGame : public testing::Test {
protected:
    // The game makes the saved-game manager first, before any screen.
    void SetUp() override { saved(); }
    // A restart of the process, then the manager made again (it loads the file).
    void restart() {
        // The order matters: making the manager loads the file, so whatever a test wants loaded
        // must be on the disk before restart() is called.
        game.restart();
        saved();
    }

    // As a member it is built before SetUp() runs, so the manager finds the harness in place when
    // it is first made.
    GameHarness game;
    hDatahandler* data() { return hDatahandler::GetData(); }
    hDataManager* saved() { return hDataManager::GetData(); }
    hNetworkMessage* bridge() { return hNetworkMessage::GetData(); }

    // Signed in with the Java part's saved-game service ready: saves with
    // upload hand the file to the Java part.
    void cloudOn() {
        // An upload needs both flags. With either one off a save is still written, but no upload
        // goes out and the lock stays free.
        bridge()->SetIsSignIn(true);
        saved()->cloudReady = true;
    }
    // Counts the calls recorded since the last game.java().clear(). Tests that loop over cases
    // clear first, so that each case starts from zero.
    size_t uploads() const { return game.javaCalls(kUploadMethod).size(); }
};

// Goes through the states in order: values in memory without a file, a setter that leaves the disk
// alone, a save of one kind that creates a file with one key, and a full save that fills in the
// rest. Later steps rely on the earlier ones.
TEST_F(SavedGame, FreshInstallHasNewPlayerValuesAndFirstSaveWritesOnlyItsKey) {
    ASSERT_FALSE(game.hasSavedGame());
    hDataManager* dm = saved();
    hDatahandler* d = data();

    EXPECT_EQ(d->GetGold(), 10000);
    EXPECT_EQ(d->GetTicket(), 50);
    for (int items : {d->GetChipItem(), d->GetBbobgiItem(), d->GetRandomMaching(),
                      d->GetRandomMachingDoubleitem(), d->GetSuccessBingoItem()})
        EXPECT_EQ(items, 5);
    for (int zero : {d->GetExp(), d->GetTotalPlayCount(), d->GetChampionCount(), d->GetbingoSuccessCount(),
                     d->GetTotalPlayCount_multi(), d->GetWinCount_multi(), d->GetUseItemCount(),
                     d->GetMultiTotalGetGold(), d->GetPlayCardCount(), d->GetInGameGold(),
                     d->GetInGameBbobgiCard(), d->GetShopKind(), int(d->GetSpinGetItemKind())})
        EXPECT_EQ(zero, 0);
    EXPECT_EQ(d->GetContinueCost(), 3000);
    // The three alternatives cover 001 to 009, 010 to 099 and 100 to 999, so the number has
    // exactly three digits and 000 is refused. regex_match compares the whole name, so nothing may
    // follow the digits.
    EXPECT_TRUE(std::regex_match(d->GetPlayerName(), std::regex("Player(00[1-9]|0[1-9][0-9]|[1-9][0-9]{2})")))
        << d->GetPlayerName();
    // The player-info record carries its own name, separate from the numbered one checked above.
    EXPECT_EQ(d->GetPlayerInfo().nation, "kr");
    EXPECT_EQ(d->GetPlayerInfo().name, "player0000");
    // The harness clock stands at 2024-03-05 10:00 local time.
    EXPECT_EQ(d->GetfirstYear(), 2024);
    EXPECT_EQ(d->GetfirstMonth(), 3);
    EXPECT_EQ(d->GetfirstDay(), 5);
    for (int i = 0; i < kPrioritySceneCount; ++i) EXPECT_TRUE(d->GetPriority()[i]) << i;
    EXPECT_EQ(dm->GetSpinState(), eSpinState_Ready);
    EXPECT_EQ(dm->GetMaxGold(), 0);
    EXPECT_FALSE(dm->GetIsAgree());
    EXPECT_FALSE(dm->isSaving);

    // Creation reset the cloud copy to an empty dictionary.
    ASSERT_TRUE(game.fileExists("bingoData_sub.plist"));
    EXPECT_TRUE(game.plistFile("bingoData_sub.plist").empty());

    // A setter alone writes nothing.
    d->SetGold(12345);
    // Setters change memory alone. A caller that wants the value kept must follow with
    // GameDataSave.
    EXPECT_FALSE(game.hasSavedGame());

    // The file gets this one key and not the other defaults. Absent keys are harmless on loading,
    // because they leave the new-player values standing.
    dm->GameDataSave(eDataKind_Gold, 12345, false);
    EXPECT_EQ(game.savedGame(), (Entries{{"eDataKind_Gold", "12345"}}));
    game.step();  // the write's end reaches the engine thread
    EXPECT_TRUE(game.logged("see the plist file at " + game.path("bingoData.plist")));

    // A full save fills every key of its list, and MaxGold only comes with its own kind.
    dm->GameDataSave(eDataKind_All, 0, false);
    // The full save joins the earlier Gold save in the same file, which then holds 22 keys.
    // Comparing the sorted names catches a missing key as well as an extra one.
    EXPECT_EQ(sorted(keysOf(game.savedGame())), sorted(kAllKeys));
    // MaxGold has to be saved by its own kind, because the full save just made left it out.
    dm->SetMaxGold(777);
    dm->GameDataSave(eDataKind_MaxGold, 777, false);
    EXPECT_EQ(game.savedGame()["eDataKind_MaxGold"], "777");
}

// One row per kind that writes a number into the file: save with a value,
// then read it back after a restart through the getter.
struct NumberKind {
    e_DataKind kind;
    const char* key;
    // Each row uses a different value, so a kind written under another's key, or a getter reading
    // the wrong field, cannot pass by chance.
    int value;
    // A function and not a stored number, because the getter must run after the restart, on the
    // newly loaded state.
    std::function<int()> read;
};

// For these kinds the passed value is what reaches the file: no setter is called here, so Gold is
// still 10000 in memory while 2147483647 is written.
TEST_F(SavedGame, EveryNumberKindWritesItsKeyAndTextAndReadsBack) {
    auto d = [] { return hDatahandler::GetData(); };
    auto m = [] { return hDataManager::GetData(); };
    // The two wheel rows depend on each other. A damaged wheel state drops the pending prize on
    // loading, so prize 6 reads back only because state 2 is a valid one.
    const std::vector<NumberKind> kinds = {
        {eDataKind_SpinItemKind, "eDataKind_SpinItemKind", 6, [&] { return int(d()->GetSpinGetItemKind()); }},
        {eDataKind_SpinState, "eDataKind_SpinState", 2, [&] { return int(m()->GetSpinState()); }},
        {eDataKind_Exp, "eDataKind_Exp", -15, [&] { return d()->GetExp(); }},
        {eDataKind_Gold, "eDataKind_Gold", 2147483647, [&] { return d()->GetGold(); }},
        {eDataKind_Ticket, "eDataKind_Ticket", 73, [&] { return d()->GetTicket(); }},
        {eDataKind_Chip, "eDataKind_Chip", 11, [&] { return d()->GetChipItem(); }},
        {eDataKind_Bbobgi, "eDataKind_Bbobgi", 12, [&] { return d()->GetBbobgiItem(); }},
        {eDataKind_RandomMaching, "eDataKind_RandomMaching", 13, [&] { return d()->GetRandomMaching(); }},
        {eDataKind_RandomMachingDouble, "eDataKind_RandomMachingDouble", 14,
         [&] { return d()->GetRandomMachingDoubleitem(); }},
        {eDataKind_SuccessBingoItem, "eDataKind_SuccessBingoItem", 15, [&] { return d()->GetSuccessBingoItem(); }},
        {eDataKind_PlayCount, "eDataKind_PlayCount", 321, [&] { return d()->GetTotalPlayCount(); }},
        {eDataKind_ChampionCount, "eDataKind_ChampionCount", 22, [&] { return d()->GetChampionCount(); }},
        {eDataKind_bingoSuccessCount, "eDataKind_bingoSuccessCount", 23, [&] { return d()->GetbingoSuccessCount(); }},
        {eDataKind_TotalPlayCount_multi, "eDataKind_TotalPlayCount_multi", 24,
         [&] { return d()->GetTotalPlayCount_multi(); }},
        {eDataKind_WinCount_multi, "eDataKind_WinCount_multi", 25, [&] { return d()->GetWinCount_multi(); }},
        {eDataKind_PlayCard_Count, "eDataKind_PlayCard_Count", 26, [&] { return d()->GetPlayCardCount(); }},
        {eDataKind_IsAgree, "eDataKind_IsAgree", 1, [&] { return int(m()->GetIsAgree()); }},
        {eDataKind_UseItemCount, "eDataKind_UseItemCount", 101, [&] { return d()->GetUseItemCount(); }},
        {eDataKind_MultiTotalGetGold, "eDataKind_MultiTotalGetGold", 5000, [&] { return d()->GetMultiTotalGetGold(); }},
        {eDataKind_MaxGold, "eDataKind_MaxGold", 99999, [&] { return m()->GetMaxGold(); }},
    };
    // Each save adds its key and keeps those written before it, so after the loop the file holds
    // one entry per row, 20 in all.
    for (const NumberKind& k : kinds) saved()->GameDataSave(k.kind, k.value, false);

    Entries file = game.savedGame();
    EXPECT_EQ(file.size(), kinds.size());
    for (const NumberKind& k : kinds) EXPECT_EQ(file[k.key], std::to_string(k.value)) << k.key;

    // The restart throws the live state away, so the getters can now return only what was loaded
    // from the file.
    restart();
    for (const NumberKind& k : kinds) EXPECT_EQ(k.read(), k.value) << k.key;
}

// The name and the first day are taken from the live state and the number argument is ignored: the
// 77 passed with the name appears nowhere in the file. The name mixes a non-ASCII letter with & <
// >, which XML text must escape, so it also checks that writing and reading undo each other.
TEST_F(SavedGame, LiveKindsWriteTheLiveValueWhateverValueIsPassed) {
    data()->SetPlayerName("Zoë & <Friends>");
    data()->SetfirstYear(2017);
    data()->SetfirstMonth(3);
    data()->SetfirstDay(5);
    saved()->GameDataSave(eDataKind_Name, 77, false);
    saved()->GameDataSave(eDataKind_FirstDay, 0, false);
    EXPECT_EQ(game.savedGame(), (Entries{{"eDataKind_Name", "Zoë & <Friends>"}, {"eDataKind_FirstDay", "2017.3.5"}}));

    restart();
    EXPECT_EQ(data()->GetPlayerName(), "Zoë & <Friends>");
    EXPECT_EQ(data()->GetfirstYear(), 2017);
    EXPECT_EQ(data()->GetfirstMonth(), 3);
    EXPECT_EQ(data()->GetfirstDay(), 5);
}

// Each part is read as a number up to its first other character, so "31extra" gives 31. A part
// that is missing or has no digits gives 0, and a fourth part is ignored.
TEST_F(SavedGame, FirstDayTextSplitsAtEachDot) {
    struct Case { const char* text; int year, month, day; };
    for (const Case& c : {Case{"2017.3.5", 2017, 3, 5}, Case{"2017.3", 2017, 3, 0}, Case{"2017.3.5.9", 2017, 3, 5},
                          Case{"2020.12.31extra", 2020, 12, 31}, Case{"", 0, 0, 0}, Case{"x.y.z", 0, 0, 0}}) {
        // There is no restart between cases, so the previous date is still live. The empty text
        // follows 2020.12.31, and its zeros show that a key with empty text overwrites the date,
        // unlike a key that is absent.
        game.writePlistFile("bingoData.plist", {{"eDataKind_FirstDay", c.text}});
        saved()->GameDataLoad();
        EXPECT_EQ(data()->GetfirstYear(), c.year) << c.text;
        EXPECT_EQ(data()->GetfirstMonth(), c.month) << c.text;
        EXPECT_EQ(data()->GetfirstDay(), c.day) << c.text;
    }
}

// Some kinds live in the settings store instead of the saved game. Saving them must leave the
// entries of bingoData.plist as they were, which the comparisons with `before` check after each
// group.
TEST_F(SavedGame, SettingsKindsWriteTheStoreAndRewriteTheFileUnchanged) {
    saved()->GameDataSave(eDataKind_Gold, 500, false);
    const Entries before = game.savedGame();

    // These fields count as std::tm does, years from 1900 and months from 0, so 124, 2, 5 is 5
    // March 2024.
    data()->SetRecentEnterYear(124);
    data()->SetRecentEnterMonth(2);
    data()->SetRecentEnterDay(5);
    saved()->GameDataSave(eDataKind_RecentEnter, 0, false);
    // The fallback -1 is none of the expected values, so a key that was never stored cannot pass.
    EXPECT_EQ(game.settings().getInt("eDataKind_RecentYear", -1), 124);
    EXPECT_EQ(game.settings().getInt("eDataKind_RecentMonth", -1), 2);
    EXPECT_EQ(game.settings().getInt("eDataKind_RecentDay", -1), 5);
    EXPECT_EQ(saved()->GetRecentEnterYear(), 124);
    // Saving this kind by itself adds no eDataKind_RecentEnter to the file. A full save does write
    // that key.
    EXPECT_EQ(game.savedGame(), before);

    struct Case { int value; bool stored; };
    // Exactly 1 means on. Other numbers, 2 and -1 included, store false and do not count as "not
    // zero".
    for (const Case& c : {Case{1, true}, Case{2, false}, Case{0, false}, Case{1, true}, Case{-1, false}}) {
        saved()->GameDataSave(eDataKind_IsSound, c.value, false);
        // The fallback is the opposite of the expected value, so the check fails if nothing was
        // stored.
        EXPECT_EQ(game.settings().getBool("eDataKind_IsSound", !c.stored), c.stored) << c.value;
    }
    saved()->GameDataSave(eDataKind_IsSound, true, false);  // the bool form forwards 1
    EXPECT_TRUE(game.settings().getBool("eDataKind_IsSound", false));
    EXPECT_EQ(game.savedGame(), before);

    // Kinds without meaning change nothing (but the file is still written).
    for (int kind : {0, 22, 27, 31}) saved()->GameDataSave(static_cast<e_DataKind>(kind), 9, false);
    EXPECT_EQ(game.savedGame(), before);

    // The recent-entry date is copied into the live state when the manager is made.
    restart();
    // Read from hDatahandler, not from the manager: the date is stored through one singleton and
    // must turn up in the other.
    EXPECT_EQ(data()->GetRecentEnterYear(), 124);
    EXPECT_EQ(data()->GetRecentEnterMonth(), 2);
    EXPECT_EQ(data()->GetRecentEnterDay(), 5);
}

// A full save collects its values from both singletons, and from the sound object for the setting.
// The expected map is complete, so it also fails on a key that should not be there.
TEST_F(SavedGame, FullSaveWritesEveryLiveValueAndTheSoundSetting) {
    hDatahandler* d = data();
    d->SetGold(1);
    d->SetTicket(2);
    d->SetChipItem(3);
    d->SetBbobgiItem(4);
    d->SetRandomMaching(5);
    d->SetRandomMachingDoubleitem(6);
    d->SetSuccessBingoItem(7);
    d->SetExp(8);
    // Enum values are stored as their numbers: this prize is written as "7", and the cooling wheel
    // state set further down as "0".
    d->SetSpinGetItemKind(eSpinGetItemKind_Ticket5);
    d->SetPlayerName("Kim");
    d->SetTotalPlayCount(9);
    d->SetChampionCount(10);
    d->SetbingoSuccessCount(11);
    d->SetTotalPlayCount_multi(12);
    d->SetWinCount_multi(13);
    d->SetPlayCardCount(14);
    d->SetUseItemCount(15);
    d->SetMultiTotalGetGold(16);
    // Month and day are left at 0, which is why the date is expected as "123.0.0".
    d->SetRecentEnterYear(123);
    saved()->SetSpinState(eSpinState_Cooling);
    saved()->SetIsAgree(true);
    // Set to a value that must not show up: MaxGold is not part of a full save, and the expected
    // map has no such key.
    saved()->SetMaxGold(555);
    hSound::getInstance()->SetisSound(false);

    // The 12345 is ignored, since a full save writes live values. Gold comes out as 1.
    saved()->GameDataSave(eDataKind_All, 12345, false);
    EXPECT_EQ(game.savedGame(), (Entries{
                                    {"eDataKind_SpinItemKind", "7"}, {"eDataKind_SpinState", "0"},
                                    {"eDataKind_Exp", "8"}, {"eDataKind_Gold", "1"}, {"eDataKind_Ticket", "2"},
                                    {"eDataKind_Chip", "3"}, {"eDataKind_Bbobgi", "4"},
                                    {"eDataKind_RandomMaching", "5"}, {"eDataKind_RandomMachingDouble", "6"},
                                    {"eDataKind_SuccessBingoItem", "7"}, {"eDataKind_Name", "Kim"},
                                    {"eDataKind_FirstDay", "2024.3.5"}, {"eDataKind_PlayCount", "9"},
                                    {"eDataKind_ChampionCount", "10"}, {"eDataKind_bingoSuccessCount", "11"},
                                    {"eDataKind_TotalPlayCount_multi", "12"}, {"eDataKind_WinCount_multi", "13"},
                                    {"eDataKind_PlayCard_Count", "14"}, {"eDataKind_IsAgree", "1"},
                                    {"eDataKind_UseItemCount", "15"}, {"eDataKind_MultiTotalGetGold", "16"},
                                    {"eDataKind_RecentEnter", "123.0.0"},
                                }));
    // The sound flag and the recent-entry date go to the settings store in the same call. The date
    // is written to the file as well, the sound flag is not.
    EXPECT_FALSE(game.settings().getBool("eDataKind_IsSound", true));
    EXPECT_EQ(game.settings().getInt("eDataKind_RecentYear", 0), 123);
}

TEST_F(SavedGame, ReadingSaturatesClampsAndNeverGivesNegativeHoldings) {
    // Numbers out of int range stop at the nearest limit, leading blanks and a plus sign are
    // accepted, and reading ends at the first character that is not a digit. Clamping comes after
    // that: the chip text first becomes INT_MIN and then 0, because holdings may not be negative.
    game.writePlistFile("bingoData.plist", {
                                               {"eDataKind_Gold", "-50"},
                                               {"eDataKind_Ticket", "99999999999"},
                                               {"eDataKind_Chip", "-99999999999"},
                                               {"eDataKind_Exp", "  12abc"},
                                               {"eDataKind_PlayCount", "-99999999999"},
                                               {"eDataKind_SpinState", "7"},
                                               {"eDataKind_SpinItemKind", "-4"},
                                               {"eDataKind_RandomMaching", "abc"},
                                               {"eDataKind_MaxGold", "+42"},
                                           });
    saved()->GameDataLoad();
    EXPECT_EQ(data()->GetGold(), 0);
    EXPECT_EQ(data()->GetTicket(), INT_MAX);
    EXPECT_EQ(data()->GetChipItem(), 0);
    EXPECT_EQ(data()->GetExp(), 12);
    // Statistics are not clamped at zero as holdings are, so the lower limit itself comes through.
    EXPECT_EQ(data()->GetTotalPlayCount(), INT_MIN);
    // A damaged wheel state is a ready wheel with nothing pending.
    EXPECT_EQ(saved()->GetSpinState(), eSpinState_Ready);
    // The pending prize goes together with the damaged state, so a wheel that reads as ready
    // cannot pay out a leftover prize.
    EXPECT_EQ(data()->GetSpinGetItemKind(), eSpinGetItemKind_None);
    EXPECT_TRUE(game.logged("saved game: wheel state 7 damaged, read as ready with no prize pending"));
    EXPECT_EQ(data()->GetRandomMaching(), 0);
    EXPECT_EQ(saved()->GetMaxGold(), 42);
    // Keys that are absent keep the new-player values.
    EXPECT_EQ(data()->GetBbobgiItem(), 5);

    // A prize out of the table is none.
    game.writePlistFile("bingoData.plist", {{"eDataKind_SpinState", "0"}, {"eDataKind_SpinItemKind", "42"}});
    // This time the state is valid, so the prize is judged alone: 42 becomes none while the wheel
    // stays cooling.
    saved()->GameDataLoad();
    EXPECT_EQ(saved()->GetSpinState(), eSpinState_Cooling);
    EXPECT_EQ(data()->GetSpinGetItemKind(), eSpinGetItemKind_None);
}

TEST_F(SavedGame, TermsFlagTextIsTrueUnlessEmptyZeroOrFalse) {
    struct Case { const char* text; bool agreed; };
    // The text is not read as a number: "yes" and "2" both count as agreed. Only the empty text,
    // "0" and "false" mean no.
    for (const Case& c : {Case{"1", true}, Case{"0", false}, Case{"", false}, Case{"false", false},
                          Case{"true", true}, Case{"yes", true}, Case{"2", true}}) {
        // Starts from the opposite flag, so the check passes only if loading really set it.
        saved()->SetIsAgree(!c.agreed);
        game.writePlistFile("bingoData.plist", {{"eDataKind_IsAgree", c.text}});
        saved()->GameDataLoad();
        EXPECT_EQ(saved()->GetIsAgree(), c.agreed) << '"' << c.text << '"';
    }
}

// The lock concerns uploads, not the file. Once an upload is running, further saves still reach
// the file at once, and they owe nothing if they did not ask for an upload themselves.
TEST_F(SavedGame, SaveDuringUploadIsWrittenAtOnceAndOnlyUploadsWait) {
    cloudOn();
    data()->SetGold(100);
    saved()->GameDataSave(eDataKind_Gold, 100, true);
    EXPECT_EQ(uploads(), 0u);  // asked for once the write has finished
    // The finished write is reported back on a frame, and only then is the file handed to the Java
    // part and the lock taken.
    game.step();
    ASSERT_EQ(uploads(), 1u);
    const eng::JavaCall upload = game.javaCalls(kUploadMethod)[0];
    EXPECT_EQ(upload.classPath, "dovrena/Bingo/NetworkJNI");
    // In JNI notation this is a method taking two strings and returning nothing. The strings are
    // the save's name and the full path of the file.
    EXPECT_EQ(upload.signature, "(Ljava/lang/String;Ljava/lang/String;)V");
    EXPECT_EQ(upload.stringArg(0), "bingoData");
    EXPECT_EQ(upload.stringArg(1), game.path("bingoData.plist"));
    EXPECT_TRUE(saved()->isSaving);

    // While the upload runs every save is written at once (an atomic replace:
    // the Java part reading the file reads one whole save); none owes an upload.
    data()->SetGold(200);
    saved()->GameDataSave(eDataKind_Gold, 200, false);
    data()->SetTicket(7);
    saved()->GameDataSave(eDataKind_Ticket, 7, false);
    EXPECT_EQ(game.savedGame(), (Entries{{"eDataKind_Gold", "200"}, {"eDataKind_Ticket", "7"}}));
    // This line is logged for saves that ask for an upload while one is running. Both saves above
    // passed false.
    EXPECT_EQ(game.logCount("mylog_Fail_Save_because_Saving"), 0);
    EXPECT_FALSE(saved()->IsSaveOwed());
    // Restarts with the upload still unfinished: the saves made meanwhile must not depend on its
    // end.
    restart();
    EXPECT_EQ(data()->GetGold(), 200);
    EXPECT_EQ(data()->GetTicket(), 7);
}

// Requests made during an upload are remembered as one debt and not as a queue. Two requests log
// two lines but lead to a single further upload, which carries the file as it is by then.
TEST_F(SavedGame, ASaveAskingForAnUploadDuringOneOwesExactlyOneAfterIt) {
    cloudOn();
    saved()->GameDataSave(eDataKind_Gold, 100, true);
    game.step();
    ASSERT_EQ(uploads(), 1u);
    data()->SetGold(300);
    saved()->GameDataSave(eDataKind_Gold, 300, true);   // owes an upload
    saved()->GameDataSave(eDataKind_Ticket, 1, true);   // the same one
    EXPECT_EQ(game.logCount("mylog_Fail_Save_because_Saving"), 2);
    EXPECT_EQ(game.savedGame()["eDataKind_Gold"], "300");
    // Frames passing do not release the lock or send the owed upload. That takes the report of the
    // upload's end, or the time limit tested below.
    game.step(3);
    EXPECT_EQ(uploads(), 1u);

    bridge()->SaveFinish(false);
    // The owed upload goes out inside SaveFinish itself, since no frame has run in between. The
    // lock is therefore free and taken again within one call.
    EXPECT_EQ(uploads(), 2u);
    EXPECT_TRUE(saved()->isSaving);  // held again for the owed upload
    bridge()->SaveFinish(false);
    EXPECT_FALSE(saved()->isSaving);
    game.step(3);
    EXPECT_EQ(uploads(), 2u);

    // A save-finished report of true with no upload running locks nothing.
    bridge()->SaveFinish(true);
    // If this report had taken the lock, no upload would be there to release it, and the next
    // save's request would only be logged as owed. The save below checks that it goes out
    // normally.
    EXPECT_FALSE(saved()->isSaving);
    saved()->GameDataSave(eDataKind_Gold, 5, true);
    game.step();
    EXPECT_EQ(uploads(), 3u);
    EXPECT_EQ(game.logCount("mylog_Fail_Save_because_Saving"), 2);
}

// Without a time limit, a lost end report would hold the lock for the rest of the process and no
// later upload could start.
TEST_F(SavedGame, AnUploadWhoseEndNeverComesIsGivenUpAfter120Seconds) {
    cloudOn();
    saved()->GameDataSave(eDataKind_Gold, 100, true);
    game.step();
    ASSERT_EQ(uploads(), 1u);
    saved()->GameDataSave(eDataKind_Gold, 200, true);  // owed
    // 118 seconds keeps just inside the limit, and the 3 seconds further down bring the total to
    // 121, just past it.
    game.advance(118.0);
    EXPECT_TRUE(saved()->isSaving);
    EXPECT_EQ(uploads(), 1u);
    EXPECT_FALSE(game.logged("mylog_upload_given_up"));
    game.advance(3.0);
    EXPECT_TRUE(game.logged("mylog_upload_given_up"));
    // Giving up is treated like an end report: the lock is released and the debt paid. The new
    // upload gets its own wait.
    EXPECT_EQ(uploads(), 2u);       // the owed upload went out
    EXPECT_TRUE(saved()->isSaving);  // and holds the lock in its turn
    bridge()->SaveFinish(false);
    EXPECT_FALSE(saved()->isSaving);
}

// Runs the whole road with a Java part that answers by itself, where the other tests set the flags
// and call SaveFinish by hand.
TEST_F(SavedGame, CloudRoadWithTheJavaPartAnsweringOnALaterFrame) {
    ASSERT_TRUE(game.launch());
    bingo_host::JavaStandIn& java = game.javaPart();
    // These two reports do what cloudOn() does directly. The step after them lets the game take
    // them in before the purchase.
    java.reportSignIn(true);
    java.reportCloudReady();
    game.step();

    // A purchase credits the gold and saves everything with an upload.
    java.completePurchase(0);
    // The new player's 10000 plus the 3600 of this purchase.
    EXPECT_EQ(data()->GetGold(), 13600);
    // No frame is run by the test here: the upload is already out when the purchase call returns,
    // and its end is reported on the step below.
    EXPECT_EQ(java.uploads(), 1);
    ASSERT_TRUE(saved()->isSaving);

    // A save asked for before the upload's end is written at once.
    data()->SetTicket(99);
    saved()->GameDataSave(eDataKind_Ticket, 99, false);
    EXPECT_EQ(game.savedGame()["eDataKind_Ticket"], "99");

    game.step();  // the Java part reports the upload's end
    EXPECT_FALSE(saved()->isSaving);
    EXPECT_EQ(game.savedGame()["eDataKind_Ticket"], "99");
    EXPECT_EQ(game.savedGame()["eDataKind_Gold"], "13600");
    // The ticket save passed false, so the end of the upload starts no second one.
    EXPECT_EQ(java.uploads(), 1);
    // What the Java part holds as the cloud save is the file of the first upload.
    EXPECT_EQ(java.cloudSnapshot().at("eDataKind_Gold"), "13600");
}

// A lock taken without an upload would have nothing to end it. The first three rows each lack one
// condition: being signed in, the service being ready, or the save asking for an upload. The
// fourth meets all three, but the Java method cannot be found.
TEST_F(SavedGame, LockIsNeverKeptWithoutAnUploadHandedToJava) {
    struct Case { bool signedIn, cloudReady, upload, methodMissing; };
    for (const Case& c : {Case{false, true, true, false}, Case{true, false, true, false},
                          Case{true, true, false, false}, Case{true, true, true, true}}) {
        // Drops the calls of the previous row, so that the count of zero speaks for this row
        // alone.
        game.java().clear();
        game.java().setMissing("dovrena/Bingo/NetworkJNI", kUploadMethod, c.methodMissing);
        bridge()->SetIsSignIn(c.signedIn);
        saved()->cloudReady = c.cloudReady;
        saved()->GameDataSave(eDataKind_Gold, 10, c.upload);
        EXPECT_FALSE(saved()->isSaving) << c.signedIn << c.cloudReady << c.upload << c.methodMissing;
        EXPECT_EQ(uploads(), 0u);
        // A second save goes straight through.
        saved()->GameDataSave(eDataKind_Gold, 11, false);
        // The save is written whatever became of the upload. The passed 11 is what the file holds,
        // though no setter ran.
        EXPECT_EQ(game.savedGame()["eDataKind_Gold"], "11");
    }
    EXPECT_EQ(game.logCount("mylog_Fail_Save_because_Saving"), 0);
}

TEST_F(SavedGame, JavaEndingTheUploadInsideTheCallReleasesTheLock) {
    cloudOn();
    // Here the end is reported while the game is still inside the call that starts the upload. The
    // lock must therefore be taken before the call: taken afterwards, it would follow its own
    // release and stay held.
    game.java().setHandler("dovrena/Bingo/NetworkJNI", kUploadMethod,
                           [this](const eng::JavaCall&) { bridge()->SaveFinish(false); });
    saved()->GameDataSave(eDataKind_Gold, 10, true);
    game.step();
    EXPECT_EQ(uploads(), 1u);
    EXPECT_FALSE(saved()->isSaving);
}

// A failed write must leave three things right: the old file is intact, nothing is uploaded, and
// the save is remembered as owed.
TEST_F(SavedGame, FailedWriteKeepsTheOldFileSendsNoUploadAndStaysOwed) {
    cloudOn();
    saved()->GameDataSave(eDataKind_Gold, 100, false);
    ASSERT_EQ(game.savedGame()["eDataKind_Gold"], "100");

    // A directory where the temporary file must go makes the write fail, as a
    // full disk or a crash in the middle of the write would.
    std::filesystem::create_directory(game.path("bingoData.plist.tmp"));
    data()->SetGold(500);
    saved()->GameDataSave(eDataKind_Gold, 500, true);
    // The failure, like a success, reaches the game on a frame. Until then it cannot know that the
    // save is owed.
    game.step();
    EXPECT_TRUE(game.logged("write plist file failed"));
    EXPECT_EQ(uploads(), 0u);
    EXPECT_FALSE(saved()->isSaving);
    EXPECT_TRUE(saved()->IsSaveOwed());
    // The two readers differ on purpose. plistFileOnDisk shows what the disk really holds, still
    // 100, and savedGame shows what the game reads back in this process, already 500.
    EXPECT_EQ(game.plistFileOnDisk("bingoData.plist"), (Entries{{"eDataKind_Gold", "100"}}));
    EXPECT_EQ(game.savedGame()["eDataKind_Gold"], "500");  // this process reads what it saved

    // The disk still refuses when the process ends: what is on disk loads.
    restart();
    // Memory ended with the process, so the refused 500 is gone and the last good file counts. The
    // gold is set again below for that reason.
    EXPECT_EQ(data()->GetGold(), 100);
    data()->SetGold(500);

    std::filesystem::remove(game.path("bingoData.plist.tmp"));
    saved()->GameDataSave(eDataKind_Gold, 500, true);
    EXPECT_EQ(game.savedGame()["eDataKind_Gold"], "500");
}

// Breaks the write at each of its steps in turn. Whichever one fails, the disk must hold a whole
// file, the save must stay owed, and the upload must wait until a later write succeeds.
TEST_F(SavedGame, ADiskFailingAtAnyStepKeepsTheLastGoodFileAndTheSaveIsMadeAtTheBackground) {
    using Step = bingo_test::FaultyDisk::Step;
    struct Case { Step step; int error; const char* name; };
    const Case cases[] = {{Step::Open, ENOSPC, "open"}, {Step::Write, ENOSPC, "write"}, {Step::Fsync, EIO, "fsync"},
                          {Step::Rename, EIO, "rename"}, {Step::DirSync, EIO, "directory fsync"}};
    for (const Case& c : cases) {
        // Begins each round as a new process with no recorded calls, so that one step's debt or
        // upload cannot leak into the next round.
        restart();
        game.java().clear();
        cloudOn();
        // Written while the disk still works, to give the round a known good file. The failing
        // disk is made after it, inside the loop body, and is gone at the end of the round.
        saved()->GameDataSave(eDataKind_Gold, 100, false);
        bingo_test::FaultyDisk disk;
        disk.fail(c.step, c.error);
        data()->SetGold(500);
        saved()->GameDataSave(eDataKind_Gold, 500, true);
        game.step(2);
        EXPECT_TRUE(saved()->IsSaveOwed()) << c.name;
        EXPECT_EQ(uploads(), 0u) << c.name;  // nothing is uploaded that is not on disk
        const Entries kept = game.plistFileOnDisk("bingoData.plist");
        // Syncing the directory comes after the rename, so the new file with 500 is already in
        // place when it fails. The save is still owed, because until that sync succeeds the rename
        // may not survive a power cut.
        EXPECT_EQ(kept.at("eDataKind_Gold"), c.step == Step::DirSync ? "500" : "100") << c.name;

        disk.recover();
        // The check of the disk follows without a frame in between, so this call has to finish the
        // write before it returns.
        saved()->SaveBeforeLeaving();  // the app goes to the background
        EXPECT_FALSE(saved()->IsSaveOwed()) << c.name;
        EXPECT_EQ(game.plistFileOnDisk("bingoData.plist")["eDataKind_Gold"], "500") << c.name;
        game.step();
        // The wish for an upload outlived the failed write: it was asked for with the first
        // attempt, and the retry sent it.
        EXPECT_EQ(uploads(), 1u) << c.name;  // the upload it asked for, now that the file holds it
        // Ends this round's upload, so that it does not hold the lock any longer.
        bridge()->SaveFinish(false);
    }
}

// After a failed write the next save of whatever kind makes up for it: it writes the full list
// instead of its own key, and it takes over the upload asked for by the save that failed.
TEST_F(SavedGame, OwedSaveAfterAFailedWriteIsAFullSaveWithTheUploadItAskedFor) {
    cloudOn();
    std::filesystem::create_directory(game.path("bingoData.plist.tmp"));
    data()->SetTicket(42);
    saved()->GameDataSave(eDataKind_Ticket, 42, true);
    game.step();
    ASSERT_TRUE(saved()->IsSaveOwed());
    EXPECT_EQ(uploads(), 0u);
    std::filesystem::remove(game.path("bingoData.plist.tmp"));

    // Neither the kind nor the flag has to do with the tickets. The save passes false, yet an
    // upload is expected, and SetExp was not called, so the "1" in the file comes from the
    // argument.
    saved()->GameDataSave(eDataKind_Exp, 1, false);
    game.step();
    Entries file = game.plistFileOnDisk("bingoData.plist");
    EXPECT_EQ(file["eDataKind_Ticket"], "42");
    EXPECT_EQ(file["eDataKind_Exp"], "1");
    // No save here named this kind, so its presence shows that the whole list was written.
    EXPECT_EQ(file.count("eDataKind_Name"), 1u);
    EXPECT_EQ(uploads(), 1u);
    EXPECT_FALSE(saved()->IsSaveOwed());
}

TEST_F(SavedGame, LeftoverTemporaryFileOfACrashedWriteIsIgnored) {
    saved()->GameDataSave(eDataKind_Gold, 4321, false);
    // The text breaks off inside a key, as if the process had ended in mid-write. Loading takes
    // bingoData.plist alone, which the broken write had not yet replaced.
    game.writeFile("bingoData.plist.tmp", "<?xml version=\"1.0\"?><plist><dict><key>eDataKind_Go");
    restart();
    EXPECT_EQ(data()->GetGold(), 4321);
    // An ordinary leftover file does not block the next write, unlike the directory that the
    // failure tests put in its place.
    saved()->GameDataSave(eDataKind_Ticket, 9, false);
    EXPECT_EQ(game.savedGame(), (Entries{{"eDataKind_Gold", "4321"}, {"eDataKind_Ticket", "9"}}));
}

// A damaged file must neither stop the game nor be lost. The game goes on with new-player values,
// and the bytes are kept under another name.
TEST_F(SavedGame, UnreadableFileIsKeptAsideAndTheNextSaveWritesTheWholeGame) {
    const std::string garbage = "this is not a property list \x01\x02";
    game.writeFile("bingoData.plist", garbage);
    restart();
    hDataManager* dm = saved();
    EXPECT_EQ(data()->GetGold(), 10000);
    EXPECT_EQ(game.readFile("bingoData.plist.bad"), garbage);
    // The damaged file was moved and not copied, so nothing unreadable is left under the real
    // name.
    EXPECT_FALSE(game.fileExists("bingoData.plist"));

    data()->SetGold(1);
    // The save names Gold alone, but a file with one key would now stand for the whole game. So
    // the first save after a damaged load writes everything, the untouched 50 tickets included.
    dm->GameDataSave(eDataKind_Gold, 1, false);
    Entries file = game.savedGame();
    EXPECT_EQ(file["eDataKind_Gold"], "1");
    EXPECT_EQ(file["eDataKind_Ticket"], "50");
    // 22 keys and MaxGold make 23, one more than a normal full save writes.
    EXPECT_EQ(file.size(), kAllKeys.size() + 1);  // every key, MaxGold too

    // A file damaged behind the game's back later is replaced whole by the
    // next save: a save writes the game from memory, it does not read the file.
    game.writeFile("bingoData.plist", "garbage again");
    // Ticket is the only kind named, yet all 23 keys are there again. Had the save merged into the
    // file it found, the damage would have cost the rest.
    dm->GameDataSave(eDataKind_Ticket, 3, false);
    EXPECT_EQ(game.savedGame().size(), kAllKeys.size() + 1);
    EXPECT_EQ(game.savedGame()["eDataKind_Ticket"], "3");
}

// The last reward day and the wheel's stop time are kept twice, in the settings store and in the
// saved game. Loading takes the later of the two, so that losing or rolling back one copy does not
// allow a second reward.
TEST_F(SavedGame, EachPaymentGuardLoadsAsTheLaterOfItsTwoCopies) {
    // The settings store paid 2024-03-04 and stopped the wheel at S; the
    // saved game's copy is missing (an old saved game), later or earlier.
    const std::time_t s = game.clock().now() - 600;
    struct Case {
        const char* fileDay;    // null: the saved game has no copy
        int day;
        const char* fileStop;   // seconds after S, or null
        std::time_t stop;
    };
    // The dates are compared by year, then month, then day: "124.1.30" is 30 January counted from
    // 0, that is a February entry, and loses to 124.2.4 despite its higher day. A stop time that
    // is no number, the "x", counts as absent.
    for (const Case& c : {Case{nullptr, 4, nullptr, s}, Case{"124.2.5", 5, "100", s + 100},
                          Case{"124.2.3", 4, "-100", s}, Case{"124.1.30", 4, "x", s}}) {
        // The tickets are there to show that the file was really loaded, also in the case that has
        // neither guard in it.
        Entries file = {{"eDataKind_Ticket", "77"}};
        if (c.fileDay) file["eDataKind_RecentEnter"] = c.fileDay;
        if (c.fileStop)
            file["eDataKind_SpinTime"] =
                std::string(c.fileStop) == "x" ? "x" : std::to_string(s + std::stoll(c.fileStop));
        game.writePlistFile("bingoData.plist", file);
        game.settings().setInt("eDataKind_RecentYear", 124);
        game.settings().setInt("eDataKind_RecentMonth", 2);
        game.settings().setInt("eDataKind_RecentDay", 4);
        game.settings().setString("eDataKind_SpinTime", std::to_string(s));
        // Both copies must be in place before this line, since the manager compares them while it
        // is being made.
        restart();
        const std::string what = c.fileDay ? c.fileDay : "no copy";
        EXPECT_EQ(data()->GetTicket(), 77) << what;
        EXPECT_EQ(saved()->GetRecentEnterDay(), c.day) << what;
        EXPECT_EQ(data()->GetRecentEnterDay(), c.day) << what;
        // The stop time is not part of what the restart makes available. It has to be asked for
        // before it is read.
        saved()->SpinTimeLoad();
        EXPECT_EQ(saved()->GetSpinStopTime(), c.stop) << what;
        // The winning value is also written back to the settings store, so the two sources agree
        // from then on: in the second case the store moves from S to S + 100.
        EXPECT_EQ(game.settings().getString("eDataKind_SpinTime"), std::to_string(c.stop)) << what;
    }
}

// --- the cloud copy ---------------------------------------------------------------

class CloudMerge : public SavedGame {
protected:
    // Places the copy where the game expects a downloaded one and merges it into the live state.
    // Nothing is reset in between, so a second merge in a test builds on the result of the first.
    void merge(const Entries& cloud) {
        game.writePlistFile("bingoData_sub.plist", cloud);
        saved()->LoadSnapShotData();
    }
};

// Each holding is compared by itself, so one merge can keep the local gold, 5000 against 4000, and
// still take the cloud's tickets, 20 against 10. A negative or absent entry changes nothing.
TEST_F(CloudMerge, HoldingsAndExperienceTakeTheHigherValue) {
    hDatahandler* d = data();
    d->SetGold(5000);
    d->SetTicket(10);
    d->SetChipItem(3);
    d->SetExp(100);
    merge({{"eDataKind_Gold", "4000"}, {"eDataKind_Ticket", "20"}, {"eDataKind_Chip", "3"},
           {"eDataKind_Bbobgi", "1"}, {"eDataKind_RandomMaching", "9"}, {"eDataKind_RandomMachingDouble", "-7"},
           {"eDataKind_Exp", "99"}});
    EXPECT_EQ(d->GetGold(), 5000);
    EXPECT_EQ(d->GetTicket(), 20);
    EXPECT_EQ(d->GetChipItem(), 3);
    EXPECT_EQ(d->GetBbobgiItem(), 5);
    EXPECT_EQ(d->GetRandomMaching(), 9);
    EXPECT_EQ(d->GetRandomMachingDoubleitem(), 5);
    EXPECT_EQ(d->GetSuccessBingoItem(), 5);  // absent
    EXPECT_EQ(d->GetExp(), 100);
    // The log shows what the cloud sent, even though the higher local value was kept.
    EXPECT_TRUE(game.logged("mylog_recevGoldData : 4000"));
    EXPECT_FALSE(saved()->isSaving);

    merge({{"eDataKind_Exp", "101"}});
    EXPECT_EQ(d->GetExp(), 101);
    // The second copy has no gold entry. That is logged, and the rest of the copy is still merged.
    EXPECT_TRUE(game.logged("mylog_gold_Is_Null"));
}

// These entries have no higher or lower, so the cloud's value wins without comparison. That
// includes values which clear something: prize 0 removes the pending local prize, and state 0
// turns a ready wheel into a cooling one.
TEST_F(CloudMerge, NameDateAndWheelAreAlwaysTaken) {
    data()->SetPlayerName("Local");
    data()->SetSpinGetItemKind(eSpinGetItemKind_Gold100);
    saved()->SetSpinState(eSpinState_Ready);
    merge({{"eDataKind_Name", "Cloud"}, {"eDataKind_FirstDay", "2017.3.5"}, {"eDataKind_SpinItemKind", "0"},
           {"eDataKind_SpinState", "0"}});
    EXPECT_EQ(data()->GetPlayerName(), "Cloud");
    EXPECT_EQ(data()->GetfirstYear(), 2017);
    EXPECT_EQ(data()->GetfirstMonth(), 3);
    EXPECT_EQ(data()->GetfirstDay(), 5);
    EXPECT_EQ(data()->GetSpinGetItemKind(), eSpinGetItemKind_None);
    EXPECT_EQ(saved()->GetSpinState(), eSpinState_Cooling);
}

// The play count decides for the whole group, because statistics from two different histories
// would not fit together. The single counters are not compared with each other.
TEST_F(CloudMerge, StatisticsTravelTogetherOnlyWithAPlayCountAtLeastAsHigh) {
    hDatahandler* d = data();
    d->SetTotalPlayCount(50);
    d->SetChampionCount(5);
    d->SetWinCount_multi(3);
    const Entries stats = {{"eDataKind_ChampionCount", "40"}, {"eDataKind_bingoSuccessCount", "41"},
                           {"eDataKind_TotalPlayCount_multi", "42"}, {"eDataKind_WinCount_multi", "1"},
                           {"eDataKind_PlayCard_Count", "44"}};

    // 49 plays against 50: the group is refused as a whole, although its 40 championships are more
    // than the local 5.
    Entries lower = stats;
    lower["eDataKind_PlayCount"] = "49";
    merge(lower);
    EXPECT_EQ(d->GetTotalPlayCount(), 50);
    EXPECT_EQ(d->GetChampionCount(), 5);
    EXPECT_EQ(d->GetWinCount_multi(), 3);

    // Without a play count there is nothing to show that the cloud is as far along, so the group
    // is refused.
    merge(stats);  // no play count at all
    EXPECT_EQ(d->GetChampionCount(), 5);

    // Equal is enough, 50 against 50. From here the cloud's group replaces the local one, even
    // where that lowers a number: the multiplayer wins drop from 3 to 1.
    Entries equal = stats;
    equal["eDataKind_PlayCount"] = "50";
    merge(equal);
    EXPECT_EQ(d->GetTotalPlayCount(), 50);
    EXPECT_EQ(d->GetChampionCount(), 40);
    EXPECT_EQ(d->GetbingoSuccessCount(), 41);
    EXPECT_EQ(d->GetTotalPlayCount_multi(), 42);
    EXPECT_EQ(d->GetWinCount_multi(), 1);  // taken without comparison
    EXPECT_EQ(d->GetPlayCardCount(), 44);
}

// The merge has its own rule for the payment guards: a later cloud value wins, an earlier, absent
// or damaged one is ignored, and one ahead of the clock is cut back to now. Without that limit a
// wrong date in the cloud could lock the rewards for as long as it lies ahead.
TEST_F(CloudMerge, TheRewardDayAndTheWheelStopOnlyMoveLaterAndNeverPastNow) {
    // Paid on 2024-03-01, stopped an hour ago; now is 2024-03-05 10:00.
    const std::time_t now = game.clock().now();
    saved()->SetRecentEnterYear(124);
    saved()->SetRecentEnterMonth(2);
    saved()->SetRecentEnterDay(1);
    // SpinTimeSave records the current time, so the clock is turned back an hour for it. It must
    // be restored before merging, because the merge measures against now.
    game.clock().set(now - 3600);
    saved()->SpinTimeSave();
    game.clock().set(now);
    auto at = [now](long long offset) { return std::to_string(now + offset); };
    struct Case {
        Entries cloud;
        int month, day;    // the reward day then held (2024, month 0 to 11)
        long long stop;    // the stop then held, seconds from now
    };
    // The rows share one state and their order matters. The first three leave the starting values,
    // the fourth moves them to 3 March and one minute ago, and the last asks for 1 January 2025
    // and tomorrow but gets today, 124.2.5, and an offset of 0.
    const Case cases[] = {
        {{{"eDataKind_Gold", "1"}}, 2, 1, -3600},                                                      // no copies
        {{{"eDataKind_RecentEnter", "124.1.28"}, {"eDataKind_SpinTime", at(-7200)}}, 2, 1, -3600},  // earlier
        {{{"eDataKind_RecentEnter", "x"}, {"eDataKind_SpinTime", "soon"}}, 2, 1, -3600},              // damaged
        {{{"eDataKind_RecentEnter", "124.2.3"}, {"eDataKind_SpinTime", at(-60)}}, 2, 3, -60},        // later
        {{{"eDataKind_RecentEnter", "125.0.1"}, {"eDataKind_SpinTime", at(86400)}}, 2, 5, 0},        // ahead of now
    };
    for (const Case& c : cases) {
        merge(c.cloud);
        const std::string day = "124." + std::to_string(c.month) + "." + std::to_string(c.day);
        // Read straight after the merge: it saves its result itself, to the file and to the
        // settings store, and both must hold the same day and stop.
        Entries file = game.savedGame();
        EXPECT_EQ(file["eDataKind_RecentEnter"], day);
        EXPECT_EQ(file["eDataKind_SpinTime"], at(c.stop)) << day;
        EXPECT_EQ(game.settings().getInt("eDataKind_RecentYear"), 124) << day;
        EXPECT_EQ(game.settings().getInt("eDataKind_RecentMonth"), c.month) << day;
        EXPECT_EQ(game.settings().getInt("eDataKind_RecentDay"), c.day) << day;
        EXPECT_EQ(game.settings().getString("eDataKind_SpinTime"), at(c.stop)) << day;
    }
}

// Entries which the merge does not take must also not reach the file by way of its save. That save
// is a full one from memory, so the file gets the local values of these kinds.
TEST_F(CloudMerge, IgnoresItsOwnAgreementCountersAndMaxGoldAndIsSavedLocallyAtOnce) {
    saved()->SetIsAgree(false);
    data()->SetUseItemCount(1);
    saved()->GameDataSave(eDataKind_Gold, 10000, false);
    // Gold is the one entry here that should get through. The others carry values different from
    // the local ones, so taking any of them would show.
    merge({{"eDataKind_IsAgree", "1"}, {"eDataKind_UseItemCount", "500"}, {"eDataKind_MultiTotalGetGold", "9"},
           {"eDataKind_MaxGold", "9"}, {"eDataKind_Gold", "20000"}});
    EXPECT_FALSE(saved()->GetIsAgree());
    EXPECT_EQ(data()->GetUseItemCount(), 1);
    EXPECT_EQ(data()->GetMultiTotalGetGold(), 0);
    EXPECT_EQ(saved()->GetMaxGold(), 0);
    EXPECT_EQ(data()->GetGold(), 20000);
    Entries file = game.savedGame();
    EXPECT_EQ(file["eDataKind_Gold"], "20000");
    // The earlier save wrote Gold alone, so this key is in the file because of the merge's own
    // save, with the local 0 and not the cloud's 1.
    EXPECT_EQ(file["eDataKind_IsAgree"], "0");
    EXPECT_EQ(file["eDataKind_UseItemCount"], "1");
    EXPECT_EQ(file["eDataKind_MultiTotalGetGold"], "0");
    EXPECT_EQ(file.count("eDataKind_MaxGold"), 0u);
    // Signing in first makes an upload possible, so the count of zero below comes from the merge
    // not asking for one.
    cloudOn();
    merge({{"eDataKind_Ticket", "70"}});
    game.step();
    EXPECT_EQ(game.savedGame()["eDataKind_Ticket"], "70");
    EXPECT_EQ(uploads(), 0u);  // a merge is saved locally only
}

// A merge is put off while an upload is running. When the end is reported, the waiting copy is
// merged first, the dialog is taken down, and any owed upload follows with the merged values in
// it.
TEST_F(CloudMerge, ACopyArrivingDuringAnUploadIsMergedWhenItEnds) {
    cloudOn();
    data()->IsMenuReached = true;
    data()->SetGold(5000);
    saved()->GameDataSave(eDataKind_Gold, 5000, true);
    game.step();
    ASSERT_TRUE(saved()->isSaving);
    // Forgets the first upload, so the single one counted at the end is the one the purchase asked
    // for.
    game.java().clear();

    game.writePlistFile("bingoData_sub.plist", {{"eDataKind_Gold", "8000"}, {"eDataKind_Name", "Cloud"}});
    bridge()->ReceiveSnapShotData();
    // The copy holds 8000, which would win at once if it were merged now.
    EXPECT_EQ(data()->GetGold(), 5000);
    EXPECT_TRUE(game.javaCalls("doWaitMessage").empty());  // the dialog stays until the merge
    // A purchase meanwhile is written at once and outlives the merge.
    bridge()->ReceiveIntMessage('z', 6, 0, 0);
    // The new player's 50 tickets plus 20 from the purchase.
    EXPECT_EQ(game.savedGame()["eDataKind_Ticket"], "70");

    bridge()->SaveFinish(false);
    EXPECT_EQ(data()->GetGold(), 8000);
    EXPECT_EQ(data()->GetPlayerName(), "Cloud");
    // The copy has no ticket entry, so the merge leaves the purchase's tickets alone.
    EXPECT_EQ(data()->GetTicket(), 70);
    // Tells the menu, already reached in this test, that what it shows has changed.
    EXPECT_TRUE(data()->IsMenuRefresh);
    ASSERT_EQ(game.javaCalls("doWaitMessage").size(), 1u);
    // An argument of 0 takes the waiting dialog down.
    EXPECT_EQ(game.javaCalls("doWaitMessage")[0].intArg(0), 0);
    EXPECT_EQ(game.savedGame()["eDataKind_Gold"], "8000");
    EXPECT_EQ(game.savedGame()["eDataKind_Name"], "Cloud");
    // The purchase's owed upload goes out after the merge, carrying it.
    game.step();
    ASSERT_EQ(uploads(), 1u);
    EXPECT_EQ(game.plistFileOnDisk("bingoData.plist")["eDataKind_Gold"], "8000");
}

// The opposite of the test before: a copy that cannot be read is not put off. It is turned down on
// arrival, so the player does not wait for a merge that will not come.
TEST_F(CloudMerge, AnUnreadableCopyDuringAnUploadTakesTheDialogDownAtOnce) {
    cloudOn();
    data()->IsMenuReached = true;
    saved()->GameDataSave(eDataKind_Gold, 5000, true);
    game.step();
    ASSERT_TRUE(saved()->isSaving);
    game.java().clear();

    game.writeFile("bingoData_sub.plist", "{ not a plist");
    bridge()->ReceiveSnapShotData();
    // Nothing is kept for the upload's end to merge: nothing else would take it down.
    ASSERT_EQ(game.javaCalls("doWaitMessage").size(), 1u);
    EXPECT_EQ(game.javaCalls("doWaitMessage")[0].intArg(0), 0);
    bridge()->SaveFinish(false);
    // Still one call, so the upload's end did not try to merge the rejected copy or close the
    // dialog again.
    EXPECT_EQ(game.javaCalls("doWaitMessage").size(), 1u);
    // The save above passed 5000 without calling the setter, so memory still has the new player's
    // 10000.
    EXPECT_EQ(data()->GetGold(), 10000);
}

TEST_F(CloudMerge, MissingOrUnreadableCopyChangesNothing) {
    // Making the manager created an empty copy, so it has to be removed to get the case of no
    // file.
    std::filesystem::remove(game.path("bingoData_sub.plist"));
    saved()->LoadSnapShotData();
    game.writeFile("bingoData_sub.plist", "{ not a plist");
    saved()->LoadSnapShotData();
    EXPECT_EQ(data()->GetGold(), 10000);
    // A readable copy without gold would log this line. Its absence shows that the merge stopped
    // before looking at any entry.
    EXPECT_FALSE(game.logged("mylog_gold_Is_Null"));
    EXPECT_FALSE(saved()->isSaving);
}

// --- the prize wheel's clock --------------------------------------------------------

TEST_F(SavedGame, SpinClockIsLocalTimeInTheSettingsStore) {
    // Nine hours ahead of UTC and two seconds before the new year. In UTC it is only 14:59:58, so
    // an hour of 23 can come from local time alone.
    game.clock().setUtcOffset(9 * 3600);
    game.clock().set(game.clock().at(2024, 12, 31, 23, 59, 58));
    saved()->SpinTimeSave();
    EXPECT_EQ(saved()->GetSpinUseYear(), 2024);
    // Here the month counts from 1 and the year is written in full, unlike the recent-entry date,
    // which would hold 124 and 11 for the same day.
    EXPECT_EQ(saved()->GetSpinUseMonth(), 12);
    EXPECT_EQ(saved()->GetSpinUseDay(), 31);
    EXPECT_EQ(saved()->GetSpinUseHour(), 23);
    EXPECT_EQ(saved()->GetSpinUseMin(), 59);
    EXPECT_EQ(saved()->GetSpinUseSec(), 58);
    EXPECT_EQ(game.settings().getInt("eDataKind_SpinDay", 0), 31);

    restart();
    EXPECT_EQ(saved()->GetSpinUseYear(), 0);  // not loaded until asked
    saved()->SpinTimeLoad();
    EXPECT_EQ(saved()->GetSpinUseYear(), 2024);
    EXPECT_EQ(saved()->GetSpinUseSec(), 58);
}

}  // namespace

namespace {

// Runs `work` inside one frame of the engine, as a screen's build or a Java
// callback's handling does.
void InOneFrame(GameHarness& game, std::function<void()> work) {
    // The work is queued and then run by the one step that follows. Callers may capture their
    // locals by reference, because the work is done when the step returns.
    eng::TaskQueue::instance().post(std::move(work));
    game.step();
}

}  // namespace

// Saves made within one frame are collected and written together at its end. Each still gets its
// own log line, so the number of lines and the number of writes differ.
TEST_F(SavedGame, TheSavesOfOneFrameAreWrittenOnceAtItsEndEachWithItsLine) {
    const int linesBefore = game.logCount("see the plist file at");
    // The counters run on from earlier work, so this test compares differences and not totals.
    const std::uint64_t handedBefore = eng::FileWriter::instance().counts().handedOver;
    Entries onDiskMidFrame;
    InOneFrame(game, [&] {
        // What a won game's result screen saves while it is built.
        for (int card = 1; card <= 4; ++card) {
            data()->SetExp(100 * card);
            saved()->GameDataSave(eDataKind_Exp, data()->GetExp(), false);
            data()->SetbingoSuccessCount(card);
            saved()->GameDataSave(eDataKind_bingoSuccessCount, card, false);
        }
        // Must be read inside the frame, since the write is made as the frame ends. The disk still
        // has no saved game here, so the map stays empty.
        onDiskMidFrame = game.plistFileOnDisk("bingoData.plist");
    });
    EXPECT_TRUE(onDiskMidFrame.empty());   // nothing was printed before the frame's end
    EXPECT_EQ(eng::FileWriter::instance().counts().handedOver - handedBefore, 1u);
    const Entries file = game.plistFileOnDisk("bingoData.plist");
    // Four rounds of two saves are eight saves but one write, and it holds the last value of each
    // kind: 100 * 4 and 4.
    EXPECT_EQ(file.at("eDataKind_Exp"), "400");
    EXPECT_EQ(file.at("eDataKind_bingoSuccessCount"), "4");
    game.step();   // the completions come back
    EXPECT_EQ(game.logCount("see the plist file at") - linesBefore, 8);

    // A read of the file within the frame sees the frame's saves at once.
    std::string readMidFrame;
    InOneFrame(game, [&] {
        data()->SetGold(4321);
        saved()->GameDataSave(eDataKind_Gold, 4321, false);
        // savedGame reads as the game does and sees the waiting save, where plistFileOnDisk would
        // still show the older file.
        readMidFrame = game.savedGame()["eDataKind_Gold"];
    });
    EXPECT_EQ(readMidFrame, "4321");
}

// A credit may not wait for the frame's end, because the app can be ended as soon as its handling
// is over. Its write also carries whatever the frame had saved before it.
TEST_F(SavedGame, ASaveBeforeACreditInTheSameFrameIsOnDiskWhenTheCreditsHandlingEnds) {
    Entries onDisk;
    InOneFrame(game, [&] {
        data()->SetTicket(41);
        saved()->GameDataSave(eDataKind_Ticket, 41, false);
        bridge()->ReceiveIntMessage('w', 750, 0, 0);   // a reward: waits for its write
        // Read from the disk while the frame is still running, so the values can only have come
        // from the reward's own write.
        onDisk = game.plistFileOnDisk("bingoData.plist");
    });
    EXPECT_EQ(onDisk["eDataKind_Ticket"], "41");
    EXPECT_EQ(onDisk["eDataKind_Gold"], std::to_string(data()->GetGold()));
}

TEST_F(SavedGame, AnUploadAskedForInAFrameCarriesThatFramesLastSave) {
    // Sets up the Java part before the upload, so that it can take the file and keep it as the
    // cloud save.
    game.javaPart();
    cloudOn();
    InOneFrame(game, [&] {
        data()->SetGold(777);
        saved()->GameDataSave(eDataKind_Gold, 777, true);
        data()->SetTicket(12);
        // This save asks for no upload and comes after the one that did. It is still in the
        // uploaded file, because the frame is written as a whole before the file is handed over.
        saved()->GameDataSave(eDataKind_Ticket, 12, false);
        EXPECT_EQ(uploads(), 0u);   // asked for once the write has finished
    });
    // The upload waits for the write to be reported as finished, which happens on a frame after
    // the one that saved.
    game.step(2);
    ASSERT_EQ(uploads(), 1u);
    EXPECT_EQ(game.javaPart().cloudSnapshot().at("eDataKind_Gold"), "777");
    EXPECT_EQ(game.javaPart().cloudSnapshot().at("eDataKind_Ticket"), "12");
}
