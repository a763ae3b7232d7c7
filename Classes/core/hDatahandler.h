#pragma once
// The live state of the game: holdings, statistics, what one screen hands to
// the next, the back-key flags and a few run-time flags of the menus. One
// instance for the process, reached with hDatahandler::GetData(). Nothing here
// is durable by itself: a writer that changes a saved value calls
// hDataManager::GameDataSave right after. All on the engine's thread.
#include <string>

#include "core/GameTypes.h"

// A virtual getter/setter pair over a member: the getter returns a constant
// reference, the setter stores a copy; neither checks anything.
#define HDATA_VALUE(Type, Name)                                   \
    virtual const Type& Get##Name() const { return Name; }        \
    virtual void Set##Name(const Type& value) { Name = value; }

class hDatahandler {
public:
    // The one instance; created with the new-player values on the first call.
    static hDatahandler* GetData();

    virtual ~hDatahandler();
    // Sets every value to its new-player value; called once by GetData.
    virtual bool init();

    // Accessor pairs, in this order (it is also their order among the virtual
    // operations).
    HDATA_VALUE(int, Gold)
    HDATA_VALUE(int, Ticket)
    HDATA_VALUE(int, RandomMaching)
    HDATA_VALUE(int, ChipItem)
    HDATA_VALUE(int, SuccessBingoItem)
    HDATA_VALUE(int, BbobgiItem)
    HDATA_VALUE(int, RandomMachingDoubleitem)
    HDATA_VALUE(int, InGameGold)
    HDATA_VALUE(int, InGameBbobgiCard)
    HDATA_VALUE(int, ShopKind)
    HDATA_VALUE(std::string, PlayerName)
    HDATA_VALUE(int, firstYear)
    HDATA_VALUE(int, firstMonth)
    HDATA_VALUE(int, firstDay)
    HDATA_VALUE(int, TotalPlayCount)
    HDATA_VALUE(int, ChampionCount)
    HDATA_VALUE(int, bingoSuccessCount)
    HDATA_VALUE(int, TotalPlayCount_multi)
    HDATA_VALUE(int, WinCount_multi)
    HDATA_VALUE(int, ContinueCount)
    HDATA_VALUE(int, ContinueCost)
    HDATA_VALUE(int, ContinueSystemBalls)
    HDATA_VALUE(int, MaxFakeBingosLeft)
    HDATA_VALUE(int, PlayCardCount)
    HDATA_VALUE(int, RecentEnterYear)    // years since 1900
    HDATA_VALUE(int, RecentEnterMonth)   // 0 to 11
    HDATA_VALUE(int, RecentEnterDay)     // 1 to 31
    HDATA_VALUE(e_PriorityScene, BackSceneKind)
    HDATA_VALUE(stPlayerInfo, PlayerInfo)
    HDATA_VALUE(int, SpinTimeFront)
    HDATA_VALUE(int, SpinTimeBehind)
    HDATA_VALUE(e_SpinGetItemKind, SpinGetItemKind)
    HDATA_VALUE(int, Exp)
    HDATA_VALUE(e_BettingKind, BettingKind)
    HDATA_VALUE(bool, IsMultiWin)
    HDATA_VALUE(bool, IsRoomExit)
    HDATA_VALUE(bool, IsMultiPlay)
    HDATA_VALUE(int, SingleCountAD)
    HDATA_VALUE(bool, IsSlideMulti)
    HDATA_VALUE(int, ReviewCount)
    HDATA_VALUE(int, UseItemCount)
    HDATA_VALUE(int, MultiTotalGetGold)

    // The 28 back-key flags indexed by e_PriorityScene (0 to 27), all true at
    // start. A flag index outside 0..27 is ignored with a log line.
    const bool* GetPriority() const { return Priority; }
    void SetScenePriority(int scene, bool value);

