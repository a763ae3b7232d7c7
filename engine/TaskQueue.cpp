#include "engine/TaskQueue.h"

namespace eng {

TaskQueue& TaskQueue::instance() {
    // Never destroyed: the file writer's and HTTP's threads may still post
    // their completions while the process ends.
    static TaskQueue* queue = new TaskQueue;
    return *queue;
}

TaskQueue::~TaskQueue() {
    for (Hook* h = firstHook_.load(std::memory_order_acquire); h;) {
        Hook* next = h->next.load(std::memory_order_acquire);
        delete h;
        h = next;
    }
}

void TaskQueue::post(std::function<void()> task) {
    std::lock_guard<std::mutex> lock(mutex_);
    tasks_.push_back(std::move(task));
    posted_.store(true, std::memory_order_release);
}

void TaskQueue::addRunHook(std::function<void()> hook) {
    auto* added = new Hook{std::move(hook)};
    std::lock_guard<std::mutex> lock(mutex_);
    // The node is whole before either store makes it reachable (release).
    if (Hook* last = lastHook_.load(std::memory_order_relaxed)) last->next.store(added, std::memory_order_release);
    else firstHook_.store(added, std::memory_order_release);
    lastHook_.store(added, std::memory_order_release);
}

void TaskQueue::runAll() {
    // The hooks as they stand at the start: the walk ends at the last one of
    // now, so one added meanwhile waits for the next run.
    if (Hook* last = lastHook_.load(std::memory_order_acquire)) {
        for (Hook* h = firstHook_.load(std::memory_order_acquire);; h = h->next.load(std::memory_order_acquire)) {
            h->run();
            if (h == last) break;
        }
    }
    // A post that this load misses is still under way on its thread and
    // is run by the next frame, as one that came just after the swap.
    if (posted_.load(std::memory_order_acquire)) runPosted();
}

void TaskQueue::runPosted() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        batch.swap(tasks_);
        posted_.store(false, std::memory_order_relaxed);
    }
    for (auto& t : batch) t();
}

size_t TaskQueue::pending() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return tasks_.size();
}

void TaskQueue::clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    tasks_.clear();
    posted_.store(false, std::memory_order_relaxed);
}

void TaskQueue::runOnEngineThread(std::function<void()> task) {
    if (!task) return;
    if (onEngineThread()) {
        task();
    } else {
        post(std::move(task));
    }
}

void TaskQueue::setEngineThread() { engineThread_.store(std::this_thread::get_id()); }

void TaskQueue::forgetEngineThread() { engineThread_.store(std::thread::id()); }

bool TaskQueue::onEngineThread() const {
    // A default id belongs to no thread, so nothing matches before the naming.
    return engineThread_.load() == std::this_thread::get_id();
}

}  // namespace eng
