// The simulated callers with their bingos-left table, the winners ticker and
// the shortened names.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Utf8.h"
#include "game/SimulatedCallers.h"
#include "game/WinnersTicker.h"
#include "rules2_fixture.h"

namespace {

using Table = std::array<stBingosLeft, kBallCount>;

// Replays the simulated callers and the winners ticker against the random generator. A test seeds
// the generator, makes the draws itself in the expected order, seeds it again with the same value
// and runs the real code, so an extra, missing or reordered draw shows up as a different result.
// TakeTurn reads the table row of the current ball, lowers the game's open bingos and hands
// shortened names to a callback; WinnersTicker turns names into ranked rows with flags. The table
// built here has the same row at every ball, for tests in which the ball should not matter.
Table Uniform(int maxMinus, int percent) {
    Table t{};
    for (auto& row : t) row = stBingosLeft{maxMinus, percent};
    return t;
}

// Ids count up from 1 in list order; an empty list gives the empty name table that one test needs.
std::vector<stNameData> Names(std::initializer_list<const char*> names) {
    std::vector<stNameData> out;
    int id = 1;
    for (const char* n : names) out.push_back(stNameData{id++, n});
    return out;
}

}  // namespace

// Up to 7 bytes a name stays whole; a longer one keeps at most 6 bytes and gets three dots. The
// cut falls back to the last whole character: with one letter and three-byte syllables the ends
// are at 1, 4 and 7, so 4 bytes stay. Bytes that form no valid text are cut at 6.
TEST(WinnersTicker, ShortNamesAreCutAtACharacterBoundary) {
    struct Case {
        std::string name, shown;
    };
    const Case cases[] = {
        {"", ""},
        {"Player7", "Player7"},                  // 7 bytes: whole
        {"Player08", "Player..."},               // 8 bytes: 6 and "..."
        {"LongCallerName", "LongCa..."},
        {"\xea\xb0\x80\xeb\x82\x98", "\xea\xb0\x80\xeb\x82\x98"},  // two Hangul syllables, 6 bytes: whole
        {"\xea\xb0\x80\xeb\x82\x98\xeb\x8b\xa4", "\xea\xb0\x80\xeb\x82\x98..."},  // three: the first two
        {"a\xea\xb0\x80\xeb\x82\x98\xeb\x8b\xa4", "a\xea\xb0\x80..."},  // the second syllable would end at byte 7
        {"\xf0\x9f\x98\x80\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80..."},  // two emoji, 8 bytes
        {"ab\xc3\xa9\xc3\xa9\xc3\xa9x", "ab\xc3\xa9\xc3\xa9..."},  // two-byte letters
        {"\xff\xfe\xfd\xfc\xfb\xfa\xf9\xf8", "\xff\xfe\xfd\xfc\xfb\xfa..."},  // broken bytes: cut by byte
    };
    for (const Case& c : cases) {
        const std::string shown = WinnersTicker::ShortName(c.name);
        EXPECT_EQ(shown, c.shown) << c.name;
        // Only a valid name can promise a valid result, so the broken bytes are left out of this
        // check.
        if (eng::isValidUtf8(c.name)) {
            EXPECT_TRUE(eng::isValidUtf8(shown)) << c.name;
        }
    }
}

// Row 0 is the newest winner. A push moves name, rank, flag and visibility down one row together,
// and what was in row 2 drops out: after A, B, C and D the rows hold D, C and B.
TEST(WinnersTicker, RowsMoveDownAndShowAsWinnersCome) {
    eng::seedRandomForTest(3);
    WinnersTicker t(15);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(t.row(i).name, "NULL");
        EXPECT_EQ(t.row(i).rankText, "NULL");
        EXPECT_FALSE(t.row(i).visible);
    }
    ASSERT_TRUE(t.Push("A", false, "de"));
    EXPECT_EQ(t.row(0).name, "A");
    EXPECT_EQ(t.row(0).rankText, "Rank 1");
    EXPECT_TRUE(t.row(0).visible);
    EXPECT_FALSE(t.row(1).visible);
    // The row moved down from the start keeps its "NULL" text and its hidden state; it must not
    // turn into a shown row with a rank of its own.
    EXPECT_EQ(t.row(1).rankText, "NULL");
    EXPECT_TRUE(t.row(1).flag.empty());

    ASSERT_TRUE(t.Push("B", false, "de"));
    // The flag of a simulated winner is drawn, so it is noted while B is in row 0 and compared
    // after two more pushes have moved B to row 2.
    const std::string flagOfB = t.row(0).flag;
    ASSERT_TRUE(t.Push("C", true, "de"));
    ASSERT_TRUE(t.Push("D", false, "de"));
    EXPECT_EQ(t.row(0).name, "D");
    EXPECT_EQ(t.row(1).name, "C");
    EXPECT_EQ(t.row(2).name, "B");
    EXPECT_EQ(t.row(0).rankText, "Rank 4");
    EXPECT_EQ(t.row(1).rankText, "Rank 3");
    EXPECT_EQ(t.row(2).rankText, "Rank 2");
    EXPECT_EQ(t.row(1).flag, "nationflag/small/de.png") << "the player's own flag moved down with its row";
    EXPECT_EQ(t.row(2).flag, flagOfB);
    EXPECT_FALSE(t.row(0).flag.empty());
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(t.row(i).visible);
}

