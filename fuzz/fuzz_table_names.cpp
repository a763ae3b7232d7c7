// The callers' name table: the input is "bingonamedb.csv", read at the start
// and again as a game starts. No crash; a record never holds a line break; no
// more records than lines; the second read gives the same list.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/hDataManager.h"
#include "support/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    bingo_fuzz::initProcess();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string file(reinterpret_cast<const char*>(data), size);
    bingo_test::GameHarness game;
    game.addAsset("bingonamedb.csv", file);
    hDataManager* tables = hDataManager::GetData();  // reads the table once
    const auto first = tables->GetNameData();
    tables->LoadNameData();
    const auto second = tables->GetNameData();

    std::size_t lines = 1;
    for (char c : file) lines += c == '\r';
    FUZZ_CHECK(first.size() <= lines, "%zu names from %zu lines", first.size(), lines);
    FUZZ_CHECK(first.size() == second.size(), "%zu names, then %zu", first.size(), second.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        FUZZ_CHECK(first[i].id == second[i].id && first[i].name == second[i].name,
                   "name %zu reads differently the second time", i);
        FUZZ_CHECK(first[i].name.find('\r') == std::string::npos, "name %zu holds a line break", i);
    }
    return 0;
}
