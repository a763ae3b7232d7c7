// The match's plain rules.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/Random.h"
#include "match/MatchRules.h"

TEST(MatchRules, LettersNamesFlagsAndPercentages) {
    // The values sit on the edges: 15 is the last number of letter 1 and 16 the first of letter 2,
    // while 0 and 76 lie just outside the balls and give 0, not a neighbouring letter.
    EXPECT_EQ(MatchRules::LetterOf(1), 1);
    EXPECT_EQ(MatchRules::LetterOf(15), 1);
    EXPECT_EQ(MatchRules::LetterOf(16), 2);
    EXPECT_EQ(MatchRules::LetterOf(75), 5);
    EXPECT_EQ(MatchRules::LetterOf(0), 0);
    EXPECT_EQ(MatchRules::LetterOf(76), 0);

    EXPECT_EQ(MatchRules::ShortName(""), "player0000");
    EXPECT_EQ(MatchRules::ShortName("ABCDEFGHI"), "ABCDEFGHI");        // 9 bytes: whole
    EXPECT_EQ(MatchRules::ShortName("ABCDEFGHIJ"), "ABCDEFGHI...");    // 10 bytes: cut
    // "가" is three bytes: the ninth byte falls inside the third character.
    EXPECT_EQ(MatchRules::ShortName("\xea\xb0\x80\xea\xb0\x80\xea\xb0\x80\xea\xb0\x80"),
              "\xea\xb0\x80\xea\xb0\x80\xea\xb0\x80...");
    // Two letters and three three-byte characters make 11 bytes. Nine bytes would end on the third
    // character's first byte, so that character goes whole and 8 bytes stay before the dots.
    EXPECT_EQ(MatchRules::ShortName("AB\xea\xb0\x80\xea\xb0\x80\xea\xb0\x80"), "AB\xea\xb0\x80\xea\xb0\x80...");

    EXPECT_EQ(MatchRules::FlagPicture("kr"), "nationflag/middle/kr.png");
    // The code becomes part of a file path, so anything but a known two-letter code has to end at
    // the one fallback picture.
    for (const char* bad : {"", "zz", "k", "kor", "..", "k/", "../../x"})
        EXPECT_EQ(MatchRules::FlagPicture(bad), MatchRules::kNoFlag) << bad;

    EXPECT_EQ(MatchRules::WinPercent(12, 20), 60);
    EXPECT_EQ(MatchRules::WinPercent(2, 3), 66);   // truncated
    // With no plays, or a negative count, the answer is 0 and nothing is divided.
    EXPECT_EQ(MatchRules::WinPercent(0, 0), 0);
    EXPECT_EQ(MatchRules::WinPercent(5, -1), 0);
    // In whole numbers: single precision read 53 of 100 as 52.
    for (int wins : {29, 53, 57, 58}) EXPECT_EQ(MatchRules::WinPercent(wins, 100), wins);
    // A hundred times this many wins does not fit an int, so the result stops at the largest int
    // and does not wrap.
    EXPECT_EQ(MatchRules::WinPercent(2147483647, 1), 2147483647);

    const int expected[] = {3, 1, 2, 4, 5};
    // Both ends of each band of twenty are tried, so a limit shifted by one fails: 20 still gives
    // item 3 and 21 already gives item 1.
    const int bounds[][2] = {{1, 20}, {21, 40}, {41, 60}, {61, 80}, {81, 100}};
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(MatchRules::BundleItemFor(bounds[k][0]), expected[k]);
        EXPECT_EQ(MatchRules::BundleItemFor(bounds[k][1]), expected[k]);
    }
    // The true sum is 353 above the largest int, so the addition stops there.
    EXPECT_EQ(MatchRules::Plus(2147483000, 1000), 2147483647);
}

TEST(MatchRules, CardsHaveTheirColumnsAndTheCentre) {
    eng::seedRandomForTest(7);
    for (int round = 0; round < 20; ++round) {
        tagPlateNumber plate[25];
        MatchRules::MakeCard(plate);
        std::vector<int> numbers;
        for (int i = 0; i < 25; ++i) {
            // Cells run row by row, so the remainder by 5 is the column: cell 7 is in column 2 and
            // must hold a number of letter 3.
            EXPECT_EQ(MatchRules::LetterOf(plate[i].number), i % 5 + 1);
            EXPECT_EQ(plate[i].isMaching, i == 12);
            numbers.push_back(plate[i].number);
        }
        // Sorting puts equal numbers side by side, where unique would drop one and return an
        // earlier end.
        std::sort(numbers.begin(), numbers.end());
        EXPECT_EQ(std::unique(numbers.begin(), numbers.end()), numbers.end());
    }
}

TEST(MatchRules, LinesOnTheCardAndOnTheOpponentsMarks) {
    struct Case {
        std::vector<int> cells;
        bool line;
    };
    const Case cases[] = {
        {{0, 4, 20, 24}, true},           // the corners with the centre
        {{0, 6, 18, 24}, true},           // a diagonal through the centre
        {{4, 8, 16, 20}, true},
        {{10, 11, 13, 14}, true},         // the middle row
        {{2, 7, 17, 22}, true},           // the middle column
        {{5, 6, 7, 8, 9}, true},
        {{0, 1, 2, 3}, false},
        {{0, 4, 20}, false},
        {{1, 7, 13, 19}, false},
    };
    for (const Case& c : cases) {
        tagPlateNumber plate[25];
        bool marks[25] = {};
        plate[12].isMaching = true;
        marks[12] = true;
        for (int cell : c.cells) {
            plate[cell].isMaching = true;
            marks[cell] = true;
        }
        EXPECT_EQ(MatchRules::HasLine(plate), c.line);
        EXPECT_EQ(MatchRules::HasLine(marks), c.line);
    }
    // Without the centre neither the corners nor a diagonal count.
    bool marks[25] = {};
    // These cells hold all four corners and the diagonal 0, 6, 18, 24, each lacking only cell 12.
    for (int cell : {0, 4, 20, 24, 6, 18}) marks[cell] = true;
    EXPECT_FALSE(MatchRules::HasLine(marks));
}

TEST(MatchRules, FreeCellsLeaveOutDaubsTouchesAndItems) {
    eng::seedRandomForTest(3);
    tagPlateNumber plate[25];
    for (tagPlateNumber& cell : plate) cell.isMaching = true;
    EXPECT_EQ(MatchRules::FindFreeCell(plate), -1);
    plate[7].isMaching = false;
    plate[7].itemKind = 1;
    plate[8].isMaching = false;
    plate[8].isTouched = true;
    EXPECT_EQ(MatchRules::FindFreeCell(plate), -1);
    // With one cell free the random choice has a single outcome.
    plate[19].isMaching = false;
    EXPECT_EQ(MatchRules::FindFreeCell(plate), 19);
}
