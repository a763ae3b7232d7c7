// The four data tables, each read by its own grammar from its CSV asset: the
// shipped assets, the quirks of each grammar, broken fixtures and missing files.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <set>

#include "core/hDataManager.h"
#include "engine/Files.h"
#include "support/GameHarness.h"

namespace {

using bingo_test::GameHarness;

// The directory comes from a macro set by the build, and the trailing slash lets the tests append
// a bare file name.
const std::string kFixtures = std::string(BINGO_FIXTURES_DIR) + "/core/";

// GoogleTest builds a new fixture object for each test, so every body starts with its own harness.
// The tests then follow one order: put an asset in place, call the matching Load method, and read
// the result through the manager's getters or its public array.
class Tables : public testing::Test {
protected:
    GameHarness game;
    // The manager is fetched again on each call, so the fixture holds no pointer of its own to it.
    hDataManager* dm() { return hDataManager::GetData(); }
    // Only the per-test asset folder on the search path: the shipped tables are gone.
    void withoutShippedAssets() { eng::Files::instance().setSearchPaths({game.assetDir()}); }
};

TEST_F(Tables, ShippedAssetsFollowTheirGrammars) {
    // The lambda is called at once so that raw can be const. An unreadable file becomes an empty
    // string, which fails the line count below instead of dereferencing an empty result.
    const std::string raw = [] {
        auto bytes = eng::Files::instance().readText(std::string(BINGO_ASSETS_DIR) + "/bingosleftdb.csv");
        return bytes ? *bytes : std::string();
    }();
    // Every line of every table ends with CR LF.
    for (const char* name : {"bingosleftdb.csv", "bingonamedb.csv", "bbobgidb.csv", "multiSystemBall.csv"}) {
        auto text = eng::Files::instance().readText(std::string(BINGO_ASSETS_DIR) + "/" + name);
        ASSERT_TRUE(text) << name;
        // Without this stop, size() - 2 would wrap to a huge unsigned offset on a shorter file and
        // substr would throw.
        ASSERT_GE(text->size(), 2u);
        EXPECT_EQ(text->substr(text->size() - 2), "\r\n") << name;
        for (std::size_t i = 0; i < text->size(); ++i) {
            if ((*text)[i] == '\n') {
                // The i > 0 test comes first so that a newline at the very start fails the check
                // rather than reading before the text.
                EXPECT_TRUE(i > 0 && (*text)[i - 1] == '\r') << name << " at " << i;
            }
        }
    }
    // The text is known to end in a newline, so 75 newlines mean 75 lines, matching the rows 0 to
    // 74 walked below.
    EXPECT_EQ(std::count(raw.begin(), raw.end(), '\n'), 75);

    dm()->LoadBingosLeftData();
    const auto& left = dm()->GetLeftBingosData();
    for (int b = 0; b < 5; ++b) EXPECT_EQ(left[b].percent, 0) << b;  // the callers wait for the sixth ball
    int sumPercent = 0;
    for (int b = 0; b < 75; ++b) {
        EXPECT_GE(left[b].percent, 0);
        EXPECT_LE(left[b].percent, 99);
        if (left[b].percent > 0) {
            EXPECT_GE(left[b].maxMinus, 1) << b;
        }
        sumPercent += left[b].percent;
    }
    // An all-zero table would pass each range check above, so the sum shows that real values were
    // loaded.
    EXPECT_GT(sumPercent, 0);

    std::vector<stNameData> names = dm()->GetNameData();  // loaded when the manager was made
    ASSERT_GE(names.size(), 50u);
    for (std::size_t i = 0; i < names.size(); ++i) {
        // Ids run from 1 without gaps and in file order: names[0] has id 1, names[49] has id 50.
        EXPECT_EQ(names[i].id, static_cast<int>(i) + 1);
        ASSERT_FALSE(names[i].name.empty());
        // The cast matters because isdigit is undefined for negative values, which a plain char
        // can hold for bytes outside ASCII.
        EXPECT_FALSE(isdigit(static_cast<unsigned char>(names[i].name[0])));
    }

    dm()->LoadBbobgiData();
    std::vector<stBbobgiData> prizes = dm()->GetBbobgiData();
    ASSERT_FALSE(prizes.empty());
    int weights = 0;
    // Several rows may share a prize name. The set folds them together, so the comparison catches
    // both a missing kind and an unknown one.
    std::set<std::string> kinds;
    for (const stBbobgiData& p : prizes) {
        EXPECT_GT(p.amount, 0) << p.name;
        weights += p.weight;
        kinds.insert(p.name);
    }
    EXPECT_EQ(weights, 10000);  // every draw gives a prize
    EXPECT_EQ(kinds, (std::set<std::string>{"ITEM_CHIP", "ITEM_COUPON", "ITEM_POWERUP_01", "ITEM_POWERUP_02",
                                            "ITEM_POWERUP_03", "ITEM_POWERUP_04", "ITEM_POWERUP_05"}));

    EXPECT_EQ(dm()->multiSystemBall[1][1], 0);  // empty until loaded
    dm()->LoadMultiSystemNum();
    for (int row = 0; row <= 60; ++row) {
        // Sorting a copy and comparing it with 1 to 75 proves that the row holds each ball exactly
        // once, and leaves the draw order in the manager untouched.
        std::vector<int> balls(dm()->multiSystemBall[row], dm()->multiSystemBall[row] + 75);
        std::sort(balls.begin(), balls.end());
        std::vector<int> all(75);
        std::iota(all.begin(), all.end(), 1);
        EXPECT_EQ(balls, all) << "row " << row;
    }
}

TEST_F(Tables, EachGrammarReadsItsOwnLineShape) {
    // The first field picks the row, then come maxMinus and percent: "7,3,45,0" sets row 7 to 3
    // and 45. The x in the second line shows that a fourth field which is not a number does not
    // spoil the row.
    game.addAsset("bingosleftdb.csv", "7,3,45,0\r\n8,10,100,x\r\n");
    dm()->LoadBingosLeftData();
    EXPECT_EQ(dm()->GetLeftBingosData()[7].maxMinus, 3);
    EXPECT_EQ(dm()->GetLeftBingosData()[7].percent, 45);
    // A field is read whole: 100 is a hundred, not 0.
    EXPECT_EQ(dm()->GetLeftBingosData()[8].maxMinus, 10);
    EXPECT_EQ(dm()->GetLeftBingosData()[8].percent, 100);

    // Only the first comma separates, so later commas belong to the name. Entries keep file order
    // and the id is data, not a position: id 12 sits at index 0.
    game.addAsset("bingonamedb.csv", "12,Blue, Sky\r\n3,Kim\r\n");
    dm()->LoadNameData();
    ASSERT_EQ(dm()->GetNameData().size(), 2u);
    EXPECT_EQ(dm()->GetNameData()[0].id, 12);
    EXPECT_EQ(dm()->GetNameData()[0].name, "Blue, Sky");
    EXPECT_EQ(dm()->GetNameData()[1].id, 3);
    EXPECT_EQ(dm()->GetNameData()[1].name, "Kim");

    // The loader takes weights as they are. These add up to 2570, not the 10000 expected of the
    // shipped table.
    game.addAsset("bbobgidb.csv", "ITEM_CHIP,500,2500\r\nITEM_COUPON,2,70\r\n");
    dm()->LoadBbobgiData();
    ASSERT_EQ(dm()->GetBbobgiData().size(), 2u);
    EXPECT_EQ(dm()->GetBbobgiData()[0].name, "ITEM_CHIP");
    EXPECT_EQ(dm()->GetBbobgiData()[0].amount, 500);
    EXPECT_EQ(dm()->GetBbobgiData()[0].weight, 2500);
    EXPECT_EQ(dm()->GetBbobgiData()[1].weight, 70);
    // Reloading empties the list first.
    dm()->LoadBbobgiData();
    // Appending instead of replacing would give 4 here.
    EXPECT_EQ(dm()->GetBbobgiData().size(), 2u);

    // Builds "3,75,74,...,1". The leading 3 selects the row, so column 0 must hold 75 and column
    // 74 must hold 1.
    std::string line = "3";
    for (int i = 75; i >= 1; --i) line += "," + std::to_string(i);
    game.addAsset("multiSystemBall.csv", line + "\r\n");
    dm()->LoadMultiSystemNum();
    for (int c = 0; c < 75; ++c) EXPECT_EQ(dm()->multiSystemBall[3][c], 75 - c);
    EXPECT_EQ(dm()->multiSystemBall[2][0], 0);
}

TEST_F(Tables, BrokenBingosLeftRowsAreSkippedNeverWrittenOutsideTheTable) {
    game.addAssetFromFile("bingosleftdb.csv", kFixtures + "bingosleft_broken.csv");
    dm()->LoadBingosLeftData();
    const auto& left = dm()->GetLeftBingosData();
    EXPECT_EQ(left[7].maxMinus, 3);
    EXPECT_EQ(left[7].percent, 45);  // not overwritten by the line without a row index
    EXPECT_EQ(left[8].maxMinus, 2);
    EXPECT_EQ(left[8].percent, 100);  // the fields after the fourth are skipped
    // The oversized 1234 is capped at 99, not cut to its first two digits, and the row is kept:
    // its percent is still read below.
    EXPECT_EQ(left[10].maxMinus, 99);  // at most two characters' worth
    EXPECT_TRUE(game.logged("BingosLeftDB line 6: most 1234 above 99, read as 99"));
    EXPECT_EQ(left[10].percent, 12);
    EXPECT_EQ(left[11].maxMinus, 5);  // the last line has no CR LF
    EXPECT_EQ(left[11].percent, 60);
    // Row 0, row 9 between two loaded rows, and the last row 74 must stay zero, which would expose
    // a rejected line landing in the wrong place.
    for (int b : {0, 9, 74}) EXPECT_EQ(left[b].percent, 0) << b;
    EXPECT_TRUE(game.logged("BingosLeftDB line 2: row index out of range"));
    EXPECT_TRUE(game.logged("BingosLeftDB line 3: row index out of range"));
    EXPECT_TRUE(game.logged("BingosLeftDB line 4: fields after the fourth"));
    EXPECT_TRUE(game.logged("BingosLeftDB line 5: no valid row index"));

    // A zero byte ends the data.
    game.addAsset("bingosleftdb.csv", std::string("20,4,40,0\r\n21,5,5", 17) + std::string(1, '\0') + "0,0\r\n");
    dm()->LoadBingosLeftData();
    EXPECT_EQ(dm()->GetLeftBingosData()[20].percent, 40);
    // The explicit length 17 covers the text up to "21,5,5", and the zero byte follows it. Reading
    // past that byte would join the next 0 to the field and give 50.
    EXPECT_EQ(dm()->GetLeftBingosData()[21].percent, 5);
}

TEST_F(Tables, BrokenNameRowsAreSkipped) {
    game.addAssetFromFile("bingonamedb.csv", kFixtures + "bingoname_broken.csv");
    dm()->LoadNameData();
    std::vector<stNameData> names = dm()->GetNameData();
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[0].id, 12);
    EXPECT_EQ(names[0].name, "Blue, Sky");
    EXPECT_EQ(names[1].id, 13);
    // An id with an empty name is still an entry; only a name lacking its id is dropped.
    EXPECT_EQ(names[1].name, "");
    EXPECT_EQ(names[2].id, 14);
    EXPECT_EQ(names[2].name, "Last Without End");
    EXPECT_TRUE(game.logged("BingoNameDB line 2: a name without its id"));
    EXPECT_TRUE(game.logged("BingoNameDB line 4: a name without its id"));
}

