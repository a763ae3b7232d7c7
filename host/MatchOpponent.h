#pragma once
// The other phone of an online match, played by the Java stand-in: a computer
// opponent behind the match messages, as the real Java part relays another
// player's. It answers what this side sends to the Java part:
// - a quick match (109), a rematch request (208) or a rematch accepted (209):
//   after a short search it reports an opponent who goes second (so this
//   side is the host and runs the count and the balls) and starts the match
//   ("s");
// - the host's draw row (202) and each ball (203): it follows the balls on a
//   card of its own, marks a drawn number on it after a human delay (now and
//   then it overlooks one), reports each mark (doneMatchingMessage) and calls
//   BINGO a moment after it has a line (doneSuccessBingo);
// - this side's bingo (205) or leaving the room (206) ends its game.
// Its decisions come from its own generator (never the game's), so a seeded
// game deals and draws as it would without it. Timers run on the engine's
// scheduler, on the engine's clock.
#include <cstdint>
#include <random>
#include <string>

namespace bingo_host {

class MatchOpponent {
public:
    explicit MatchOpponent(std::uint32_t seed = 7);
    ~MatchOpponent();
    MatchOpponent(const MatchOpponent&) = delete;
    MatchOpponent& operator=(const MatchOpponent&) = delete;

    // One integer message this side sent to the Java part (doJniMessage).
    void OnMessage(int code, int value);

    bool InMatch() const { return inMatch_; }
    int Marks() const;
    int BallsSeen() const { return balls_; }
    std::string name = "Robin";
    std::string nation = "gb";

private:
    void FindOpponent();
    void Start();
    void OnBall();
    void Mark(int cell, int game);
    double Uniform(double a, double b);

    std::mt19937 rng_;
    int card_[25] = {};
    bool marks_[25] = {};
    int row_ = 0;
    int balls_ = 0;
    int game_ = 0;          // timers of an earlier game check this
    bool inMatch_ = false;
    bool claimed_ = false;
    int timers_ = 0;
};

}  // namespace bingo_host
