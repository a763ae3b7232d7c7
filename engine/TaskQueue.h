#pragma once
// Hand-over of work from other threads (HTTP workers, Java callbacks arriving
// off the engine thread) to the engine thread. The engine runs the queue at the
// start of every frame; tasks posted while the queue runs wait for the next frame.
// Run hooks are standing work of the engine thread at the start of every run,
// before the tasks (the settings store's write of what changed in the frame
// before); clear() keeps them.
#include <functional>
#include <mutex>
#include <vector>

namespace eng {

class TaskQueue {
public:
    static TaskQueue& instance();

    void post(std::function<void()> task);  // any thread
    void runAll();                           // engine thread: the run hooks, then what was queued before the call
    void addRunHook(std::function<void()> hook);
    size_t pending() const;
    void clear();

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> tasks_;
    std::vector<std::function<void()>> hooks_;
};

}  // namespace eng
