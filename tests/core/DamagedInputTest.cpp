// Inputs the fuzz targets (fuzz/) found to end or stall the game, kept here
// so they never come back.
#include <gtest/gtest.h>

#include <string>

#include "core/hDataManager.h"
#include "core/hDatahandler.h"
#include "game/GameState.h"
#include "game/SimulatedCallers.h"
#include "support/GameHarness.h"

namespace {

using bingo_test::GameHarness;
using namespace std::string_literals;

std::string savedGameWith(const std::string& goldText) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
           "<key>eDataKind_Gold</key><string>" + goldText + "</string>"
           "<key>eDataKind_Ticket</key><string>37</string>"
           "</dict></plist>\n";
}

}  // namespace

// Zero bytes inside a saved string (what a power cut can leave in a file)
// used to abort the process in the property-list reader, at every start.
TEST(DamagedInput, SavedGameWithZeroBytesStillLaunches) {
    const struct {
        const char* name;
        std::string gold;
        int expected;
    } cases[] = {
        {"NUL after the digits", "48200\0\0\0\0"s, 48200},
        {"a block of zeros first", std::string(32, '\0') + "48200", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameHarness game;
        game.writeFile("bingoData.plist", savedGameWith(c.gold));
        ASSERT_TRUE(game.launch());
        EXPECT_EQ(hDatahandler::GetData()->GetGold(), c.expected);
        EXPECT_EQ(hDatahandler::GetData()->GetTicket(), 37);

        hDataManager::GetData()->GameDataSave(eDataKind_All, 0, false);
        EXPECT_EQ(game.savedGame()["eDataKind_Gold"], std::to_string(c.expected));
        EXPECT_EQ(game.savedGame()["eDataKind_Ticket"], "37");
    }
}

// A bingos-left row whose most ran into the billions made the callers draw a
// winner's name for each of those bingos: the game stalled at that ball.
TEST(DamagedInput, HugeMostInTheBingosLeftTableIsBoundedAndTheTurnEnds) {
    GameHarness game;
    game.addAsset("bingosleftdb.csv", "5,2147483647,100,0\r\n6,99,100,0\r\n7,100,100,0\r\n");
    hDataManager* tables = hDataManager::GetData();
    tables->LoadBingosLeftData();
    const auto& table = tables->GetLeftBingosData();
    EXPECT_EQ(table[5].maxMinus, 99);
    EXPECT_EQ(table[6].maxMinus, 99);
    EXPECT_EQ(table[7].maxMinus, 99);
    EXPECT_TRUE(game.logged("BingosLeftDB line 1: most 2147483647 above 99, read as 99"));
    EXPECT_FALSE(game.logged("BingosLeftDB line 2: most"));

    GameState state;
    state.BeginGame(1, 0, 0);
    int named = 0;
    for (int ball = 5; ball <= 7; ++ball) {
        state.ballIndex = ball;
        const int before = state.bingosLeft;
        SimulatedCallers::Turn turn =
            SimulatedCallers::TakeTurn(state, table, tables->GetNameData(), [&named](const std::string&) { ++named; });
        ASSERT_TRUE(turn.acted);
        EXPECT_GE(turn.taken, 1);
        EXPECT_LE(turn.taken, 99);
        EXPECT_EQ(state.bingosLeft, before - turn.taken);
    }
    EXPECT_LE(named, 3 * 99);
}
