#pragma once
// The monkey: a seeded random player that throws everything a phone can throw
// at the game — taps on whatever button is on screen and on random points,
// back presses, trips to the background, time passing, the process dying, and
// every Java callback with sane and insane values — and checks after each
// step that the game is still whole.
//
//   bingo_test::GameHarness game(options);
//   monkey_test::Monkey monkey(game, seed);
//   monkey.Run(2000);                 // ADD_FAILUREs with the recent steps on a broken invariant
//
// Invariants after every step:
// - gold, tickets and the five power items are never negative, neither in the
//   live state nor in the saved game;
// - the saved game, whenever it exists, reads as a property list whose
//   holdings are plain non-negative numbers, and a restarted process reads
//   back what the file holds;
// - the player is never stuck (checked every few dozen steps and at the end):
//   from the screen as it stands, a few back presses, or a button, or a few
//   seconds of waiting lead to another screen or popup, unless the state is a
//   known end: the application ended itself, or a screen that is still the
//   least of itself and has nothing to press yet (the main menu hub, from
//   which the monkey starts the next game through the lobby's road, and the
//   online match, which it leaves by killing the app).
#include <cstdint>
#include <deque>
#include <random>
#include <string>
#include <vector>

#include "support/GameHarness.h"

namespace eng {
class MenuItem;
class Node;
}

namespace monkey_test {

struct MonkeyStats {
    int steps = 0;
    int buttonTaps = 0;
    int pointTaps = 0;
    int backPresses = 0;
    int javaCalls = 0;
    int restarts = 0;
    int gamesStarted = 0;     // single-player games that entered
    int resultsSeen = 0;      // single-player result screens that entered
    int popupsSeen = 0;       // popups that appeared over a screen
    int probes = 0;
    std::vector<std::string> screensSeen;
    std::vector<std::string> backDead;   // screens on which three back presses changed nothing
};

class Monkey {
public:
    Monkey(bingo_test::GameHarness& game, std::uint32_t seed);

    // Launches the application and plays `steps` random steps. Stops at the
    // first broken invariant (reported with ADD_FAILURE).
    void Run(int steps);
    bool Failed() const { return failed_; }
    const MonkeyStats& Stats() const { return stats_; }
    std::string Summary() const;

    // --- what the monkey sees (also used by the regression tests) -------------
    // Every button a finger could press now: enabled, visible, running items
    // with an action, in an enabled menu.
    static std::vector<eng::MenuItem*> VisibleButtons();
    // The screen and its popups: the running scene and the game's layers in
    // it, top-most last ("InGame>PausePopup").
    static std::string Screen();
    // Runs `CheckInvariants` once, returning the first broken one ("" when whole).
    std::string BrokenInvariant();

private:
    // --- steps -------------------------------------------------------------------
    void Step();
    void TapButton();
    void TapPoint();
    void PlayLikeAPerson();
    void Back();
    void PassTime();
    void Background();
    void JavaCallback();
    void CloudCallback();
    void MatchCallback();
    void HubRoad();
    void Restart();
    bool AtHub() const;
    bool AtDeadEnd() const;

    // --- checks ----------------------------------------------------------------
    bool Check(const std::string& after);
    // False when no back press, button or wait leads anywhere.
    bool LeadsSomewhere(std::string& why);
    void Fail(const std::string& what);
    void Observe();

    // --- the monkey's own dice (not the game's generator) -----------------------
    int Roll(int lo, int hi);   // lo..hi, both included
    bool Chance(int percent) { return Roll(1, 100) <= percent; }
    template <class T> const T& Pick(const std::vector<T>& v) { return v[static_cast<std::size_t>(Roll(0, int(v.size()) - 1))]; }
    std::string GarbageText();
    std::string GarbageNumber();

    void Note(const std::string& what);
    void Launch();

    bingo_test::GameHarness& game_;
    std::uint32_t seed_;
    std::mt19937 dice_;
    std::deque<std::string> recent_;
    MonkeyStats stats_;
    std::string lastScreen_;
    bool failed_ = false;
    int step_ = 0;
};

}  // namespace monkey_test
