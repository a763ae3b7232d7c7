#pragma once
// The enumerations and plain records that every part of the game shares.
// Values are fixed: they are saved, sent to the Java part or used as indexes.
#include <string>

// One value per screen or popup. Indexes the 28 back-key flags of the live
// state and names return targets in BackSceneKind. 18 has no owner; its flag
// stays true.
enum e_PriorityScene {
    ePriorityScene_MainMenuScene = 0,
    ePriorityScene_EndGamePopup = 1,
    ePriorityScene_EverydayPopup = 2,
    ePriorityScene_SpinPopup = 3,
    ePriorityScene_SingleGameLobby = 4,
    ePriorityScene_BettingPopup = 5,
    ePriorityScene_SpecialPopup = 6,
    ePriorityScene_LoadingScene = 7,
    ePriorityScene_ShopScene = 8,
    ePriorityScene_MyInfoScene = 9,
    ePriorityScene_ResultScene = 10,
    ePriorityScene_ReviewPopup = 11,
    ePriorityScene_BbobgiScene = 12,
    ePriorityScene_InGame = 13,
    ePriorityScene_GoldBuyPopup = 14,
    ePriorityScene_ItemBuyPopup = 15,
    ePriorityScene_PausePopup = 16,
    ePriorityScene_ContinuePopup = 17,
    // 18: unused
    ePriorityScene_MultiInGame = 19,
    ePriorityScene_MultiItemBuyPopup = 20,
    ePriorityScene_MultiPausePopup = 21,
    ePriorityScene_MultiResultScene = 22,
    ePriorityScene_LackGoldPopup = 23,
    ePriorityScene_LackTicketPopup = 24,
    ePriorityScene_GiveupPopup = 25,
    ePriorityScene_CrossPopup = 26,
    ePriorityScene_GdprPopup = 27,
};

// Number of back-key flags (indexes 0 to 27).
constexpr int kPrioritySceneCount = 28;

// What hDataManager::GameDataSave writes. Each enumerator carries the name of
// the key it writes ("eDataKind_Gold"). 22 has no meaning and writes nothing.
enum e_DataKind {
    eDataKind_None = 0,
    eDataKind_SpinItemKind = 1,
    eDataKind_SpinState = 2,
    eDataKind_Exp = 3,
    eDataKind_Gold = 4,
    eDataKind_Ticket = 5,
    eDataKind_Chip = 6,
    eDataKind_Bbobgi = 7,
    eDataKind_RandomMaching = 8,
    eDataKind_RandomMachingDouble = 9,
    eDataKind_SuccessBingoItem = 10,
    eDataKind_Name = 11,
    eDataKind_FirstDay = 12,
    eDataKind_RecentEnter = 13,
    eDataKind_PlayCount = 14,
    eDataKind_ChampionCount = 15,
    eDataKind_bingoSuccessCount = 16,
    eDataKind_TotalPlayCount_multi = 17,
    eDataKind_WinCount_multi = 18,
    eDataKind_PlayCard_Count = 19,
    eDataKind_IsSound = 20,
    eDataKind_IsAgree = 21,
    // 22: unused
    eDataKind_UseItemCount = 23,
    eDataKind_MultiTotalGetGold = 24,
    eDataKind_MaxGold = 25,
    eDataKind_All = 26,
};

// The five power items of both games; also the items a card cell can carry
// (0, 1, 2 and 5 only).
enum e_GameItemKind {
    eGameItemKind_None = 0,
    eGameItemKind_Chip = 1,                 // a 300-gold cell item
    eGameItemKind_Bbobgi = 2,               // a prize-draw-card cell item
    eGameItemKind_RandomMaching = 3,        // daubs one free cell
    eGameItemKind_RandomMachingDouble = 4,  // daubs two free cells
    eGameItemKind_SuccessBingoItem = 5,     // an instant-bingo cell item
};

// The shop's tab, set in ShopKind by whoever opens the shop.
enum e_TapKind {
    eTapKind_Gold = 1,
    eTapKind_Ticket = 2,
    eTapKind_Item = 3,
};

