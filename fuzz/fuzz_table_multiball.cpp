// The fixed draw orders of online matches: the input is "multiSystemBall.csv".
// No crash (rows and numbers outside the 61 x 75 table go nowhere), and a
// second read of the same file leaves the same table.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "core/hDataManager.h"
#include "support/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    bingo_fuzz::initProcess();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    bingo_test::GameHarness game;
    game.addAsset("multiSystemBall.csv", std::string(reinterpret_cast<const char*>(data), size));
    hDataManager* tables = hDataManager::GetData();
    tables->LoadMultiSystemNum();
    static int first[61][75];
    std::memcpy(first, tables->multiSystemBall, sizeof first);
    tables->LoadMultiSystemNum();
    for (int row = 0; row < 61; ++row)
        for (int col = 0; col < 75; ++col)
            FUZZ_CHECK(first[row][col] == tables->multiSystemBall[row][col],
                       "[%d][%d] reads differently the second time", row, col);
    return 0;
}
