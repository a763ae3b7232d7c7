// The cloud merge: the input is the cloud copy "bingoData_sub.plist" that the
// Java part downloaded, merged over a game already loaded, the way the
// snapshot callback does it. Whatever it holds: no crash, no holding below 0,
// no holding or experience lower than before (the cloud copy wins only with
// more), the statistics move only together with a play count at least as
// high, the merge is saved at once (a copy that does not read changes
// nothing), the lock is free again, and the merged game saves and loads back
// the same.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "core/hDataManager.h"
#include "core/hDatahandler.h"
#include "core/hNetworkMessage.h"
#include "support/FuzzSupport.h"
#include "support/SampleSavedGame.h"

namespace {

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    bingo_fuzz::initProcess();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    bingo_test::GameHarness game;
    game.writePlistFile("bingoData.plist", bingo_test::SampleSavedGame());
    hDataManager* saved = hDataManager::GetData();
    hNetworkMessage* bridge = hNetworkMessage::GetData();
    bridge->SetIsSignIn(true);
    const std::string fileBefore = game.readFile("bingoData.plist");
    const bingo_fuzz::SavedState before = bingo_fuzz::liveState();

    game.writeFile("bingoData_sub.plist", std::string(reinterpret_cast<const char*>(data), size));
    bridge->ReceiveSnapShotData();

    const bingo_fuzz::SavedState after = bingo_fuzz::liveState();
    bingo_fuzz::checkHoldings("after the merge");
    FUZZ_CHECK(!saved->isSaving, "the merge left the save lock held");
    eng::PlistDict copy;
    if (eng::parsePlistDict(std::string(reinterpret_cast<const char*>(data), size), copy)) {
        FUZZ_CHECK(game.savedGame()["eDataKind_Gold"] == std::to_string(after.gold), "the merge was not saved");
    } else {
        FUZZ_CHECK(game.readFile("bingoData.plist") == fileBefore, "a copy that does not read changed the saved game");
    }
    const struct {
        const char* what;
        int before, after;
    } neverLower[] = {
        {"gold", before.gold, after.gold},
        {"tickets", before.ticket, after.ticket},
        {"chips", before.chip, after.chip},
        {"prize-draw items", before.bbobgi, after.bbobgi},
        {"random daubs", before.randomMaching, after.randomMaching},
        {"double random daubs", before.randomMachingDouble, after.randomMachingDouble},
        {"instant bingos", before.successBingo, after.successBingo},
        {"experience", before.exp, after.exp},
        {"play count", before.playCount, after.playCount},
    };
    for (const auto& v : neverLower)
        FUZZ_CHECK(v.after >= v.before, "the merge lowered the %s from %d to %d", v.what, v.before, v.after);
    if (after.playCount == before.playCount) {
        // Taken only with a play count at least as high; an equal one may
        // still bring the other five, a lower or absent one none.
        eng::PlistDict cloud;
        eng::parsePlistDict(std::string(reinterpret_cast<const char*>(data), size), cloud);
        if (!cloud.count("eDataKind_PlayCount")) {
            FUZZ_CHECK(after.championCount == before.championCount && after.winCountMulti == before.winCountMulti &&
                           after.playCardCount == before.playCardCount,
                       "statistics merged without a play count");
        }
    }
    FUZZ_CHECK(after.spinState >= 0 && after.spinState <= 2, "wheel state %d after the merge", after.spinState);
    FUZZ_CHECK(after.spinItemKind >= 0 && after.spinItemKind <= 8, "wheel prize %d after the merge",
               after.spinItemKind);
    FUZZ_CHECK(after.isAgree == before.isAgree && after.maxGold == before.maxGold,
               "the merge changed a value the cloud copy does not carry");

    bingo_fuzz::checkSaveLoadsBack(game, "after the merge");
    return 0;
}
