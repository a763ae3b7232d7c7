#pragma once
// The online match's rules without the screen: the card, the thirteen lines
// on the player's card and on the opponent's marks, free cells for the power
// items, the names and flags of the two players and the numbers of the stake
// popup. MultiInGame and BettingPopup draw what these say.
#include <string>

#include "core/GameTypes.h"

class MatchRules {
public:
    static constexpr int kCells = 25;
    static constexpr int kCentre = 12;
    static constexpr int kBalls = 75;          // balls of one draw-table row
    static constexpr int kFirstRow = 1;        // the rows a match may use
    static constexpr int kLastRow = 60;

    // The letter of a ball, as in the single-player game (GameState::LetterOf):
    // 1 B (1-15), 2 I, 3 N, 4 G, 5 O (61-75); 0 outside 1 to 75.
    static int LetterOf(int number);

    // Fills the card: cell i takes a number of column i % 5 (15c+1 to 15c+15)
    // drawn from that column's pool, so no number repeats; every flag and item
    // cleared, then the centre marked. 25 draws of the game's generator.
    static void MakeCard(tagPlateNumber (&plate)[kCells]);

    // Some line of the thirteen (rows, columns, both diagonals, the four
    // corners with the centre) is complete: on the cells' isMaching, or on
    // the opponent's marks.
    static bool HasLine(const tagPlateNumber (&plate)[kCells]);
    static bool HasLine(const bool (&marks)[kCells]);

    // A free cell (PowerItemRules::IsFreeCell): the first free one among up
    // to 100 random draws of 0 to 24, else the first free one in cell order;
    // -1 when there is none.
    static int FindFreeCell(const tagPlateNumber (&plate)[kCells]);

    // How a name is shown: "player0000" when empty, whole when shorter than
    // 10 bytes, else its first 9 bytes and "...". A cut inside a multi-byte
    // UTF-8 character moves back to the character's start.
    static std::string ShortName(const std::string& name);

    // "nationflag/middle/<nation>.png" for a two-letter code; the "none" flag
    // for "zz", an empty code or anything else (the code comes from the other
    // device and becomes part of a path).
    static std::string FlagPicture(const std::string& nation);
    static constexpr const char* kNoFlag = "nationflag/middle/none.png";

    // The integer part of wins / played x 100, in whole numbers as the
    // profile counts it (53 of 100 is 53); 0 when nothing was played.
    static int WinPercent(int wins, int played);

    // The first row of 1 to 60 of the draw table that is not the numbers 1 to
    // 75 each once, or 0 when every row a match may use is sound.
    static int BadDrawRow(const int (&table)[kLastRow + 1][kBalls]);
    // Whether matchmaking may be asked for: the draw table (loaded first when
    // still empty) is sound. A refusal is logged with `who`.
    static bool DrawTableReady(const char* who);

    // One item of a bought bundle: r (1 to 100) <= 20 RandomMaching, <= 40
    // Chip, <= 60 Bbobgi, <= 80 RandomMachingDouble, else SuccessBingo (the
    // rule of ItemBundleRules, which the match's item popup buys through).
    static int BundleItemFor(int r);

    // Additions that stop at the top (and bottom) of int.
    static int Plus(int value, int add);
};
