/*
 * Answers the questions of an online match without touching the screen: what goes on a card,
 * whether a line stands, how names, flags and win rates are shown, and whether the draw table can
 * be used. The functions keep no state of their own and work on the arrays and strings handed in.
 * DrawTableReady is the exception: it reads the shared table of hDataManager and loads it while it
 * still looks empty.
 */
#include "match/MatchRules.h"

#include <climits>
#include <vector>

#include "core/hDataManager.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "game/BingoLines.h"
#include "game/GameState.h"
#include "game/ItemBundleRules.h"
#include "game/PowerItemRules.h"

int MatchRules::LetterOf(int number) { return GameState::LetterOf(number); }

void MatchRules::MakeCard(tagPlateNumber (&plate)[kCells]) {
    std::vector<int> pools[5];
    for (int c = 0; c < 5; ++c)
        for (int n = 15 * c + 1; n <= 15 * c + 15; ++n) pools[c].push_back(n);
    for (int i = 0; i < kCells; ++i) {
        std::vector<int>& pool = pools[i % 5];
        const int at = eng::randomInt(0, static_cast<int>(pool.size()) - 1);
        plate[i] = tagPlateNumber();
        plate[i].number = pool[at];
        // Taking the used number out of its pool is what rules out repeats. Five cells share a
        // column, so a pool shrinks from 15 numbers to 10 and is not empty at a draw.
        pool.erase(pool.begin() + at);
    }
    plate[kCentre].isMaching = true;
}

namespace {
template <class Marked>
bool AnyLine(Marked marked) {
    for (int p = 0; p < BingoLines::kPatternCount; ++p) {
        int cells[5];
        const int n = BingoLines::PatternCells(p, cells);
        bool complete = n > 0;
        for (int i = 0; i < n && complete; ++i) complete = marked(cells[i]);
        // The diagonals and the corners go through, or count, the centre.
        if (complete && n == 4 && !marked(MatchRules::kCentre)) complete = false;
        if (complete) return true;
    }
    return false;
}
}  // namespace

bool MatchRules::HasLine(const tagPlateNumber (&plate)[kCells]) {
    return AnyLine([&](int i) { return plate[i].isMaching; });
}

bool MatchRules::HasLine(const bool (&marks)[kCells]) {
    return AnyLine([&](int i) { return marks[i]; });
}

int MatchRules::FindFreeCell(const tagPlateNumber (&plate)[kCells]) {
    return PowerItemRules::FindFreeCell(plate, PowerItemRules::kFirstFreeCell);
}

std::string MatchRules::ShortName(const std::string& name) {
    if (name.empty()) return "player0000";
    if (name.size() < 10) return name;
    // Nine bytes stay whole, while ten become nine plus three dots, so a shown name has at most 12
    // bytes.
    std::size_t cut = 9;
    // Byte 9 starting a continuation (10xxxxxx) means the cut splits a character.
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    return name.substr(0, cut) + "...";
}

std::string MatchRules::FlagPicture(const std::string& nation) {
    if (nation.size() != 2 || nation == "zz") return kNoFlag;
    for (char c : nation)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return kNoFlag;
    return "nationflag/middle/" + nation + ".png";
}

// Multiplying before dividing keeps the fraction: 2 of 3 gives 200 / 3 = 66, where 2 / 3 first
// would give 0.
int MatchRules::WinPercent(int wins, int played) {
    if (played <= 0) return 0;
    // A single-precision quotient lands just under some exact percentages.
    const long long rate = static_cast<long long>(wins) * 100 / played;
    if (rate > INT_MAX) return INT_MAX;
    if (rate < INT_MIN) return INT_MIN;
    return static_cast<int>(rate);
}

int MatchRules::BadDrawRow(const int (&table)[kLastRow + 1][kBalls]) {
    for (int row = kFirstRow; row <= kLastRow; ++row) {
        bool seen[kBalls + 1] = {};
        for (int number : table[row]) {
            // A row holds exactly 75 numbers, so when they all lie in 1 to 75 and none comes
            // twice, none can be missing either.
            if (number < 1 || number > kBalls || seen[number]) return row;
            seen[number] = true;
        }
    }
    return 0;
}

bool MatchRules::DrawTableReady(const char* who) {
    hDataManager* dm = hDataManager::GetData();
    // A 0 in this cell is taken as a table not yet loaded, because a sound row holds no 0.
    if (dm->multiSystemBall[1][1] == 0) dm->LoadMultiSystemNum();
    const int bad = BadDrawRow(dm->multiSystemBall);
    if (bad == 0) return true;
    // Both phones would show balls that are missing, twice or not on any card.
    eng::log("%s: draw-table row %d is not the numbers 1 to 75 each once, no match asked for", who, bad);
    return false;
}

int MatchRules::BundleItemFor(int r) { return ItemBundleRules::KindFor(r); }

int MatchRules::Plus(int value, int add) {
    const long long sum = static_cast<long long>(value) + add;
    if (sum > INT_MAX) return INT_MAX;
    if (sum < INT_MIN) return INT_MIN;
    return static_cast<int>(sum);
}
