/*
 * Plays the other callers' part for one ball: TakeTurn reads the table row of the current ball,
 * draws, lowers bingosLeft and hands out the names, and LeftText and PoolSpent then judge that
 * count. Nothing is remembered between calls, so a second TakeTurn at the same ball index draws
 * and takes again.
 */
#include "game/SimulatedCallers.h"

#include "engine/Log.h"
#include "engine/Random.h"
#include "game/WinnersTicker.h"

SimulatedCallers::Turn SimulatedCallers::TakeTurn(GameState& game, const std::array<stBingosLeft, kBallCount>& table,
                                                  const std::vector<stNameData>& names,
                                                  const std::function<void(const std::string& name)>& onWinner) {
    Turn turn;
    const int b = game.ballIndex;
    if (b < kFirstBallIndex || b >= kBallCount) return turn;
    const stBingosLeft& row = table[static_cast<std::size_t>(b)];

    const int chance = eng::randomInt(1, 100);
    // With a percent of 30, draws 1 to 30 go on and 31 to 100 end the turn; at 0 no draw passes.
    if (chance > row.percent) return turn;

    eng::log("currentMaxMinusCount : %d", row.maxMinus);
    bool nameWinners = true;
    if (row.maxMinus < 1) {
        // The row promises bingos but no number of them: one is taken, and
        // since no caller was drawn for it the ticker gets no row.
        eng::log("BingosLeftDB row %d has percent %d but most %d: one bingo taken, no winner named", b, row.percent,
                 row.maxMinus);
        turn.taken = 1;
        nameWinners = false;
    } else {
        turn.taken = eng::randomInt(1, row.maxMinus);
    }
    turn.acted = true;
    // Not clamped: 2 open and 3 taken leave -1, which LeftText shows as "0" and PoolSpent counts
    // as used up.
    game.bingosLeft -= turn.taken;

    if (nameWinners && names.empty()) {
        eng::log("BingoNameDB is empty: %d simulated bingos without a winner's name", turn.taken);
        nameWinners = false;
    }
    if (nameWinners) {
        const int last = static_cast<int>(names.size()) - 1;
        for (int i = 0; i < turn.taken; ++i) {
            const int pick = eng::randomInt(0, last);
            const std::string shown = WinnersTicker::ShortName(names[static_cast<std::size_t>(pick)].name);
            if (onWinner) onWinner(shown);
        }
    }
    return turn;
}

std::string SimulatedCallers::LeftText(int bingosLeft) { return bingosLeft < 1 ? "0" : std::to_string(bingosLeft); }

bool SimulatedCallers::PoolSpent(const GameState& game, int continueBalls) {
    return game.bingosLeft < 1 && continueBalls <= 0;
}
