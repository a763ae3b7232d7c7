#pragma once
// Everything a single-player game knows, without the screen: the draw
// sequence, the cards, the five-ball tray, the simulated field and the
// running totals. InGame (the screen) carries one of these as its base, so
// the routines of the game read these members by their own names; the rule
// classes (CardDealer, BallStepper) work on a GameState alone and are tested
// without any node.
#include <vector>

#include "core/GameTypes.h"

// The state of one card in a game.
enum e_PlateState {
    ePlateState_Play = 0,        // in play
    ePlateState_BingoReady = 1,  // a line is complete on a manual card, waiting for the claim
    ePlateState_Success = 2,     // bingo made
    ePlateState_Fail = 3,        // failed by a second false claim; takes no more touches
};

// The kind of a planted early line.
enum e_BingoSuccessKind {
    eBingoSuccessKind_Row = 500,            // one row r: cells 5r to 5r + 4
    eBingoSuccessKind_LeftDiagonal = 501,   // 0, 6, 12, 18, 24
    eBingoSuccessKind_RightDiagonal = 502,  // 4, 8, 12, 16, 20
};

// One place of the five-ball tray.
struct stRecentBall {
    int number = 0;  // 0 for an empty place
    int letter = 0;  // 1 B (1-15), 2 I (16-30), 3 N (31-45), 4 G (46-60), 5 O (61-75)
};

constexpr int kMaxPlates = 8;
constexpr int kPlateCells = 25;
constexpr int kCentreCell = 12;
constexpr int kBallCount = 75;
constexpr int kTrayBalls = 5;          // the balls a ball call looks at
constexpr int kRecentBallSlots = 6;    // the tray and the ball leaving it
constexpr int kBaseContinueCost = 3000;

class GameState {
public:
    GameState();

    // Card counts as a game may use them: cards 1 to 8, automatic cards 0 to
    // the cards. Values outside are clamped with a log line.
    static int ClampPlateCount(int cards);
    static int ClampAutoPlateCount(int autoCards, int cards);

    // The rules' part of a game's set-up, in the game's order: the counts
    // (clamped), the simulated field (two draws: players 60 to 200, then
    // cards per player 1 to 7), the open bingos, the starting values of every
    // member and card, the automatic cards (always the last ones), each card's
    // serial (totalPlayCount + c + 1) and cleared cells. The sequence and the
    // cards' numbers are CardDealer's.
    void BeginGame(int cards, int autoCards, int totalPlayCount);

    // The letter (1 B to 5 O) of a ball number; 0 outside 1 to 75.
    static int LetterOf(int number);
    // The column (0 to 4) whose numbers are 15c+1 to 15c+15; -1 outside 1 to 75.
    static int ColumnOf(int number);

    // The cards in play that have neither won nor failed.
    bool IsPlateOpen(int card) const;

    // --- members, in the game's order --------------------------------------
    int ballIndex = 0;                          // position of the ball the next step draws
    stRecentBall recentBalls[kRecentBallSlots]; // newest first; [5] the ball leaving the tray
    int currentPlate = 0;                       // the card in the big card view
    int plantKind = 0;                          // e_BingoSuccessKind of the line being planted
    int plantBall[kMaxPlates] = {};             // ball (1-based) of card c's new-player line; 0 none
    int plantPosition[kMaxPlates] = {};         // sequence position completing card c's line; 0 none
    int autoCatchUp[kMaxPlates] = {};           // a bought card's catch-up over drawn numbers is pending
    bool earlyPlant = false;                    // the latest planted line completes before position 11
    int plantNumbers[kMaxPlates] = {};          // B1, I1, N1, G1, N2, B2, I2 (the eighth unused); 0 unset
    std::vector<tagSystemNumber> systemNumbers; // the draw sequence
    std::vector<int> columnPools[5];            // scratch: numbers of each column not yet on a card
    tagPlateNumber plateNumbers[kMaxPlates][kPlateCells];
    int plateState[kMaxPlates] = {};            // e_PlateState
    int plateSerial[kMaxPlates] = {};           // the card's serial among all cards ever played
    bool isAutoPlate[kMaxPlates] = {};          // the card daubs itself
    int plateRank[kMaxPlates] = {};             // rank of the card's bingo
    int plateCount = 1;                         // cards in play, 1 to 8
    int autoPlateCount = 0;                     // automatic cards chosen in the lobby
    int powerGauge = 1;                         // 0 cooling, 1 empty, 2-3 segments lit, 4 full
    int readyItem = 0;                          // e_GameItemKind offered on the power button
    int earnedGold = 0;
    int earnedBbobgi = 0;
    int endCountdown = 3;
    int slideFrom = 0, slideTo = 0;
    std::vector<stNameData> callerNames;        // the simulated winners' names
    bool lastChanceUsed[kMaxPlates] = {};       // the first false claim was forgiven
    int autoBuyCount = 0;                       // automatic-daubing purchases, lobby cards included
    bool allBallsUsed = false;                  // the sequence ran out: every touch is accepted
    int fakePlayers = 0;
    int fakeCards = 0;
    int bingosLeft = 0;                         // open to the simulated callers; may fall below 0
    int initialBingosLeft = 0;
};