TEST_F(Tables, BrokenPrizeRowsAreSkippedAndAStrayNameEndsTheRead) {
    game.addAssetFromFile("bbobgidb.csv", kFixtures + "bbobgi_broken.csv");
    dm()->LoadBbobgiData();
    std::vector<stBbobgiData> prizes = dm()->GetBbobgiData();
    ASSERT_EQ(prizes.size(), 3u);
    EXPECT_EQ(prizes[0].name, "ITEM_CHIP");
    EXPECT_EQ(prizes[0].amount, 500);
    EXPECT_EQ(prizes[1].name, "ITEM_COUPON");
    EXPECT_EQ(prizes[1].amount, 2);
    EXPECT_EQ(prizes[1].weight, 700);
    // The stray fourth field of the line before does not leak into this one.
    EXPECT_EQ(prizes[2].name, "ITEM_POWERUP_01");
    EXPECT_EQ(prizes[2].amount, 1);
    EXPECT_EQ(prizes[2].weight, 300);
    EXPECT_TRUE(game.logged("BbobgiDB line 2: a number without its prize name"));
    EXPECT_TRUE(game.logged("BbobgiDB line 3: fields after the third"));
    // Unlike the two faults above, which cost one line or its extra fields, this one ends the
    // whole read. The three prizes gathered before it are kept.
    EXPECT_TRUE(game.logged("BbobgiDB line 5: unexpected byte, reading stopped"));

    // The end of the data ends the last line, and a name runs only to the end of its line.
    game.addAsset("bbobgidb.csv", "ITEM_A\r\nITEM_B,4,5");
    dm()->LoadBbobgiData();
    prizes = dm()->GetBbobgiData();
    // A row with no numbers still counts as a prize, with amount 0. Were the name not stopped at
    // the line end, ITEM_A would swallow the next row and only one entry would remain.
    ASSERT_EQ(prizes.size(), 2u);
    EXPECT_EQ(prizes[0].name, "ITEM_A");
    EXPECT_EQ(prizes[0].amount, 0);
    EXPECT_EQ(prizes[1].name, "ITEM_B");
    EXPECT_EQ(prizes[1].amount, 4);
    EXPECT_EQ(prizes[1].weight, 5);
}

