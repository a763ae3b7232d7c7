// Start-up and saving, the two moments of the core a player waits for:
// - BM_LaunchToFirstFrame: a returning player's start, from the engine's
//   start-up hook to the end of the first frame of the first scene, through
//   the real BingoApplication: the saved game and the settings store read, the
//   four data tables loaded, the consent decision, the intro running.
// - BM_LaunchFirstStart: the same on a new install (nothing on disk yet: the
//   install id and the empty cloud copy are written).
// - BM_SaveAll: GameDataSave(eDataKind_All) over a full saved game: read the
//   file, rebuild every entry, write it atomically (temporary file, fsync,
//   rename, directory fsync).
// Every iteration of the launches starts in a fresh writable directory (made
// and removed outside the timing), in the temporary directory ($TMPDIR). A
// returning player's launch writes one file (the empty cloud copy, at every
// start); a first start also writes the settings store three times (install
// id, consent decision).
#include <benchmark/benchmark.h>

#include <map>
#include <string>

#include "core/hDataManager.h"
#include "engine/Settings.h"
#include "support/GameHarness.h"
#include "support/SampleSavedGame.h"

namespace {

// What a player who has played for a while has on disk.
void returningPlayer(bingo_test::GameHarness& game) {
    game.writePlistFile("bingoData.plist", bingo_test::SampleSavedGame());
    eng::Settings& s = game.settings();
    s.setString("eDataKind_UUID", "6F1C2A40-DA1B-11EE-9A3C-0B5E7D2F4C81");
    s.setBool("isAppFirst", false);
    s.setBool("eDataKind_IsSound", true);
    s.setBool("eDataKind_IsAgree", true);
    s.setInt("eDataKind_ReviewCount", 12);
    s.setInt("eDataKind_RecentYear", 124);
    s.setInt("eDataKind_RecentMonth", 2);
    s.setInt("eDataKind_RecentDay", 4);
    s.setString("GDPR_COUNTRY", "US");  // the consent decision of the first start: not asked
    s.setBool("GDPR_CHECK_ON", false);
    s.setBool("GDPR_AGREE", false);
    s.reload();  // read from disk at the start, as a new process does
}

void launch(benchmark::State& state, bool withSavedGame) {
    for (auto _ : state) {
        state.PauseTiming();
        auto* game = new bingo_test::GameHarness();
        if (withSavedGame) returningPlayer(*game);
        state.ResumeTiming();

        if (!game->launch()) state.SkipWithError("the launch failed");
        hDataManager* data = hDataManager::GetData();  // the names are read at its creation
        data->LoadBingosLeftData();
        data->LoadBbobgiData();
        data->LoadMultiSystemNum();
        benchmark::DoNotOptimize(data->multiSystemBall[1][1]);

        state.PauseTiming();
        delete game;
        state.ResumeTiming();
    }
}

void BM_LaunchToFirstFrame(benchmark::State& state) { launch(state, true); }
void BM_LaunchFirstStart(benchmark::State& state) { launch(state, false); }

void BM_SaveAll(benchmark::State& state) {
    bingo_test::GameHarness game;
    returningPlayer(game);
    hDataManager* data = hDataManager::GetData();
    data->GameDataSave(eDataKind_All, 0, false);
    for (auto _ : state) {
        data->GameDataSave(eDataKind_All, 0, false);
    }
    if (data->IsSaveOwed()) state.SkipWithError("a save did not reach the file");
}

}  // namespace

BENCHMARK(BM_LaunchToFirstFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LaunchFirstStart)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveAll)->Unit(benchmark::kMicrosecond);
