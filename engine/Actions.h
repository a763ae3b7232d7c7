#pragma once
// The action set. Every create returns an autoreleased action (nullptr only
// where said). Durations are in seconds; a timed action reaches exactly its
// end value at its end (see Action.h for the timing rules).
//
// Timed
//   MoveTo(d, point)            position to `point`
//   MoveBy(d, offset)           position from start to start + offset
//   JumpTo(d, point, h, n)      to `point` along n hops of height h
//   JumpBy(d, offset, h, n)
//   BezierTo(d, cfg)            cubic Bezier from the start through the two
//   BezierBy(d, cfg)              control points to the end (By: relative)
//   ScaleTo(d, s) / (d, sx, sy) scale to
//   ScaleBy(d, s) / (d, sx, sy) scale from start to start x factor
//   FadeTo(d, opacity)          opacity to 0-255
//   FadeIn(d) / FadeOut(d)      FadeTo 255 / 0 (from the current opacity)
//   TintTo(d, colour)           colour tint to
//   RotateTo(d, degrees)        rotation from its current value straight to
//                               `degrees` (no wrapping: 350 -> 10 turns back
//                               340 degrees)
//   RotateBy(d, degrees)        rotation from start to start + degrees
//   RotateYTo / RotateYBy       the same for the vertical-axis (3D) turn
//   Blink(d, n)                 n blinks in d: visible toggles off for the
//                               second half of each 1/n slice; the original
//                               visibility is restored at the end (or stop)
//   Animate(animation)          frame animation (below)
//   ProgressTo(d, percent)      a ProgressTimer's percentage to
//   ProgressFromTo(d, from, to) from `from` to `to` (no effect on other nodes)
//   DelayTime(d)                waits
//   EaseIn / EaseOut / EaseInOut(action, rate)  time curve t^rate on a timed action
// Instant
//   CallFunc(fn)                calls fn() (lambdas carry their arguments)
//   CallFuncN(fn)               calls fn(target)
//   Show / Hide / ToggleVisibility
//   Place(point)                sets the position
//   RemoveSelf(cleanup = true)  removes the target from its parent
// Combinators
//   Sequence({a, b, ...})       one after another; nullptr entries are skipped
//   Spawn({a, b, ...})          together; lasts as long as the longest
//   Repeat(action, n)           n times in a row (n = 0 runs it zero times)
//   RepeatForever(action)       for ever (never done; stop it by tag or with
//                               stopAllActions). It cannot go into a Sequence.
#include "engine/Action.h"
#include "engine/Geometry.h"

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

namespace eng {

class Texture;
class Sprite;

class MoveTo : public ActionInterval {
public:
    static MoveTo* create(double duration, const Vec2& to);
    void startWithTarget(Node* t) override;
    void update(float f) override;
protected:
    MoveTo(double d, const Vec2& to) : ActionInterval(d), to_(to) {}
    Vec2 from_, to_;
};

class MoveBy : public ActionInterval {
public:
    static MoveBy* create(double duration, const Vec2& offset);
    void startWithTarget(Node* t) override;
    void update(float f) override;
protected:
    MoveBy(double d, const Vec2& by) : ActionInterval(d), by_(by) {}
    Vec2 from_, by_;
};

class JumpBy : public ActionInterval {
public:
    static JumpBy* create(double duration, const Vec2& offset, float height, int jumps);
    void startWithTarget(Node* t) override;
    void update(float f) override;
protected:
    JumpBy(double d, const Vec2& by, float h, int n) : ActionInterval(d), by_(by), height_(h), jumps_(n < 1 ? 1 : n) {}
    Vec2 from_, by_, end_;
    float height_;
    int jumps_;
};

class JumpTo : public JumpBy {
public:
    static JumpTo* create(double duration, const Vec2& to, float height, int jumps);
    void startWithTarget(Node* t) override;
protected:
    JumpTo(double d, const Vec2& to, float h, int n) : JumpBy(d, Vec2(), h, n), to_(to) {}
    Vec2 to_;
};

struct BezierConfig {
    Vec2 controlPoint1;
    Vec2 controlPoint2;
    Vec2 endPosition;
};

class BezierBy : public ActionInterval {
public:
    static BezierBy* create(double duration, const BezierConfig& cfg);
    void startWithTarget(Node* t) override;
    void update(float f) override;
protected:
    BezierBy(double d, const BezierConfig& c) : ActionInterval(d), cfg_(c) {}
    BezierConfig cfg_;   // relative to the start
    Vec2 from_, end_;
};

class BezierTo : public BezierBy {
public:
    static BezierTo* create(double duration, const BezierConfig& cfg);
    void startWithTarget(Node* t) override;
protected:
    BezierTo(double d, const BezierConfig& c) : BezierBy(d, c), abs_(c) {}
    BezierConfig abs_;
};

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(double duration, float s) { return create(duration, s, s); }
    static ScaleTo* create(double duration, float sx, float sy);
    void startWithTarget(Node* t) override;
    void update(float f) override;
protected:
    ScaleTo(double d, float sx, float sy) : ActionInterval(d), toX_(sx), toY_(sy) {}
    float fromX_ = 1, fromY_ = 1, toX_, toY_;
};

