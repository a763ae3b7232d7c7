// The callers' name table: the input is "bingonamedb.csv", read at the start
// and again as a game starts. No crash; a record never holds a line break; no
// more records than lines; the second read gives the same list; and every
// name goes through the winners ticker and onto a label as a game shows it,
// shortened to at most 6 bytes and "...".
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/hDataManager.h"
#include "engine/Label.h"
#include "game/WinnersTicker.h"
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

    WinnersTicker ticker(static_cast<int>(first.size()));
    for (const stNameData& caller : first) {
        const std::string shown = WinnersTicker::ShortName(caller.name);
        if (caller.name.size() < 8) {
            FUZZ_CHECK(shown == caller.name, "a short name was changed");
        } else {
            FUZZ_CHECK(shown.size() <= 9 && shown.size() >= 4 && shown.compare(shown.size() - 3, 3, "...") == 0 &&
                           caller.name.compare(0, shown.size() - 3, shown, 0, shown.size() - 3) == 0,
                       "name \"%s\" shown as \"%s\"", caller.name.c_str(), shown.c_str());
        }
        ticker.Push(shown, false, "us");
        eng::Label* label = eng::Label::createWithSystemFont(ticker.row(0).name, "Helvetica", 24);
        FUZZ_CHECK(label != nullptr, "no label for a winner's name");
    }
    return 0;
}
