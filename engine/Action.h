#pragma once
// Actions: changes of a node over time, on the scheduler's clock.
//
// Timing rules
// - Time is kept in double precision and compared with a tolerance of 1 us,
//   so 60 frames of 1/60 s make exactly one second.
// - An action is started by Node::runAction: start values (the current
//   position, opacity...) are read at that moment. Each frame, in the
//   actions step of the frame (Engine.h), every running action advances by
//   the frame's delta in the order the actions were started.
// - A timed action reaches its exact end value in the frame its duration
//   ends, and then stops (it is released unless someone retains it).
// - In a Sequence every child runs in turn on the sequence's own clock: a
//   child ends (reaching its end value) in the frame the cumulative time of
//   the children up to it is reached, and the next child starts in that same
//   frame with the left-over time. So Sequence{DelayTime 1.0, CallFunc f}
//   calls f in the 60th frame after runAction, never earlier or later. Zero-
//   duration children (instants) run as soon as their start time is reached.
// - Actions of a node that is not running wait until it enters; the node's
//   clean-up (removal with clean-up) stops them. They pause with the engine.
// - An engine pause requested inside an action's callback stops the frame's
//   action step at once; a sequence interrupted so keeps its clock and
//   finishes its children on the next step after resume.
//
// Ownership: create returns an autoreleased action; runAction retains it
// until it stops. An action object runs on one node, once: build a new one
// for every run (runAction refuses, with a log line, an action that is
// already running).
//
// Tags: setTag on the action (default -1); Node::getActionByTag,
// stopActionByTag (first with the tag), stopAllActionsByTag, stopAllActions.
#include "engine/Node.h"
#include "engine/Ref.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace eng {

class ActionInterval;
class RepeatForever;
constexpr int kActionTagInvalid = -1;

class Action : public Ref {
public:
    // How the frame's step drives an action: as a repeating one or a timed
    // one without a virtual call, or through step() for any other kind.
    enum class Kind : unsigned char { Other, Finite, Forever };

    // Binds to `target` and reads start values. Overrides call the base.
    virtual void startWithTarget(Node* target);
    // Ends the action where it is (does not jump to the end value).
    virtual void stop();
    // Advances the action's own clock by dt (seconds).
    virtual void step(double dt) = 0;
    virtual bool isDone() const = 0;

    Node* getTarget() const { return target_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    bool isStopped() const { return stopped_; }
    bool isStarted() const { return target_ != nullptr; }
    Kind kind() const { return kind_; }

protected:
    Action() = default;
    explicit Action(Kind kind) : kind_(kind) {}
    Node* target_ = nullptr;   // not retained here (the manager retains it)
    int tag_ = kActionTagInvalid;
    bool stopped_ = false;
    Kind kind_ = Kind::Other;
};

// A promise a timed action makes after an advance: advancing it further, to
// any time before `until` on its own clock, changes nothing, neither its
// target nor the action itself, while the target's visibility is `visible`
// (1 shown, 0 hidden, -1 whatever it is). A delay, an animation between two
// pictures, a blink between two toggles, a sequence or repeat inside one of
// them. The frame's step then only adds the frame's time to the clock.
struct ActionQuiet {
    double until = -std::numeric_limits<double>::infinity();   // no promise
    signed char visible = -1;
    bool holds(double t, const Node* target) const {
        return t < until && (visible < 0 || target->isVisible() == (visible > 0));
    }
};

// An action with a known duration. Its state is a pure function of the time
// since its start: advanceTo(t) brings it to time t (0 <= t <= duration,
// non-decreasing across calls), which is how combinators drive children.
class FiniteTimeAction : public Action {
public:
    double getDuration() const { return duration_; }
    void startWithTarget(Node* target) override;
    // Inline: the frame's step calls it without a virtual call.
    void step(double dt) final { stepBy(dt, dt >= 0); }
    // step(dt) for a dt >= 0, which the frame's step checks once for all.
    void stepForward(double dt) { stepBy(dt, true); }
    bool isDone() const final { return finished_; }
    // Brings the action to time t since its start; t >= duration finishes it.
    virtual void advanceTo(double t) = 0;
    // This action as a timed change, or null: lets combinators drive their
    // children each frame without a virtual call.
    inline ActionInterval* asInterval();

    // After advanceTo(t): the promise for the times after t (see
    // ActionQuiet); none by default. Asked only when mayBeQuietNow().
    virtual ActionQuiet quiet() const { return {}; }
    // Some part of it may make a promise (a delay, an animation, a blink)...
    bool mayBeQuiet() const { return quietable_; }
    // ...and the part it is in now may: a sequence in a scale, say, need not
    // be asked every frame.
    bool mayBeQuietNow() const { return quietNow_; }

    // For tests: false makes every frame take the full path, the reference
    // the skipped frames (and a repeating action's direct drive of its body's
    // running change) are compared with. Read only where a promise is made or
    // that change is learnt.
    static void setSkipsQuietFrames(bool on) { s_skipQuiet = on; }
    static bool skipsQuietFrames() { return s_skipQuiet; }

