// The hand-over queue: standing hooks, then the tasks posted before the run,
// from any thread; what a run adds waits for the next one.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/TaskQueue.h"

using eng::TaskQueue;

namespace {

// A hook that counts how often it is copied.
struct CountedHook {
    int* copies;
    int* calls;
    CountedHook(int* copies, int* calls) : copies(copies), calls(calls) {}
    CountedHook(const CountedHook& o) : copies(o.copies), calls(o.calls) { ++*copies; }
    CountedHook(CountedHook&&) = default;
    void operator()() const { ++*calls; }
};

}  // namespace

TEST(TaskQueue, HooksRunWhereTheyStandAndWorkAddedDuringARunWaitsForTheNext) {
    TaskQueue queue;
    std::string order;
    int copies = 0, calls = 0;
    queue.addRunHook(CountedHook(&copies, &calls));
    const int copiesWhenAdded = copies;
    bool added = false;
    queue.addRunHook([&] {
        order += 'H';
        if (added) return;
        added = true;
        queue.addRunHook([&] { order += 'h'; });
    });
    queue.post([&] {
        order += 'T';
        queue.post([&] { order += 't'; });
    });

    queue.runAll();
    EXPECT_EQ(order, "HT");
    queue.runAll();
    EXPECT_EQ(order, "HTHht");
    EXPECT_EQ(queue.pending(), 0u);

    for (int frame = 0; frame < 100; ++frame) queue.runAll();
    EXPECT_EQ(calls, 102);
    EXPECT_EQ(copies, copiesWhenAdded);  // no frame copies a hook

    queue.post([&] { order += 'X'; });
    queue.clear();  // tasks go, hooks stay
    queue.runAll();
    EXPECT_EQ(order.substr(order.size() - 2), "Hh");
}

TEST(TaskQueue, WorkFromOtherThreadsRunsOnceInOrderOnTheEngineThreadWhileFramesGoOn) {
    // The Java thread, the writer's and HTTP's completion threads post while
    // the engine thread runs its frames; one of them adds a hook meanwhile.
    TaskQueue queue;
    constexpr int kThreads = 3, kEach = 2000;
    const std::thread::id engine = std::this_thread::get_id();
    std::vector<std::vector<int>> seen(kThreads);
    std::atomic<int> offEngine{0};
    int done = 0, hookCalls = 0;
    std::atomic<bool> hookAdded{false};
    std::vector<std::thread> posters;
    for (int p = 0; p < kThreads; ++p) {
        posters.emplace_back([&, p] {
            for (int i = 0; i < kEach; ++i) {
                queue.post([&, p, i] {
                    if (std::this_thread::get_id() != engine) ++offEngine;
                    seen[p].push_back(i);
                    ++done;
                });
                if (p == 0 && i == kEach / 2) {
                    queue.addRunHook([&] { ++hookCalls; });
                    hookAdded = true;
                }
            }
        });
    }
    int framesAfterTheHook = 0;  // runs begun once the hook was known to be added
    while (done < kThreads * kEach) {
        const bool added = hookAdded;
        queue.runAll();
        if (added) ++framesAfterTheHook;
    }
    for (std::thread& t : posters) t.join();
    queue.runAll();
    ++framesAfterTheHook;

    EXPECT_EQ(offEngine.load(), 0);
    EXPECT_EQ(queue.pending(), 0u);
    for (int p = 0; p < kThreads; ++p) {
        ASSERT_EQ(seen[p].size(), static_cast<std::size_t>(kEach)) << "thread " << p;
        for (int i = 0; i < kEach; ++i) ASSERT_EQ(seen[p][i], i) << "thread " << p;
    }
    // Every run begun after the hook was added ran it.
    EXPECT_GE(hookCalls, framesAfterTheHook);
}
