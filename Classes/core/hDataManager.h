#pragma once
// The saved game and the data tables. One instance for the process, reached
// with hDataManager::GetData(); created during launch before any screen.
//
// The saved game is the property list "bingoData.plist" in the writable
// directory (every entry a string under an e_DataKind key) plus a few keys of
// the engine's settings store. Every writer saves right after changing a value,
// with one GameDataSave naming the kind. A cloud copy downloaded by the Java
// part into "bingoData_sub.plist" is merged by LoadSnapShotData.
//
// Saving: the live state is kept as the file's dictionary in memory, with the
// libplist tree it prints from (eng::PlistDocument); a save changes its entry
// there; the saves of one frame print the file's bytes once on the engine
// thread, at the frame's end (a save between frames at once), and hand them
// to the engine's file writer (FileWriter.h), which replaces the file
// atomically off the engine's thread. A wait for the write, a read of the file
// and the background hand the frame's saves over first. Reads in this process (a load, a
// merge) see the newest bytes handed over. A burst of saves makes one write.
// A write that fails is logged ("write plist file failed"), stays owed and is
// made again with the next save and at the background.
//
// Uploads: a save with upload, for a signed-in player whose cloud service is
// ready, asks the Java part to upload the file once the write that holds the
// save has finished. The save lock (isSaving) is held while an upload runs,
// and it holds uploads only: a save meanwhile is written at once, and one
// that asks for an upload owes one ("mylog_Fail_Save_because_Saving"),
// requested when the running upload ends. An upload whose end the Java part
// never reports is given up after 120 s of the engine's clock. A cloud copy
// that arrives during an upload is kept and merged when the upload ends; a
// merge saves the game locally at once (no upload).
#include <array>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "core/GameTypes.h"
#include "engine/Plist.h"

class hDataManager;

// The save lock: reads true while an upload runs. The Java part's
// save-finished callback assigns its argument here: false ends the running
// upload (the owed upload and a kept cloud copy follow); true with no upload
// running locks nothing.
class SaveLock {
public:
    SaveLock& operator=(bool held);
    operator bool() const { return held_; }

private:
    friend class hDataManager;
    explicit SaveLock(hDataManager* owner) : owner_(owner) {}
    SaveLock(const SaveLock&) = delete;
    bool held_ = false;
    hDataManager* owner_;
};

#define HDATAMANAGER_VALUE(Type, Name)                            \
    virtual const Type& Get##Name() const { return Name; }        \
    virtual void Set##Name(const Type& value) { Name = value; }

class hDataManager {
public:
    // The one instance; the first call creates it and loads the saved game.
    static hDataManager* GetData();

    virtual ~hDataManager();
    virtual bool init();

    // The prize wheel's last stop (local time; month 1 to 12), its state, the
    // terms-agreed flag and the highest gold seen.
    HDATAMANAGER_VALUE(int, SpinUseYear)
    HDATAMANAGER_VALUE(int, SpinUseMonth)
    HDATAMANAGER_VALUE(int, SpinUseDay)
    HDATAMANAGER_VALUE(int, SpinUseHour)
    HDATAMANAGER_VALUE(int, SpinUseMin)
    HDATAMANAGER_VALUE(int, SpinUseSec)
    HDATAMANAGER_VALUE(e_SpinState, SpinState)
    HDATAMANAGER_VALUE(bool, IsAgree)
    HDATAMANAGER_VALUE(int, MaxGold)

    // --- saved game ---------------------------------------------------------

    // Makes one kind durable. `value` is the number written for kinds that
    // take one; kinds that write a live value ignore it (eDataKind_Name,
    // eDataKind_FirstDay, eDataKind_RecentEnter, eDataKind_All). With `upload`,
    // a signed-in player whose cloud service is ready also gets the file
    // uploaded as the cloud save "bingoData".
    void GameDataSave(e_DataKind kind, int value, bool upload);
    void GameDataSave(e_DataKind kind, bool value, bool upload);  // forwards 1 or 0

    // Reads "bingoData.plist" into the live state (keys present only). An
    // unreadable file is kept aside as "bingoData.plist.bad" and the next save
    // writes the whole game.
    void GameDataLoad();
    // Merges "bingoData_sub.plist" (the cloud copy) into the live state and
    // saves the game locally. While an upload runs the copy is read now and
    // merged when the upload ends (the waiting dialog is taken down then):
    // true when the copy was kept for that. A copy that cannot be read is
    // neither merged nor kept.
    bool LoadSnapShotData();

    // Blocks until what was saved is on disk (a credit of the Java part is
    // durable before its handling ends). False when the write failed.
    bool WaitForSave();
    // The app goes to the background or ends: an owed write is made again and
    // everything waiting is written before this returns.
    void SaveBeforeLeaving();
    // The engine thread's standing check (every frame): gives up an upload
    // whose end was never reported.
    void CheckUpload();
    static constexpr double kUploadGiveUpSeconds = 120.0;

