#include "game/BallStepper.h"

#include "game/CardDealer.h"

int BallStepper::DrawBall(GameState& game) {
    auto& seq = game.systemNumbers;
    if (game.ballIndex < 0 || game.ballIndex >= static_cast<int>(seq.size())) return 0;
    for (int i = kRecentBallSlots - 1; i > 0; --i) game.recentBalls[i] = game.recentBalls[i - 1];
    auto& ball = seq[static_cast<std::size_t>(game.ballIndex)];
    game.recentBalls[0].number = ball.number;
    game.recentBalls[0].letter = GameState::LetterOf(ball.number);
    ball.state = 1;
    if (game.ballIndex > 4) seq[static_cast<std::size_t>(game.ballIndex - 5)].state = 2;
    return ball.number;
}

bool BallStepper::NextBall(GameState& game) {
    game.ballIndex += 1;
    if (game.ballIndex <= kBallCount - 1) return false;
    // The first five positions of a new sequence are never drawn, and the
    // planted lines belong to the first sequence only.
    game.ballIndex = 5;
    game.systemNumbers.clear();
    CardDealer::SystemNumberSet(game);
    game.allBallsUsed = true;
    return true;
}

bool BallStepper::IsInTray(const GameState& game, int number) {
    if (number == 0) return false;
    for (int i = 0; i < kTrayBalls; ++i)
        if (game.recentBalls[i].number == number) return true;
    return false;
}

bool BallStepper::IsDrawn(const GameState& game, int number) {
    if (game.allBallsUsed) return true;
    for (const auto& ball : game.systemNumbers)
        if (ball.number == number) return ball.state != 0;
    return false;
}

std::vector<BallStepper::CallTarget> BallStepper::CallTargets(const GameState& game) {
    // The tray as a table of numbers, made once for the two hundred cells a
    // call looks at; a number outside the table asks IsInTray itself.
    bool inTray[kBallCount + 1] = {};
    for (int i = 0; i < kTrayBalls; ++i) {
        const int n = game.recentBalls[i].number;
        if (n >= 1 && n <= kBallCount) inTray[n] = true;
    }
    auto held = [&](int number) {
        return number >= 1 && number <= kBallCount ? inTray[number] : IsInTray(game, number);
    };
    std::vector<CallTarget> targets;
    for (int c = 0; c < game.plateCount && c < kMaxPlates; ++c) {
        if (!game.IsPlateOpen(c)) continue;
        const bool automatic = game.isAutoPlate[c];
        if (automatic && game.autoCatchUp[c] != 0) continue;
        for (int k = 0; k < kPlateCells; ++k) {
            if (k == kCentreCell) continue;
            const auto& cell = game.plateNumbers[c][k];
            if (cell.isMaching || cell.isTouched) continue;
            if (!held(cell.number)) continue;
            targets.push_back(CallTarget{c, k, automatic});
        }
    }
    return targets;
}