TEST_F(Tables, BrokenDrawSequenceRowsAreSkipped) {
    game.addAssetFromFile("multiSystemBall.csv", kFixtures + "multiball_broken.csv");
    dm()->LoadMultiSystemNum();
    for (int c = 0; c < 75; ++c) {
        EXPECT_EQ(dm()->multiSystemBall[3][c], c + 1);
        EXPECT_EQ(dm()->multiSystemBall[4][c], 75 - c);       // the 76th and 77th numbers are dropped
        // 7 and 75 share no factor, so this formula also yields each ball once: columns 0, 1 and
        // 11 hold 1, 8 and 3.
        EXPECT_EQ(dm()->multiSystemBall[5][c], (c * 7) % 75 + 1);  // last line, no CR LF
    }
    // These rows lie before and after the loaded rows 3 to 5, including both ends of the table.
    // ASSERT stops at the first mismatch instead of reporting up to 375 of them.
    for (int row : {0, 1, 2, 6, 60})
        for (int c = 0; c < 75; ++c) ASSERT_EQ(dm()->multiSystemBall[row][c], 0) << row;
    EXPECT_TRUE(game.logged("multiSystemBall line 2: row index out of range"));
    EXPECT_TRUE(game.logged("multiSystemBall line 3: numbers after the 75th"));
    EXPECT_TRUE(game.logged("multiSystemBall line 4: row index out of range"));
}

