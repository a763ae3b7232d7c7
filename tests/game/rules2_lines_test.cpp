// The thirteen winning patterns, the daub's steps and pay, and the rules of
// taking a bingo.
#include <gtest/gtest.h>

#include <vector>

#include "engine/Log.h"
#include "game/BingoClaims.h"
#include "game/BingoLines.h"
#include "game/DaubRules.h"
#include "rules2_fixture.h"

using rules2_test::MakeGame;
using rules2_test::Mark;
using rules2_test::SetBall;

// The table's row index is the pattern number the library uses: 0-4 are rows, 5-9 columns, 10 and
// 11 the diagonals, 12 the corners. Reordering it breaks the comparison with p below. The
// diagonals list four cells, since cell 12 is no part of them.
TEST(BingoLines, EachPatternCompletesOnItsOwnCells) {
    const std::vector<std::vector<int>> patterns = {
        {0, 1, 2, 3, 4},     {5, 6, 7, 8, 9},     {10, 11, 12, 13, 14}, {15, 16, 17, 18, 19}, {20, 21, 22, 23, 24},
        {0, 5, 10, 15, 20},  {1, 6, 11, 16, 21},  {2, 7, 12, 17, 22},   {3, 8, 13, 18, 23},   {4, 9, 14, 19, 24},
        {0, 6, 18, 24},      {4, 8, 16, 20},      {0, 4, 20, 24},
    };
    // Stops the test on a size mismatch, because the loop uses each pattern number as an index
    // into the table.
    ASSERT_EQ(patterns.size(), static_cast<std::size_t>(BingoLines::kPatternCount));
    for (int p = 0; p < BingoLines::kPatternCount; ++p) {
        GameState g = MakeGame(1);
        g.plateNumbers[0][kCentreCell].isMaching = false;  // so that only the listed cells count
        for (int k : patterns[static_cast<std::size_t>(p)]) g.plateNumbers[0][k].isMaching = true;
        const std::vector<int> complete = BingoLines::CompletePatterns(g.plateNumbers[0]);
        ASSERT_FALSE(complete.empty()) << "pattern " << p;
        EXPECT_EQ(complete.front(), p);
        // The diagonals and the corners share cells only with each other;
        // a row or a column alone completes nothing else.
        if (p < 10) {
            EXPECT_EQ(complete.size(), 1u) << "pattern " << p;
        }

        // One cell short of the pattern completes nothing.
        for (int k : patterns[static_cast<std::size_t>(p)]) {
            // A fresh copy for each cell, so exactly one cell is missing every time and g keeps
            // the full pattern.
            GameState h = g;
            h.plateNumbers[0][k].isMaching = false;
            EXPECT_FALSE(BingoLines::IsComplete(h.plateNumbers[0], p)) << "pattern " << p << " without " << k;
        }
    }
}

TEST(BingoLines, TheCentreCountsForItsRowAndColumnButNotForTheDiagonals) {
    GameState g = MakeGame(1);
    EXPECT_TRUE(BingoLines::CompletePatterns(g.plateNumbers[0]).empty()) << "the free centre alone wins nothing";

    // Cells 10 to 14 form row 2. Cell 12 is left out because MakeGame hands over the card with its
    // centre already marked.
    Mark(g, 0, {10, 11, 13, 14});
    EXPECT_EQ(BingoLines::CompletePatterns(g.plateNumbers[0]), std::vector<int>{2});
    g.plateNumbers[0][kCentreCell].isMaching = false;
    EXPECT_TRUE(BingoLines::CompletePatterns(g.plateNumbers[0]).empty());

    // Mark adds to the marks already there, so 10, 11, 13 and 14 are still set. The centre is
    // still cleared, yet pattern 10 completes.
    Mark(g, 0, {0, 6, 18, 24});
    EXPECT_EQ(BingoLines::CompletePatterns(g.plateNumbers[0]), std::vector<int>{10});
}

TEST(BingoLines, OneCellCanCompleteFourPatternsAtOnce) {
    GameState g = MakeGame(1);
    // Every cell that patterns 0, 5, 10 and 12 need except cell 0, which they all share. Marking
    // it next completes the four together, and they are reported in ascending order.
    Mark(g, 0, {1, 2, 3, 4, 5, 10, 15, 20, 6, 18, 24});
    EXPECT_EQ(BingoLines::CompletePatterns(g.plateNumbers[0]), std::vector<int>{});
    Mark(g, 0, {0});
    EXPECT_EQ(BingoLines::CompletePatterns(g.plateNumbers[0]), (std::vector<int>{0, 5, 10, 12}));
    // Patterns run from 0 to 12, so 13 is the first invalid number: it yields zero cells, and the
    // null output is accepted.
    EXPECT_EQ(BingoLines::PatternCells(13, nullptr), 0);
}

