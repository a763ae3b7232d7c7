// Faults the monkey found in the saved game and the cloud merge, each kept as a test.
#include <gtest/gtest.h>

#include "core/hDataManager.h"
#include "core/hDatahandler.h"
#include "support/GameHarness.h"

namespace {

// A broken cloud copy with negative statistics and a play count high enough
// to be taken: the statistics still never go below 0.
TEST(MonkeyRegressions, CloudCopyNeverGivesNegativeStatistics) {
    bingo_test::GameHarness game;
    hDatahandler* d = hDatahandler::GetData();
    hDataManager* dm = hDataManager::GetData();
    d->SetTotalPlayCount(10);
    d->SetChampionCount(4);
    game.writePlistFile("bingoData_sub.plist",
                        {{"eDataKind_PlayCount", "12"}, {"eDataKind_ChampionCount", "-500"},
                         {"eDataKind_bingoSuccessCount", "-2147483648"}, {"eDataKind_TotalPlayCount_multi", "-1"},
                         {"eDataKind_WinCount_multi", "-7"}, {"eDataKind_PlayCard_Count", "-3"}});
    dm->LoadSnapShotData();
    EXPECT_EQ(d->GetTotalPlayCount(), 12);
    EXPECT_EQ(d->GetChampionCount(), 0);
    EXPECT_EQ(d->GetbingoSuccessCount(), 0);
    EXPECT_EQ(d->GetTotalPlayCount_multi(), 0);
    EXPECT_EQ(d->GetWinCount_multi(), 0);
    EXPECT_EQ(d->GetPlayCardCount(), 0);
}

}  // namespace
