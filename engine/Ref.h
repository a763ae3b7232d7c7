#pragma once
// Intrusive reference counting for every engine object (nodes, actions,
// listeners, textures).
//
// Ownership rules:
// - A new object starts with a count of 1, owned by whoever called `new`.
// - `autorelease()` hands that first reference to the release pool, which
//   drops it at the end of the current frame (Engine::tick drains the pool as
//   its very last step). Whatever wants to keep the object longer retains it:
//   a parent retains its children, the action manager its actions and their
//   targets, the input dispatcher its listeners.
// - `create` functions follow one pattern (see makeRef): construct, call
//   init(...), and on success autorelease and return the object; a failed
//   init deletes it and returns nullptr.
// - RefPtr<T> is a retaining smart pointer for members and locals that must
//   outlive the frame.
// Everything here is engine-thread only.
#include <cstddef>
#include <utility>
#include <vector>

namespace eng {

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    void retain() { ++count_; }
    // Drops one reference; the object deletes itself when none is left.
    // Inline: the frame's steps retain and release around every callback.
    void release() {
        if (count_ == 0) return;  // already being destroyed; never delete twice
        if (--count_ == 0) delete this;
    }
    // Hands one reference to the release pool (dropped when the frame ends).
    // Inline: every create of a node or an action comes through here.
    inline Ref* autorelease();
    unsigned referenceCount() const { return count_; }

protected:
    Ref() = default;
    virtual ~Ref();

private:
    unsigned count_ = 1;
};

// The pool of autoreleased references. Drained by the engine at the end of
// every frame; tests that build nodes without running frames may drain it
// themselves. Draining releases every reference that was added before the
// call (objects autoreleased while draining wait for the next drain).
class ReleasePool {
public:
    static ReleasePool& instance() {
        static ReleasePool* pool = new ReleasePool();  // never destroyed: objects may outlive statics
        return *pool;
    }
    void add(Ref* ref) {
        if (ref) refs_.push_back(ref);
    }
    void drain();
    std::size_t size() const { return refs_.size(); }

private:
    std::vector<Ref*> refs_;
    std::vector<Ref*> spare_;   // empty; its capacity is kept between drains
};

inline Ref* Ref::autorelease() {
    ReleasePool::instance().add(this);
    return this;
}

// Retaining pointer. Null-safe; copying retains, destruction releases.
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    RefPtr(T* p) : p_(p) { if (p_) p_->retain(); }
    RefPtr(const RefPtr& o) : p_(o.p_) { if (p_) p_->retain(); }
    RefPtr(RefPtr&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
    template <class U>
    RefPtr(const RefPtr<U>& o) : p_(o.get()) { if (p_) p_->retain(); }
    ~RefPtr() { if (p_) p_->release(); }

    RefPtr& operator=(const RefPtr& o) { reset(o.p_); return *this; }
    RefPtr& operator=(RefPtr&& o) noexcept {
        if (this != &o) { T* old = p_; p_ = o.p_; o.p_ = nullptr; if (old) old->release(); }
        return *this;
    }
    RefPtr& operator=(T* p) { reset(p); return *this; }

    void reset(T* p = nullptr) {
        if (p) p->retain();
        T* old = p_;
        p_ = p;
        if (old) old->release();
    }
    T* get() const { return p_; }
    // Gives up the reference without dropping it: the caller owns it now.
    T* take() {
        T* p = p_;
        p_ = nullptr;
        return p;
    }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    bool operator==(const T* p) const { return p_ == p; }
    bool operator!=(const T* p) const { return p_ != p; }

private:
    T* p_ = nullptr;
};

// The create pattern: construct T, init it with `args`, autorelease it.
// Returns nullptr (and deletes the object) when init returns false.
template <class T, class... Args>
T* makeRef(Args&&... args) {
    T* obj = new T();
    if (!obj->init(std::forward<Args>(args)...)) {
        obj->release();  // the only reference: destroys it
        return nullptr;
    }
    obj->autorelease();
    return obj;
}

// The tail of every create: autorelease on success, delete and return
// nullptr on failure. For classes whose constructor only `create` may call.
template <class T>
T* finishCreate(T* obj, bool ok) {
    if (!ok) {
        obj->release();  // the only reference: destroys it
        return nullptr;
    }
    obj->autorelease();
    return obj;
}

}  // namespace eng

// Declares `static T* create()` for a class with a default constructor and
// `bool init()`. Game layers use it: `ENG_CREATE_FUNC(InGame);`
#define ENG_CREATE_FUNC(T) \
    static T* create() { return ::eng::makeRef<T>(); }
