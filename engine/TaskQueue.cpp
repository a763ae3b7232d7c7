#include "engine/TaskQueue.h"

namespace eng {

TaskQueue& TaskQueue::instance() {
    static TaskQueue queue;
    return queue;
}

void TaskQueue::post(std::function<void()> task) {
    std::lock_guard<std::mutex> lock(mutex_);
    tasks_.push_back(std::move(task));
}

void TaskQueue::addRunHook(std::function<void()> hook) {
    std::lock_guard<std::mutex> lock(mutex_);
    hooks_.push_back(std::move(hook));
}

void TaskQueue::runAll() {
    std::vector<std::function<void()>> hooks;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        hooks = hooks_;
    }
    for (auto& h : hooks) h();
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        batch.swap(tasks_);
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
