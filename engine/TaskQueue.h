#pragma once
// Hand-over of work from other threads (HTTP workers, Java callbacks arriving
// off the engine thread) to the engine thread. The engine runs the queue at the
// start of every frame; tasks posted while the queue runs wait for the next frame.
#include <functional>
#include <mutex>
#include <vector>

namespace eng {

class TaskQueue {
public:
    static TaskQueue& instance();

    void post(std::function<void()> task);  // any thread
    void runAll();                           // engine thread: runs what was queued before the call
    size_t pending() const;
    void clear();

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> tasks_;
};

}  // namespace eng
