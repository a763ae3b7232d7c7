// A whole single-player game, seeded, from the launch through the intro, the
// main menu, the loading screen and the game to the result screen and back to
// the main menu, played by the robot through the screen. The game's event log
// (every ball, daub, bingo, caller step, item and payout, each with its frame)
// is hashed: one seed always plays the same game, so any change in the rules
// or in the engine's timing changes the hash.
#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/hDatahandler.h"
#include "game/GameEventLog.h"
#include "host/RobotPlayer.h"
#include "menu/MainMenuScene.h"
#include "support/GameHarness.h"

namespace {

// The stored hash of the golden game: seed 20240305, four cards, one of them
// automatic, one game. When a change of the rules or of the engine's timing
// is meant, the failure prints the new value to put here (and the log, to see
// what changed).
constexpr std::uint64_t kGoldenHash = 0xb040d13ebb031807ull;

struct Played {
    std::vector<GameEvent> events;
    bingo_host::RobotPlayer::Stats robot;
    bool finished = false;
    bool timedOut = false;
    bool backOnMenu = false;
    int goldBefore = 0;
    int goldAfter = 0;
};

Played PlayWholeGame(std::uint32_t seed, int cards = 4, int autoCards = 1) {
    bingo_test::GameHarness::Options options;
    options.seed = seed;
    bingo_test::GameHarness game(options);
    game.javaPart();   // the Java part answers as on a device

    Played played;
    GameEventLog::Subscription recording([&played](const GameEvent& e) { played.events.push_back(e); });
    if (!game.launch()) return played;
    played.goldBefore = hDatahandler::GetData()->GetGold();

    bingo_host::RobotPlayer::Options robotOptions;
    robotOptions.cards = cards;
    robotOptions.autoCards = autoCards;
    robotOptions.games = 1;
    robotOptions.seed = seed;
    robotOptions.maxSeconds = 1800;
    bingo_host::RobotPlayer robot(game.host(), robotOptions);
    while (!robot.finished()) robot.step();

    played.robot = robot.stats();
    played.finished = !robot.timedOut() && !game.ended();
    played.timedOut = robot.timedOut();
    played.backOnMenu = game.runningIs<MainMenuScene>();
    played.goldAfter = hDatahandler::GetData()->GetGold();
    return played;
}

std::string Lines(const std::vector<GameEvent>& events) {
    std::ostringstream out;
    for (const GameEvent& e : events) out << e.Describe() << '\n';
    return out.str();
}

int Count(const std::vector<GameEvent>& events, GameEventKind kind) {
    int n = 0;
    for (const GameEvent& e : events) n += e.kind == kind ? 1 : 0;
    return n;
}

std::string Hex(std::uint64_t v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "0x%016" PRIx64 "ull", v);
    return buf;
}

}  // namespace

TEST(WholeGame, SeededGameMatchesItsGoldenLog) {
    const Played played = PlayWholeGame(20240305);
    ASSERT_TRUE(played.finished) << "the robot did not get through the game\n" << Lines(played.events);
    EXPECT_TRUE(played.backOnMenu);

    // The game as a whole: dealt, played, won or lost, paid out once.
    const std::vector<GameEvent>& events = played.events;
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front().kind, GameEventKind::GameStart);
    EXPECT_EQ(events.front().count, 4);
    EXPECT_EQ(events.front().value, 1);
    EXPECT_EQ(Count(events, GameEventKind::CardDealt), 4);
    EXPECT_GE(Count(events, GameEventKind::BallDrawn), 5);
    EXPECT_EQ(Count(events, GameEventKind::DaubStarted), Count(events, GameEventKind::DaubFinished));
    EXPECT_GT(played.robot.daubTaps, 0);
    ASSERT_EQ(Count(events, GameEventKind::Result), 1);
    const GameEvent& result = events.back();
    EXPECT_EQ(result.kind, GameEventKind::Result);
    // The result pays the game's gold and the rank rewards into the gold the
    // player had after the lobby's charge (and whatever was bought meanwhile).
    EXPECT_EQ(result.total, played.goldAfter);
    if (played.robot.bundlesBought == 0 && Count(events, GameEventKind::ContinueTaken) == 0) {
        EXPECT_EQ(played.goldAfter,
                  played.goldBefore - bingo_host::RobotPlayer::LobbyAutoPrice(1) + result.value + result.number);
    }

    const std::uint64_t hash = GameEventLog::Hash(events);
    EXPECT_EQ(hash, kGoldenHash) << "the seeded game played differently. If the change is meant, the new golden hash is "
                                 << Hex(hash) << "; the game's log:\n"
                                 << Lines(events);
}

TEST(WholeGame, OneSeedPlaysTheSameGameTwice) {
    const Played first = PlayWholeGame(777, 3, 1);
    const Played second = PlayWholeGame(777, 3, 1);
    ASSERT_TRUE(first.finished);
    ASSERT_TRUE(second.finished);
    ASSERT_GT(first.events.size(), 10u);
    const std::size_t n = std::min(first.events.size(), second.events.size());
    for (std::size_t i = 0; i < n; ++i)
        ASSERT_EQ(first.events[i].Describe(), second.events[i].Describe()) << "the runs part at event " << i;
    EXPECT_EQ(first.events.size(), second.events.size());
    EXPECT_EQ(GameEventLog::Hash(first.events), GameEventLog::Hash(second.events));

    // And the seed matters: another one plays another game.
    const Played other = PlayWholeGame(778, 3, 1);
    EXPECT_NE(GameEventLog::Hash(other.events), GameEventLog::Hash(first.events));
}

TEST(GameEventLogTest, ListenersComeAndGoWhileEventsArrive) {
    EXPECT_FALSE(GameEventLog::Listening());
    std::vector<std::string> seen;
    {
        std::unique_ptr<GameEventLog::Subscription> second;
        GameEventLog::Subscription first([&](const GameEvent& e) {
            seen.push_back(std::string("first ") + GameEvent::KindName(e.kind));
            // A listener that subscribes another one (and lets it go) while
            // an event is being handed out.
            if (!second) {
                second = std::make_unique<GameEventLog::Subscription>(
                    [&](const GameEvent& ev) { seen.push_back(std::string("second ") + GameEvent::KindName(ev.kind)); });
            } else {
                second.reset();
            }
        });
        EXPECT_TRUE(GameEventLog::Listening());
        GameEventLog::BallDrawn(0, 42);       // first; second joins
        GameEventLog::DaubStarted(1, 3, 42);  // first; second leaves before its turn
        GameEventLog::ItemOffered(3);         // first only; second joins again
    }
    EXPECT_FALSE(GameEventLog::Listening());
    GameEventLog::BallDrawn(1, 7);   // nobody hears it
    const std::vector<std::string> expected = {"first ball", "first daub", "first offer"};
    EXPECT_EQ(seen, expected);
}