class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(double duration, float s) { return create(duration, s, s); }
    static ScaleBy* create(double duration, float sx, float sy);
    void startWithTarget(Node* t) override;
protected:
    ScaleBy(double d, float sx, float sy) : ScaleTo(d, sx, sy), byX_(sx), byY_(sy) {}
    float byX_, byY_;
};

class FadeTo : public ActionInterval {
public:
    static FadeTo* create(double duration, std::uint8_t opacity);
    void startWithTarget(Node* t) override;
    void update(float f) override;
protected:
    FadeTo(double d, std::uint8_t o) : ActionInterval(d), to_(o) {}
    std::uint8_t from_ = 255, to_;
};

class FadeIn : public FadeTo {
public:
    static FadeIn* create(double duration);
protected:
    explicit FadeIn(double d) : FadeTo(d, 255) {}
};

class FadeOut : public FadeTo {
public:
    static FadeOut* create(double duration);
protected:
    explicit FadeOut(double d) : FadeTo(d, 0) {}
};

class TintTo : public ActionInterval {
public:
    static TintTo* create(double duration, const Color3B& to);
    void startWithTarget(Node* t) override;
    void update(float f) override;
protected:
    TintTo(double d, const Color3B& c) : ActionInterval(d), to_(c) {}
    Color3B from_, to_;
};

class RotateTo : public ActionInterval {
public:
    static RotateTo* create(double duration, float degrees);
    void startWithTarget(Node* t) override;
    void update(float f) override;
protected:
    RotateTo(double d, float deg, bool yAxis) : ActionInterval(d), to_(deg), yAxis_(yAxis) {}
    float from_ = 0, to_;
    bool yAxis_;
};

class RotateBy : public ActionInterval {
public:
    static RotateBy* create(double duration, float degrees);
    void startWithTarget(Node* t) override;
    void update(float f) override;
protected:
    RotateBy(double d, float deg, bool yAxis) : ActionInterval(d), by_(deg), yAxis_(yAxis) {}
    float from_ = 0, by_;
    bool yAxis_;
};

class RotateYTo : public RotateTo {
public:
    static RotateYTo* create(double duration, float degrees);
protected:
    RotateYTo(double d, float deg) : RotateTo(d, deg, true) {}
};

class RotateYBy : public RotateBy {
public:
    static RotateYBy* create(double duration, float degrees);
protected:
    RotateYBy(double d, float deg) : RotateBy(d, deg, true) {}
};

class Blink : public ActionInterval {
public:
    static Blink* create(double duration, int blinks);
    void startWithTarget(Node* t) override;
    void update(float f) override;
    void stop() override;
    ActionQuiet quiet() const override;   // until the next toggle
protected:
    Blink(double d, int n) : ActionInterval(d), blinks_(n < 1 ? 1 : n) { quietable_ = quietNow_ = true; }
    int blinks_;
    bool originalVisible_ = true;
    float shownAt_ = -1;   // the fraction last shown before the end (-1: none yet)
};

// Frames of a frame animation: pictures shown in turn, `delayPerFrame`
// seconds each, the whole run `loops` times (>= 1). restoreOriginalFrame:
// the sprite's picture before the animation comes back at the end.
class Animation : public Ref {
public:
    // Frames whose file cannot be loaded are left out (logged); null when
    // no frame at all could be loaded.
    static Animation* createWithFiles(const std::vector<std::string>& files, float delayPerFrame,
                                      unsigned loops = 1);
    bool init() { return true; }
    void setRestoreOriginalFrame(bool r) { restore_ = r; }
    bool getRestoreOriginalFrame() const { return restore_; }
    const std::vector<RefPtr<Texture>>& frames() const { return frames_; }
    float getDelayPerFrame() const { return delay_; }
    unsigned getLoops() const { return loops_; }
    double getDuration() const { return frames_.size() * double(delay_) * loops_; }

private:
    std::vector<RefPtr<Texture>> frames_;
    float delay_ = 0.1f;
    unsigned loops_ = 1;
    bool restore_ = false;
};

