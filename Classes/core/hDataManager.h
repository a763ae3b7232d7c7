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
// The save lock (isSaving) is held during a save, load or merge and, after a
// save that handed an upload to the Java part, until the Java part reports the
// upload's end (the bridge assigns false to isSaving). While it is held the
// file is never written: a save asked for meanwhile logs
// "mylog_Fail_Save_because_Saving" and is owed; when the lock is released one
// full save runs (with an upload when any owed save asked for one). A write
// that fails also leaves the save owed; the next save or release makes it good.
// Writes are atomic: a crash during a save leaves the old or the new file.
#include <array>
#include <ctime>
#include <string>
#include <vector>

#include "core/GameTypes.h"

class hDataManager;

// The save lock: reads as a bool; assigning false releases it and runs the
// save that is owed, if any. The Java part's save-finished callback assigns
// its argument here.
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
    // Merges "bingoData_sub.plist" (the cloud copy) into the live state.
    void LoadSnapShotData();

    // The prize wheel's clock, kept in the settings store: the time of the
    // last stop in seconds since 1970 under "eDataKind_SpinTime", and beside
    // it the local calendar fields of the same moment (the getters above).
    // SpinTimeSave stores now; SpinTimeLoad reads the store (a store without
    // the seconds key falls back to the calendar fields).
    void SpinTimeSave();
    void SpinTimeLoad();
    // The last stop, seconds since 1970; 0 when the wheel never stopped.
    std::time_t GetSpinStopTime() const { return SpinStopTime; }
    static constexpr const char* kSpinTimeKey = "eDataKind_SpinTime";
    // True for the wheel's prizes 1 to 8.
    static bool IsWheelPrize(int kind) { return kind >= 1 && kind <= 8; }

    // The date of the last main-menu entry (years since 1900, month 0 to 11,
    // day), read from and written to the settings store at every call; the
    // setters also update the live state's copy.
    int GetRecentEnterYear() const;
    int GetRecentEnterMonth() const;
    int GetRecentEnterDay() const;
    void SetRecentEnterYear(int year);
    void SetRecentEnterMonth(int month);
    void SetRecentEnterDay(int day);

    // True while a save is owed (dropped under the lock or failed to write).
    bool IsSaveOwed() const { return saveOwed_; }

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

    void onSaveLockReleased();
    void runSave(e_DataKind kind, int value, bool upload);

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

    bool saveOwed_ = false;        // a save was dropped or failed and must still be made
    bool owedUpload_ = false;      // ... and one of them asked for an upload
    bool fileUnreadable_ = false;  // the saved game could not be read: the next save writes everything
    bool inOwedSave_ = false;
};

#undef HDATAMANAGER_VALUE
