#include "engine/FileWriter.h"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/TaskQueue.h"

namespace eng {

namespace {

struct Slot {
    std::shared_ptr<const std::string> bytes;  // the newest handed over
    std::uint64_t seq = 0;                     // its hand-over number
    std::vector<FileWriter::Done> hooks;       // of the bytes waiting
    bool queued = false;
    bool writing = false;
    bool owed = false;                         // the last attempt failed, none succeeded since
};

}  // namespace

struct FileWriter::State {
    mutable std::mutex mutex;
    std::condition_variable wake;      // the writer thread: work to do
    std::condition_variable settled;   // waiters: a write ended
    std::unordered_map<std::string, Slot> slots;
    std::deque<std::string> order;
    std::unique_ptr<std::thread> thread;
    std::uint64_t seq = 0;
    int writing = 0;
    bool waitEach = false;
    Counts counts;

    void queueLocked(const std::string& path, Slot& slot) {
        if (slot.queued) order.erase(std::find(order.begin(), order.end(), path));
        order.push_back(path);
        slot.queued = true;
    }

    void retryOwedLocked() {
        for (auto& [path, slot] : slots) {
            if (slot.owed && !slot.queued && !slot.writing) queueLocked(path, slot);
        }
    }

    bool idleLocked() const { return order.empty() && writing == 0; }

    void startLocked() {
        if (!thread) thread = std::make_unique<std::thread>([this] { run(); });
    }

    bool settledLocked(const std::string& path) const {
        auto it = slots.find(path);
        return it == slots.end() || (!it->second.queued && !it->second.writing);
    }

    void run() {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return !order.empty(); });
            const std::string path = order.front();
            order.pop_front();
            Slot& slot = slots[path];
            slot.queued = false;
            slot.writing = true;
            ++writing;
            std::shared_ptr<const std::string> bytes = slot.bytes;
            const std::uint64_t seq = slot.seq;
            std::vector<Done> hooks;
            hooks.swap(slot.hooks);
            lock.unlock();

            std::string failure;
            const bool ok = Files::writeAtomic(path, bytes->data(), bytes->size(), &failure);

            lock.lock();
            --writing;
            Slot& done = slots[path];
            done.writing = false;
            done.owed = !ok;
            TaskQueue& tasks = TaskQueue::instance();
            if (ok) {
                ++counts.written;
                if (!done.queued && done.seq == seq) slots.erase(path);
            } else {
                ++counts.failed;
                // The log belongs to the engine thread.
                tasks.post([failure, path]() {
                    log("%s", failure.c_str());
                    log("FileWriter: write of %s failed, kept to be written again", path.c_str());
                });
            }
            // Posted before the waiters are woken, so that a flush returns
            // only once the hooks of what it waited for are in the queue.
            for (Done& hook : hooks) {
                tasks.post([hook = std::move(hook), ok]() { hook(ok); });
            }
            settled.notify_all();
        }
    }
};

namespace {

FileWriter::State* g_state = nullptr;

// The deferred hand-overs (FileWriter::Deferred). Their callbacks run
// outside every lock, on the thread that makes them due.
std::mutex g_deferMutex;

// The parent's lock is held across fork() so that the child's copy of the
// state is whole; the child then leaves that copy (its waiting writes belong
// to the parent, its thread does not exist there) and starts afresh.
// The deferred hand-overs stay the child's: they are its own frame's saves.
void beforeFork() {
    g_deferMutex.lock();
    g_state->mutex.lock();
}
void afterForkParent() {
    g_state->mutex.unlock();
    g_deferMutex.unlock();
}
void afterForkChild() {
    g_deferMutex.unlock();
    g_state->thread.release();  // NOLINT: the thread is the parent's; nothing to join here
    g_state = new FileWriter::State();
}

}  // namespace

FileWriter::FileWriter() {
    TaskQueue::instance();  // outlives the writer: hooks are posted there
    g_state = new State();
    pthread_atfork(beforeFork, afterForkParent, afterForkChild);
}

FileWriter& FileWriter::instance() {
    // Never destroyed: the thread may still be waiting when the process ends.
    static FileWriter* writer = new FileWriter();
    return *writer;
}

struct FileWriter::Deferred {
    std::string path;
    std::function<void()> handOver;
    std::thread::id owner;   // the thread that deferred it, the only one that makes it
};

std::vector<FileWriter::Deferred> FileWriter::deferred_;

// Takes the deferred hand-overs of `path` (or all of them when null) out of
// the list: for `toMake`, only those deferred by this thread (a hand-over
// prints state its own thread owns; another thread's call leaves it for its
// owner's end of frame), else all of them (to forget them).
std::vector<FileWriter::Deferred> FileWriter::takeDeferred(const std::string* path, bool toMake) {
    std::vector<Deferred> taken;
    if (!anyDeferred_.load(std::memory_order_acquire)) return taken;
    const std::thread::id self = std::this_thread::get_id();
    std::lock_guard<std::mutex> lock(g_deferMutex);
    for (auto it = deferred_.begin(); it != deferred_.end();) {
        if ((!path || it->path == *path) && (!toMake || it->owner == self)) {
            taken.push_back(std::move(*it));
            it = deferred_.erase(it);
        } else {
            ++it;
        }
    }
    anyDeferred_.store(!deferred_.empty(), std::memory_order_release);
    return taken;
}

