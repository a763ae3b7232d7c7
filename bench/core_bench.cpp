// Start-up and saving, the two moments of the core a player waits for:
// - BM_LaunchToFirstFrame: a returning player's start, from the engine's
//   start-up hook to the end of the first frame of the first scene, through
//   the real BingoApplication: the saved game and the settings store read, the
//   four data tables loaded, the consent decision, the intro running.
// - BM_LaunchFirstStart: the same on a new install (nothing on disk yet: the
//   install id and the empty cloud copy are written).
// - BM_SaveAll: the engine thread's share of GameDataSave(eDataKind_All) over
//   a full saved game: every entry rebuilt in memory, the file's bytes made and
//   handed to the file writer, which writes them atomically (temporary file,
//   fsync, rename, directory fsync) on its own thread meanwhile.
// - BM_SaveOneCount: the same for the commonest save in play, one count
//   changed (a power item used, gold won): one entry of the file changes.
// - BM_CrossFeed2000: a cross-promotion feed of 2,000 ads taken (every ad
//   registered is a few settings keys; the manager keeps the first 200),
//   timed as the frame that takes the feed and the frame after it, which
//   hands the settings store to the file writer.
// Every iteration of the launches starts in a fresh writable directory (made
// and removed outside the timing), in the temporary directory ($TMPDIR). A
// returning player's launch writes one file (the empty cloud copy, at every
// start); a first start also writes the settings store three times (install
// id, consent decision).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <string>

#include "core/hDataManager.h"
#include "engine/FileWriter.h"
#include "engine/Files.h"
#include "engine/Settings.h"
#include "services/CrossManager.h"
#include "support/GameHarness.h"
#include "support/SampleSavedGame.h"

namespace {

bingo_test::GameHarness::Options FreeWriter() {
    bingo_test::GameHarness::Options options;
    options.settleWrites = false;  // the writer runs on its own, as on a device
    return options;
}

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
        auto* game = new bingo_test::GameHarness(FreeWriter());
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

// Saves of `kind` over a full saved game, timed on the engine thread (the
// writer thread writes them). A save of one count changes that count each
// time, as play does.
void timeSaves(benchmark::State& state, e_DataKind kind) {
    bingo_test::GameHarness game(FreeWriter());
    returningPlayer(game);
    hDataManager* data = hDataManager::GetData();
    data->GameDataSave(eDataKind_All, 0, false);
    eng::FileWriter& writer = eng::FileWriter::instance();
    writer.flush();
    const auto before = writer.counts();
    const std::uint64_t syncs = eng::Files::syncCount();
    int value = 48200;
    for (auto _ : state) {
        data->GameDataSave(kind, kind == eDataKind_All ? 0 : ++value, false);
    }
    writer.flush();
    if (data->IsSaveOwed()) state.SkipWithError("a save did not reach the file");
    const double saves = double(state.iterations());
    state.counters["writes_per_save"] = double(writer.counts().written - before.written) / saves;
    state.counters["fsyncs_per_save"] = double(eng::Files::syncCount() - syncs) / saves;
}

void BM_SaveAll(benchmark::State& state) { timeSaves(state, eDataKind_All); }
void BM_SaveOneCount(benchmark::State& state) { timeSaves(state, eDataKind_Gold); }

// A notice feed of `ads` ads, all of one picture already in the cache.
std::string NoticeFeed(int ads) {
    std::string text = "{\"notilist\": [";
    for (int i = 0; i < ads; ++i) {
        if (i) text += ",";
        text += "{\"url\": \"http://cdn/n/n1\", \"id\": \"com.game.a" + std::to_string(i) + "\"}";
    }
    return text + "]}";
}

void BM_CrossFeed2000(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const std::string feed = NoticeFeed(2000);
    double worst = 0, takeTotal = 0, nextTotal = 0;
    int registered = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto* game = new bingo_test::GameHarness(FreeWriter());
        game->writeFile("n1.png", "picture");
        CrossManager* cross = CrossManager::getInstance();
        cross->setCrossImgExt("png");
        game->step();
        state.ResumeTiming();

        const auto t0 = Clock::now();
        cross->setCrossCDNJson(feed);  // the frame in which the feed's reply arrives
        const auto t1 = Clock::now();
        game->step();                  // the next frame: the store goes to the writer
        const auto t2 = Clock::now();

        state.PauseTiming();
        registered = cross->getCrossCnt();
        if (registered <= 0) {
            state.SkipWithError("the feed was not registered");
            delete game;
            return;
        }
        const double take = std::chrono::duration<double, std::micro>(t1 - t0).count();
        const double next = std::chrono::duration<double, std::micro>(t2 - t1).count();
        takeTotal += take;
        nextTotal += next;
        worst = std::max(worst, std::max(take, next));
        delete game;
        state.ResumeTiming();
    }
    const double n = double(state.iterations());
    state.counters["feed_frame_us"] = takeTotal / n;
    state.counters["next_frame_us"] = nextTotal / n;
    state.counters["worst_frame_us"] = worst;
    state.counters["ads_registered"] = registered;
    state.counters["worst_pct_budget"] = 100.0 * worst / (1e6 / 60.0);
}

}  // namespace

BENCHMARK(BM_LaunchToFirstFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LaunchFirstStart)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveAll)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveOneCount)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CrossFeed2000)->Unit(benchmark::kMillisecond)->Iterations(5);
