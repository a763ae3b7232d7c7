#include "engine/Scheduler.h"

#include <algorithm>
#include <utility>

namespace eng {

long Scheduler::findTimer(Target target, const std::string& name) const {
    for (std::size_t i = 0; i < timers_.size(); ++i) {
        const Timer& t = timers_[i];
        if (!t.removed && t.target == target && t.name == name) return static_cast<long>(i);
    }
    return -1;
}

void Scheduler::schedule(Target target, const std::string& name, TimerCallback fn, float interval,
                         unsigned repeat, float delay, bool paused) {
    if (!fn) return;
    if (paused) paused_.insert(target);
    else paused_.erase(target);
    if (repeat == 0) {  // no call at all asked for
        unschedule(target, name);
        return;
    }
    long i = findTimer(target, name);
    if (i < 0) {
        if (!inTimers_) {
            timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [](const Timer& t) { return t.removed; }),
                          timers_.end());
        }
        timers_.push_back(Timer{});
        i = static_cast<long>(timers_.size() - 1);
        timers_[i].target = target;
        timers_[i].name = name;
    }
    Timer& t = timers_[static_cast<std::size_t>(i)];
    t.fn = std::move(fn);
    t.interval = interval < 0 ? 0 : interval;
    t.delay = delay < 0 ? 0 : delay;
    t.elapsed = 0;
    t.remaining = repeat;
    t.firstDone = false;
    t.fresh = inTimers_;
    ++t.generation;
}

void Scheduler::unschedule(Target target, const std::string& name) {
    long i = findTimer(target, name);
    if (i >= 0) {
        Timer& t = timers_[static_cast<std::size_t>(i)];
        t.removed = true;
        // The callback may own captured objects; free them once nothing runs it.
        if (!inTimers_) t.fn = nullptr;
    }
}

void Scheduler::unscheduleAllFor(Target target) {
    for (Timer& t : timers_)
        if (t.target == target && !t.removed) {
            t.removed = true;
            if (!inTimers_) t.fn = nullptr;
        }
    unscheduleUpdate(target);
    paused_.erase(target);
}

bool Scheduler::isScheduled(Target target, const std::string& name) const { return findTimer(target, name) >= 0; }

std::size_t Scheduler::timerCount() const {
    std::size_t n = 0;
    for (const Timer& t : timers_)
        if (!t.removed) ++n;
    return n;
}

void Scheduler::insertUpdate(Update u) {
    auto it = std::upper_bound(updates_.begin(), updates_.end(), u, [](const Update& a, const Update& b) {
        if (a.priority != b.priority) return a.priority < b.priority;
        return a.order < b.order;
    });
    updates_.insert(it, std::move(u));
}

void Scheduler::scheduleUpdate(Target target, int priority, TimerCallback fn, bool paused) {
    if (!fn) return;
    if (paused) paused_.insert(target);
    else paused_.erase(target);
    unsigned long order = ++updateOrder_;
    // Re-scheduling keeps the original start order and changes the priority.
    for (Update& u : updates_)
        if (u.target == target && !u.removed) {
            order = u.order;
            u.removed = true;
        }
    for (Update& u : pendingUpdates_)
        if (u.target == target && !u.removed) {
            order = u.order;
            u.removed = true;
        }
    Update u{target, priority, order, std::move(fn), false};
    if (inUpdates_) {
        pendingUpdates_.push_back(std::move(u));
    } else {
        updates_.erase(std::remove_if(updates_.begin(), updates_.end(), [](const Update& x) { return x.removed; }),
                       updates_.end());
        insertUpdate(std::move(u));
    }
}

void Scheduler::unscheduleUpdate(Target target) {
    for (Update& u : updates_)
        if (u.target == target) u.removed = true;
    for (Update& u : pendingUpdates_)
        if (u.target == target) u.removed = true;
}

bool Scheduler::isUpdateScheduled(Target target) const {
    for (const Update& u : updates_)
        if (u.target == target && !u.removed) return true;
    for (const Update& u : pendingUpdates_)
        if (u.target == target && !u.removed) return true;
    return false;
}

void Scheduler::pauseTarget(Target target) { paused_.insert(target); }
void Scheduler::resumeTarget(Target target) { paused_.erase(target); }
bool Scheduler::isTargetPaused(Target target) const { return paused(target); }

void Scheduler::runUpdates(float dt, const bool& halt) {
    inUpdates_ = true;
    const std::size_t n = updates_.size();
    for (std::size_t i = 0; i < n && i < updates_.size() && !halt; ++i) {
        if (updates_[i].removed || paused(updates_[i].target)) continue;
        // Run from a local: the update may unschedule itself. Moved, not
        // copied, so that no frame copies (or allocates for) a callback; the
        // slot stays put during the step (new updates wait in pendingUpdates_).
        TimerCallback fn = std::move(updates_[i].fn);
        fn(dt);
        if (i >= updates_.size()) break;  // a callback cleared the scheduler
        updates_[i].fn = std::move(fn);
    }
    inUpdates_ = false;
    updates_.erase(std::remove_if(updates_.begin(), updates_.end(), [](const Update& x) { return x.removed; }),
                   updates_.end());
    std::vector<Update> pending;
    pending.swap(pendingUpdates_);
    for (Update& u : pending)
        if (!u.removed) insertUpdate(std::move(u));
}

void Scheduler::runTimers(float dt, const bool& halt) {
    inTimers_ = true;
    const std::size_t n = timers_.size();
    // `i < timers_.size()` too: a callback may clear the whole scheduler.
    for (std::size_t i = 0; i < n && i < timers_.size() && !halt; ++i) {
        {
            Timer& t = timers_[i];
            if (t.removed || t.fresh || paused(t.target)) continue;
            t.elapsed += dt;
        }
        unsigned calls = 0;
        while (!halt) {
            Timer& t = timers_[i];
            if (t.removed) break;
            double threshold = t.firstDone ? t.interval : (t.delay > 0 ? t.delay : t.interval);
            if (t.elapsed + kTimeEpsilon < threshold) break;
            const bool perFrame = threshold <= 0;
            if (perFrame) t.elapsed = 0;
            else t.elapsed = std::max(0.0, t.elapsed - threshold);
            t.firstDone = true;
            const unsigned gen = t.generation;
            if (t.remaining != kRepeatForever && --t.remaining == 0) t.removed = true;
            // The slot may be rescheduled (given a new callback) or move (the
            // list grows) during the call: run from a local, moved rather than
            // copied, and put back unless the timer got a new callback.
            TimerCallback fn = std::move(t.fn);
            fn(perFrame ? dt : static_cast<float>(threshold));
            ++calls;
            if (i >= timers_.size()) break;  // the scheduler was cleared
            Timer& after = timers_[i];
            if (after.generation == gen) after.fn = std::move(fn);
            if (after.removed || after.generation != gen || perFrame) break;
            if (calls >= kMaxCallsPerFrame) {
                after.elapsed = 0;
                break;
            }
        }
    }
    inTimers_ = false;
    for (Timer& t : timers_) t.fresh = false;
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [](const Timer& t) { return t.removed; }),
                  timers_.end());
}

void Scheduler::clear() {
    timers_.clear();
    updates_.clear();
    pendingUpdates_.clear();
    paused_.clear();
}

}  // namespace eng
