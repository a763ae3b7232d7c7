#pragma once
// The engine's small tables keyed by pointer (the scheduler's targets, the
// touch listeners' chains per node) are open-addressed: a power-of-two long
// vector probed linearly from each key's home slot.
#include <cstddef>
#include <vector>

namespace eng {

// Empties slot `hole` of such a table without leaving a tombstone: the
// entries after it that would no longer be found past the hole are pulled
// back. `isFree(slot)` says a slot holds no entry; `home(slot)` is the home
// slot of the entry it holds. The freed slot ends as `Slot{}`.
template <class Slot, class IsFree, class Home>
void eraseProbed(std::vector<Slot>& slots, std::size_t hole, IsFree isFree, Home home) {
    const std::size_t mask = slots.size() - 1;
    std::size_t j = hole;
    for (;;) {
        j = (j + 1) & mask;
        if (isFree(slots[j])) break;
        const std::size_t k = home(slots[j]);
        const bool staysPut = hole <= j ? (hole < k && k <= j) : (hole < k || k <= j);
        if (staysPut) continue;
        slots[hole] = slots[j];
        hole = j;
    }
    slots[hole] = Slot{};
}

}  // namespace eng