TEST(DaubRules, WhichTouchesAreAccepted) {
    struct Case {
        const char* what;
        int cell;
        // As the cases use it: 0 is not drawn, 1 is in the tray, 2 is drawn and gone from the
        // tray.
        int ballState;       // of the cell's number
        bool allBallsUsed;
        bool touched;
        int plateState;
        DaubRules::Touch expected;
    };
    // The card's state outranks the draw: an undrawn number is a miss on a card in play but is
    // ignored on a failed one. Likewise a drawn number is ignored on the centre, on a cell being
    // daubed and on a won card.
    const Case cases[] = {
        {"the centre", kCentreCell, 1, false, false, ePlateState_Play, DaubRules::kIgnored},
        {"in the tray", 0, 1, false, false, ePlateState_Play, DaubRules::kAccepted},
        {"drawn long ago, gone from the tray", 0, 2, false, false, ePlateState_Play, DaubRules::kAccepted},
        {"not drawn", 0, 0, false, false, ePlateState_Play, DaubRules::kMissed},
        {"not drawn, but the first sequence ran out", 0, 0, true, false, ePlateState_Play, DaubRules::kAccepted},
        {"being daubed", 0, 1, false, true, ePlateState_Play, DaubRules::kIgnored},
        {"on a ready card", 0, 1, false, false, ePlateState_BingoReady, DaubRules::kAccepted},
        {"on a won card", 0, 1, false, false, ePlateState_Success, DaubRules::kIgnored},
        {"wrong, on a failed card", 0, 0, false, false, ePlateState_Fail, DaubRules::kIgnored},
    };
    for (const Case& c : cases) {
        GameState g = MakeGame(2);
        // Ball state belongs to the number, not the cell, so it is set through the number printed
        // on the judged cell.
        SetBall(g, g.plateNumbers[1][c.cell].number, c.ballState);
        g.allBallsUsed = c.allBallsUsed;
        g.plateNumbers[1][c.cell].isTouched = c.touched;
        g.plateState[1] = c.plateState;
        EXPECT_EQ(DaubRules::JudgeTouch(g, 1, c.cell), c.expected) << c.what;
    }
    GameState g = MakeGame(2);
    eng::LogCapture log;
    // With two cards of 25 cells, card 2 and cell 25 are each one past the end. Such touches are
    // ignored, not counted as misses.
    EXPECT_EQ(DaubRules::JudgeTouch(g, 2, 0), DaubRules::kIgnored);
    EXPECT_EQ(DaubRules::JudgeTouch(g, 0, 25), DaubRules::kIgnored);
    EXPECT_EQ(DaubRules::JudgeTouch(g, -1, 0), DaubRules::kIgnored);
    EXPECT_TRUE(log.contains("not in play"));
}

TEST(DaubRules, ADaubPaysFifteenHalfWayAndItsItemAtTheEnd) {
    struct Case {
        int item;
        int gold, bbobgi;  // after the end
        int returned;
    };
    // The gold column includes the 15 paid half way, so a chip cell ends at 15 + 300 = 315. The
    // other items add no gold, and a bbobgi raises its own counter instead.
    const Case cases[] = {
        {eGameItemKind_None, 15, 0, eGameItemKind_None},
        {eGameItemKind_Chip, 315, 0, eGameItemKind_Chip},
        {eGameItemKind_Bbobgi, 15, 1, eGameItemKind_Bbobgi},
        {eGameItemKind_SuccessBingoItem, 15, 0, eGameItemKind_SuccessBingoItem},
        {eGameItemKind_RandomMaching, 15, 0, eGameItemKind_None},  // not a cell item: nothing
    };
    for (const Case& c : cases) {
        GameState g = MakeGame(1);
        g.plateNumbers[0][3].itemKind = c.item;
        // Starting only sets isTouched. The cell counts towards a pattern once Finish sets
        // isMaching, so the two flags must not be swapped.
        ASSERT_TRUE(DaubRules::Start(g, 0, 3));
        EXPECT_TRUE(g.plateNumbers[0][3].isTouched);
        EXPECT_FALSE(g.plateNumbers[0][3].isMaching);
        EXPECT_FALSE(DaubRules::Start(g, 0, 3)) << "a cell being daubed takes no second daub";
        EXPECT_EQ(g.earnedGold, 0);

        // Halfway takes no card or cell: the 15 is the same whatever item the cell holds.
        DaubRules::Halfway(g);
        EXPECT_EQ(g.earnedGold, 15);
        EXPECT_FALSE(g.plateNumbers[0][3].isMaching);

        EXPECT_EQ(DaubRules::Finish(g, 0, 3), c.returned) << "item " << c.item;
        EXPECT_TRUE(g.plateNumbers[0][3].isMaching);
        EXPECT_EQ(g.earnedGold, c.gold) << "item " << c.item;
        EXPECT_EQ(g.earnedBbobgi, c.bbobgi) << "item " << c.item;

        // A second end on the same cell pays nothing.
        EXPECT_EQ(DaubRules::Finish(g, 0, 3), eGameItemKind_None);
        EXPECT_EQ(g.earnedGold, c.gold);
        EXPECT_EQ(g.earnedBbobgi, c.bbobgi);
    }
    // Refusals on a fresh one-card game: the centre is already marked, card 1 does not exist, and
    // cell 99 is off the card, so Finish returns no item.
    GameState g = MakeGame(1);
    EXPECT_FALSE(DaubRules::Start(g, 0, kCentreCell));
    EXPECT_FALSE(DaubRules::Start(g, 1, 0));
    EXPECT_EQ(DaubRules::Finish(g, 0, 99), eGameItemKind_None);
}