    bool GetIsPopUp() const { return IsPopUp; }
    void SetIsPopUp(bool value) { IsPopUp = value; }
    int GetBingoBlockNum() const { return BingoBlockNum; }   // cards of the next game, 1 to 8
    void SetBingoBlockNum(int value) { BingoBlockNum = value; }
    int GetAutoBingoNum() const { return AutoBingoNum; }     // of those, cards that daub themselves
    void SetAutoBingoNum(int value) { AutoBingoNum = value; }

    // Outcome of card slots 0 to 7 of the last single-player game. A slot
    // outside 0..7 is ignored with a log line.
    const bool* GetIsSuccess() const { return IsSuccess; }
    void SetIsSuccess(int slot, bool value);
    const int* GetBingosRank() const { return BingosRank; }
    void SetBingosRank(int slot, int rank);

    // Run-time flags and counters used directly.
    bool IsFromIntro = false;     // the next main menu is the first after the intro
    bool IsPromoShown = false;    // a promotion was already shown in this run
    bool IsAppFirst = false;      // this run is the first launch ever
    bool IsBackFromShop = false;  // the match result is shown again after the shop
    bool IsMenuRefresh = false;   // the main menu must redraw its counters
    bool IsMenuReached = false;   // the main menu or the profile has been shown since launch
    int MenuEnterCount = 0;       // main-menu creations since launch or the last special offer
    int BbobgiRowCounts[7] = {};  // the prize-draw machine's per-prize totals

    // The single-player game whose results are still to be applied. A game
    // set-up gives it a new id; the result screen that applies the results
    // takes it, so a result screen reached again by any road only shows.
    void BeginSingleGame() { UncreditedGame = ++LastGameId; }
    // The id of the game to credit now (cleared), or 0 when there is none.
    int TakeUncreditedGame() {
        const int id = UncreditedGame;
        UncreditedGame = 0;
        return id;
    }

    // Test hook: forgets the instance so the next GetData builds a fresh one
    // (a simulated restart of the process).
    static void PurgeForTest();

protected:
    hDatahandler();

private:
    hDatahandler(const hDatahandler&) = delete;
    hDatahandler& operator=(const hDatahandler&) = delete;

    int LastGameId = 0;
    int UncreditedGame = 0;
    bool IsPopUp = false;
    bool IsSlideMulti = false;
    bool IsMultiWin = false;
    int BingoBlockNum = 0;
    int AutoBingoNum = 0;
    int Exp = 0;
    int Gold = 0;
    int Ticket = 0;
    int SpinTimeFront = 0;
    int SpinTimeBehind = 0;
    e_SpinGetItemKind SpinGetItemKind = eSpinGetItemKind_None;
    int RandomMaching = 0;
    int ChipItem = 0;
    int SuccessBingoItem = 0;
    int BbobgiItem = 0;
    int RandomMachingDoubleitem = 0;
    int InGameGold = 0;
    int InGameBbobgiCard = 0;
    bool IsSuccess[8] = {};
    int BingosRank[8] = {};
    int ShopKind = 0;
    int ContinueSystemBalls = 0;
    int ContinueCount = 0;
    int ContinueCost = 0;
    int MaxFakeBingosLeft = 0;
    int PlayCardCount = 0;
    e_PriorityScene BackSceneKind = ePriorityScene_MainMenuScene;
    bool IsRoomExit = false;
    bool IsMultiPlay = false;
    int SingleCountAD = 0;
    int UseItemCount = 0;
    int MultiTotalGetGold = 0;
    std::string PlayerName;
    int firstYear = 0;
    int firstMonth = 0;
    int firstDay = 0;
    int RecentEnterYear = 0;
    int RecentEnterMonth = 0;
    int RecentEnterDay = 0;
    int TotalPlayCount = 0;
    int ChampionCount = 0;
    int bingoSuccessCount = 0;
    int TotalPlayCount_multi = 0;
    int WinCount_multi = 0;
    e_BettingKind BettingKind = eBettingKind_None;
    bool Priority[kPrioritySceneCount] = {};
    stPlayerInfo PlayerInfo;
    int ReviewCount = 0;
};

#undef HDATA_VALUE
