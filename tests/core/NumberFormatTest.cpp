// The three number formats every screen uses for its labels.
#include <gtest/gtest.h>

#include <climits>

#include "core/hDataManager.h"
#include "support/GameHarness.h"

namespace {

// The harness is a member, so gtest builds a new one for each test before its body runs. The
// manager is asked for at each use and no pointer to it is kept.
class NumberFormat : public testing::Test {
protected:
    bingo_test::GameHarness game;
    hDataManager* dm() { return hDataManager::GetData(); }
};

TEST_F(NumberFormat, CommaGroupsOfThreeFromTheRight) {
    struct Case { int number; const char* text; };
    // The sign must not count as a digit when grouping: -100 has four characters but three digits,
    // so a comma placed by text length would give "-,100". INT_MIN has no positive counterpart in
    // int, so negating it first would overflow.
    for (const Case& c : {Case{0, "0"}, Case{7, "7"}, Case{999, "999"}, Case{1000, "1,000"}, Case{1710, "1,710"},
                          Case{1234567, "1,234,567"}, Case{-1234, "-1,234"}, Case{-100, "-100"},
                          Case{-100000, "-100,000"}, Case{-999, "-999"}, Case{100000, "100,000"},
                          Case{INT_MAX, "2,147,483,647"}, Case{INT_MIN, "-2,147,483,648"}}) {
        EXPECT_EQ(dm()->commaNumberFunc(c.number), c.text) << c.number;
        // And back again.
        EXPECT_EQ(dm()->commaNumberRemoveFunc(c.text), c.number) << c.text;
    }
}

TEST_F(NumberFormat, CommaTextReadsBackAsItsNumber) {
    struct Case { const char* text; int number; };
    // 12345678901 does not fit an int and stops at INT_MAX.
    for (const Case& c : {Case{"1,234,567", 1234567}, Case{"999", 999}, Case{"", 0}, Case{"abc", 0},
                          Case{"1,2", 1},  // three characters or fewer keep their ","
                          Case{"12,345,678,901", INT_MAX}, Case{"-1,000", -1000}}) {
        EXPECT_EQ(dm()->commaNumberRemoveFunc(c.text), c.number) << '"' << c.text << '"';
    }
}

TEST_F(NumberFormat, ColonMinutesAndSecondsTwoDigitsAtLeast) {
    EXPECT_EQ(dm()->colonNumberFunc(5, 7), "05:07");
    EXPECT_EQ(dm()->colonNumberFunc(20, 0), "20:00");
    // Minutes do not roll over into hours, and two digits is a minimum width.
    EXPECT_EQ(dm()->colonNumberFunc(123, 5), "123:05");
    EXPECT_EQ(dm()->colonNumberFunc(0, 0), "00:00");
}

}  // namespace
