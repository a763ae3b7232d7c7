#pragma once
// The fixed geometry and tables of the single-player game screen that more
// than one routine uses: where a cell of a card, a mark on a mini card and a
// number of the board stand, and the automatic-daubing price ladder.
#include <string>

#include "engine/Geometry.h"

class GameLayout {
public:
    static constexpr float kDesignWidth = 720.0f;
    static constexpr float kDesignHeight = 1280.0f;

    // Centre of cell k (0-24, row by row, row 0 at the top) on its card node.
    static eng::Vec2 CellCentre(int cell);
    // A mark for cell k on a mini card of size `mini`.
    static eng::Vec2 MiniMarkPosition(int cell, const eng::Size& mini);
    // Number n (1-75) of the board on a top bar of size `bar`.
    static eng::Vec2 HistoryPosition(int number, const eng::Size& bar);
    // Mini card k (1-8) on a mini-card bar of size `bar`.
    static eng::Vec2 MiniCardPosition(int k, const eng::Size& bar);
    // The mini-card cursor's x for card c on a bar of width `barWidth`.
    static float MiniCursorX(int card, float barWidth);

    // The price of the next automatic-daubing purchase after `bought`
    // purchases (0 to 7); 0 when sold out (8 and above) or below 0.
    static int AutoPrice(int bought);
    static constexpr int kAutoSoldOut = 8;

    // "sound/ogg/bingo_" + (n + 10) + ".ogg": the voice calling ball n.
    static std::string BallVoice(int number);
    // The tray picture of a ball letter (1 to 5); "" for any other value.
    static const std::string& BallPicture(int letter);
};
