#pragma once
// The simulated callers of a single-player game without the screen. From the
// sixth ball of a sequence on, each ball may let some of them call bingos:
// the bingos-left table gives, by ball index, the chance in percent and the
// most bingos taken at that ball. Each bingo lowers the open bingos (which
// may fall below 0) and brings a winner's name for the ticker.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "core/GameTypes.h"
#include "game/GameState.h"

class SimulatedCallers {
public:
    static constexpr int kFirstBallIndex = 5;  // no caller acts at balls 1 to 5

    struct Turn {
        bool acted = false;  // bingos were taken at this ball
        int taken = 0;       // how many
    };

    // The callers' turn at ball index game.ballIndex, in the order of the
    // game's draws: the chance (1 to 100); when it falls within the row's
    // percent, the number of bingos (1 to the row's most), then for each
    // bingo the winner's name (a caller of `names`), handed shortened to
    // `onWinner` before the next name is drawn (the ticker draws its flag
    // there). Broken tables never stop the count: a row whose most is below 1
    // takes one bingo and names no winner; an empty names table names no
    // winner. Both are logged.
    static Turn TakeTurn(GameState& game, const std::array<stBingosLeft, kBallCount>& table,
                         const std::vector<stNameData>& names,
                         const std::function<void(const std::string& name)>& onWinner);

    // The bingos-left badge's text: "0" once no bingo is open, else the count.
    static std::string LeftText(int bingosLeft);

    // The callers have used up the open bingos and no extra ball of a
    // continue is left: the game ends.
    static bool PoolSpent(const GameState& game, int continueBalls);
};
