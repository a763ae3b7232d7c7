#pragma once
// Hand-over of work from other threads (HTTP workers, Java callbacks arriving
// off the engine thread) to the engine thread. The engine runs the queue at the
// start of every frame; tasks posted while the queue runs wait for the next frame.
// Run hooks are standing work of the engine thread at the start of every run,
// before the tasks (the settings store's write of what changed in the frame
// before); clear() keeps them. A hook added while the hooks run (by a hook,
// or by another thread) first runs in the next run; hooks are never removed.
//
// A run with nothing posted takes no lock and allocates nothing: the hooks are
// called where they stand, and one flag says whether any task waits.
//
// The engine's thread is the one the start-up hook runs on (startApplication
// names it). Until it is named no thread counts as the engine's, so work handed
// over that early always waits in the queue; the start-up hook runs what waits
// before the application launches, so early reports are seen by the launch.
#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace eng {

class TaskQueue {
public:
    static TaskQueue& instance();

    void post(std::function<void()> task);  // any thread
    void runAll();                           // engine thread: the run hooks, then what was queued before the call
    void addRunHook(std::function<void()> hook);   // any thread
    size_t pending() const;
    void clear();

    // Runs `task` at once when called on the engine's thread, else posts it.
    void runOnEngineThread(std::function<void()> task);
    // Names the calling thread as the engine's (the start-up hook does it).
    void setEngineThread();
    // No thread is the engine's again (a new process, in tests).
    void forgetEngineThread();
    // True only on the named engine thread; false everywhere before it is named.
    bool onEngineThread() const;

    // The engine has one (instance()); a test may make a queue of its own.
    TaskQueue() = default;
    ~TaskQueue();
    TaskQueue(const TaskQueue&) = delete;
    TaskQueue& operator=(const TaskQueue&) = delete;

private:
    // The hooks form a list that only grows at its end, so the engine thread
    // walks it without the lock while another thread may append: a node is
    // whole before it becomes reachable, and its `next` is set once, when the
    // node after it is appended.
    struct Hook {
        std::function<void()> run;
        std::atomic<Hook*> next{nullptr};
    };

    // The tasks posted so far, taken and run. Out of line: most frames have
    // none, and their run is then the hooks' walk and one load.
    [[gnu::noinline]] void runPosted();

    mutable std::mutex mutex_;
    std::vector<std::function<void()>> tasks_;
    // True from a post until the run that takes the tasks (both under the
    // lock); read without it at the start of a run.
    std::atomic<bool> posted_{false};
    std::atomic<Hook*> firstHook_{nullptr};
    std::atomic<Hook*> lastHook_{nullptr};   // stored under the lock
    std::atomic<std::thread::id> engineThread_{};
};

}  // namespace eng