// Runs on a Sprite (no effect on other nodes): frame k of a loop shows from
// k x delay on; the last frame stays at the end unless restoring.
class Animate : public ActionInterval {
public:
    static Animate* create(Animation* animation);   // null when animation is null
    void startWithTarget(Node* t) override;
    void update(float f) override;
    void stop() override;
    ActionQuiet quiet() const override;   // until the next picture
    Animation* getAnimation() const { return animation_.get(); }
protected:
    explicit Animate(Animation* a);
    RefPtr<Animation> animation_;
    RefPtr<Texture> original_;
    Sprite* sprite_ = nullptr;   // the target as a sprite (null: not one), found once at the start
    int shown_ = -1;
    long step_ = -1;   // the picture's number counted over all loops, last shown before the end
};

class ProgressFromTo : public ActionInterval {
public:
    static ProgressFromTo* create(double duration, float fromPercent, float toPercent);
    void update(float f) override;
protected:
    ProgressFromTo(double d, float from, float to) : ActionInterval(d), from_(from), to_(to) {}
    float from_, to_;
};

class ProgressTo : public ProgressFromTo {
public:
    static ProgressTo* create(double duration, float toPercent);
    void startWithTarget(Node* t) override;
protected:
    ProgressTo(double d, float to) : ProgressFromTo(d, 0, to) {}
};

class DelayTime : public ActionInterval {
public:
    static DelayTime* create(double duration);
    void update(float) override {}
    ActionQuiet quiet() const override {
        if (finished_) return {};
        return {justBefore(duration_ - kTimeEpsilon), -1};
    }
protected:
    explicit DelayTime(double d) : ActionInterval(d) { quietable_ = quietNow_ = true; }
};

enum class EaseKind { In, Out, InOut };

// Wraps a timed action and bends its time: In t^rate, Out 1-(1-t)^rate,
// InOut both halves. The inner action still ends exactly at its end value.
class EaseRate : public ActionInterval {
public:
    void startWithTarget(Node* t) override;
    void update(float f) override;
    void stop() override;
protected:
    EaseRate(ActionInterval* inner, float rate, EaseKind kind);
    RefPtr<ActionInterval> inner_;
    float rate_;
    EaseKind kind_;
};

class EaseIn : public EaseRate {
public:
    static EaseIn* create(ActionInterval* action, float rate);
protected:
    using EaseRate::EaseRate;
};
class EaseOut : public EaseRate {
public:
    static EaseOut* create(ActionInterval* action, float rate);
protected:
    using EaseRate::EaseRate;
};
class EaseInOut : public EaseRate {
public:
    static EaseInOut* create(ActionInterval* action, float rate);
protected:
    using EaseRate::EaseRate;
};

// --- instants -------------------------------------------------------------

class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> fn);
    void perform() override;
protected:
    explicit CallFunc(std::function<void()> fn) : fn_(std::move(fn)) {}
    std::function<void()> fn_;
};

class CallFuncN : public ActionInstant {
public:
    static CallFuncN* create(std::function<void(Node*)> fn);
    void perform() override;
protected:
    explicit CallFuncN(std::function<void(Node*)> fn) : fn_(std::move(fn)) {}
    std::function<void(Node*)> fn_;
};

class Show : public ActionInstant {
public:
    static Show* create();
    void perform() override;
protected:
    Show() = default;
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    void perform() override;
protected:
    Hide() = default;
};

class ToggleVisibility : public ActionInstant {
public:
    static ToggleVisibility* create();
    void perform() override;
protected:
    ToggleVisibility() = default;
};

class Place : public ActionInstant {
public:
    static Place* create(const Vec2& position);
    void perform() override;
protected:
    explicit Place(const Vec2& p) : pos_(p) {}
    Vec2 pos_;
};

class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);
    void perform() override;
protected:
    explicit RemoveSelf(bool c) : cleanup_(c) {}
    bool cleanup_;
};

// --- combinators ------------------------------------------------------------

class Sequence : public FiniteTimeAction {
public:
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    void startWithTarget(Node* t) override;
    void advanceTo(double t) override;
    void stop() override;
    ActionQuiet quiet() const override;   // the running child's
    // The frame's usual case, without a virtual call: the running child is a
    // timed one and t is before its end. Advances it and returns true when
    // nothing else is due; false when advanceTo(t) must do (the rest of) it.
    bool advanceWithin(double t) {
        if (!running_ || stopped_ || !(t + kTimeEpsilon < runningEnd_)) return false;
        running_->advance(std::clamp(t - runningStart_, 0.0, running_->getDuration()));
        return stopped_ || !running_->isDone();
    }
    // The started child when it is a timed change still under way in a
    // sequence still running (else null), with its start and end on the
    // sequence's clock: what advanceWithin would advance.
    ActionInterval* runningChange(double& start, double& end) const {
        if (!running_ || stopped_ || finished_ || running_->isDone() || running_->isStopped()) return nullptr;
        start = runningStart_;
        end = runningEnd_;
        return running_;
    }
    // ActionInterval::drivenUntil of what runningChange returned (not null),
    // kept with the child: its start, end and duration never change, so a
    // repeating action's body searches it once, not in every round.
    double runningUntil() {
        Child& c = children_[current_];
        if (!c.untilKnown) {
            c.until = ActionInterval::drivenUntil(runningStart_, runningEnd_, running_->getDuration());
            c.untilKnown = true;
        }
        return c.until;
    }
protected:
    Sequence(FiniteTimeAction* const* first, FiniteTimeAction* const* last);
    struct Child {
        RefPtr<FiniteTimeAction> action;
        double end;   // cumulative end time
        double until = 0;         // runningUntil() once known
        bool untilKnown = false;
    };
    std::vector<Child> children_;   // one allocation, made at its size
    std::size_t current_ = 0;
    bool currentStarted_ = false;
    // The started child when it is a timed one (else null), with its start
    // and end on the sequence's clock.
    ActionInterval* running_ = nullptr;
    double runningStart_ = 0, runningEnd_ = 0;
};

