#include "engine/Blocks.h"

#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define ENG_KEEP_BLOCKS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ENG_KEEP_BLOCKS 0
#endif
#endif
#ifndef ENG_KEEP_BLOCKS
#define ENG_KEEP_BLOCKS 1
#endif

namespace eng::blocks {

#if ENG_KEEP_BLOCKS
namespace {
constexpr std::size_t kGrain = 16;     // every object kept here is aligned to at most this
constexpr std::size_t kSizes = 32;     // sizes up to 512 bytes
constexpr std::size_t kPerSlab = 32;

struct FreeBlock {
    FreeBlock* next;
};
// The free blocks of each size (index: size / kGrain - 1). Constant
// initialised: usable before any static constructor runs, never destroyed.
FreeBlock* g_free[kSizes] = {};

std::size_t indexOf(std::size_t size) { return (size + kGrain - 1) / kGrain - 1; }

// A slab of blocks of one size, all put on its free list.
void addSlab(std::size_t index) {
    const std::size_t bytes = (index + 1) * kGrain;
    auto* slab = static_cast<unsigned char*>(::operator new(bytes * kPerSlab));
    for (std::size_t i = kPerSlab; i-- > 0;) {
        auto* b = reinterpret_cast<FreeBlock*>(slab + i * bytes);
        b->next = g_free[index];
        g_free[index] = b;
    }
}
}  // namespace
#endif

void* take(std::size_t size) {
#if ENG_KEEP_BLOCKS
    const std::size_t index = indexOf(size);
    if (index < kSizes) {
        if (!g_free[index]) addSlab(index);
        FreeBlock* b = g_free[index];
        g_free[index] = b->next;
        return b;
    }
#endif
    return ::operator new(size);
}

void give(void* p, [[maybe_unused]] std::size_t size) noexcept {
    if (!p) return;
#if ENG_KEEP_BLOCKS
    const std::size_t index = indexOf(size);
    if (index < kSizes) {
        auto* b = static_cast<FreeBlock*>(p);
        b->next = g_free[index];
        g_free[index] = b;
        return;
    }
#endif
    ::operator delete(p);  // clang declares no sized one without -fsized-deallocation
}

}  // namespace eng::blocks
