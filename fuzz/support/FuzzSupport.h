#pragma once
// What every fuzz target shares: the process set-up, a reader that splits an
// input into fields, and the invariants of the saved game that must hold
// whatever the input was.
//
// A target makes one bingo_test::GameHarness per input, so every input starts
// as a new process in a fresh writable directory (in memory when /dev/shm is
// there) and runs the same way again when the fuzzer replays it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "support/GameHarness.h"

namespace bingo_fuzz {

// Once per process, from LLVMFuzzerInitialize: the engine log is silenced
// (BINGO_FUZZ_LOG=1 keeps it) and temporary directories go to /dev/shm when
// it exists, so the iterations do not wait for the disk.
void initProcess();

// Ends the run with the message: the fuzzer reports the input as a crash and
// keeps it.
[[noreturn]] void fail(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

#define FUZZ_CHECK(cond, ...)                          \
    do {                                               \
        if (!(cond)) ::bingo_fuzz::fail(__VA_ARGS__);  \
    } while (0)

// Takes fields from the front of the input; a read past the end gives zeros
// or fewer bytes, never fails.
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : p_(data), end_(data + size) {}
    bool empty() const { return p_ >= end_; }
    std::size_t left() const { return static_cast<std::size_t>(end_ - p_); }
    std::uint8_t byte();
    std::int32_t int32();                 // little-endian
    std::string bytes(std::size_t n);     // up to n bytes
    std::string shortText() { return bytes(byte()); }   // a length byte, then the bytes
    std::string rest() { return bytes(left()); }

private:
    const std::uint8_t* p_;
    const std::uint8_t* end_;
};

// Every value the saved game keeps in "bingoData.plist", as the live state
// and hDataManager hold it now.
struct SavedState {
    int spinItemKind, spinState, exp, gold, ticket, chip, bbobgi, randomMaching, randomMachingDouble,
        successBingo;
    std::string name;
    int firstYear, firstMonth, firstDay;
    int playCount, championCount, bingoSuccessCount, playCountMulti, winCountMulti, playCardCount;
    bool isAgree;
    int useItemCount, multiTotalGetGold, maxGold;

    // "" when equal, else the first field that differs with both values. The
    // name is compared as the property-list writer stores text.
    std::string differenceFrom(const SavedState& loaded) const;
};
SavedState liveState();

// Gold, tickets and the five power items are never below 0.
void checkHoldings(const char* when);

// The game is made durable (a full save, and the highest gold, which the full
// save leaves out), the process restarts and loads it: the file must read as a
// property list and give back the same state. The harness is restarted (no
// application running) afterwards.
void checkSaveLoadsBack(bingo_test::GameHarness& game, const char* when);

}  // namespace bingo_fuzz
