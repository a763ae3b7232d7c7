#include "engine/Scheduler.h"

#include <algorithm>
#include <utility>

#include "engine/ProbedTable.h"

namespace eng {

Scheduler::TargetState& Scheduler::Targets::obtain(Target t) {
    if (!t) return none_;
    if (TargetState* s = find(t)) return *s;
    if (2 * (used_ + 1) > slots_.size()) {   // at most half full
        std::vector<TargetState> old;
        old.swap(slots_);
        bits_ = bits_ == 0 ? 4 : bits_ + 1;
        slots_.assign(std::size_t(1) << bits_, TargetState{});
        const std::size_t mask = slots_.size() - 1;
        for (const TargetState& o : old)
            if (o.target) {
                std::size_t i = home(o.target);
                while (slots_[i].target) i = (i + 1) & mask;
                slots_[i] = o;
            }
    }
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = home(t);
    while (slots_[i].target) i = (i + 1) & mask;
    slots_[i] = TargetState{};
    slots_[i].target = t;
    ++used_;
    return slots_[i];
}

void Scheduler::Targets::dropIfEmpty(Target t) {
    const TargetState* s = find(t);
    if (s && s->timers == 0 && !s->update && !s->paused) erase(t);
}

void Scheduler::Targets::erase(Target t) {
    if (!t) {
        none_ = TargetState{};
        return;
    }
    TargetState* s = find(t);
    if (!s) return;
    eraseProbed(
        slots_, static_cast<std::size_t>(s - slots_.data()), [](const TargetState& e) { return !e.target; },
        [this](const TargetState& e) { return home(e.target); });
    --used_;
}

void Scheduler::Targets::clear() {
    none_ = TargetState{};
    if (used_ == 0) return;
    std::fill(slots_.begin(), slots_.end(), TargetState{});
    used_ = 0;
}

void Scheduler::setPaused(Target t, bool on) {
    if (on) {
        TargetState& s = targets_.obtain(t);
        if (!s.paused) ++pausedCount_;
        s.paused = true;
    } else if (TargetState* s = targets_.find(t)) {
        if (s->paused) --pausedCount_;
        s->paused = false;
        targets_.dropIfEmpty(t);
    }
}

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
    setPaused(target, paused);
    if (repeat == 0) {  // no call at all asked for
        unschedule(target, name);
        return;
    }
    long i = findTimer(target, name);
    if (i < 0) {
        if (!inTimers_) sweepTimers();
        timers_.push_back(Timer{});
        i = static_cast<long>(timers_.size() - 1);
        timers_[i].target = target;
        timers_[i].name = name;
        ++targets_.obtain(target).timers;
    }
    Timer& t = timers_[static_cast<std::size_t>(i)];
    t.fn = std::move(fn);
    t.interval = interval < 0 ? 0 : interval;
    t.delay = delay < 0 ? 0 : delay;
    t.elapsed = 0;
    t.remaining = repeat;
    t.firstDone = false;
    t.fresh = inTimers_;
    timersFresh_ = timersFresh_ || inTimers_;
    ++t.generation;
}

void Scheduler::unschedule(Target target, const std::string& name) {
    const TargetState* s = targets_.find(target);
    if (!s || s->timers == 0) return;
    long i = findTimer(target, name);
    if (i >= 0) {
        Timer& t = timers_[static_cast<std::size_t>(i)];
        t.removed = true;
        timersRemoved_ = true;
        // The callback may own captured objects; free them once nothing runs it.
        if (!inTimers_) t.fn = nullptr;
        timerGone(target);
    }
}

void Scheduler::timerGone(Target target) {
    if (TargetState* s = targets_.find(target)) {
        if (s->timers != 0) --s->timers;
        targets_.dropIfEmpty(target);
    }
}

void Scheduler::unscheduleFound(Target target, const TargetState& s) {
    const bool timers = s.timers != 0, update = s.update;
    if (s.paused) --pausedCount_;
    targets_.erase(target);
    // Callbacks are freed only once the lists and the table are settled:
    // what they captured may schedule again (for this target too) as it goes.
    std::vector<TimerCallback> freed;
    if (timers)
        for (Timer& t : timers_)
            if (t.target == target && !t.removed) {
                t.removed = true;
                timersRemoved_ = true;
                if (!inTimers_) {
                    freed.push_back(std::move(t.fn));
                    t.fn = nullptr;
                }
            }
    if (update) markUpdateRemoved(target);
}

