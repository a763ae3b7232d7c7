// The byte messages of the Java part, while the game runs: the input is a
// flags byte (signed in; main menu reached; waiting for a match) and then messages, each a length
// byte and that many bytes, with a frame after each. The Java stand-in answers
// cloud downloads as the real one does. Checked: no crash, no holding below 0,
// a match start while waiting for one never stays pending past its frame and
// the match screen runs after it, a start nobody waited for changes nothing,
// and once the answers are in every waiting dialog shown is taken
// down again. At the end the game saves and loads back the same.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/hDatahandler.h"
#include "core/hNetworkMessage.h"
#include "match/MultiInGame.h"
#include "support/FuzzSupport.h"

namespace {

int waitDialogs(bingo_test::GameHarness& game, int show) {
    int n = 0;
    for (const eng::JavaCall& call : game.javaCalls("doWaitMessage")) n += call.intArg(0) == show;
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    bingo_fuzz::initProcess();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    bingo_fuzz::Input in(data, size);
    bingo_test::GameHarness game;
    const std::uint8_t flags = in.byte();
    if (!game.launch()) bingo_fuzz::fail("the launch failed");
    game.javaPart();  // answers downloads on a later frame
    hNetworkMessage* net = hNetworkMessage::GetData();
    net->SetIsSignIn((flags & 1) != 0);
    hDatahandler::GetData()->IsMenuReached = (flags & 2) != 0;

    for (int messages = 0; !in.empty() && messages < 64; ++messages) {
        const std::string text = in.shortText();
        // A start report counts only while this side waits for a match; the
        // flags decide whether the player asked for one before each message.
        if (flags & 4) net->SetIsWaitingForMatch(true);
        const bool waiting = net->GetIsWaitingForMatch();
        const bool start = !text.empty() && text[0] == JNI_BYTE_START_MATCH;
        const bool wasMatch = game.runningIs<MultiInGame>();
        net->ReceiveGooglePlayMessage(std::vector<std::uint8_t>(text.begin(), text.end()));
        FUZZ_CHECK(!start || !waiting || net->IsMatchStartPending(), "a match start was not scheduled");
        FUZZ_CHECK(!start || waiting || !net->IsMatchStartPending(),
                   "a match start was scheduled while nobody waited for one");
        game.step(1);
        bingo_fuzz::checkHoldings("after a byte message");
        if (start && !waiting) {
            FUZZ_CHECK(game.runningIs<MultiInGame>() == wasMatch, "an unasked match start changed the screen");
        } else if (start) {
            game.step(1);  // the scene switch takes effect at the next frame
            FUZZ_CHECK(!net->IsMatchStartPending(), "a match start is still pending two frames later");
            FUZZ_CHECK(game.runningIs<MultiInGame>(), "no match screen after a match start");
        }
    }
    game.step(3);  // the stand-in's last answers
    const int shown = waitDialogs(game, 1);
    const int hidden = waitDialogs(game, 0);
    FUZZ_CHECK(shown <= hidden, "%d waiting dialogs shown, %d taken down", shown, hidden);
    bingo_fuzz::checkSaveLoadsBack(game, "after the byte messages");
    return 0;
}
