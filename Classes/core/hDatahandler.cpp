/*
 * Builds the process-wide game state on first use and fills it with start values, then guards the
 * writes that take an array index. GetData creates the object and runs init once; later calls
 * return the same pointer until the object is destroyed. Plain accessors live in the header, so
 * only the indexed setters here check their input.
 */
#include "core/hDatahandler.h"

#include <cstdio>
#include <ctime>

#include "engine/Clock.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Settings.h"

namespace {
hDatahandler* s_instance = nullptr;
}

hDatahandler* hDatahandler::GetData() {
    if (!s_instance) {
        // Stored before init() so that anything init() reaches sees this object.
        s_instance = new hDatahandler();
        s_instance->init();
    }
    return s_instance;
}

// Pointers obtained earlier from GetData dangle after this call; with no instance it does nothing.
void hDatahandler::PurgeForTest() {
    delete s_instance;
    s_instance = nullptr;
}

hDatahandler::hDatahandler() = default;

hDatahandler::~hDatahandler() {
    if (s_instance == this) s_instance = nullptr;
}

// Members not assigned here, such as ContinueCount, IsSuccess and BingosRank, rely on their
// in-class initialisers, so a second call on a live object would not reset them.
bool hDatahandler::init() {
    IsPopUp = false;
    BingoBlockNum = 0;
    AutoBingoNum = 0;
    ContinueCost = 3000;
    InGameGold = 0;
    InGameBbobgiCard = 0;
    ShopKind = 0;
    for (bool& flag : Priority) flag = true;
    IsMenuRefresh = false;
    PlayerInfo.name = "player0000";
    PlayerInfo.nation = "kr";
    SpinTimeFront = 0;
    SpinTimeBehind = 0;
    SpinGetItemKind = eSpinGetItemKind_None;
    IsMultiWin = false;
    BackSceneKind = ePriorityScene_MainMenuScene;
    IsRoomExit = false;
    IsMultiPlay = false;
    SingleCountAD = 0;
    IsSlideMulti = false;
    IsBackFromShop = false;
    IsFromIntro = false;
    IsPromoShown = false;
    IsAppFirst = false;
    IsMenuReached = false;
    MenuEnterCount = 0;
    Exp = 0;
    Gold = 10000;
    Ticket = 50;
    ChipItem = 5;
    RandomMaching = 5;
    RandomMachingDoubleitem = 5;
    BbobgiItem = 5;
    SuccessBingoItem = 5;
    PlayCardCount = 0;

    char name[16];
    // Zero-padded to three digits: 7 gives "Player007", nine characters plus the terminator, which
    // fits the buffer.
    std::snprintf(name, sizeof name, "Player%03d", eng::randomInt(1, 999));
    PlayerName = name;

    std::tm today = eng::localNow();
    // std::tm counts years from 1900 and months from 0, so 124 and 0 are stored as 2024 and 1. The
    // RecentEnter fields keep the raw std::tm ranges instead.
    firstYear = today.tm_year + 1900;
    firstMonth = today.tm_mon + 1;
    firstDay = today.tm_mday;

    TotalPlayCount = 0;
    ChampionCount = 0;
    bingoSuccessCount = 0;
    TotalPlayCount_multi = 0;
    WinCount_multi = 0;
    MultiTotalGetGold = 0;
    UseItemCount = 0;

    // Read from the settings, so a stored count outlives the object; 0 applies when the key is
    // absent.
    ReviewCount = eng::Settings::instance().getInt("eDataKind_ReviewCount", 0);

    for (int& count : BbobgiRowCounts) count = 0;
    return true;
}

void hDatahandler::SetScenePriority(int scene, bool value) {
    if (scene < 0 || scene >= kPrioritySceneCount) {
        eng::log("hDatahandler: back-key flag %d out of range, ignored", scene);
        return;
    }
    Priority[scene] = value;
}

void hDatahandler::SetIsSuccess(int slot, bool value) {
    // The bound matches the eight elements of IsSuccess, so slot 7 is the last one written.
    if (slot < 0 || slot >= 8) {
        eng::log("hDatahandler: card slot %d out of range, ignored", slot);
        return;
    }
    IsSuccess[slot] = value;
}

void hDatahandler::SetBingosRank(int slot, int rank) {
    if (slot < 0 || slot >= 8) {
        eng::log("hDatahandler: card slot %d out of range, ignored", slot);
        return;
    }
    BingosRank[slot] = rank;
}
