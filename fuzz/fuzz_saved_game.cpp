// The saved-game loader: the input is the file "bingoData.plist" found at a
// start. Whatever it holds, the start must not crash, the holdings read as 0
// or more, an unreadable file is kept aside byte for byte, and the game saved
// afterwards loads back the same.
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
    game.writeFile("bingoData.plist", file);

    hDataManager* saved = hDataManager::GetData();  // the start's load
    saved->GameDataLoad();                          // and the launch's second one
    bingo_fuzz::checkHoldings("after the load");
    FUZZ_CHECK(!saved->isSaving, "the load left the save lock held");

    eng::PlistDict dict;
    const bool readable = eng::parsePlistDict(file, dict);
    if (!readable) {
        // Nothing may overwrite what could still be recovered from it.
        FUZZ_CHECK(!game.fileExists("bingoData.plist") || game.readFile("bingoData.plist") == file,
                   "an unreadable saved game was changed in place");
        if (!game.fileExists("bingoData.plist"))
            FUZZ_CHECK(game.readFile("bingoData.plist.bad") == file,
                       "an unreadable saved game was not kept aside as it was");
    }

    bingo_fuzz::checkSaveLoadsBack(game, "after the load");
    return 0;
}
