#include "core_fixture.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/Scheduler.h"

using namespace eng;
using core_test::CoreTest;

class CoreScheduler : public CoreTest {};

TEST_F(CoreScheduler, RepeatingTimerFirstFiresOneIntervalAfterSchedulingThenEveryInterval) {
    struct Case { float interval; float delay; int firstFrame; int period; };
    // At 60 frames a second: 1.0 s is the 60th frame, 0.5 s the 30th; a delay moves the first call only.
    for (Case c : {Case{1.0f, 0, 60, 60}, Case{0.5f, 0, 30, 30}, Case{4.0f, 0.5f, 30, 240}, Case{0.1f, 0, 6, 6}}) {
        SCOPED_TRACE(testing::Message() << "interval " << c.interval << " delay " << c.delay);
        std::vector<unsigned long> frames;
        std::vector<float> deltas;
        scene->schedule("t", [&](float dt) {
            frames.push_back(engine().getTotalFrames());
            deltas.push_back(dt);
        }, c.interval, kRepeatForever, c.delay);
        const unsigned long start = engine().getTotalFrames();
        host.step(c.firstFrame + 2 * c.period);
        ASSERT_EQ(frames.size(), 3u);
        EXPECT_EQ(frames[0] - start, unsigned(c.firstFrame));
        EXPECT_EQ(frames[1] - frames[0], unsigned(c.period));
        EXPECT_EQ(frames[2] - frames[1], unsigned(c.period));
        EXPECT_FLOAT_EQ(deltas[0], c.delay > 0 ? c.delay : c.interval);
        EXPECT_FLOAT_EQ(deltas[1], c.interval);
        scene->unschedule("t");
    }
}

TEST_F(CoreScheduler, IntervalsShorterThanAFrameCatchUpWithinTheFrame) {
    std::vector<int> perFrame;
    int calls = 0;
    float lastDt = 0;
    scene->schedule("tick", [&](float dt) { ++calls; lastDt = dt; }, 0.005f);
    for (int i = 0; i < 60; ++i) {
        int before = calls;
        host.step(1);
        perFrame.push_back(calls - before);
    }
    EXPECT_EQ(calls, 200);  // 200 calls per second, as the interval says
    EXPECT_EQ((std::vector<int>{perFrame[0], perFrame[1], perFrame[2]}), (std::vector<int>{3, 3, 4}));
    EXPECT_FLOAT_EQ(lastDt, 0.005f);

    // 0.01 s at 60 fps: 1, 2, 1, 2...: 100 a second.
    int slow = 0;
    scene->schedule("slow", [&](float) { ++slow; }, 0.01f);
    host.step(60);
    EXPECT_EQ(slow, 100);
}

TEST_F(CoreScheduler, OnceWithDelayZeroFiresOnTheNextFrameNeverInsideTheCall) {
    int calls = 0;
    scene->scheduleOnce("once", [&](float) { ++calls; }, 0);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(scene->isScheduled("once"));
    host.step(1);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(scene->isScheduled("once"));
    host.step(10);
    EXPECT_EQ(calls, 1);

    // Scheduled from inside a timer: still the next frame, not the current one.
    unsigned long firedAt = 0, scheduledAt = 0;
    scene->scheduleOnce("outer", [&](float) {
        scheduledAt = engine().getTotalFrames();
        scene->scheduleOnce("inner", [&](float) { firedAt = engine().getTotalFrames(); }, 0);
    }, 0);
    host.step(3);
    EXPECT_EQ(firedAt, scheduledAt + 1);
}

TEST_F(CoreScheduler, OnceWithDelayFiresOnceAtTheDelay) {
    unsigned long start = engine().getTotalFrames(), at = 0;
    int calls = 0;
    scene->scheduleOnce("later", [&](float) { ++calls; at = engine().getTotalFrames(); }, 0.4f);
    host.advance(2.0);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(at - start, 24u);
}

TEST_F(CoreScheduler, UnscheduleFromInsideItsOwnCallbackStopsAtOnceEvenMidCatchUp) {
    int calls = 0;
    scene->schedule("fast", [&](float) {
        if (++calls == 2) scene->unschedule("fast");
    }, 0.005f);
    host.step(1);  // three calls would be due in this frame
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(scene->isScheduled("fast"));
    host.step(10);
    EXPECT_EQ(calls, 2);

    int repeatingCalls = 0;
    scene->schedule("self", [&](float) {
        ++repeatingCalls;
        scene->unschedule("self");
    }, 0.1f);
    host.advance(1.0);
    EXPECT_EQ(repeatingCalls, 1);
}