// The constructor's number is the last rank that can be given. With 15, ranks 1 to 15 are accepted
// and the sixteenth push returns false and leaves the rows as they were, even for the player.
TEST(WinnersTicker, StopsAfterAsManyWinnersAsOpenBingos) {
    eng::seedRandomForTest(5);
    WinnersTicker t(15);
    for (int i = 0; i < 15; ++i) ASSERT_TRUE(t.Push("X" + std::to_string(i), false, "kr"));
    EXPECT_EQ(t.row(0).rank, 15);
    EXPECT_FALSE(t.Push("late", true, "kr"));
    EXPECT_EQ(t.row(0).name, "X14");

    WinnersTicker full(2);
    ASSERT_TRUE(full.Push("a", false, "kr"));
    ASSERT_TRUE(full.Push("b", true, "kr"));
    eng::seedRandomForTest(9);
    // The first value after seed 9 is noted and the seed set again. If either refused push drew a
    // flag, the value read at the end would be a later one of the sequence.
    const std::uint32_t next = eng::randomRaw();
    eng::seedRandomForTest(9);
    EXPECT_FALSE(full.Push("c", false, "kr"));
    EXPECT_FALSE(full.Push("d", true, "kr"));
    EXPECT_EQ(full.row(0).name, "b");
    EXPECT_EQ(full.row(0).rankText, "Rank 2");
    EXPECT_EQ(full.row(1).name, "a");
    EXPECT_EQ(eng::randomRaw(), next) << "a full ticker draws nothing";
}

// The flag of every winner, replayed from the same seed: the player's own
// country (us when unknown); a simulated winner has the player's country
// with chance 6 in 10 (when unknown: us for the first winner, kr later), else
// one of sixteen countries (mc in place of id after the first winner).
TEST(WinnersTicker, FlagsOfThePlayerAndOfSimulatedWinners) {
    // The two lists differ only at index 12, where "id" gives way to "mc" after the first winner.
    const char* first[16] = {"us", "kr", "jp", "tw", "es", "ru", "pt", "de",
                             "fr", "cn", "it", "th", "id", "vi", "in", "tr"};
    const char* later[16] = {"us", "kr", "jp", "tw", "es", "ru", "pt", "de",
                             "fr", "cn", "it", "th", "mc", "vi", "in", "tr"};
    // A nation that is not a two-letter code (it names a file) counts as none.
    for (const std::string nation : {"zz", "", "fr", "../../bingoData", "k", "k1"}) {
        // These three record that the seeds really reached each branch; without them the loop
        // could pass without having tested the drawn flags or the "mc" entry.
        bool sawOwn = false, sawDrawn = false, sawMc = false;
        for (std::uint32_t seed = 1; seed <= 40; ++seed) {
            // The first winner, then four more, the third being the player.
            std::vector<std::string> expected;
            eng::seedRandomForTest(seed);
            for (int rank = 1; rank <= 5; ++rank) {
                // "zz" has the right form but still counts as unknown, and "k1" has the right
                // length but a digit. The other unknown ones fail by their length.
                const bool unknown = nation == "zz" || nation.empty() || nation.size() != 2 || nation == "k1";
                // The player's flag takes no draw, so the replay must leave before randomInt; a
                // draw here would shift the expected flags of ranks 4 and 5.
                if (rank == 3) {
                    expected.push_back(unknown ? "us" : nation);
                    continue;
                }
                // A result of 1 to 6 out of 10 takes the player's country. Only 7 to 10 make the
                // second draw, so the number of draws differs from winner to winner.
                if (eng::randomInt(1, 10) <= 6) {
                    expected.push_back(unknown ? (rank == 1 ? "us" : "kr") : nation);
                    sawOwn = true;
                } else {
                    const int k = eng::randomInt(0, 15);
                    expected.push_back(rank == 1 ? first[k] : later[k]);
                    sawDrawn = true;
                    sawMc = sawMc || (rank > 1 && k == 12);
                }
            }
            eng::seedRandomForTest(seed);
            // Fifty places are far more than the five pushes, so the limit cannot interfere.
            WinnersTicker t(50);
            for (int rank = 1; rank <= 5; ++rank) {
                ASSERT_TRUE(t.Push("w", rank == 3, nation));
                EXPECT_EQ(t.row(0).flag, "nationflag/small/" + expected[static_cast<std::size_t>(rank - 1)] + ".png")
                    << "nation '" << nation << "' seed " << seed << " rank " << rank;
            }
        }
        // Checked once per nation, after its 40 seeds, since a single seed cannot be expected to
        // reach the three branches.
        EXPECT_TRUE(sawOwn && sawDrawn && sawMc) << nation;
    }
}

