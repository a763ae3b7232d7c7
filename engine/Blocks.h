#pragma once
// Memory for the engine's small objects that screens make and drop by the
// thousand (nodes, touch listeners): freed blocks are kept, one list per
// 16-byte size up to 512 bytes, and handed to the next object of that size
// instead of going back to the general heap, which spent more on them than
// their construction did. Lists are refilled 32 blocks at a time and never
// given back: memory stays at the peak count. Engine thread only, like the
// objects. Under AddressSanitizer every block is an ordinary heap allocation,
// so a use after destruction is still caught.
#include <cstddef>

namespace eng::blocks {

void* take(std::size_t size);
void give(void* p, std::size_t size) noexcept;

}  // namespace eng::blocks