TEST_F(CoreScheduler, ReschedulingTheSameNameUpdatesTheTimerWithoutASecond) {
    int a = 0, b = 0;
    scene->schedule("step", [&](float) { ++a; }, 1.0f);
    host.step(30);
    scene->schedule("step", [&](float) { ++b; }, 0.5f);  // new callback and interval, count from now
    EXPECT_EQ(engine().scheduler().timerCount(), 1u);
    host.step(29);
    EXPECT_EQ(a + b, 0);
    host.step(1);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    host.step(30);
    EXPECT_EQ(b, 2);

    // Rescheduling from inside its own callback: still one timer, no double call in that frame.
    int c = 0;
    scene->schedule("again", [&](float) {
        ++c;
        scene->schedule("again", [&](float) { ++c; }, 0.005f);
    }, 0.005f);
    host.step(1);
    EXPECT_EQ(c, 1);
    host.step(3);
    EXPECT_EQ(c, 11);
}

TEST_F(CoreScheduler, RepeatCountsTheCallsAndTheTimerEndsByItself) {
    int calls = 0;
    scene->schedule("three", [&](float) { ++calls; }, 0.1f, 3);
    host.advance(2.0);
    EXPECT_EQ(calls, 3);
    EXPECT_FALSE(scene->isScheduled("three"));
}

TEST_F(CoreScheduler, TimersOfOneTargetRunInSchedulingOrder) {
    std::string order;
    Node* n = Node::create();
    scene->addChild(n);
    n->schedule("b", [&](float) { order += 'b'; }, 0.5f);
    n->schedule("a", [&](float) { order += 'a'; }, 0.5f);
    n->schedule("c", [&](float) { order += 'c'; }, 0.5f);
    host.step(30);
    EXPECT_EQ(order, "bac");
}

TEST_F(CoreScheduler, UpdatesRunByPriorityThenStartOrder) {
    std::string order;
    struct Probe : Node {
        std::string* out = nullptr;
        char id = '?';
        void update(float) override { *out += id; }
    };
    auto make = [&](char id, int priority) {
        auto* p = new Probe();
        p->out = &order;
        p->id = id;
        p->autorelease();
        scene->addChild(p);
        p->scheduleUpdate(priority);
        return p;
    };
    make('x', 0);
    make('y', -1);
    make('z', 0);
    make('w', 5);
    host.step(1);
    EXPECT_EQ(order, "yxzw");
}

TEST_F(CoreScheduler, UpdateStartedDuringTheUpdateStepFirstRunsNextFrame) {
    struct Probe : Node {
        int calls = 0;
        void update(float) override { ++calls; }
    };
    auto* late = new Probe();
    late->autorelease();
    scene->addChild(late);
    struct Starter : Node {
        Node* other = nullptr;
        void update(float) override {
            other->scheduleUpdate(10);
            unscheduleUpdate();
        }
    };
    auto* starter = new Starter();
    starter->autorelease();
    starter->other = late;
    scene->addChild(starter);
    starter->scheduleUpdate(0);
    host.step(1);
    EXPECT_EQ(late->calls, 0);
    host.step(1);
    EXPECT_EQ(late->calls, 1);
}

TEST_F(CoreScheduler, NodeBuiltBeforeEnteringKeepsItsTimersUntilItEnters) {
    int calls = 0;
    RefPtr<Node> n = Node::create();
    n->schedule("wait", [&](float) { ++calls; }, 0.5f);
    host.advance(2.0);  // outside the tree: kept, not running, no time counted
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(n->isScheduled("wait"));
    scene->addChild(n.get());
    host.step(29);
    EXPECT_EQ(calls, 0);
    host.step(1);
    EXPECT_EQ(calls, 1);

    // Removal with clean-up ends them; removal without only pauses them.
    n->removeFromParentAndCleanup(false);
    host.advance(1.0);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(n->isScheduled("wait"));
    scene->addChild(n.get());
    n->removeFromParentAndCleanup(true);
    EXPECT_FALSE(n->isScheduled("wait"));
    EXPECT_EQ(engine().scheduler().timerCount(), 0u);
}

TEST_F(CoreScheduler, APlainObjectCanOwnAnUnpausedTimer) {
    int owner = 0;  // any address serves as a target
    double elapsed = 0;
    engine().scheduler().schedule(&owner, "timeout", [&](float dt) {
        elapsed += dt;
        if (elapsed >= 3.0 - 1e-6) engine().scheduler().unschedule(&owner, "timeout");
    }, 1.0f / 60, kRepeatForever, 0, false);
    host.advance(5.0);
    EXPECT_NEAR(elapsed, 3.0, 1e-4);
    EXPECT_FALSE(engine().scheduler().isScheduled(&owner, "timeout"));
}

TEST_F(CoreScheduler, CallbacksAreNotCopiedFrameByFrame) {
    // A callback with a big capture is copied to the heap: a copy per call
    // would be an allocation per frame for every repeating timer and update.
    struct Counting {
        int* copies;
        int* calls;
        char payload[64] = {};
        Counting(int* c, int* n) : copies(c), calls(n) {}
        Counting(const Counting& o) : copies(o.copies), calls(o.calls) { ++*copies; }
        void operator()(float) const { ++*calls; }
    };
    int copies = 0, calls = 0;
    scene->schedule("every frame", Counting(&copies, &calls), 0);
    scene->schedule("catching up", Counting(&copies, &calls), 0.005f);
    engine().scheduler().scheduleUpdate(scene, 0, Counting(&copies, &calls), false);
    const int afterScheduling = copies;
    host.step(60);
    EXPECT_EQ(calls, 60 + 200 + 60);
    EXPECT_EQ(copies, afterScheduling);
}