// The shipped tables are loaded first and sample values kept. The search path is then narrowed and
// the same loads run again, so any change must come from the failed reads.
TEST_F(Tables, MissingTablesAreLoggedAndKeepTheirContents) {
    dm()->LoadBingosLeftData();
    dm()->LoadBbobgiData();
    dm()->LoadMultiSystemNum();
    const int percent = dm()->GetLeftBingosData()[40].percent;
    const std::size_t names = dm()->GetNameData().size();
    const std::size_t prizes = dm()->GetBbobgiData().size();
    const int ball = dm()->multiSystemBall[1][1];
    // The samples must be non-zero, because an emptied table also reads 0 and the comparisons
    // after the reload would then prove nothing.
    ASSERT_GT(percent, 0);
    ASSERT_GT(ball, 0);

    withoutShippedAssets();
    dm()->LoadBingosLeftData();
    dm()->LoadNameData();
    dm()->LoadBbobgiData();
    dm()->LoadMultiSystemNum();
    for (const char* line : {"BingosLeftDB is not exist", "BingoNameDB is not exist", "BbobgiDB is not exist",
                             "multiSystemBall is not exist"})
        EXPECT_TRUE(game.logged(line)) << line;
    EXPECT_EQ(dm()->GetLeftBingosData()[40].percent, percent);
    EXPECT_EQ(dm()->multiSystemBall[1][1], ball);
    EXPECT_EQ(dm()->GetNameData().size(), names);
    EXPECT_EQ(dm()->GetBbobgiData().size(), prizes);
    // Two empty lists would also have equal sizes, so these checks give the size comparisons their
    // meaning.
    ASSERT_GT(names, 0u);
    ASSERT_GT(prizes, 0u);
}

}  // namespace
