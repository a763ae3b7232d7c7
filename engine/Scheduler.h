#pragma once
// Per-frame updates and timers, driven by the engine's frame (Engine.h).
//
// Targets are opaque pointers (nodes use themselves; any object may be a
// target, e.g. a manager that is not a node). A target that can be destroyed
// must unschedule itself first (nodes do so in their clean-up and destructor).
//
// Updates
// - One per target; each frame, in the updates step, they run in ascending
//   priority, equal priorities in the order they were started. An update
//   started during the step first runs in the next frame; one stopped during
//   the step does not run if it has not run yet.
//
// Timers, keyed by (target, name)
// - schedule(target, name, fn, interval, repeat, delay, paused):
//   * the first call comes `delay` after scheduling when delay > 0, else one
//     `interval` after scheduling; then one call per `interval`;
//   * interval 0 means every frame (from the next frame on);
//   * repeat is the total number of calls (kRepeatForever: no end); after
//     the last call the timer is removed by itself;
//   * scheduling a (target, name) that exists updates that timer: new
//     callback, interval, repeat and delay, its count restarted from now, and
//     its place in the running order kept. There is never a second timer.
// - Time is what the timers step receives each frame (the frame's delta; no
//   time passes while the engine is paused or the frame loop is stopped).
//   Comparisons have a 1 us tolerance, so a 1.0 s timer at 60 frames per
//   second fires in exactly the 60th frame.
// - Catch-up for intervals shorter than a frame: a timer fires once for
//   every whole interval that has elapsed, all in the same frame, and keeps
//   the remainder for the next frame. A 0.005 s timer at 60 fps fires
//   3, 3, 4, 3, 3, 4... times per frame (200 calls per second). Each call
//   receives `interval` as its dt (per-frame timers receive the frame's
//   delta; a first call after `delay` receives `delay`). To bound a frame,
//   one timer fires at most 1000 times in one frame.
// - One-shots (scheduleOnce = repeat 1): delay 0 fires in the next frame,
//   never inside the call that scheduled it.
// - A timer created during the timers step first runs in the next frame.
//   unschedule works anywhere, its own callback included (no further call,
//   not even the rest of that frame's catch-up).
// - Timers run in the order they were first scheduled, so the timers of one
//   target run in the order they were scheduled.
// - Paused targets (pauseTarget, or paused = true at scheduling) keep their
//   timers and updates without running or accumulating time; resumeTarget
//   lets them go on. Nodes pause themselves while they are not running.
// - Engine pause: the engine passes a halt flag; once it is set (even by a
//   callback in the middle of the step), no further update or timer runs in
//   that frame.
#include "engine/Node.h"

#include <functional>
#include <string>
#include <cstdint>
#include <vector>

namespace eng {

class Scheduler {
public:
    using Target = const void*;

    void schedule(Target target, const std::string& name, TimerCallback fn, float interval,
                  unsigned repeat, float delay, bool paused);
    void unschedule(Target target, const std::string& name);
    void unscheduleAllFor(Target target) {   // timers and update
        // Inline: every destroyed node asks, and most never scheduled anything.
        if (const TargetState* s = targets_.find(target)) unscheduleFound(target, *s);
    }
    bool isScheduled(Target target, const std::string& name) const;
    std::size_t timerCount() const;         // live timers of every target

    void scheduleUpdate(Target target, int priority, TimerCallback fn, bool paused);
    void unscheduleUpdate(Target target);
    bool isUpdateScheduled(Target target) const;

    void pauseTarget(Target target);
    void resumeTarget(Target target);
    bool isTargetPaused(Target target) const;

    // The frame's steps (called by Engine::tick).
    void runUpdates(float dt, const bool& halt);
    void runTimers(float dt, const bool& halt);

    void clear();

    static constexpr double kTimeEpsilon = 1e-6;
    static constexpr unsigned kMaxCallsPerFrame = 1000;

private:
    struct Timer {
        Target target;
        std::string name;
        TimerCallback fn;
        double interval = 0;
        double delay = 0;
        double elapsed = 0;
        unsigned remaining = 0;     // calls left; kRepeatForever = no end
        bool firstDone = false;
        bool removed = false;
        bool fresh = false;         // (re)scheduled during the current timers step
        unsigned generation = 0;    // bumped when rescheduled
    };
    struct Update {
        Target target;
        int priority;
        unsigned long order;
        TimerCallback fn;
        bool removed = false;
    };
    long findTimer(Target target, const std::string& name) const;
    void insertUpdate(Update u);
    // Drop the entries marked removed; most frames there is none.
    void sweepUpdates() {
        if (updatesRemoved_) eraseRemovedUpdates();
    }
    void sweepTimers() {
        if (timersRemoved_) eraseRemovedTimers();
    }
    void eraseRemovedUpdates();
    void eraseRemovedTimers();
    // What each target has on the scheduler: its live timers, whether it has
    // an update, whether it is paused. A target with none of them has no
    // entry, so the clean-up of a node that never scheduled anything is one
    // look-up. Open addressing over one array: no allocation per target.
    struct TargetState {
        Target target = nullptr;   // nullptr: a free slot
        std::uint32_t timers = 0;
        bool update = false;
        bool paused = false;
    };
    class Targets {
    public:
        TargetState* find(Target t);
        const TargetState* find(Target t) const { return const_cast<Targets*>(this)->find(t); }
        TargetState& obtain(Target t);   // adds an empty entry when there is none
        // Drops the entry when nothing is left in it; entries found before
        // may move.
        void dropIfEmpty(Target t);
        void erase(Target t);
        void clear();

    private:
        std::size_t home(Target t) const;
        std::vector<TargetState> slots_;
        TargetState none_;   // a null target's, kept aside (null marks a free slot)
        std::size_t used_ = 0;
        unsigned bits_ = 0;
    };
    bool paused(Target t) const {
        if (pausedCount_ == 0) return false;
        const TargetState* s = targets_.find(t);
        return s && s->paused;
    }
    void setPaused(Target t, bool on);
    void timerGone(Target target);            // one of its live timers was removed
    void unscheduleFound(Target target, const TargetState& state);   // its entry
    void markUpdateRemoved(Target target);    // marks its update entries removed

    std::vector<Timer> timers_;
    std::vector<Update> updates_;          // sorted by (priority, order)
    std::vector<Update> pendingUpdates_;   // started during the updates step
    Targets targets_;
    std::size_t pausedCount_ = 0;   // entries of targets_ with paused set
    unsigned long updateOrder_ = 0;
    unsigned long clears_ = 0;      // clear() calls: a step that sees it change is over
    bool inTimers_ = false;
    bool inUpdates_ = false;
    bool updatesRemoved_ = false;   // an entry of updates_ is marked removed
    bool timersRemoved_ = false;    // an entry of timers_ is marked removed
    bool timersFresh_ = false;      // a timer was (re)scheduled during the timers step
};

inline std::size_t Scheduler::Targets::home(Target t) const {
    const auto h = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(t)) * 0x9E3779B97F4A7C15ull;
    return static_cast<std::size_t>(h >> (64 - bits_));
}

inline Scheduler::TargetState* Scheduler::Targets::find(Target t) {
    if (!t) return none_.timers != 0 || none_.update || none_.paused ? &none_ : nullptr;
    if (used_ == 0) return nullptr;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = home(t);; i = (i + 1) & mask) {
        TargetState& s = slots_[i];
        if (s.target == t) return &s;
        if (!s.target) return nullptr;
    }
}

}  // namespace eng