TEST_F(CoreScheduler, ACallbackThatClearsTheSchedulerEndsTheStepSafely) {
    // A reset from inside a callback empties the lists the step is walking;
    // the step must stop there instead of writing the callback back, also
    // when the same callback goes on to schedule the next scene's timer.
    Scheduler& scheduler = Engine::instance().scheduler();
    for (const bool update : {true, false}) {
        SCOPED_TRACE(update ? "an update" : "a timer");
        int calls = 0, nextCalls = 0;
        int target = 0, nextScene = 0;
        auto clearAll = [&](float) {
            ++calls;
            scheduler.clear();
            scheduler.schedule(&nextScene, "next", [&](float) { ++nextCalls; }, 0.0f, kRepeatForever, 0.0f, false);
        };
        if (update) scheduler.scheduleUpdate(&target, 0, clearAll, false);
        else scheduler.schedule(&target, "clears", clearAll, 0.0f, kRepeatForever, 0.0f, false);
        scheduler.schedule(&target, "other", [&](float) { ++calls; }, 0.0f, kRepeatForever, 0.0f, false);
        host.step(1);
        host.step(1);
        EXPECT_EQ(calls, 1);
        EXPECT_GE(nextCalls, 1);  // the new timer runs its own callback
        EXPECT_EQ(scheduler.timerCount(), 1u);
        EXPECT_FALSE(scheduler.isUpdateScheduled(&target));
        scheduler.clear();
    }
}

// Many targets, some paused, half of them cleared at once: the others keep
// their timers, updates and pauses, whatever became of their neighbours.
TEST_F(CoreScheduler, ClearingSomeTargetsLeavesEveryOtherTargetAsItWas) {
    Scheduler& s = engine().scheduler();
    constexpr int kTargets = 300;
    std::vector<int> targets(kTargets), calls(kTargets, 0), updates(kTargets, 0);
    for (int i = 0; i < kTargets; ++i) {
        s.schedule(&targets[i], "a", [&calls, i](float) { ++calls[i]; }, 0, kRepeatForever, 0, i % 3 == 0);
        if (i % 2 == 0) s.scheduleUpdate(&targets[i], 0, [&updates, i](float) { ++updates[i]; }, i % 3 == 0);
    }
    for (int i = 0; i < kTargets; i += 2) s.unscheduleAllFor(&targets[i]);
    for (int i = 1; i < kTargets; i += 4) s.resumeTarget(&targets[i]);
    host.step(2);
    for (int i = 0; i < kTargets; ++i) {
        SCOPED_TRACE(i);
        const bool cleared = i % 2 == 0;
        const bool paused = !cleared && i % 3 == 0 && i % 4 != 1;
        EXPECT_EQ(s.isScheduled(&targets[i], "a"), !cleared);
        EXPECT_FALSE(s.isUpdateScheduled(&targets[i]));
        EXPECT_EQ(s.isTargetPaused(&targets[i]), paused);
        EXPECT_EQ(calls[i], cleared || paused ? 0 : 2);
        EXPECT_EQ(updates[i], 0);
    }
    for (int i = 1; i < kTargets; i += 2) s.unscheduleAllFor(&targets[i]);
    EXPECT_EQ(s.timerCount(), 0u);
}

TEST_F(CoreScheduler, ACallbackWhoseCapturesScheduleAgainWhenFreedKeepsThatNewTimer) {
    // A timer's captures that schedule a follow-up for the same owner when
    // they go (as a popup's handler object may): clearing the owner frees
    // them, and the follow-up is the owner's like any other timer.
    Scheduler& scheduler = engine().scheduler();
    int owner = 0;
    int followUps = 0;
    struct OnFree {
        Scheduler* scheduler;
        int* owner;
        int* followUps;
        ~OnFree() {
            int* f = followUps;
            for (int i = 0; i < 20; ++i)   // enough to make the list grow under a walk
                scheduler->schedule(owner, "followUp" + std::to_string(i), [f](float) { ++*f; }, 0, 1, 0, false);
        }
    };
    auto freed = std::shared_ptr<OnFree>(new OnFree{&scheduler, &owner, &followUps});
    scheduler.schedule(&owner, "first", [freed](float) {}, 1.0f, kRepeatForever, 0, false);
    freed.reset();   // the timer holds the last reference
    scheduler.unscheduleAllFor(&owner);

    EXPECT_FALSE(scheduler.isScheduled(&owner, "first"));
    EXPECT_TRUE(scheduler.isScheduled(&owner, "followUp0"));
    host.step(1);
    EXPECT_EQ(followUps, 20);
    scheduler.schedule(&owner, "later", [](float) {}, 1.0f, kRepeatForever, 0, false);
    scheduler.unscheduleAllFor(&owner);
    EXPECT_FALSE(scheduler.isScheduled(&owner, "later"));
}
