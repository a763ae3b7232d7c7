// The text callbacks of the Java part, while the game runs: the input is a
// series of calls, each a selector byte and a text (a length byte, then the
// bytes): player nation, player id, opponent's name, opponent's nation and
// order, store price list, version, install id, or a frame. Checked after
// every call: no crash; the player id is saved at once as the writer stores
// text; no price slot left empty after a list; the install id never blank and
// its reward code unchanged. At the end the game saves and loads back the same.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/hDataManager.h"
#include "core/hDatahandler.h"
#include "core/hNetworkMessage.h"
#include "engine/Plist.h"
#include "support/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    bingo_fuzz::initProcess();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    bingo_fuzz::Input in(data, size);
    bingo_test::GameHarness game;
    if (!game.launch()) bingo_fuzz::fail("the launch failed");
    hNetworkMessage* net = hNetworkMessage::GetData();
    hDatahandler* live = hDatahandler::GetData();
    const std::string shortId = net->shortId;
    bool listSeen = false;

    for (int calls = 0; !in.empty() && calls < 64; ++calls) {
        const std::uint8_t selector = in.byte();
        const std::string text = in.shortText();
        switch (selector % 9) {
            case 0:
                net->setPlayerNation(text);
                FUZZ_CHECK(live->GetPlayerInfo().nation == text, "the nation was not stored");
                break;
            case 1: {
                net->setPlayerID(text);
                FUZZ_CHECK(live->GetPlayerName() == text, "the player id was not taken as the name");
                FUZZ_CHECK(!hDataManager::GetData()->IsSaveOwed(), "the name's save did not reach the file");
                const std::string saved = game.savedGame()["eDataKind_Name"];
                FUZZ_CHECK(saved == eng::plistSafeText(text), "the file holds the name \"%s\"", saved.c_str());
                break;
            }
            case 2: net->SetEnemyName(text); break;
            case 3: net->SetEnemyNation(text); break;
            case 4: net->EnemyOrderReceive((selector & 0x80) != 0, text); break;
            case 5:
                net->RiceiveInappList(text);
                listSeen = true;
                break;
            case 6: net->ReceiveVersion(selector, text); break;
            case 7: net->ReceiveUUID(text); break;
            default: game.step(1); break;
        }
        if (listSeen)
            for (const std::string& price : net->inappPrice) FUZZ_CHECK(!price.empty(), "an empty price slot");
        FUZZ_CHECK(!net->uuid.empty(), "the install id went blank");
        FUZZ_CHECK(net->shortId == shortId, "the reward code changed");
        bingo_fuzz::checkHoldings("after a text callback");
    }
    bingo_fuzz::checkSaveLoadsBack(game, "after the text callbacks");
    return 0;
}
