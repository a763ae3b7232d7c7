/*
 * Plays the far side of a match as a chain of delayed steps on the engine's scheduler. A match
 * request leads to FindOpponent and then Start, which deals a card and reports the match; each
 * ball then goes through OnBall to a delayed Mark, and a finished line to a delayed bingo. The
 * number in game_ grows whenever a game ends or a search begins, and Mark and the bingo compare it
 * with the number they were given, so late timers do nothing.
 */
#include "host/MatchOpponent.h"

#include <algorithm>
#include <functional>

#include "core/hDataManager.h"
#include "core/hNetworkMessage.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "match/MatchRules.h"

namespace bingo_host {

namespace {
constexpr double kSearchSeconds = 1.5;
constexpr double kOverlookChance = 0.15;

// Each timer gets a key of its own, "opponent0", "opponent1" and so on, so several can wait side
// by side under one target.
void After(const void* target, int& serial, double seconds, std::function<void()> fn) {
    eng::Engine::instance().scheduler().schedule(
        target, "opponent" + std::to_string(serial++), [fn = std::move(fn)](float) { fn(); }, 0, 1,
        static_cast<float>(seconds), false);
}
}  // namespace

MatchOpponent::MatchOpponent(std::uint32_t seed) : rng_(seed) {}

// The timers capture this object and must not outlive it.
MatchOpponent::~MatchOpponent() { eng::Engine::instance().scheduler().unscheduleAllFor(this); }

double MatchOpponent::Uniform(double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng_); }

// The centre counts, so a match that has just started gives 1.
int MatchOpponent::Marks() const { return static_cast<int>(std::count(std::begin(marks_), std::end(marks_), true)); }

void MatchOpponent::OnMessage(int code, int value) {
    switch (code) {
    case JNI_QUICK_MATCH:
    case JNI_MULTI_REMATCH_REQUEST:
    case JNI_MULTI_REMATCH_ACCEPT:
        FindOpponent();
        break;
    case JNI_MULTI_SYSTEM_NUMBER:
        // Start sets the row back to 0, so the row has to arrive after the match has started and
        // before its first ball.
        row_ = value;
        break;
    case JNI_MULTI_NUMBER_APPEAR:
        if (inMatch_) OnBall();
        break;
    case JNI_MULTI_SUCCESS_BINGO:
    case JNI_MULTI_LEAVE_ROOM:
        inMatch_ = false;
        ++game_;
        break;
    default:
        break;
    }
}

void MatchOpponent::FindOpponent() {
    ++game_;
    inMatch_ = false;
    After(this, timers_, kSearchSeconds, [this] { Start(); });
}

void MatchOpponent::Start() {
    // The card: cell i takes a number of column i % 5 (15c+1 to 15c+15), none twice.
    for (int column = 0; column < 5; ++column) {
        // Column 2 shuffles 31 to 45 and puts five of them in cells 2, 7, 12, 17 and 22.
        int pool[15];
        for (int k = 0; k < 15; ++k) pool[k] = 15 * column + k + 1;
        std::shuffle(std::begin(pool), std::end(pool), rng_);
        for (int r = 0; r < 5; ++r) card_[r * 5 + column] = pool[r];
    }
    std::fill(std::begin(marks_), std::end(marks_), false);
    // Marked from the start, which also makes OnBall pass over the number dealt to this cell.
    marks_[MatchRules::kCentre] = true;
    row_ = 0;
    balls_ = 0;
    claimed_ = false;
    inMatch_ = true;
    hNetworkMessage* net = hNetworkMessage::GetData();
    net->SetEnemyName(name);
    net->EnemyOrderReceive(true, nation);   // this side goes first: it is the host
    net->ReceiveGooglePlayMessage({static_cast<std::uint8_t>(JNI_BYTE_START_MATCH)});
}

void MatchOpponent::OnBall() {
    hDataManager* dm = hDataManager::GetData();
    // Without a row in range the ball is not counted, so balls_ stays the position within the row.
    if (row_ < MatchRules::kFirstRow || row_ > MatchRules::kLastRow) return;
    // A 0 in this cell is taken to mean that the table has not been loaded yet.
    if (dm->multiSystemBall[1][1] == 0) dm->LoadMultiSystemNum();
    const int number = dm->multiSystemBall[row_][balls_ % MatchRules::kBalls];
    ++balls_;
    for (int cell = 0; cell < MatchRules::kCells; ++cell) {
        if (card_[cell] != number || marks_[cell]) continue;
        // An overlooked ball is dropped for good: later calls compare only the number of their own
        // ball.
        if (Uniform(0, 1) < kOverlookChance) return;
        const int game = game_;
        After(this, timers_, Uniform(1.5, 4.0), [this, cell, game] { Mark(cell, game); });
    }
}

void MatchOpponent::Mark(int cell, int game) {
    if (game != game_ || !inMatch_ || marks_[cell]) return;
    marks_[cell] = true;
    // The mark is reported ahead of the line check, so the other side learns of the winning cell
    // before the bingo.
    hNetworkMessage::GetData()->MatchingIdxReceive(cell);
    if (claimed_ || !MatchRules::HasLine(marks_)) return;
    claimed_ = true;
    After(this, timers_, Uniform(0.8, 2.0), [this, game] {
        // This side may have ended the game during the 0.8 to 2.0 seconds of waiting.
        if (game != game_ || !inMatch_) return;
        inMatch_ = false;
        hNetworkMessage::GetData()->PushMessage(eMessageKind_SuccessBingo);
    });
}

}  // namespace bingo_host
