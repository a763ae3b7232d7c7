// The monkey on the whole game, one test per seed. Each run launches the app
// in a fresh directory and plays a couple of thousand random steps; a failure
// names the seed, the step and the steps before it, so it replays exactly.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "monkey/Monkey.h"
#include "support/GameHarness.h"

namespace {

int StepsPerSeed() {
    // MONKEY_STEPS=20000 for a long run by hand.
    if (const char* env = std::getenv("MONKEY_STEPS")) {
        const int n = std::atoi(env);
        if (n > 0) return n;
    }
    return 2500;
}

class Monkey : public testing::TestWithParam<std::uint32_t> {};

TEST_P(Monkey, GameStaysWhole) {
    bingo_test::GameHarness::Options options;
    options.seed = GetParam();
    bingo_test::GameHarness game(options);
    monkey_test::Monkey monkey(game, GetParam());
    monkey.Run(StepsPerSeed());
    EXPECT_FALSE(monkey.Failed());
    // A monkey that never got into a game would prove little.
    EXPECT_GT(monkey.Stats().gamesStarted, 0) << monkey.Summary();
    if (std::getenv("MONKEY_SUMMARY")) std::printf("%s", monkey.Summary().c_str());
}

// A long hunt by hand: MONKEY_SEEDS=100-199 [MONKEY_STEPS=10000] runs those seeds.
TEST(MonkeyHunt, SeedsFromTheEnvironment) {
    const char* env = std::getenv("MONKEY_SEEDS");
    if (!env) GTEST_SKIP() << "set MONKEY_SEEDS=first-last to hunt";
    unsigned first = 0, last = 0;
    if (std::sscanf(env, "%u-%u", &first, &last) < 1) GTEST_SKIP() << "MONKEY_SEEDS reads first-last";
    if (last < first) last = first;
    for (unsigned seed = first; seed <= last; ++seed) {
        bingo_test::GameHarness::Options options;
        options.seed = seed;
        bingo_test::GameHarness game(options);
        monkey_test::Monkey monkey(game, seed);
        monkey.Run(StepsPerSeed());
        if (monkey.Failed()) break;
        if (std::getenv("MONKEY_SUMMARY")) std::printf("%s", monkey.Summary().c_str());
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, Monkey, testing::Values(1u, 2u, 3u, 20240305u, 777u, 4242u),
                         [](const testing::TestParamInfo<std::uint32_t>& info) {
                             return "Seed" + std::to_string(info.param);
                         });

}  // namespace
