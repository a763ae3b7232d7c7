#pragma once
// The bridge to the app's Java part: the only channel between the library and
// the Java activity. Requests go out as calls of static methods of the Java
// class "dovrena/Bingo/NetworkJNI" (never awaited, never answered directly);
// answers come back through the exported callbacks (BridgeCallbacks.cpp), which
// call the handlers below. The handlers store what the Java part reports and
// queue events; screens poll those in their per-frame updates.
//
// One instance for the process, reached with hNetworkMessage::GetData(); it is
// often created by a callback that arrived before the launch. Engine thread
// only: a callback arriving on another thread, or before the engine's thread
// is known, hands its work to the engine thread first.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/GameTypes.h"
#include "core/TransLanguage.h"
#include "engine/Node.h"

// --- the bridge codes: integer messages (doJniMessage) ----------------------
// The value sent with each is 0 unless noted.
constexpr int JNI_PURCHASE = 50;               // product index 0..12; answered by "z"
constexpr int JNI_HIDE_BANNER = 80;
constexpr int JNI_SHOW_BANNER = 81;
constexpr int JNI_SHOW_POPUP_AD = 82;
constexpr int JNI_HIDE_POPUP_AD = 83;
constexpr int JNI_SHOW_INTERSTITIAL = 84;
constexpr int JNI_OPEN_FACEBOOK = 101;
constexpr int JNI_OPEN_YOUTUBE = 102;
constexpr int JNI_TOGGLE_SIGN_IN = 104;
constexpr int JNI_OPEN_REVIEW = 106;
constexpr int JNI_SHOW_ACHIEVEMENTS = 107;
constexpr int JNI_SHOW_LEADERBOARD = 108;
constexpr int JNI_QUICK_MATCH = 109;
constexpr int JNI_OPEN_HELP = 111;
constexpr int JNI_FRIENDS = 112;
constexpr int JNI_INVITE = 113;
constexpr int JNI_SHARE = 114;
constexpr int JNI_MORE_GAMES = 117;
constexpr int JNI_REQUEST_VERSION = 118;
constexpr int JNI_UNLOCK_ACHIEVEMENT = 122;    // achievement 0..9
constexpr int JNI_MULTI_START_COUNT = 201;     // the count 3, 2, 1
constexpr int JNI_MULTI_SYSTEM_NUMBER = 202;   // draw-sequence row 1..60
constexpr int JNI_MULTI_NUMBER_APPEAR = 203;
constexpr int JNI_MULTI_MATCHING_IDX = 204;    // cell 0..24
constexpr int JNI_MULTI_SUCCESS_BINGO = 205;
constexpr int JNI_MULTI_LEAVE_ROOM = 206;
constexpr int JNI_MULTI_ROOM_EXIT_ACK = 207;
constexpr int JNI_MULTI_REMATCH_REQUEST = 208;
constexpr int JNI_MULTI_REMATCH_ACCEPT = 209;
constexpr int JNI_SUBMIT_BINGO_COUNT = 301;    // bingoSuccessCount
constexpr int JNI_SUBMIT_MULTI_WINS = 302;     // WinCount_multi
constexpr int JNI_SUBMIT_MULTI_GOLD = 303;     // MultiTotalGetGold
constexpr int JNI_SUBMIT_MAX_GOLD = 304;       // the current gold

// --- string messages (doStringMessage) ----------------------------------------
constexpr int JNI_SCREEN_NAME = 79;            // "MainMenu", "SingleGame", "MultiGame", "MyInfo", "GACHA"
constexpr int JNI_REWARD_CODE = 120;           // shortId

// --- messages from the Java part ----------------------------------------------
// Byte messages (doneGooPlayMessage) act on their first byte.
constexpr char JNI_BYTE_GAME_END = 'd';
constexpr char JNI_BYTE_LOAD_SAVED_GAME = 'g';
constexpr char JNI_BYTE_START_MATCH = 's';
// Integer messages (doneIntMessage) carry a kind letter.
constexpr char JNI_INT_REWARD_GOLD = 'w';
constexpr char JNI_INT_PURCHASE_DONE = 'z';

// The Java side.
constexpr const char* kNetworkJniClass = "dovrena/Bingo/NetworkJNI";
constexpr const char* kCloudSaveName = "bingoData";
constexpr const char* kCloudDownloadFile = "bingoData_sub.plist";
constexpr const char* kInstallIdKey = "eDataKind_UUID";

// Store products: 0..5 gold packs, 6..11 ticket packs, 12 the package.
constexpr int kProductCount = 13;
constexpr int kPackageProduct = 12;

#define HNETWORK_VALUE(Type, Name)                                \
    virtual const Type& Get##Name() const { return Name; }        \
    virtual void Set##Name(const Type& value) { Name = value; }

class hNetworkMessage : public eng::Node {
public:
    // The one instance; the first call creates and initialises it.
    static hNetworkMessage* GetData();

    ~hNetworkMessage() override;
    // Start values and the install id (made once per installation).
    bool init() override;

