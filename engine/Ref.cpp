#include "engine/Ref.h"

namespace eng {

Ref::~Ref() = default;

Ref* Ref::autorelease() {
    ReleasePool::instance().add(this);
    return this;
}

ReleasePool& ReleasePool::instance() {
    static ReleasePool* pool = new ReleasePool();  // never destroyed: objects may outlive statics
    return *pool;
}

void ReleasePool::add(Ref* ref) {
    if (ref) refs_.push_back(ref);
}

void ReleasePool::drain() {
    std::vector<Ref*> batch;
    batch.swap(refs_);
    for (Ref* r : batch) r->release();
}

}  // namespace eng
