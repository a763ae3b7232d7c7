// The integer callbacks of the Java part, while the game runs: the input is a
// series of calls, each a selector byte, a kind letter and three integers
// (the letter and b, c matter to the integer message only):
//   integer message (any letter, or "z" purchase, or "w" reward), language,
//   start count, draw-sequence row, opponent's cell, save finished, sign-in,
//   cloud service ready, load end (full save with upload), or some frames.
// After every call: no holding below 0, the language, row and cells within
// their ranges, one cell per cell event, purchases only of products 0..11,
// and while no save is held back the file holds the live holdings. At the
// end the game saves and loads back the same.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "core/hDataManager.h"
#include "core/hDatahandler.h"
#include "core/hNetworkMessage.h"
#include "support/FuzzSupport.h"

namespace {

void checkAfterCall(bingo_test::GameHarness& game) {
    bingo_fuzz::checkHoldings("after an integer callback");
    hNetworkMessage* net = hNetworkMessage::GetData();
    const int language = net->GetLanguageKind();
    FUZZ_CHECK(language >= 0 && language < kLanguageKindCount, "language %d stored", language);
    const int row = net->GetSystemNumber();
    FUZZ_CHECK(row >= 0 && row <= 60, "draw-sequence row %d stored", row);
    for (int cell : net->matchingIdx) FUZZ_CHECK(cell >= 0 && cell <= 24, "opponent's cell %d queued", cell);
    const auto cellEvents = std::count(net->messageQueue.begin(), net->messageQueue.end(), eMessageKind_MatchingIdx);
    FUZZ_CHECK(static_cast<std::size_t>(cellEvents) == net->matchingIdx.size(), "%zu cell events for %zu cells",
               static_cast<std::size_t>(cellEvents), net->matchingIdx.size());
    for (int product : net->boughtItems)
        FUZZ_CHECK(product >= 0 && product <= 11, "product %d in the purchase queue", product);

    // Every change of a holding here is saved at once; only a held or failed
    // save may leave the file behind, and then the save is owed.
    hDataManager* m = hDataManager::GetData();
    if (!m->isSaving && !m->IsSaveOwed() && game.hasSavedGame()) {
        std::map<std::string, std::string> file = game.savedGame();
        hDatahandler* d = hDatahandler::GetData();
        const struct {
            const char* key;
            int live;
        } holdings[] = {{"eDataKind_Gold", d->GetGold()},     {"eDataKind_Ticket", d->GetTicket()},
                        {"eDataKind_Chip", d->GetChipItem()}, {"eDataKind_Bbobgi", d->GetBbobgiItem()},
                        {"eDataKind_Exp", d->GetExp()}};
        for (const auto& h : holdings) {
            auto it = file.find(h.key);
            if (it == file.end()) continue;
            FUZZ_CHECK(it->second == std::to_string(h.live), "%s: the file holds %s, the game %d", h.key,
                       it->second.c_str(), h.live);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    bingo_fuzz::initProcess();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    bingo_fuzz::Input in(data, size);
    bingo_test::GameHarness game;
    if (!game.launch()) bingo_fuzz::fail("the launch failed");
    hNetworkMessage* net = hNetworkMessage::GetData();

    for (int calls = 0; !in.empty() && calls < 64; ++calls) {
        const std::uint8_t selector = in.byte();
        const char letter = static_cast<char>(in.byte());
        const int a = in.int32();
        const int b = in.int32();
        const int c = in.int32();
        switch (selector % 12) {
            case 0: net->ReceiveIntMessage(letter, a, b, c); break;
            case 1: net->ReceiveIntMessage(JNI_INT_PURCHASE_DONE, a, b, c); break;
            case 2: net->ReceiveIntMessage(JNI_INT_REWARD_GOLD, a, b, c); break;
            case 3: net->SetLanguageCode(a); break;
            case 4: net->StartCountReceive(a); break;
            case 5: net->SystemNumberReceive(a); break;
            case 6: net->MatchingIdxReceive(a); break;
            case 7: net->SaveFinish((a & 1) != 0); break;
            case 8: net->SetIsSignIn((a & 1) != 0); break;
            case 9: net->LoadSuccess(); break;
            case 10: net->LoadEndSaveStart(); break;
            default: game.step(1 + (a & 7)); break;
        }
        checkAfterCall(game);
    }
    bingo_fuzz::checkSaveLoadsBack(game, "after the integer callbacks");
    return 0;
}
