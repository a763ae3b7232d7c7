/*
 * Shared ground for the fuzz targets: process set-up, the aborting failure exit, the input reader
 * and the round trip of the saved game. In checkSaveLoadsBack the parts meet: it saves, takes
 * liveState, restarts the harness, takes liveState again, and lets differenceFrom name the first
 * mismatch before checkHoldings looks at the loaded amounts. The state comes from two singletons,
 * hDatahandler and hDataManager, so the order of save, snapshot and restart must stay as it is.
 */
#include "support/FuzzSupport.h"

#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "core/hDataManager.h"
#include "core/hDatahandler.h"
#include "engine/Log.h"
#include "engine/Plist.h"

namespace bingo_fuzz {

void initProcess() {
    const char* keep = std::getenv("BINGO_FUZZ_LOG");
    // Only the first character counts: "1" keeps the log, while "0", an empty value or an unset
    // variable silences it.
    if (!(keep && *keep == '1')) eng::setLogSink([](const std::string&) {});
    // Where the directory is missing or not writable, TMPDIR keeps the value it had.
    if (access("/dev/shm", W_OK) == 0) setenv("TMPDIR", "/dev/shm", 1);
}

void fail(const char* fmt, ...) {
    std::fprintf(stderr, "\n*** fuzz invariant broken: ");
    va_list args;
    va_start(args, fmt);
    std::vfprintf(stderr, fmt, args);
    va_end(args);
    std::fprintf(stderr, "\n");
    // abort need not flush open streams, so the message is pushed out before the process dies.
    std::fflush(stderr);
    std::abort();
}

std::uint8_t Input::byte() { return p_ < end_ ? *p_++ : 0; }

std::int32_t Input::int32() {
    std::uint32_t v = 0;
    // The bytes 01 02 00 00 give 1 + 2 * 256 = 513. Each byte is widened to unsigned before the
    // shift, so a high bit in the fourth one reaches bit 31 without signed overflow.
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(byte()) << (8 * i);
    return static_cast<std::int32_t>(v);
}

std::string Input::bytes(std::size_t n) {
    // Cutting n first keeps p_ from passing end_; left() casts the distance to an unsigned type
    // and would turn a negative one into a huge count.
    if (n > left()) n = left();
    std::string out(reinterpret_cast<const char*>(p_), n);
    p_ += n;
    return out;
}

// A field added to SavedState needs a line here and a FUZZ_FIELD in differenceFrom, or a loss in
// the file goes unnoticed.
SavedState liveState() {
    hDatahandler* d = hDatahandler::GetData();
    hDataManager* m = hDataManager::GetData();
    SavedState s;
    s.spinItemKind = d->GetSpinGetItemKind();
    s.spinState = m->GetSpinState();
    s.exp = d->GetExp();
    s.gold = d->GetGold();
    s.ticket = d->GetTicket();
    s.chip = d->GetChipItem();
    s.bbobgi = d->GetBbobgiItem();
    s.randomMaching = d->GetRandomMaching();
    s.randomMachingDouble = d->GetRandomMachingDoubleitem();
    s.successBingo = d->GetSuccessBingoItem();
    s.name = d->GetPlayerName();
    s.firstYear = d->GetfirstYear();
    s.firstMonth = d->GetfirstMonth();
    s.firstDay = d->GetfirstDay();
    s.playCount = d->GetTotalPlayCount();
    s.championCount = d->GetChampionCount();
    s.bingoSuccessCount = d->GetbingoSuccessCount();
    s.playCountMulti = d->GetTotalPlayCount_multi();
    s.winCountMulti = d->GetWinCount_multi();
    s.playCardCount = d->GetPlayCardCount();
    s.isAgree = m->GetIsAgree();
    s.useItemCount = d->GetUseItemCount();
    s.multiTotalGetGold = d->GetMultiTotalGetGold();
    s.maxGold = m->GetMaxGold();
    return s;
}

// Call it on the state from before the save: only this side's name goes through plistSafeText, so
// swapping the two sides changes the comparison.
std::string SavedState::differenceFrom(const SavedState& o) const {
    char buf[160];
// Returns from the function at the first difference, so the order of the list decides which field
// is reported. The cast to long long lets one format serve int and bool alike.
#define FUZZ_FIELD(f)                                                                  \
    if (f != o.f) {                                                                    \
        std::snprintf(buf, sizeof buf, #f ": %lld before, %lld loaded",                \
                      static_cast<long long>(f), static_cast<long long>(o.f));         \
        return buf;                                                                    \
    }
    FUZZ_FIELD(spinItemKind) FUZZ_FIELD(spinState) FUZZ_FIELD(exp) FUZZ_FIELD(gold) FUZZ_FIELD(ticket)
    FUZZ_FIELD(chip) FUZZ_FIELD(bbobgi) FUZZ_FIELD(randomMaching) FUZZ_FIELD(randomMachingDouble)
    FUZZ_FIELD(successBingo) FUZZ_FIELD(firstYear) FUZZ_FIELD(firstMonth) FUZZ_FIELD(firstDay)
    FUZZ_FIELD(playCount) FUZZ_FIELD(championCount) FUZZ_FIELD(bingoSuccessCount) FUZZ_FIELD(playCountMulti)
    FUZZ_FIELD(winCountMulti) FUZZ_FIELD(playCardCount) FUZZ_FIELD(isAgree) FUZZ_FIELD(useItemCount)
    FUZZ_FIELD(multiTotalGetGold) FUZZ_FIELD(maxGold)
#undef FUZZ_FIELD
    if (eng::plistSafeText(name) != o.name) return "name: \"" + name + "\" before, \"" + o.name + "\" loaded";
    return std::string();
}

void checkHoldings(const char* when) {
    hDatahandler* d = hDatahandler::GetData();
    const struct {
        const char* what;
        int value;
    } holdings[] = {
        {"gold", d->GetGold()},
        {"tickets", d->GetTicket()},
        {"chips", d->GetChipItem()},
        {"prize-draw items", d->GetBbobgiItem()},
        {"random daubs", d->GetRandomMaching()},
        {"double random daubs", d->GetRandomMachingDoubleitem()},
        {"instant bingos", d->GetSuccessBingoItem()},
    };
    for (const auto& h : holdings) FUZZ_CHECK(h.value >= 0, "%s: %s below 0 (%d)", when, h.what, h.value);
}

void checkSaveLoadsBack(bingo_test::GameHarness& game, const char* when) {
    // Used only up to the restart; liveState and checkHoldings fetch the singletons anew after it.
    hDataManager* m = hDataManager::GetData();
    // An upload still pending holds the lock: the Java part ends it. The owed
    // save that the release runs may start another upload; end that one too.
    for (int i = 0; i < 3 && m->isSaving; ++i) m->isSaving = false;
    FUZZ_CHECK(!m->isSaving, "%s: the save lock stays held after the uploads ended", when);

    m->GameDataSave(eDataKind_All, 0, false);
    m->GameDataSave(eDataKind_MaxGold, m->GetMaxGold(), false);
    FUZZ_CHECK(!m->IsSaveOwed(), "%s: the save did not reach the file", when);
    FUZZ_CHECK(!m->isSaving, "%s: a save without upload left the lock held", when);
    const SavedState before = liveState();

    // Reading the file on its own first tells a file that does not parse apart from one that
    // parses but holds other values.
    eng::PlistDict dict;
    FUZZ_CHECK(eng::readPlistDict(game.path("bingoData.plist"), dict) == eng::PlistRead::Ok,
               "%s: the saved file does not read back", when);

    game.restart();
    const SavedState loaded = liveState();  // a new hDataManager loads the file
    const std::string diff = before.differenceFrom(loaded);
    FUZZ_CHECK(diff.empty(), "%s: the saved game loads back different: %s", when, diff.c_str());
    checkHoldings(when);
}

}  // namespace bingo_fuzz
