// The callers' bingos-left table: the input is "bingosleftdb.csv". No crash;
// a second read of the same file leaves the same 75 rows (rows are
// overwritten, the reader keeps no state of its own); and the simulated
// callers play a whole game's balls with the table and the shipped names, a
// continue's extra balls included, without a crash, a hang or an overflow,
// never taking more bingos at a ball than its row allows (one for a row that
// promises bingos but gives no most) and never giving bingos back.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/hDataManager.h"
#include "game/GameState.h"
#include "game/SimulatedCallers.h"
#include "support/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    bingo_fuzz::initProcess();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    bingo_test::GameHarness game;
    game.addAsset("bingosleftdb.csv", std::string(reinterpret_cast<const char*>(data), size));
    hDataManager* tables = hDataManager::GetData();
    tables->LoadBingosLeftData();
    const auto first = tables->GetLeftBingosData();
    tables->LoadBingosLeftData();
    const auto& table = tables->GetLeftBingosData();
    for (std::size_t row = 0; row < first.size(); ++row)
        FUZZ_CHECK(first[row].maxMinus == table[row].maxMinus && first[row].percent == table[row].percent,
                   "row %zu reads differently the second time", row);

    GameState state;
    state.BeginGame(8, 0, 0);
    const std::vector<stNameData> names = tables->GetNameData();
    // Three passes over the balls: the game, then a continue's extra balls
    // run the callers again once the open bingos are spent.
    for (int pass = 0; pass < 3; ++pass) {
        for (int ball = 0; ball < kBallCount; ++ball) {
            state.ballIndex = ball;
            const int before = state.bingosLeft;
            const stBingosLeft& row = table[static_cast<std::size_t>(ball)];
            const SimulatedCallers::Turn turn =
                SimulatedCallers::TakeTurn(state, table, names, [](const std::string&) {});
            FUZZ_CHECK(state.bingosLeft <= before, "ball %d gave bingos back (%d to %d)", ball, before,
                       state.bingosLeft);
            if (!turn.acted) continue;
            FUZZ_CHECK(turn.taken >= 1 && turn.taken <= (row.maxMinus < 1 ? 1 : row.maxMinus),
                       "ball %d took %d bingos, its row allows %d", ball, turn.taken, row.maxMinus);
        }
    }
    return 0;
}
