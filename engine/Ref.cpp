#include "engine/Ref.h"

namespace eng {

Ref::~Ref() = default;

void ReleasePool::drain() {
    if (refs_.empty()) return;
    // The list and a spare trade places, so that neither is allocated and
    // grown again every frame; what the releases autorelease goes into the
    // other one, for the next drain.
    std::vector<Ref*> batch;
    batch.swap(spare_);
    batch.swap(refs_);
    for (Ref* r : batch) r->release();
    batch.clear();
    if (spare_.capacity() < batch.capacity()) spare_.swap(batch);
}

}  // namespace eng
