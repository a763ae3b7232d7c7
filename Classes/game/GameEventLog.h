#pragma once
// What happens in a single-player game, as a stream of small events: the
// deal, every ball, every daub with its pay, every bingo with its rank, the
// simulated callers' steps with the bingos left, the power items, the end and
// the result's payouts.
//
// The game calls the static emitters below at the moment a thing happens;
// whoever wants to know subscribes a listener (the headless player prints the
// events, the determinism test hashes them). With nobody listening an emitter
// is one test of a flag: no event is built, nothing is allocated.
//
//   GameEventLog::Subscription sub([](const GameEvent& e) { puts(e.Describe().c_str()); });
//   ...                      // play; events arrive on the engine's thread
//                            // sub's destructor unsubscribes
//
// Every event carries the engine's frame number, so a change in timing shows
// up as well as a change in the rules. Engine thread only.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/GameTypes.h"

enum class GameEventKind : int {
    GameStart,      // count: cards, value: automatic cards, number: simulated players, total: open bingos
    CardDealt,      // card; cells: 25 numbers, + 100 x item kind; value: 1 automatic card
    BallDrawn,      // cell: sequence position, number: the ball, count: balls drawn this game
    DaubStarted,    // card, cell, number
    DaubMissed,     // card, cell, number: a touch on a number not drawn (the card is blocked)
    DaubFinished,   // card, cell, number; value: item kind; count: gold paid (15, +300 on a gold cell);
                    // total: the game's gold after it
    BingoTaken,     // card; value: rank; count: bingos left after it
    ClaimFailed,    // card; value: 1 last chance given, 2 the card failed
    CallerStep,     // cell: ball index; count: bingos the callers took; total: bingos left after it
    ItemOffered,    // value: e_GameItemKind
    ItemUsed,       // value: e_GameItemKind; count: owned after the use (-1: not owned, the bundle popup opened)
    AutoBought,     // card; value: price in gold
    EndCount,       // value: bingos left; the end count started
    ContinueOffer,  // value: price; the continue offer opened
    ContinueTaken,  // value: price paid; count: extra balls
    Result,         // count: cards won; value: the game's gold; number: rank reward; cell: prize-draw cards;
                    // total: gold after the credit
};

struct GameEvent {
    GameEventKind kind = GameEventKind::GameStart;
    unsigned long frame = 0;   // the engine's frame count when it happened
    int card = -1;
    int cell = -1;
    int number = 0;
    int value = 0;
    int count = 0;
    int total = 0;
    std::vector<int> cells;    // CardDealt only

    // One line with every field that matters, the same on every machine
    // (the hash is taken over these lines).
    std::string Describe() const;
    // The kind's short name ("ball", "daub", "bingo", ...).
    static const char* KindName(GameEventKind kind);
};

class GameEventLog {
public:
    using Listener = std::function<void(const GameEvent&)>;

    // A listener for as long as the object lives.
    class Subscription {
    public:
        explicit Subscription(Listener listener);
        ~Subscription();
        Subscription(const Subscription&) = delete;
        Subscription& operator=(const Subscription&) = delete;

    private:
        int id_;
    };

    // True while anybody listens.
    static bool Listening() { return listening_; }

    // FNV-1a (64 bit) over the events' Describe() lines, each ended by '\n'.
    static std::uint64_t Hash(const std::vector<GameEvent>& events);

    // --- emitters: the game calls these; each costs a flag test when nobody listens ---
    static void GameStart(int cards, int autoCards, int fakePlayers, int bingosLeft) {
        if (listening_) EmitGameStart(cards, autoCards, fakePlayers, bingosLeft);
    }
    static void CardDealt(int card, const tagPlateNumber* cells25, bool automatic) {
        if (listening_) EmitCardDealt(card, cells25, automatic);
    }
    // position: the ball's place in the draw sequence; the log counts the
    // balls of the game itself.
    static void BallDrawn(int position, int number) {
        if (listening_) EmitBallDrawn(position, number);
    }
    static void DaubStarted(int card, int cell, int number) {
        if (listening_) Emit(Make(GameEventKind::DaubStarted, card, cell, number, 0, 0, 0));
    }
    static void DaubMissed(int card, int cell, int number) {
        if (listening_) Emit(Make(GameEventKind::DaubMissed, card, cell, number, 0, 0, 0));
    }
    static void DaubFinished(int card, int cell, int number, int itemKind, int goldPaid, int gameGold) {
        if (listening_) Emit(Make(GameEventKind::DaubFinished, card, cell, number, itemKind, goldPaid, gameGold));
    }
    static void BingoTaken(int card, int rank, int bingosLeft) {
        if (listening_) Emit(Make(GameEventKind::BingoTaken, card, -1, 0, rank, bingosLeft, 0));
    }
    // failed: false for the forgiven first false claim, true when the card fails.
    static void ClaimFailed(int card, bool failed) {
        if (listening_) Emit(Make(GameEventKind::ClaimFailed, card, -1, 0, failed ? 2 : 1, 0, 0));
    }
    static void CallerStep(int ballIndex, int taken, int bingosLeft) {
        if (listening_) Emit(Make(GameEventKind::CallerStep, -1, ballIndex, 0, 0, taken, bingosLeft));
    }
    static void ItemOffered(int kind) {
        if (listening_) Emit(Make(GameEventKind::ItemOffered, -1, -1, 0, kind, 0, 0));
    }
    // ownedAfter: the count left after the use, -1 when none was owned.
    static void ItemUsed(int kind, int ownedAfter) {
        if (listening_) Emit(Make(GameEventKind::ItemUsed, -1, -1, 0, kind, ownedAfter, 0));
    }
    static void AutoBought(int card, int price) {
        if (listening_) Emit(Make(GameEventKind::AutoBought, card, -1, 0, price, 0, 0));
    }
    static void EndCount(int bingosLeft) {
        if (listening_) Emit(Make(GameEventKind::EndCount, -1, -1, 0, bingosLeft, 0, 0));
    }
    static void ContinueOffer(int price) {
        if (listening_) Emit(Make(GameEventKind::ContinueOffer, -1, -1, 0, price, 0, 0));
    }
    static void ContinueTaken(int price, int extraBalls) {
        if (listening_) Emit(Make(GameEventKind::ContinueTaken, -1, -1, 0, price, extraBalls, 0));
    }
    static void Result(int cardsWon, int gameGold, int rankReward, int prizeCards, int goldAfter) {
        if (listening_) Emit(Make(GameEventKind::Result, -1, prizeCards, rankReward, gameGold, cardsWon, goldAfter));
    }

    // Test hook: drops every listener (a simulated restart of the process).
    static void PurgeForTest();

private:
    static GameEvent Make(GameEventKind kind, int card, int cell, int number, int value, int count, int total);
    static void Emit(GameEvent event);
    static void EmitGameStart(int cards, int autoCards, int fakePlayers, int bingosLeft);
    static void EmitBallDrawn(int position, int number);
    static void EmitCardDealt(int card, const tagPlateNumber* cells25, bool automatic);
    static int Subscribe(Listener listener);
    static void Unsubscribe(int id);

    static inline bool listening_ = false;
    static inline int ballsThisGame_ = 0;
};