void FileWriter::defer(const std::string& path, std::function<void()> handOver) {
    // The callback replaced is freed after the lock: its captures may run code that calls back in.
    std::function<void()> replaced;
    std::lock_guard<std::mutex> lock(g_deferMutex);
    for (Deferred& d : deferred_) {
        if (d.path == path) {
            replaced.swap(d.handOver);
            d.handOver = std::move(handOver);
            return;
        }
    }
    deferred_.push_back(Deferred{path, std::move(handOver), std::this_thread::get_id()});
    anyDeferred_.store(true, std::memory_order_release);
}

void FileWriter::handOverAllDeferred() {
    // A hand-over may defer another (a save made by a completion): made too.
    for (;;) {
        std::vector<Deferred> taken = takeDeferred(nullptr, true);
        if (taken.empty()) return;
        for (Deferred& d : taken) d.handOver();
    }
}

void FileWriter::handOverDeferred(const std::string& path) {
    for (Deferred& d : takeDeferred(&path, true)) d.handOver();
}

void FileWriter::write(const std::string& path, std::string bytes, Done done) {
    State& s = *g_state;
    std::unique_lock<std::mutex> lock(s.mutex);
    ++s.counts.handedOver;
    Slot& slot = s.slots[path];
    slot.bytes = std::make_shared<const std::string>(std::move(bytes));
    slot.seq = ++s.seq;
    if (done) slot.hooks.push_back(std::move(done));
    s.queueLocked(path, slot);
    s.retryOwedLocked();
    s.startLocked();
    s.wake.notify_one();
    if (s.waitEach) s.settled.wait(lock, [&] { return s.idleLocked(); });
}

std::optional<std::string> FileWriter::latest(const std::string& path) const {
    handOverDeferred(path);
    State& s = *g_state;
    std::lock_guard<std::mutex> lock(s.mutex);
    auto it = s.slots.find(path);
    if (it == s.slots.end() || !it->second.bytes) return std::nullopt;
    return *it->second.bytes;
}

bool FileWriter::owes(const std::string& path) const {
    State& s = *g_state;
    std::lock_guard<std::mutex> lock(s.mutex);
    auto it = s.slots.find(path);
    return it != s.slots.end() && it->second.owed;
}

bool FileWriter::busy() const {
    handOverAllDeferred();
    State& s = *g_state;
    std::lock_guard<std::mutex> lock(s.mutex);
    return !s.order.empty() || s.writing > 0;
}

bool FileWriter::flush() {
    handOverAllDeferred();
    State& s = *g_state;
    std::unique_lock<std::mutex> lock(s.mutex);
    s.retryOwedLocked();
    if (!s.order.empty()) {
        s.startLocked();
        s.wake.notify_one();
    }
    s.settled.wait(lock, [&] { return s.idleLocked(); });
    for (const auto& entry : s.slots)
        if (entry.second.owed) return false;
    return true;
}

bool FileWriter::flush(const std::string& path) {
    handOverDeferred(path);
    State& s = *g_state;
    std::unique_lock<std::mutex> lock(s.mutex);
    auto it = s.slots.find(path);
    if (it == s.slots.end()) return true;
    if (it->second.owed && !it->second.queued && !it->second.writing) {
        s.queueLocked(path, it->second);
        s.startLocked();
        s.wake.notify_one();
    }
    s.settled.wait(lock, [&] { return s.settledLocked(path); });
    it = s.slots.find(path);
    return it == s.slots.end() || !it->second.owed;
}

void FileWriter::discard(const std::string& path) {
    takeDeferred(&path, false);
    State& s = *g_state;
    std::unique_lock<std::mutex> lock(s.mutex);
    auto it = s.slots.find(path);
    if (it == s.slots.end()) return;
    if (it->second.queued) {
        s.order.erase(std::find(s.order.begin(), s.order.end(), path));
        it->second.queued = false;
    }
    s.settled.wait(lock, [&] {
        auto found = s.slots.find(path);
        return found == s.slots.end() || !found->second.writing;
    });
    // Another thread may have written to the path while this one waited.
    auto left = s.slots.find(path);
    if (left != s.slots.end() && left->second.queued)
        s.order.erase(std::find(s.order.begin(), s.order.end(), path));
    s.slots.erase(path);
}

void FileWriter::discardAll() {
    takeDeferred(nullptr, false);
    State& s = *g_state;
    std::unique_lock<std::mutex> lock(s.mutex);
    s.order.clear();
    for (auto& entry : s.slots) entry.second.queued = false;
    s.settled.wait(lock, [&] { return s.writing == 0; });
    s.order.clear();   // what another thread wrote while this one waited
    s.slots.clear();
}

void FileWriter::setWaitForEachWrite(bool on) {
    State& s = *g_state;
    std::lock_guard<std::mutex> lock(s.mutex);
    s.waitEach = on;
}

FileWriter::Counts FileWriter::counts() const {
    State& s = *g_state;
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.counts;
}

}  // namespace eng