// The prize wheel's state, part of the saved game.
enum e_SpinState {
    eSpinState_Cooling = 0,
    eSpinState_Ready = 1,
    eSpinState_Spinning = 2,
};

// The prize wheel's pending prize, part of the saved game (0 when none).
enum e_SpinGetItemKind {
    eSpinGetItemKind_None = 0,
    eSpinGetItemKind_AllItems = 1,
    eSpinGetItemKind_Bbobgi3 = 2,
    eSpinGetItemKind_Gold100 = 3,
    eSpinGetItemKind_RandomMachingDouble2 = 4,
    eSpinGetItemKind_Chip3 = 5,
    eSpinGetItemKind_SuccessBingo1 = 6,
    eSpinGetItemKind_Ticket5 = 7,
    eSpinGetItemKind_RandomMaching2 = 8,
};

// The online stake: the value is the gold itself.
enum e_BettingKind {
    eBettingKind_None = 0,
    eBettingKind_100 = 100,
    eBettingKind_300 = 300,
    eBettingKind_500 = 500,
    eBettingKind_1000 = 1000,
    eBettingKind_5000 = 5000,
    eBettingKind_10000 = 10000,
};

// The events that the Java part queues for the online match.
enum e_MessageKind {
    eMessageKind_StartCount = 0,
    eMessageKind_SystemNumber = 1,
    eMessageKind_MatchingIdx = 2,
    eMessageKind_SuccessBingo = 3,
    eMessageKind_NumberAppear = 4,
    eMessageKind_LeaveRoom = 5,
    eMessageKind_GameEnd = 6,
    eMessageKind_ReMatch = 7,
};

// The device language reported by the Java part.
enum e_LanguageKind {
    eLanguageKind_English = 0,
    eLanguageKind_Korean = 1,
    eLanguageKind_Japanese = 2,
    eLanguageKind_ChineseTraditional = 3,
    eLanguageKind_Spanish = 4,
    eLanguageKind_Russian = 5,
    eLanguageKind_Portuguese = 6,
    eLanguageKind_German = 7,
    eLanguageKind_French = 8,
    eLanguageKind_ChineseSimplified = 9,
    eLanguageKind_Italian = 10,
    eLanguageKind_Thai = 11,
    eLanguageKind_Indonesian = 12,
    eLanguageKind_Vietnamese = 13,
    eLanguageKind_Hindi = 14,
    eLanguageKind_Turkish = 15,
};

constexpr int kLanguageKindCount = 16;

// A player's nation (two-letter code, lower case, such as "kr") and name.
struct stPlayerInfo {
    std::string nation;
    std::string name;
};

// A simulated caller: the row number in "bingonamedb.csv" and the name.
struct stNameData {
    int id = 0;
    std::string name;
};

// One prize of the prize-draw table ("bbobgidb.csv").
struct stBbobgiData {
    std::string name;   // ITEM_CHIP, ITEM_COUPON, ITEM_POWERUP_01 ...
    int amount = 0;     // how many of it the prize gives
    int weight = 0;     // weight in the draw
};

// A prize taken: its kind and amount.
struct stGetItem {
    int kind = 0;
    int amount = 0;
};

// One row of the simulated callers' bingos-left table ("bingosleftdb.csv"):
// at that ball the callers take bingos with `percent` % chance, at most
// `maxMinus` of them.
struct stBingosLeft {
    int maxMinus = 0;
    int percent = 0;
};

// One card cell.
struct tagPlateNumber {
    int number = 0;         // 1 to 75 (0 while the card is being filled)
    bool isMaching = false; // the daub finished; the cell counts for lines
    bool isTouched = false; // a daub started
    int itemKind = 0;       // e_GameItemKind: 0, 1, 2 or 5
};

// One ball of a draw sequence.
struct tagSystemNumber {
    int number = 0;  // 1 to 75
    int state = 0;   // 0 not drawn, 1 drawn, 2 drawn and no longer among the five newest
};