class Spawn : public FiniteTimeAction {
public:
    static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    void startWithTarget(Node* t) override;
    void advanceTo(double t) override;
    void stop() override;
    ActionQuiet quiet() const override;   // when every running part makes one
protected:
    Spawn(FiniteTimeAction* const* first, FiniteTimeAction* const* last);
    std::vector<RefPtr<FiniteTimeAction>> actions_;
};

class Repeat : public FiniteTimeAction {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned times);   // null when action is null
    void startWithTarget(Node* t) override;
    void advanceTo(double t) override;
    void stop() override;
    ActionQuiet quiet() const override;   // the running round's
protected:
    Repeat(FiniteTimeAction* a, unsigned n);
    RefPtr<FiniteTimeAction> inner_;
    unsigned times_;
    unsigned done_ = 0;
    bool innerRunning_ = false;
};

class RepeatForever : public Action {
public:
    static RepeatForever* create(FiniteTimeAction* action);   // null when action is null
    void startWithTarget(Node* t) override;
    void step(double dt) final;
    // step(dt) for a dt >= 0, which the frame's step checks once for all;
    // `target` is getTarget(), which the frame's step has at hand.
    // Always inline: the frame's step runs some twenty of these a frame.
    void stepForward(double dt, const Node* target) __attribute__((always_inline));
    bool isDone() const override { return false; }
    void stop() override;
protected:
    explicit RepeatForever(FiniteTimeAction* a);
    void stepBody();
    void stepAcrossEnd();
    void learnQuiet();   // after an advance of the body to max(0, innerTime_)
    void learnLeaf();
    RefPtr<FiniteTimeAction> inner_;
    ActionInterval* innerInterval_;   // inner_ when it is a timed change, else null
    Sequence* innerSequence_;         // inner_ when it is a sequence, else null
    double innerTime_ = 0;
    double within_;                   // the body's duration when over kTimeEpsilon, else -infinity
    ActionQuiet quiet_;               // the body's promise, on innerTime_'s clock
    bool quietable_;                  // the body may make one
    // The leaf: the timed change the body is driving mid-way (the body
    // itself, or its sequence's running child), with its start on
    // innerTime_'s clock and its duration (over kTimeEpsilon), and the clock
    // time from which the body no longer drives it (its sequence's end check
    // on t and the change's own end check on t less its start, as one);
    // leafUntil_ is -infinity when there is none (and once stopped). Learnt
    // after every advance of the body that does not go through it, and only
    // once innerTime_ has reached leafStart_ (>= 0): with no negative dt
    // (step() takes the body's path for those) the clock cannot fall back
    // below it, so the leaf's fraction needs neither of the body's clamps at 0.
    bool leafAsks_ = false;           // the body may make a promise while in the leaf
    ActionInterval* leaf_ = nullptr;
    double leafStart_ = 0;
    double leafUntil_ = -std::numeric_limits<double>::infinity();
    double leafDuration_ = 1;
    double bodyUntil_;   // drivenUntil for a timed body (0 to within_), searched once
};

// Inline: nearly every frame of a repeating action is either within its
// body's promise or mid-way through one timed change of its body, and this
// is then the whole of its step: the same end checks (as leafUntil_) and the
// same fraction as the body's own advance, without going through the body.
// A stopped one has neither promise nor leaf, and its body's path does
// nothing.
inline void RepeatForever::stepForward(double dt, const Node* target) {
    const double t = innerTime_ + dt;
    innerTime_ = t;
    if (quiet_.holds(t, target)) return;
    if (t < leafUntil_ && !leaf_->isStopped()) {
        leaf_->update(static_cast<float>((t - leafStart_) / leafDuration_));
        if (leafAsks_) learnQuiet();
        return;
    }
    stepBody();
}

}  // namespace eng
