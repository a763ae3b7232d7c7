#pragma once
// The ball step and the ball call, without the screen: moving the five-ball
// tray on by one, drawing the ball at the current sequence position,
// stepping to the next position (a new sequence once the 75 balls are
// spent), and finding the cells a ball call acts on.
#include <vector>

#include "game/GameState.h"

class BallStepper {
public:
    // Moves the tray on by one ([4] to [5] ... [0] to [1]), puts the ball at
    // `ballIndex` into [0] and marks it drawn; the ball five places back
    // leaves the tray (state 2). Returns the drawn number (0 when the
    // sequence is empty or the index is out of range, in which case nothing
    // changes).
    static int DrawBall(GameState& game);

    // One position on. Past the 75th ball the sequence is drawn anew
    // (CardDealer::SystemNumberSet), drawing goes on from position 5 and
    // every touch counts as drawn from then on. Returns true when the
    // sequence was renewed.
    static bool NextBall(GameState& game);

    // A cell the ball call acts on: a hint on a manual card, a daub on an
    // automatic one.
    struct CallTarget {
        int card;
        int cell;
        bool automatic;
    };
    // The cells of every open card (neither won nor failed), the centre
    // excepted, that hold one of the five newest balls and are neither daubed
    // nor being daubed. Automatic cards whose catch-up is pending are left to
    // the catch-up. Card order, then cell order.
    static std::vector<CallTarget> CallTargets(const GameState& game);

    // True when `number` is one of the five newest balls.
    static bool IsInTray(const GameState& game, int number);

    // Whether the ball of `number` has been drawn at any time of the current
    // sequence, or every ball counts because the first sequence ran out.
    static bool IsDrawn(const GameState& game, int number);
};
