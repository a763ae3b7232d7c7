#pragma once
// A robot that plays the single-player game the way a person does, through
// the screen: it taps the numbers it sees drawn on its cards after a human
// delay, overlooks one now and then (and sometimes catches it a ball later),
// now and then taps a number that was not drawn, presses BINGO when a card
// has a line, flips through its cards with the mini cards, uses the power
// items it is offered (buying a bundle now and then when it owns none of the
// kind), sometimes takes a continue, reads the result and goes on.
//
// It acts only through the engine host's input (taps at the centre of the
// node it means, so a popup veil or a hidden number takes the tap as it
// would take a finger's) and reads only what a player sees: the running
// scene, the cards, the drawn numbers on the board, the popups. Its own
// decisions come from its own generator, seeded from Options::seed, so the
// game's generator sees exactly the draws the game makes: one seed, one game.
//
//   eng::Host host;  ... launch ...
//   RobotPlayer robot(host, options);
//   while (!robot.finished()) robot.step();   // one frame per call
//
// Between games it goes through the main menu like a person: it takes the
// daily reward, closes the offers, taps the card button of its game (one card
// when the tickets do not cover more), turns the lobby's reel to its number of
// automatic cards (none when the gold does not cover them) and presses play.
#include <cstdint>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <utility>

class InGame;
class SingleGameLobby;

namespace eng {
class Host;
class Node;
class Scene;
}

namespace bingo_host {

class RobotPlayer {
public:
    struct Options {
        int cards = 4;                 // cards per game, 1 to 8
        int autoCards = 1;             // of them automatic
        int games = 1;                 // games to play; then it stops on the main menu
        std::uint32_t seed = 1;        // the robot's own decisions
        double overlookChance = 0.08;  // a drawn number on a card is not seen at its call
        double wrongTapChance = 0.02;  // a tap goes to a number that was not drawn
        double continueChance = 0.35;  // an affordable continue is taken
        double bundleChance = 0.3;     // a bundle is bought when the offered item is not owned
        double maxSeconds = 3600;      // virtual time after which it gives up
    };

    struct Stats {
        int gamesStarted = 0;
        int results = 0;           // result screens reached
        int taps = 0;              // every tap the robot made
        int daubTaps = 0;          // taps on numbers that started a daub
        int overlooked = 0;        // numbers not seen at their call
        int wrongTaps = 0;         // taps on numbers not drawn
        int bingoPresses = 0;
        int cardSwitches = 0;
        int powerPresses = 0;
        int bundlesBought = 0;
        int continuesTaken = 0;
        int continuesDeclined = 0;
        int ticketsSpent = 0;
        int lobbyGold = 0;         // gold the lobby charged for automatic cards
    };

    RobotPlayer(eng::Host& host, const Options& options);

    // One frame: looks at the screen, maybe acts (a tap runs the frame), else
    // lets one frame run.
    void step();
    // True once the games are played and the robot is back on the main menu,
    // or the application ended, or maxSeconds of virtual time have passed.
    bool finished() const;
    bool timedOut() const;

    const Stats& stats() const { return stats_; }
    // What the robot does and decides, one line each ("taps 52 on card 2").
    std::function<void(const std::string&)> onSay;

    // The gold price of `autoCards` automatic cards in the lobby.
    static int LobbyAutoPrice(int autoCards);
    // A ball as the robot and the player program tell it: "B-12", "?" for
    // the letter of a number outside 1 to 75.
    static std::string Ball(int number);

private:
    enum class Where { Unknown, Intro, MainMenu, Loading, Game, Result, PrizeDraw, Other };

    Where Look(eng::Scene* scene) const;
    void PlayGame(InGame* game);
    bool HandleGamePopups(InGame* game);
    void Notice(InGame* game);
    bool TryCurrentCard(InGame* game);
    bool TrySwitchCard(InGame* game);
    bool TryPower(InGame* game);
    void OnMainMenu(eng::Scene* scene);
    void OnLobby(SingleGameLobby* lobby);
    void OnResult(eng::Scene* scene);
    void OnPrizeDraw(eng::Scene* scene);
    void OnOther(eng::Scene* scene);

    bool Drawn(const InGame* game, int number) const;
    bool Daubable(const InGame* game, int card, int cell) const;
    bool Manual(const InGame* game, int card) const;

    // Taps the centre of `node` (one frame). False when it is not shown.
    bool Tap(eng::Node* node);
    // Waits before the next action.
    void Busy(double minSeconds, double maxSeconds);
    bool Idle() const;
    double Uniform(double a, double b);
    bool Chance(double p);
    void Say(const std::string& line);

    eng::Host& host_;
    Options options_;
    Stats stats_;
    std::mt19937 rng_;

    double busyUntil_ = 0;
    Where where_ = Where::Unknown;
    double arrived_ = 0;       // when the current screen was first seen

    // The game in play.
    int lastBallIndex_ = -1;
    int lastBallNumber_ = 0;
    double noticeAt_ = -1;              // when the robot takes in the last ball
    std::set<std::pair<int, int>> seen_;       // (card, cell) the robot means to daub
    std::set<std::pair<int, int>> overlooked_; // (card, cell) not seen at their call
    int itemPopupVisits_ = 0;
    bool powerGivenUp_ = false;
    const void* popupDecided_ = nullptr;   // the popup the robot has made up its mind on
    bool continueWanted_ = false;
    int bundleBuys_ = 0;
    int futileBingo_[8] = {};              // BINGO presses on a card that changed nothing
    bool resultLeft_ = false;
    int lobbyCards_ = 0;   // the game being set up in the lobby
    int lobbyAuto_ = 0;
};

}  // namespace bingo_host
