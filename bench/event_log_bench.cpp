// The game's event log: what an emitter costs the game with nobody
// listening (every game of a player), and with one listener that keeps the
// events (the determinism test, the headless player).
#include <benchmark/benchmark.h>

#include <vector>

#include "game/GameEventLog.h"

namespace {

// The events of one busy ball: a ball, eight daubs started and finished, a
// callers' step.
void OneBusyBall(int i) {
    GameEventLog::BallDrawn(i % 75, 1 + i % 75);
    for (int card = 0; card < 8; ++card) {
        GameEventLog::DaubStarted(card, i % 25, 1 + i % 75);
        GameEventLog::DaubFinished(card, i % 25, 1 + i % 75, 0, 15, 15 * i);
    }
    GameEventLog::CallerStep(i % 75, 1, 10);
}

void BM_GameEventsNobodyListening(benchmark::State& state) {
    int i = 0;
    for (auto _ : state) {
        OneBusyBall(i++);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 18);
}
BENCHMARK(BM_GameEventsNobodyListening);

void BM_GameEventsOneListener(benchmark::State& state) {
    std::vector<GameEvent> kept;
    kept.reserve(1 << 16);
    GameEventLog::Subscription listening([&kept](const GameEvent& e) {
        if (kept.size() == kept.capacity()) kept.clear();
        kept.push_back(e);
    });
    int i = 0;
    for (auto _ : state) {
        OneBusyBall(i++);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 18);
}
BENCHMARK(BM_GameEventsOneListener);

}  // namespace