    static constexpr double kTimeEpsilon = 1e-6;
    // A time safely before x: a promise kept a little short of its exact
    // end, so that no rounding of the comparisons after it can break it.
    static double justBefore(double x) { return x - 1e-9 * (1.0 + std::fabs(x)); }

protected:
    explicit FiniteTimeAction(double duration = 0) : Action(Kind::Finite), duration_(duration < 0 ? 0 : duration) {}
    // A promise holds only while time goes forward.
    void stepBy(double dt, bool forward) __attribute__((always_inline)) {
        if (finished_ || stopped_) return;
        elapsed_ += dt;
        if (forward) {
            if (quiet_.holds(elapsed_, target_)) return;
        } else {
            quiet_ = {};   // made for later times: what it promised may now lie ahead again
        }
        double t = elapsed_;
        if (t + kTimeEpsilon >= duration_) t = duration_;
        advanceTo(t);
        if (quietNow_) learnQuiet(t);
    }
    void learnQuiet(double t);
    double duration_;
    double elapsed_ = 0;
    ActionQuiet quiet_;        // step()'s promise (the action run on its own)
    bool finished_ = false;
    bool interval_ = false;    // an ActionInterval
    bool quietable_ = false;   // mayBeQuiet()
    bool quietNow_ = false;    // mayBeQuietNow(): quietable_ unless the class follows its parts
    static inline bool s_skipQuiet = true;
};

// A timed change: update(fraction) with fraction 0..1, exactly 1 at the end.
class ActionInterval : public FiniteTimeAction {
public:
    void advanceTo(double t) final { advance(t); }
    // advanceTo without the virtual call, for the combinators' every frame.
    void advance(double t) {
        if (finished_) return;
        float f;
        if (duration_ <= kTimeEpsilon || t + kTimeEpsilon >= duration_) {
            f = 1.0f;
            finished_ = true;
        } else {
            f = static_cast<float>(std::max(0.0, t) / duration_);
        }
        update(f);
    }
    // advance(t) for a t known to be before the end (t + kTimeEpsilon <
    // duration) of an action that has not finished: a repeating action's
    // body mid-way, every frame.
    void advanceBefore(double t) { update(static_cast<float>(std::max(0.0, t) / duration_)); }
    // A change started at `start` (>= 0) on a combinator's clock, ended by
    // it once t + kTimeEpsilon reaches `end`, and lasting `duration`: the
    // first time t >= start at which it is no longer advanced mid-way, that
    // is at which t + kTimeEpsilon < end or (t - start) + kTimeEpsilon <
    // duration no longer holds, exactly (-infinity when none is found). A
    // repeating action checks its clock against it every frame, for both.
    static double drivenUntil(double start, double end, double duration);
    virtual void update(float fraction) = 0;

protected:
    explicit ActionInterval(double duration) : FiniteTimeAction(duration) { interval_ = true; }
};

ActionInterval* FiniteTimeAction::asInterval() {
    return interval_ ? static_cast<ActionInterval*>(this) : nullptr;
}

// A one-off: perform() runs once, when its time (0) is reached.
class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void advanceTo(double t) final;
    virtual void perform() = 0;

protected:
    ActionInstant() : FiniteTimeAction(0) {}
    bool performed_ = false;
};

// Runs the actions of all nodes. Owned by the engine.
class ActionManager {
public:
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    // Starts `action` on `target` (retaining both). Refuses an action that
    // is already running.
    void add(Action* action, Node* target);
    void remove(Action* action);
    void removeAllFor(Node* target);
    void removeByTag(Node* target, int tag, bool all);
    Action* getByTag(const Node* target, int tag) const;
    // Inline, from the node's own count of its live entries.
    std::size_t countFor(const Node* target) const { return target ? target->actionCount_ : 0; }
    std::size_t size() const;

    // The frame's actions step: advances every action of a running target,
    // in start order. Actions added during the step wait for the next one.
    // Stops at once when `halt` becomes true (an engine pause).
    void step(double dt, const bool& halt);
    // True while step() runs and has been told to halt (read by sequences).
    bool halted() const { return halt_ && *halt_; }
    void clear();

private:
    // How step() drives an entry: its action's kind, or nothing once removed
    // (one byte read for both in the frame's loop).
    enum class Drive : unsigned char { Removed, Other, Finite, Forever };
    struct Entry {
        Action* action;   // retained
        Node* target;     // retained
        Drive drive;
        bool removed() const { return drive == Drive::Removed; }
    };
    std::vector<Entry> entries_;
    std::vector<Entry> added_;   // started while stepping: they join entries_ after the step
    std::vector<Entry> spare_;   // compaction's list of the dead, kept for its capacity
    const bool* halt_ = nullptr;
    bool stepping_ = false;
    bool anyRemoved_ = false;   // an entry is marked removed: compact() has work (as has added_)
    // Every entry leaves the live ones here, once (its target lives until
    // compact(): the count can be kept on it).
    void markRemoved(Entry& e) {
        e.drive = Drive::Removed;
        --e.target->actionCount_;
        anyRemoved_ = true;
    }
    // Inline: called after every step, and most frames remove nothing and
    // start nothing.
    void compact() {
        if (anyRemoved_ || !added_.empty()) compactRemoved();
    }
    void compactRemoved();
    // step()'s loop, for a frame going forward (dt >= 0) or not.
    template <bool Forward>
    void stepEntries(double dt, const bool& halt);
};

}  // namespace eng