bool Scheduler::isScheduled(Target target, const std::string& name) const {
    const TargetState* s = targets_.find(target);
    return s && s->timers != 0 && findTimer(target, name) >= 0;
}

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
    setPaused(target, paused);
    TargetState& state = targets_.obtain(target);
    const bool had = state.update;
    state.update = true;
    unsigned long order = ++updateOrder_;
    // Re-scheduling keeps the original start order and changes the priority.
    if (had) {
        for (Update& u : updates_)
            if (u.target == target && !u.removed) {
                order = u.order;
                u.removed = true;
                updatesRemoved_ = true;
            }
        for (Update& u : pendingUpdates_)
            if (u.target == target && !u.removed) {
                order = u.order;
                u.removed = true;
            }
    }
    Update u{target, priority, order, std::move(fn), false};
    if (inUpdates_) {
        pendingUpdates_.push_back(std::move(u));
    } else {
        sweepUpdates();
        insertUpdate(std::move(u));
    }
}

void Scheduler::unscheduleUpdate(Target target) {
    TargetState* s = targets_.find(target);
    if (!s || !s->update) return;
    s->update = false;
    targets_.dropIfEmpty(target);
    markUpdateRemoved(target);
}

void Scheduler::markUpdateRemoved(Target target) {
    for (Update& u : updates_)
        if (u.target == target && !u.removed) {
            u.removed = true;
            updatesRemoved_ = true;
        }
    for (Update& u : pendingUpdates_)
        if (u.target == target) u.removed = true;
}

bool Scheduler::isUpdateScheduled(Target target) const {
    const TargetState* s = targets_.find(target);
    return s && s->update;
}

void Scheduler::pauseTarget(Target target) { setPaused(target, true); }
void Scheduler::resumeTarget(Target target) { setPaused(target, false); }
bool Scheduler::isTargetPaused(Target target) const { return paused(target); }

void Scheduler::eraseRemovedUpdates() {
    updatesRemoved_ = false;
    updates_.erase(std::remove_if(updates_.begin(), updates_.end(), [](const Update& x) { return x.removed; }),
                   updates_.end());
}

void Scheduler::eraseRemovedTimers() {
    timersRemoved_ = false;
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [](const Timer& t) { return t.removed; }),
                  timers_.end());
}

void Scheduler::runUpdates(float dt, const bool& halt) {
    inUpdates_ = true;
    const unsigned long clears = clears_;
    // Called where it stands: during the step the list neither grows (new
    // updates wait in pendingUpdates_) nor loses an entry (a stopped one,
    // even by clear(), is only marked until the sweep below), so the entries
    // stay where they are, and the callback outlives its own call: no frame
    // moves or copies it.
    for (Update *u = updates_.data(), *end = u + updates_.size(); u != end && !halt; ++u) {
        if (u->removed || paused(u->target)) continue;
        u->fn(dt);
        if (clears_ != clears) break;  // a callback cleared the scheduler: the old step is over
    }
    inUpdates_ = false;
    sweepUpdates();
    if (!pendingUpdates_.empty()) {
        std::vector<Update> pending;
        pending.swap(pendingUpdates_);
        for (Update& u : pending)
            if (!u.removed) insertUpdate(std::move(u));
    }
}

void Scheduler::runTimers(float dt, const bool& halt) {
    inTimers_ = true;
    const unsigned long clears = clears_;
    // Timers made during the step are appended after the first n; the list
    // shrinks only in a clear(), after which the step ends.
    const std::size_t n = timers_.size();
    for (std::size_t i = 0; i < n && !halt; ++i) {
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
            if (t.remaining != kRepeatForever && --t.remaining == 0) {
                t.removed = true;
                timersRemoved_ = true;
                timerGone(t.target);
            }
            // The slot may be rescheduled (given a new callback) or move (the
            // list grows) during the call: run from a local, moved rather than
            // copied, and put back unless the timer got a new callback.
            TimerCallback fn = std::move(t.fn);
            fn(perFrame ? dt : static_cast<float>(threshold));
            ++calls;
            // After a clear the slot, if any, is another timer's.
            if (clears_ != clears) break;
            Timer& after = timers_[i];
            if (after.generation == gen) after.fn = std::move(fn);
            if (after.removed || after.generation != gen || perFrame) break;
            if (calls >= kMaxCallsPerFrame) {
                after.elapsed = 0;
                break;
            }
        }
        if (clears_ != clears) break;
    }
    inTimers_ = false;
    if (timersFresh_) {
        timersFresh_ = false;
        for (Timer& t : timers_) t.fresh = false;
    }
    sweepTimers();
}

void Scheduler::clear() {
    ++clears_;
    timers_.clear();
    timersRemoved_ = false;
    // An update that clears runs from its slot: during the step the entries
    // are only marked, and swept once the step ends.
    if (inUpdates_) {
        for (Update& u : updates_) u.removed = true;
        updatesRemoved_ = !updates_.empty();
    } else {
        updates_.clear();
        updatesRemoved_ = false;
    }
    pendingUpdates_.clear();
    targets_.clear();
    pausedCount_ = 0;
}

}  // namespace eng