    // The prize wheel's clock, kept in the settings store: the time of the
    // last stop in seconds since 1970 under "eDataKind_SpinTime", and beside
    // it the local calendar fields of the same moment (the getters above).
    // SpinTimeSave stores now; SpinTimeLoad reads the store (a store without
    // the seconds key falls back to the calendar fields).
    // The saved game keeps a copy of the stop under the same key, and one of
    // the date of the last daily reward paid under "eDataKind_RecentEnter",
    // each made durable by the same full save as its payment: the settings
    // store is another file, written after it. Loading takes the later of the
    // two copies of each (a later date: paid; a later stop: spun), so a
    // process that ends between the two writes neither pays twice nor keeps
    // a guard without its payment. A cloud copy moves each only later, and
    // never past now.
    void SpinTimeSave();
    void SpinTimeLoad();
    // The last stop, seconds since 1970; 0 when the wheel never stopped.
    std::time_t GetSpinStopTime() const { return SpinStopTime; }
    static constexpr const char* kSpinTimeKey = "eDataKind_SpinTime";
    // True for the wheel's prizes 1 to 8.
    static bool IsWheelPrize(int kind) { return kind >= 1 && kind <= 8; }
    // A local date as one number that orders as the dates do (the daily
    // reward's and the login point's day guards compare these).
    static long long DayOrder(int yearsSince1900, int month0, int day);

    // The date of the last main-menu entry (years since 1900, month 0 to 11,
    // day), read from and written to the settings store at every call; the
    // setters also update the live state's copy.
    int GetRecentEnterYear() const;
    int GetRecentEnterMonth() const;
    int GetRecentEnterDay() const;
    void SetRecentEnterYear(int year);
    void SetRecentEnterMonth(int month);
    void SetRecentEnterDay(int day);

    // True while the last write of the saved game failed and is owed.
    bool IsSaveOwed() const;
    bool IsUploading() const { return isSaving; }

    // --- data tables ----------------------------------------------------------

    void LoadBingosLeftData();   // "bingosleftdb.csv" -> leftBingos (rows overwritten)
    void LoadNameData();         // "bingonamedb.csv" -> name table (emptied first)
    void LoadBbobgiData();       // "bbobgidb.csv" -> prize table (emptied first)
    void LoadMultiSystemNum();   // "multiSystemBall.csv" -> multiSystemBall

    const std::array<stBingosLeft, 75>& GetLeftBingosData() const { return leftBingos; }
    std::vector<stNameData> GetNameData() const { return nameData; }
    std::vector<stBbobgiData> GetBbobgiData() const { return bbobgiData; }

    // The fixed draw orders of online matches: rows 0 to 60 of 75 ball numbers;
    // all 0 until LoadMultiSystemNum (callers load it while [1][1] is 0).
    int multiSystemBall[61][75] = {};

    // --- number formats ---------------------------------------------------------

    // "%d" with a "," before each group of three digits from the right
    // (1234567 -> "1,234,567", -1234 -> "-1,234", 999 -> "999").
    std::string commaNumberFunc(int number);
    // Reads such a text back ("1,234,567" -> 1234567; "" -> 0).
    int commaNumberRemoveFunc(const std::string& text);
    // "%02d:%02d" of minutes and seconds ((5, 7) -> "05:07", (123, 5) -> "123:05").
    std::string colonNumberFunc(int minutes, int seconds);

    // --- members written directly -------------------------------------------

    std::string writablePath;          // the engine's writable directory, ends with a separator
    SaveLock isSaving{this};           // the save lock (see the file comment)
    bool cloudReady = false;           // the Java part's saved-game service is ready; never cleared

    // Test hook: forgets the instance so the next GetData builds a fresh one
    // (a simulated restart of the process).
    static void PurgeForTest();

protected:
    hDataManager();

private:
    friend class SaveLock;
    hDataManager(const hDataManager&) = delete;
    hDataManager& operator=(const hDataManager&) = delete;

    void onUploadEnded();
    void handOver(bool upload);
    void handOverSaves();
    void onWritten(std::uint64_t seq, bool ok);
    void requestOwedUpload();
    void mergeCloudCopy(const eng::PlistDict& dict);
    void storeSpinStop(std::time_t stop);
    std::time_t storedSpinStop();
    void takeLaterRewardDay(int year, int month, int day, bool notPastToday);

    int SpinUseYear = 0;
    int SpinUseMonth = 0;
    int SpinUseDay = 0;
    int SpinUseHour = 0;
    int SpinUseMin = 0;
    int SpinUseSec = 0;
    std::time_t SpinStopTime = 0;
    e_SpinState SpinState = eSpinState_Ready;
    bool IsAgree = false;
    int MaxGold = 0;

    std::array<stBingosLeft, 75> leftBingos{};
    std::vector<stNameData> nameData;
    std::vector<stBbobgiData> bbobgiData;

    eng::PlistDocument file_;          // the saved game: what the file holds, kept with the tree it prints from
    bool fileUnreadable_ = false;      // the saved game could not be read: the next save writes everything
    std::uint64_t serial_ = 0;         // this instance, for completions that outlive it
    std::uint64_t savedSeq_ = 0;       // hand-overs of the file so far
    std::uint64_t writtenSeq_ = 0;     // the newest of them known on disk
    std::uint64_t firstUnhandedSeq_ = 0;  // the first save not yet printed for the writer (0: none)
    bool uploadWanted_ = false;        // an upload is owed ...
    std::uint64_t uploadWantSeq_ = 0;  // ... of the file as saved by this hand-over or later
    double uploadStartedAt_ = 0;       // the engine's time when the running upload was asked for
    bool cloudKept_ = false;           // a cloud copy came during an upload
    eng::PlistDict keptCloud_;
};

#undef HDATAMANAGER_VALUE