// The table would make a caller act at any ball, so only the ball index can hold them back.
// Indexes 0 to 4 must leave the generator, the count and the callback untouched.
TEST(SimulatedCallers, NobodyCallsAtTheFirstFiveBalls) {
    GameState g = rules2_test::MakeGame(1);
    g.bingosLeft = 20;
    const Table always = Uniform(3, 100);
    int winners = 0;
    for (int b = 0; b < SimulatedCallers::kFirstBallIndex; ++b) {
        g.ballIndex = b;
        eng::seedRandomForTest(1);
        const std::uint32_t next = eng::randomRaw();
        eng::seedRandomForTest(1);
        const SimulatedCallers::Turn turn =
            SimulatedCallers::TakeTurn(g, always, Names({"a"}), [&](const std::string&) { ++winners; });
        EXPECT_FALSE(turn.acted);
        EXPECT_EQ(eng::randomRaw(), next) << "ball index " << b << " draws nothing";
    }
    EXPECT_EQ(g.bingosLeft, 20);
    EXPECT_EQ(winners, 0);
}

// The draws come in the game's order: chance, how many, then one name per
// bingo; the count may go below zero.
TEST(SimulatedCallers, TheTableDecidesChanceAndHowMany) {
    const auto names = Names({"Alice", "Bob", "Charlotte Longname", "Dan"});
    for (std::uint32_t seed = 1; seed <= 60; ++seed) {
        Table table{};
        // Just row 7 is filled. Reading a neighbouring row would find a chance of 0 and no caller
        // would act, so an index that is one off fails.
        table[7] = stBingosLeft{5, 45};

        eng::seedRandomForTest(seed);
        const int chance = eng::randomInt(1, 100);
        int taken = 0;
        std::vector<std::string> expected;
        // The chance is inclusive: a draw of 45 acts, 46 does not and makes no further draws. When
        // it acts, 1 to 5 bingos are taken and a name is drawn for each one.
        if (chance <= 45) {
            taken = eng::randomInt(1, 5);
            for (int i = 0; i < taken; ++i)
                expected.push_back(WinnersTicker::ShortName(names[static_cast<std::size_t>(eng::randomInt(0, 3))].name));
        }

        GameState g = rules2_test::MakeGame(1);
        g.ballIndex = 7;
        // Starting from 2 lets the count run below zero: taking 5 leaves 2 - 5 = -3, and five
        // winners are still named.
        g.bingosLeft = 2;
        eng::seedRandomForTest(seed);
        eng::LogCapture log;
        std::vector<std::string> winners;
        const SimulatedCallers::Turn turn =
            SimulatedCallers::TakeTurn(g, table, names, [&](const std::string& n) { winners.push_back(n); });
        EXPECT_EQ(turn.acted, chance <= 45);
        EXPECT_EQ(turn.taken, taken);
        EXPECT_EQ(g.bingosLeft, 2 - taken);
        EXPECT_EQ(winners, expected) << "seed " << seed;
        // The capture is made anew for each seed, so a line logged under an earlier seed cannot
        // count here.
        EXPECT_EQ(log.contains("currentMaxMinusCount : 5"), turn.acted);
    }
    // The count itself may be negative, but its text stops at "0".
    EXPECT_EQ(SimulatedCallers::LeftText(-3), "0");
    EXPECT_EQ(SimulatedCallers::LeftText(0), "0");
    EXPECT_EQ(SimulatedCallers::LeftText(1), "1");
    EXPECT_EQ(SimulatedCallers::LeftText(37), "37");
}