TEST(BingoClaims, OnlyACardInPlayOrReadyTakesABingo) {
    GameState g = MakeGame(4);
    g.plateState[0] = ePlateState_Play;
    g.plateState[1] = ePlateState_BingoReady;
    g.plateState[2] = ePlateState_Success;
    g.plateState[3] = ePlateState_Fail;
    EXPECT_TRUE(BingoClaims::MayTakeBingo(g, 0));
    EXPECT_TRUE(BingoClaims::MayTakeBingo(g, 1));
    EXPECT_FALSE(BingoClaims::MayTakeBingo(g, 2));
    EXPECT_FALSE(BingoClaims::MayTakeBingo(g, 3));
    // Four cards are numbered 0 to 3, so 4 and -1 are both refused rather than read.
    EXPECT_FALSE(BingoClaims::MayTakeBingo(g, 4));
    EXPECT_FALSE(BingoClaims::MayTakeBingo(g, -1));
}

// The rank is the starting pool minus what is left after the bingo is taken: 20 - 19 = 1, 20 - 11
// = 9. From 0 or -3 the pool ends at 0, so those late cards all share rank 20.
TEST(BingoClaims, TheRankFollowsThePoolWhichNeverGoesBelowZero) {
    struct Case {
        int before, after, rank;
    };
    // 20 bingos open at the start.
    const Case cases[] = {{20, 19, 1}, {12, 11, 9}, {1, 0, 20}, {0, 0, 20}, {-3, 0, 20}};
    for (const Case& c : cases) {
        GameState g = MakeGame(2);
        g.initialBingosLeft = 20;
        g.bingosLeft = c.before;
        // Taking must come before ranking, since the rank is worked out from the reduced pool.
        // Only card 1 changes state.
        BingoClaims::TakeBingo(g, 1);
        EXPECT_EQ(g.plateState[1], ePlateState_Success);
        EXPECT_EQ(g.plateState[0], ePlateState_Play);
        EXPECT_EQ(g.bingosLeft, c.after) << c.before;
        EXPECT_EQ(BingoClaims::RankCard(g, 1), c.rank) << c.before;
        // RankCard stores the rank on the card as well as returning it.
        EXPECT_EQ(g.plateRank[1], c.rank);
    }
}

TEST(BingoClaims, EndTests) {
    GameState g = MakeGame(3);
    EXPECT_FALSE(BingoClaims::AllCardsFinished(g));
    g.plateState[0] = ePlateState_Success;
    g.plateState[1] = ePlateState_Fail;
    g.plateState[2] = ePlateState_BingoReady;
    // Won and failed cards count as finished. A ready card does not, so the game stays open until
    // card 2 is won.
    EXPECT_EQ(BingoClaims::FinishedCards(g), 2);
    EXPECT_FALSE(BingoClaims::AllCardsFinished(g));
    g.plateState[2] = ePlateState_Success;
    EXPECT_TRUE(BingoClaims::AllCardsFinished(g));

    g.bingosLeft = 0;
    // An empty pool counts as spent with a second argument of 0 but not with 3. One bingo left is
    // enough to make it unspent even with 0.
    EXPECT_TRUE(BingoClaims::PoolSpent(g, 0));
    EXPECT_FALSE(BingoClaims::PoolSpent(g, 3));
    g.bingosLeft = 1;
    EXPECT_FALSE(BingoClaims::PoolSpent(g, 0));
}
