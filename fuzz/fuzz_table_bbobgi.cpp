// The prize table of the prize-draw machine: the input is "bbobgidb.csv". No
// crash; every prize is named with its "I..." name and nothing of the line
// after it; amounts and weights are never negative; a second read gives the
// same list.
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
    bingo_test::GameHarness game;
    game.addAsset("bbobgidb.csv", std::string(reinterpret_cast<const char*>(data), size));
    hDataManager* tables = hDataManager::GetData();
    tables->LoadBbobgiData();
    const auto first = tables->GetBbobgiData();
    tables->LoadBbobgiData();
    const auto second = tables->GetBbobgiData();

    FUZZ_CHECK(first.size() == second.size(), "%zu prizes, then %zu", first.size(), second.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        const stBbobgiData& p = first[i];
        FUZZ_CHECK(p.name == second[i].name && p.amount == second[i].amount && p.weight == second[i].weight,
                   "prize %zu reads differently the second time", i);
        FUZZ_CHECK(!p.name.empty() && p.name[0] == 'I', "prize %zu named \"%s\"", i, p.name.c_str());
        FUZZ_CHECK(p.name.find_first_of(",\r") == std::string::npos, "prize %zu name runs past its field", i);
        FUZZ_CHECK(p.amount >= 0 && p.weight >= 0, "prize %zu: amount %d, weight %d", i, p.amount, p.weight);
    }
    return 0;
}