// The draw starts at 1, so a chance of 0 or less never acts and 100 acts at each ball. Indexes 5
// to 74 make 75 - 5 = 70 turns of one bingo each, and 1000 - 70 = 930. The callback is null here,
// so a winner with nobody to tell must be accepted.
TEST(SimulatedCallers, ChanceBoundsOfTheTable) {
    GameState g = rules2_test::MakeGame(1);
    g.bingosLeft = 1000;
    int acted100 = 0, acted0 = 0, actedNegative = 0;
    for (int b = 5; b < kBallCount; ++b) {
        g.ballIndex = b;
        acted100 += SimulatedCallers::TakeTurn(g, Uniform(1, 100), Names({"n"}), nullptr).acted;
        acted0 += SimulatedCallers::TakeTurn(g, Uniform(1, 0), Names({"n"}), nullptr).acted;
        actedNegative += SimulatedCallers::TakeTurn(g, Uniform(1, -5), Names({"n"}), nullptr).acted;
    }
    EXPECT_EQ(acted100, 70);
    EXPECT_EQ(acted0, 0);
    EXPECT_EQ(actedNegative, 0);
    EXPECT_EQ(g.bingosLeft, 930);
}

// Damaged data may cost the winners' names but must not stop the countdown, because the end of the
// game hangs on it.
TEST(SimulatedCallers, BrokenTablesStillCountDownWithoutNamingWinners) {
    GameState g = rules2_test::MakeGame(1);
    g.ballIndex = 10;
    g.bingosLeft = 15;
    int winners = 0;
    const auto count = [&](const std::string&) { ++winners; };

    {
        eng::LogCapture log;
        // Without names the amount is still drawn from 1 to 4, and the callback is not called.
        const SimulatedCallers::Turn turn = SimulatedCallers::TakeTurn(g, Uniform(4, 100), {}, count);
        EXPECT_TRUE(turn.acted);
        EXPECT_GE(turn.taken, 1);
        EXPECT_LE(turn.taken, 4);
        EXPECT_EQ(g.bingosLeft, 15 - turn.taken);
        EXPECT_TRUE(log.contains("BingoNameDB is empty"));
    }
    // A largest amount of 0 or -2 leaves no range to draw from, so exactly one bingo is taken, the
    // row is logged and no winner is named, although a name is available.
    for (int most : {0, -2}) {
        eng::LogCapture log;
        const int before = g.bingosLeft;
        const SimulatedCallers::Turn turn = SimulatedCallers::TakeTurn(g, Uniform(most, 100), Names({"a"}), count);
        EXPECT_TRUE(turn.acted);
        EXPECT_EQ(turn.taken, 1);
        EXPECT_EQ(g.bingosLeft, before - 1);
        EXPECT_TRUE(log.contains("BingosLeftDB row 10"));
    }
    EXPECT_EQ(winners, 0);

    g.ballIndex = 75;  // past the table: nothing
    // The table has rows 0 to 74, so index 75 must be turned away before a row is read.
    EXPECT_FALSE(SimulatedCallers::TakeTurn(g, Uniform(1, 100), Names({"a"}), count).acted);
}

// Two conditions must hold together: no open bingos and no extra balls. With 0 left, 4 extra balls
// keep the game going; with 1 left it goes on without them. Both numbers may be negative and then
// count as none.
TEST(SimulatedCallers, TheGameEndsOnceThePoolIsSpentWithoutExtraBalls) {
    GameState g = rules2_test::MakeGame(1);
    g.bingosLeft = 0;
    EXPECT_TRUE(SimulatedCallers::PoolSpent(g, 0));
    EXPECT_FALSE(SimulatedCallers::PoolSpent(g, 4));
    g.bingosLeft = -2;
    EXPECT_TRUE(SimulatedCallers::PoolSpent(g, -1));
    g.bingosLeft = 1;
    EXPECT_FALSE(SimulatedCallers::PoolSpent(g, 0));
}