    // What the Java part reported. Setters store without checks; the callback
    // handlers below are the checked way in.
    HNETWORK_VALUE(bool, IsSignIn)
    HNETWORK_VALUE(bool, IsFirst)
    HNETWORK_VALUE(int, StartCount)
    HNETWORK_VALUE(int, SystemNumber)
    HNETWORK_VALUE(stPlayerInfo, EnemyInfo)
    HNETWORK_VALUE(e_LanguageKind, LanguageKind)
    HNETWORK_VALUE(bool, EnemyRematch)
    HNETWORK_VALUE(float, CurrentVersion)
    HNETWORK_VALUE(bool, IsPause)
    // This side has asked the Java part for a match (play, rematch, new match)
    // and has neither started one nor walked away since: only then is a start
    // report taken.
    HNETWORK_VALUE(bool, IsWaitingForMatch)
    // The Java part reported the opponent gone since the last start. Kept
    // here because the event itself may be cleared before a result reads it.
    HNETWORK_VALUE(bool, IsOpponentGone)

    // --- requests to the Java part (fire and forget) ---------------------------
    void JniMessage(int code, int value);
    void JniMessage(int code, int value, int extra);
    void sendStringMessage(int code, const std::string& text);
    void MoreGameCall(const std::string& packageName);   // another game's store page
    void WaitDialogCall(bool show);                      // the Java part's waiting dialog
    // Cloud save upload / download; nothing is sent unless signed in. True
    // when the request reached the Java part.
    bool GooSavedGame_Save(const std::string& name, const std::string& path);
    bool GooSavedGame_Load(const std::string& name, const std::string& path);

    // The text of `id` in the current language (empty for an id without text).
    std::string transLanguage(e_transLanguageKind id);

    // --- callback handlers (called by the exported callbacks, and by tests) ----
    void setPlayerNation(const std::string& nation);
    void setPlayerID(const std::string& id);
    void SetLanguageCode(int language);                   // outside 0..15: ignored
    void SetEnemyName(const std::string& name);
    void SetEnemyNation(const std::string& nation);
    void EnemyOrderReceive(bool first, const std::string& nation);
    void ReceiveGooglePlayMessage(const std::vector<std::uint8_t>& message);
    void StartCountReceive(int count);
    void SystemNumberReceive(int row);
    void MatchingIdxReceive(int cell);
    // Appends one match event. A MatchingIdx event goes in only behind its
    // cell (MatchingIdxReceive); one without a cell is dropped with a log line.
    void PushMessage(e_MessageKind kind);
    void ReMatchReceive();
    void GameEndReceive();                                // the opponent has gone
    void InGamePauseReceive();
    void ReceiveIntMessage(char kind, int a, int b, int c);
    void RiceiveInappList(const std::string& list);
    void ReceiveVersion(int code, const std::string& name);
    void ReceiveSnapShotData();
    void SaveFinish(bool saving);
    void ReceiveUUID(const std::string& id);              // this run only; not stored
    void LoadEndSaveStart();
    void LoadSuccess();

    // The two match queues move together: every MatchingIdx event in
    // messageQueue owns the cell at the same place among matchingIdx.
    // Removes the front event, and its cell when it is a MatchingIdx.
    void PopMessage();
    void ClearMessages();

    // The pending start of an online match ("s"): taken only while this side
    // waits for a match (any other is logged and ignored), then one at a time,
    // run on the next frame whatever scene is running by then. Taking it ends
    // the waiting, empties both match queues and forgets a departed opponent.
    bool IsMatchStartPending() const;
    // Replaces the running scene with a new online match (the pending start's
    // target; the argument is ignored).
    void gameStart(float dt);

    // --- install id --------------------------------------------------------------
    // Writes a new 36-character upper-case time-based id (RFC 4122 version 1
    // layout, random clock sequence and node) and a terminating zero into `out`.
    static void M_Create_UUID(char* out);
    // The characters after the fourth "-" of `id` (empty with fewer than four).
    static std::string ShortIdOf(const std::string& id);

    // --- threads -------------------------------------------------------------------
    // Runs `work` now when called on the engine's thread, else hands it to the
    // engine-thread queue: for the next frame, or for the start-up when the
    // engine's thread is not known yet (eng::TaskQueue).
    static void RunOnEngineThread(std::function<void()> work);
    static bool IsEngineThread();   // false everywhere until the start-up names it

    // Test hook: forgets the instance so the next GetData builds a fresh one
    // (a simulated restart of the process).
    static void PurgeForTest();

    // --- members read and written directly ----------------------------------------
    std::string versionName;                      // the app's version name
    std::string uuid;                             // install id
    std::string shortId;                          // its last group: the reward code
    std::vector<int> boughtItems;                 // completed purchases 0..11, oldest first
    std::array<std::string, kProductCount> inappPrice;  // store price text per product
    std::vector<e_MessageKind> messageQueue;      // online-match events, oldest first
    std::vector<int> matchingIdx;                 // opponent's cells, one per MatchingIdx event

protected:
    hNetworkMessage();

private:
    void CreditProduct(int product);
    void ScheduleMatchStart();

    e_LanguageKind LanguageKind = eLanguageKind_English;
    bool IsSignIn = false;
    stPlayerInfo EnemyInfo{"us", "player0000"};
    bool IsFirst = false;
    int StartCount = 3;
    int SystemNumber = 0;
    bool EnemyRematch = false;
    float CurrentVersion = 0;
    bool IsPause = false;
    bool IsWaitingForMatch = false;
    bool IsOpponentGone = false;
};

#undef HNETWORK_VALUE
