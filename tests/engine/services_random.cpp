#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <set>
#include <vector>

#include "engine/Random.h"

// Known outputs for one seed, worked out independently of this code from the
// MT19937 definition and the documented mapping: a change of mapping (or a
// switch to a standard distribution) shows up here.
TEST(ServicesRandom, FixedSeedGivesKnownNumbersOnEveryCompiler) {
    eng::seedRandomForTest(20240305);
    std::vector<int> balls, coins, swapped, full;
    for (int i = 0; i < 12; ++i) balls.push_back(eng::randomInt(1, 75));
    for (int i = 0; i < 8; ++i) coins.push_back(eng::randomInt(0, 1));
    for (int i = 0; i < 6; ++i) swapped.push_back(eng::randomInt(5, -5));
    for (int i = 0; i < 3; ++i) full.push_back(eng::randomInt(INT_MIN, INT_MAX));
    EXPECT_EQ(balls, (std::vector<int>{18, 34, 57, 18, 59, 60, 44, 72, 20, 23, 69, 37}));
    EXPECT_EQ(coins, (std::vector<int>{1, 0, 0, 0, 1, 1, 1, 1}));
    EXPECT_EQ(swapped, (std::vector<int>{2, 3, 1, 5, 4, 4}));
    EXPECT_EQ(full, (std::vector<int>{-834345614, 464366942, 1951473817}));
    const float floats[] = {0.238650873f, 0.120217457f, 0.134370536f, 0.24696058f};
    for (float f : floats) EXPECT_FLOAT_EQ(eng::randomFloat(0.1f, 0.25f), f);

    eng::seedRandomForTest(5489);  // the generator is the standard one
    for (int i = 0; i < 9999; ++i) eng::randomRaw();
    EXPECT_EQ(eng::randomRaw(), 4123659995u);
}

TEST(ServicesRandom, IntegerBoundsAreIncludedAndReached) {
    eng::seedRandomForTest(7);
    struct Range { int a, b; };
    for (Range r : {Range{1, 75}, Range{0, 0}, Range{-3, 3}, Range{10, 1}, Range{INT_MAX - 2, INT_MAX},
                    Range{INT_MIN, INT_MIN + 2}}) {
        const int lo = std::min(r.a, r.b), hi = std::max(r.a, r.b);
        std::set<int> seen;
        for (int i = 0; i < 2000; ++i) {
            int v = eng::randomInt(r.a, r.b);
            ASSERT_GE(v, lo);
            ASSERT_LE(v, hi);
            seen.insert(v);
        }
        EXPECT_EQ(seen.size(), static_cast<size_t>(static_cast<long long>(hi) - lo + 1));
    }
}

TEST(ServicesRandom, FloatStaysInsideTheHalfOpenRange) {
    eng::seedRandomForTest(11);
    for (int i = 0; i < 5000; ++i) {
        float v = eng::randomFloat(0.35f, 0.65f);
        ASSERT_GE(v, 0.35f);
        ASSERT_LT(v, 0.65f);
        float w = eng::randomFloat(1.0f, 1.0000001f);  // one float apart: only a
        ASSERT_EQ(w, 1.0f);
        float down = eng::randomFloat(2.0f, -2.0f);     // from a toward b: (b, a]
        ASSERT_GT(down, -2.0f);
        ASSERT_LE(down, 2.0f);
    }
    EXPECT_EQ(eng::randomFloat(3.0f, 3.0f), 3.0f);
}
