/*
 * Builds the concrete actions and supplies the arithmetic that turns a clock into node changes.
 * Timed changes read their start values in startWithTarget and write the target from a 0 to 1
 * fraction in update, while instants do their work once in perform. Sequence, Spawn, Repeat and
 * RepeatForever hand times on their own clock to children, shifted to each child's start, and call
 * stop on a child that has finished. After each advance a combinator looks at stopped_, because a
 * callback may have ended it meanwhile. The quiet methods work out how long frames can be skipped,
 * translating a child's promise to the parent's clock.
 */
#include "engine/Actions.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/ProgressTimer.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace eng {
namespace {

// The factories pass a local struct X with a public constructor, which lets this helper build it
// from outside the class. The result is autoreleased, so a caller that wants to keep it past the
// pool must retain it or run it.
template <class T, class... A>
T* make(A&&... args) {
    T* a = new T(std::forward<A>(args)...);
    a->autorelease();
    return a;
}

// Linear step that lands exactly on `b` at the end.
float lerp(float a, float b, float f) { return f >= 1.0f ? b : a + (b - a) * f; }
Vec2 lerp(const Vec2& a, const Vec2& b, float f) { return f >= 1.0f ? b : a + (b - a) * f; }
// Blends one colour or opacity channel. From 0 to 255 at f = 0.5, v is 127.5 and the result 128.
// The test for v > 0 is negated so that a NaN also gives 0 and never reaches the integer cast,
// which is undefined for it.
std::uint8_t lerp8(std::uint8_t a, std::uint8_t b, float f) {
    if (f >= 1.0f) return b;
    float v = a + (float(b) - float(a)) * f;
    // Rounded half away from zero into 0-255, as std::lround and a clamp
    // would, without the library call: a float below 256 plus 0.5 is exact
    // in double (or so small that it rounds down to 0 either way).
    if (!(v > 0.0f)) return 0;
    if (v >= 255.0f) return 255;
    return static_cast<std::uint8_t>(double(v) + 0.5);
}

// Asked by the combinators between two children or two rounds, after their own state has moved on,
// so that a pause takes effect there and the next step resumes at the right place.
bool haltedNow() { return Engine::instance().actions().halted(); }

// std::fmod(x, 1.0f) without the library call: below 2^23 the whole part
// is exact as an int, x less it is exact in float, and the result takes x's
// sign (as fmod's zero does). Larger (whole) and non-finite x go to fmod.
float wholeLess(float x) {
    // The comparison is negated so that NaN, which fails any comparison, goes to fmod too: the int
    // cast below is defined only for values that fit. 2.75 gives 0.75 and -2.75 gives -0.75.
    if (!(std::fabs(x) < 8388608.0f)) return std::fmod(x, 1.0f);
    return std::copysign(x - static_cast<float>(static_cast<int>(x)), x);
}
constexpr double kEps = FiniteTimeAction::kTimeEpsilon;
}  // namespace

// --- moves ----------------------------------------------------------------------

MoveTo* MoveTo::create(double d, const Vec2& to) {
    struct X : MoveTo { X(double d, const Vec2& t) : MoveTo(d, t) {} };
    return make<X>(d, to);
}
// The start position is read here and not in create, so a move placed later in a sequence sets out
// from wherever the earlier children left the node.
void MoveTo::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    from_ = t->getPosition();
}
void MoveTo::update(float f) { target_->setPosition(lerp(from_, to_, f)); }

MoveBy* MoveBy::create(double d, const Vec2& by) {
    struct X : MoveBy { X(double d, const Vec2& b) : MoveBy(d, b) {} };
    return make<X>(d, by);
}
void MoveBy::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    from_ = t->getPosition();
}
// Computed from from_ on each update instead of being added to the current position: rounding does
// not pile up over the frames, but a position set by other code during the move is overwritten.
void MoveBy::update(float f) { target_->setPosition(f >= 1.0f ? from_ + by_ : from_ + by_ * f); }

JumpBy* JumpBy::create(double d, const Vec2& by, float h, int n) {
    struct X : JumpBy { X(double d, const Vec2& b, float h, int n) : JumpBy(d, b, h, n) {} };
    return make<X>(d, by, h, n);
}
void JumpBy::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    from_ = t->getPosition();
    end_ = from_ + by_;
}
// Adds a parabola per jump to a straight line. With 2 jumps, f = 0.25 gives frac 0.5 and y =
// height_ * 4 * 0.25 = height_, the top of the first jump; f = 0.5 gives frac 0, back on the line.
void JumpBy::update(float f) {
    if (f >= 1.0f) {
        target_->setPosition(end_);
        return;
    }
    float frac = wholeLess(f * jumps_);
    float y = height_ * 4.0f * frac * (1.0f - frac);
    target_->setPosition(from_ + (end_ - from_) * f + Vec2(0, y));
}

JumpTo* JumpTo::create(double d, const Vec2& to, float h, int n) {
    struct X : JumpTo { X(double d, const Vec2& t, float h, int n) : JumpTo(d, t, h, n) {} };
    return make<X>(d, to, h, n);
}
// The base call must come first, as it reads from_. It also derives end_ from the by_ of an
// earlier run, so both are replaced afterwards; end_ takes to_ itself because from_ + (to_ -
// from_) may round to a neighbouring value.
void JumpTo::startWithTarget(Node* t) {
    JumpBy::startWithTarget(t);
    by_ = to_ - from_;
    end_ = to_;
}

namespace {
// Cubic Bezier in Bernstein form without the u * u * u term, which would multiply a zero start
// point. At t = 0.5 the weights are 0.375, 0.375 and 0.125. The points must therefore be relative
// to the start, and the caller adds from_.
Vec2 bezier(const Vec2& c1, const Vec2& c2, const Vec2& e, float t) {
    float u = 1 - t;
    float b1 = 3 * t * u * u, b2 = 3 * t * t * u, b3 = t * t * t;
    return c1 * b1 + c2 * b2 + e * b3;  // start point is the origin
}
}  // namespace

BezierBy* BezierBy::create(double d, const BezierConfig& c) {
    struct X : BezierBy { X(double d, const BezierConfig& c) : BezierBy(d, c) {} };
    return make<X>(d, c);
}
void BezierBy::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    from_ = t->getPosition();
    // The end point is worked out once, so the last update lands on it without going through the
    // curve's rounding.
    end_ = from_ + cfg_.endPosition;
}
void BezierBy::update(float f) {
    if (f >= 1.0f) {
        target_->setPosition(end_);
        return;
    }
    target_->setPosition(from_ + bezier(cfg_.controlPoint1, cfg_.controlPoint2, cfg_.endPosition, f));
}

BezierTo* BezierTo::create(double d, const BezierConfig& c) {
    struct X : BezierTo { X(double d, const BezierConfig& c) : BezierTo(d, c) {} };
    return make<X>(d, c);
}
// Converts the absolute points to offsets for BezierBy::update. abs_ is left untouched, so a run
// restarted from another position still heads for the same points; the base start is skipped, as
// it would only compute an end_ that is replaced here.
void BezierTo::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    from_ = t->getPosition();
    cfg_.controlPoint1 = abs_.controlPoint1 - from_;
    cfg_.controlPoint2 = abs_.controlPoint2 - from_;
    cfg_.endPosition = abs_.endPosition - from_;
    end_ = abs_.endPosition;
}

// --- scale, fade, tint, rotate ----------------------------------------------------

ScaleTo* ScaleTo::create(double d, float sx, float sy) {
    struct X : ScaleTo { X(double d, float a, float b) : ScaleTo(d, a, b) {} };
    return make<X>(d, sx, sy);
}
void ScaleTo::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    fromX_ = t->getScaleX();
    fromY_ = t->getScaleY();
}
void ScaleTo::update(float f) { target_->setScale(lerp(fromX_, toX_, f), lerp(fromY_, toY_, f)); }

ScaleBy* ScaleBy::create(double d, float sx, float sy) {
    struct X : ScaleBy { X(double d, float a, float b) : ScaleBy(d, a, b) {} };
    return make<X>(d, sx, sy);
}
// The goal depends on the scale found at the start: from 2 with a factor of 1.5 it is 3. The
// factors stay as they are, so a repeated run compounds, going from 3 to 4.5 in the next round.
void ScaleBy::startWithTarget(Node* t) {
    ScaleTo::startWithTarget(t);
    toX_ = fromX_ * byX_;
    toY_ = fromY_ * byY_;
}

FadeTo* FadeTo::create(double d, std::uint8_t o) {
    struct X : FadeTo { X(double d, std::uint8_t o) : FadeTo(d, o) {} };
    return make<X>(d, o);
}
void FadeTo::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    from_ = t->getOpacity();
}
void FadeTo::update(float f) { target_->setOpacity(lerp8(from_, to_, f)); }

FadeIn* FadeIn::create(double d) {
    struct X : FadeIn { explicit X(double d) : FadeIn(d) {} };
    return make<X>(d);
}
FadeOut* FadeOut::create(double d) {
    struct X : FadeOut { explicit X(double d) : FadeOut(d) {} };
    return make<X>(d);
}

TintTo* TintTo::create(double d, const Color3B& c) {
    struct X : TintTo { X(double d, const Color3B& c) : TintTo(d, c) {} };
    return make<X>(d, c);
}
void TintTo::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    from_ = t->getColor();
}
void TintTo::update(float f) {
    target_->setColor(Color3B(lerp8(from_.r, to_.r, f), lerp8(from_.g, to_.g, f), lerp8(from_.b, to_.b, f)));
}

RotateTo* RotateTo::create(double d, float deg) {
    struct X : RotateTo { X(double d, float a) : RotateTo(d, a, false) {} };
    return make<X>(d, deg);
}
// yAxis_ chooses the angle read here and the one written by update; the two must agree, or the
// turn would start from the wrong axis.
void RotateTo::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    from_ = yAxis_ ? t->getRotationY() : t->getRotation();
}
// A plain linear blend of the two angles, with no search for the shorter way round: from 350 to 10
// the node turns back through 340 degrees.
void RotateTo::update(float f) {
    float v = lerp(from_, to_, f);
    if (yAxis_) target_->setRotationY(v);
    else target_->setRotation(v);
}

RotateBy* RotateBy::create(double d, float deg) {
    struct X : RotateBy { X(double d, float a) : RotateBy(d, a, false) {} };
    return make<X>(d, deg);
}
void RotateBy::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    from_ = yAxis_ ? t->getRotationY() : t->getRotation();
}
void RotateBy::update(float f) {
    float v = f >= 1.0f ? from_ + by_ : from_ + by_ * f;
    if (yAxis_) target_->setRotationY(v);
    else target_->setRotation(v);
}

RotateYTo* RotateYTo::create(double d, float deg) {
    struct X : RotateYTo { X(double d, float a) : RotateYTo(d, a) {} };
    return make<X>(d, deg);
}
RotateYBy* RotateYBy::create(double d, float deg) {
    struct X : RotateYBy { X(double d, float a) : RotateYBy(d, a) {} };
    return make<X>(d, deg);
}

// --- blink, animate, progress, delay, ease -------------------------------------------

Blink* Blink::create(double d, int n) {
    struct X : Blink { X(double d, int n) : Blink(d, n) {} };
    return make<X>(d, n);
}
// Remembers the visibility to give back at the end or on an early stop. shownAt_ = -1 means that
// no fraction has been shown yet, and quiet() makes no promise in that state.
void Blink::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    originalVisible_ = t->isVisible();
    shownAt_ = -1;
}
// Each blink takes one slice of the fraction, shown in its first half and hidden in its second.
// With 2 blinks the slice is 0.5: f = 0.6 leaves m = 0.1, below 0.25, so the node is shown; f =
// 0.8 leaves 0.3, so it is hidden.
void Blink::update(float f) {
    if (f >= 1.0f) {
        target_->setVisible(originalVisible_);
        shownAt_ = -1;
        return;
    }
    float slice = 1.0f / blinks_;
    float m = std::fmod(f, slice);
    target_->setVisible(m < slice * 0.5f);
    shownAt_ = f;
}
// Promises that nothing changes until the current half slice ends. With 2 blinks over 1 s and
// shownAt_ = 0.6, the slice starts at 0.5 and its shown half ends at 0.75, so the promise lasts
// until just under 0.75 s.
ActionQuiet Blink::quiet() const {
    if (finished_ || shownAt_ < 0) return {};
    // The visibility stays while the fraction is in the same half slice:
    // fmod is exact, so the half's end is exact in double; the fraction is
    // the time over the duration rounded to float (well within 1e-6).
    const float slice = 1.0f / blinks_;
    // This test has to mirror the one in update(), or the promise would name a visibility the node
    // does not have.
    const float m = std::fmod(shownAt_, slice);
    const bool shown = m < slice * 0.5f;
    const double sliceStart = double(shownAt_) - double(m);
    const double halfEnd = sliceStart + (shown ? double(slice) * 0.5 : double(slice));
    // Shortened twice: by a relative 1e-6 for the float rounding of the fraction, and to before
    // the end, since the last frame must reach update() to restore the visibility.
    const double until = std::min(duration_ * halfEnd * (1 - 1e-6), justBefore(duration_ - kEps));
    // The promise names the visibility it relies on. If other code shows or hides the node,
    // holds() fails and the next frame takes the full path, which sets the blink's own state
    // again.
    return {until, static_cast<signed char>(shown ? 1 : 0)};
}
// A blink cut short in a hidden half would otherwise leave the node invisible. The stopped_ test
// makes the restoring happen once, and the target_ test covers a blink that was not started.
void Blink::stop() {
    if (target_ && !stopped_) target_->setVisible(originalVisible_);
    ActionInterval::stop();
}

// Files that fail to load are logged and left out, so the animation may have fewer pictures than
// names. A negative delay becomes 0 and a loop count of 0 becomes 1.
Animation* Animation::createWithFiles(const std::vector<std::string>& files, float delayPerFrame, unsigned loops) {
    Animation* a = new Animation();
    for (const std::string& f : files) {
        Texture* t = TextureCache::instance().load(f);
        if (t) a->frames_.emplace_back(t);
        else log("animation: frame not loaded %s", f.c_str());
    }
    // Returns null when no picture was loaded. Animate::update divides by the number of pictures
    // and takes the last one, so an animation without any must not get out of here. It has not
    // been autoreleased yet, hence the direct delete.
    if (a->frames_.empty()) {
        delete a;
        return nullptr;
    }
    a->delay_ = delayPerFrame < 0 ? 0 : delayPerFrame;
    a->loops_ = loops < 1 ? 1 : loops;
    a->autorelease();
    return a;
}

// Reads the duration from the animation at construction, so a must not be null (create checks it),
// and a later change of the animation's timing does not alter this action's length.
Animate::Animate(Animation* a) : ActionInterval(a->getDuration()), animation_(a) { quietable_ = quietNow_ = true; }

Animate* Animate::create(Animation* animation) {
    if (!animation) return nullptr;
    struct X : Animate { explicit X(Animation* a) : Animate(a) {} };
    return make<X>(animation);
}
// A target that is not a Sprite leaves sprite_ null: the action then runs out its time without
// showing anything. Resetting shown_ to -1 makes the first update set a texture even if the
// previous round ended on the same picture.
void Animate::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    shown_ = -1;
    step_ = -1;
    sprite_ = dynamic_cast<Sprite*>(t);
    if (sprite_) original_ = sprite_->getTexture();
}
void Animate::update(float f) {
    Sprite* s = sprite_;
    if (!s) return;
    const auto& frames = animation_->frames();
    const long n = static_cast<long>(frames.size());
    const long total = n * static_cast<long>(animation_->getLoops());
    if (f >= 1.0f) {
        if (animation_->getRestoreOriginalFrame()) s->setTexture(original_.get());
        else if (shown_ != n - 1) s->setTexture(frames.back().get());
        shown_ = static_cast<int>(n - 1);
        step_ = -1;
        return;
    }
    // Counts pictures over all loops. With 4 pictures and 2 loops total is 8: f = 0.4 gives 3.2,
    // so k = 3, and f = 0.5 gives k = 4, the first picture again. The added 1e-4 lets a product
    // such as 2.99995, just short through rounding, count as picture 3.
    long k = static_cast<long>(std::floor(f * total + 1e-4));
    // The added 1e-4 can lift k to total shortly before the end, which would wrap round to the
    // first picture for a frame.
    if (k >= total) k = total - 1;
    // Keeps the count over all loops, not the index within one: quiet() needs it to tell when the
    // next picture is due.
    step_ = k;
    int idx = static_cast<int>(k % n);
    // Setting the texture is skipped while the picture stays the same, which is the case in most
    // frames when pictures last longer than a frame.
    if (idx != shown_) {
        s->setTexture(frames[static_cast<std::size_t>(idx)].get());
        shown_ = idx;
    }
}
// Promises silence until the next picture is due. With 4 pictures in one loop over 2 s and step_ =
// 1, picture 2 is due at about 2 * 2 / 4 = 1 s, and the promise ends slightly before that.
ActionQuiet Animate::quiet() const {
    if (finished_) return {};
    const double end = justBefore(duration_ - kEps);
    if (!sprite_) return {end, -1};   // nothing to show on
    const long total = static_cast<long>(animation_->frames().size()) * static_cast<long>(animation_->getLoops());
    // Without a picture shown by update() there is nothing to base a promise on.
    if (step_ < 0 || total <= 0) return {};
    // The last picture of the last loop stays until the end, so only the finishing frame has to
    // take the full path.
    if (step_ + 1 >= total) return {end, -1};
    // Picture k + 1 is due once f x total + 1e-4 reaches k + 1; f is the
    // time over the duration rounded to float (well within 1e-6).
    const double next = duration_ * ((double(step_ + 1) - 1e-4) / double(total)) * (1 - 1e-6);
    return {std::min(next, end), -1};
}
// Gives the original picture back if the animation is cut short and asks for it. The base call
// comes last because it sets stopped_, which the test above relies on.
void Animate::stop() {
    if (target_ && !stopped_ && animation_->getRestoreOriginalFrame()) {
        if (auto* s = dynamic_cast<Sprite*>(target_)) s->setTexture(original_.get());
    }
    ActionInterval::stop();
}

ProgressFromTo* ProgressFromTo::create(double d, float from, float to) {
    struct X : ProgressFromTo { X(double d, float a, float b) : ProgressFromTo(d, a, b) {} };
    return make<X>(d, from, to);
}
// The cast is made on each update, and a target of another type is ignored while the action's time
// still runs.
void ProgressFromTo::update(float f) {
    if (auto* p = dynamic_cast<ProgressTimer*>(target_)) p->setPercentage(lerp(from_, to_, f));
}

ProgressTo* ProgressTo::create(double d, float to) {
    struct X : ProgressTo { X(double d, float a) : ProgressTo(d, a) {} };
    return make<X>(d, to);
}
// Replaces from_ with the percentage the timer shows at the start, so the change sets out from
// there; update is inherited.
void ProgressTo::startWithTarget(Node* t) {
    ProgressFromTo::startWithTarget(t);
    if (auto* p = dynamic_cast<ProgressTimer*>(t)) from_ = p->getPercentage();
}

DelayTime* DelayTime::create(double d) {
    struct X : DelayTime { explicit X(double d) : DelayTime(d) {} };
    return make<X>(d);
}

namespace {
// The doubles next to x (finite, >= +0) up and down: a step of its last bit.
double nextUp(double x) {
    std::uint64_t b;
    std::memcpy(&b, &x, sizeof b);
    ++b;
    std::memcpy(&x, &b, sizeof b);
    return x;
}
// Zero must not come in: its bits are all 0, and subtracting 1 would wrap to a pattern that is a
// NaN.
double nextDown(double x) {   // x > +0
    std::uint64_t b;
    std::memcpy(&b, &x, sizeof b);
    --b;
    std::memcpy(&x, &b, sizeof b);
    return x;
}
}  // namespace

double ActionInterval::drivenUntil(double start, double end, double duration) {
    // Both sides grow with t, rounding and all, so both hold exactly below
    // one double: found from a guess a few last bits away.
    auto drives = [&](double t) { return t + kEps < end && (t - start) + kEps < duration; };
    // The guess is the earlier of the two ends less the tolerance. For start 0 and both end and
    // duration 2 it is 1.999999, and the loop then settles the last bits.
    double t = std::max(start, std::min(end, start + duration) - kEps);
    // An infinite or NaN guess has no neighbour to search, so no driven time is reported.
    if (!(t < std::numeric_limits<double>::infinity())) return -std::numeric_limits<double>::infinity();
    // Walks one representable value per pass, up while the change is driven at t and down while
    // the value below is not. The t > start test also keeps nextDown away from zero, as start is
    // at least 0. The bound of 64 passes makes the search end even if the guess was far off.
    for (int guard = 0; guard < 64; ++guard) {
        if (drives(t)) {
            t = nextUp(t);
        } else if (t > start && !drives(nextDown(t))) {
            t = nextDown(t);
        } else {
            return t;   // the first time not driven (start itself: none is)
        }
    }
    return -std::numeric_limits<double>::infinity();   // not found: never driven so
}

EaseRate::EaseRate(ActionInterval* inner, float rate, EaseKind kind)
    : ActionInterval(inner ? inner->getDuration() : 0), inner_(inner), rate_(rate <= 0 ? 1 : rate), kind_(kind) {}

// The inner change is started along with the easing but is not advanced on a clock of its own:
// update() feeds it fractions directly. Its finished_ thus stays false, and it ends through
// stop().
void EaseRate::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    if (inner_) inner_->startWithTarget(t);
}
// Bends the fraction before passing it on. With rate 2, In turns 0.5 into 0.25 and Out turns it
// into 0.75; InOut turns 0.25 into 0.125 and 0.75 into 0.875. At the end g is set to 1 without
// pow, so the inner change takes its exact end value.
void EaseRate::update(float f) {
    if (!inner_) return;
    float g;
    if (f >= 1.0f) g = 1.0f;
    else if (kind_ == EaseKind::In) g = std::pow(f, rate_);
    else if (kind_ == EaseKind::Out) g = 1.0f - std::pow(1.0f - f, rate_);
    else {
        float x = f * 2;
        g = x < 1 ? 0.5f * std::pow(x, rate_) : 1.0f - 0.5f * std::pow(2 - x, rate_);
    }
    inner_->update(g);
}
// Passes the stop on, since an inner change such as a blink may have something to restore. The
// test avoids stopping it a second time.
void EaseRate::stop() {
    if (inner_ && !inner_->isStopped()) inner_->stop();
    ActionInterval::stop();
}

EaseIn* EaseIn::create(ActionInterval* a, float rate) {
    if (!a) return nullptr;
    struct X : EaseIn { X(ActionInterval* a, float r) : EaseIn(a, r, EaseKind::In) {} };
    return make<X>(a, rate);
}
EaseOut* EaseOut::create(ActionInterval* a, float rate) {
    if (!a) return nullptr;
    struct X : EaseOut { X(ActionInterval* a, float r) : EaseOut(a, r, EaseKind::Out) {} };
    return make<X>(a, rate);
}
EaseInOut* EaseInOut::create(ActionInterval* a, float rate) {
    if (!a) return nullptr;
    struct X : EaseInOut { X(ActionInterval* a, float r) : EaseInOut(a, r, EaseKind::InOut) {} };
    return make<X>(a, rate);
}

// --- instants -----------------------------------------------------------------------

CallFunc* CallFunc::create(std::function<void()> fn) {
    struct X : CallFunc { explicit X(std::function<void()> f) : CallFunc(std::move(f)) {} };
    return make<X>(std::move(fn));
}
// The function may stop the action that runs it or pause the engine. ActionInstant::advanceTo has
// already set finished_ and performed_ by now, so a nested call does not run it again.
void CallFunc::perform() {
    if (fn_) fn_();
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> fn) {
    struct X : CallFuncN { explicit X(std::function<void(Node*)> f) : CallFuncN(std::move(f)) {} };
    return make<X>(std::move(fn));
}
void CallFuncN::perform() {
    if (fn_) fn_(target_);
}

Show* Show::create() {
    struct X : Show {};
    return make<X>();
}
void Show::perform() { target_->setVisible(true); }

Hide* Hide::create() {
    struct X : Hide {};
    return make<X>();
}
void Hide::perform() { target_->setVisible(false); }

ToggleVisibility* ToggleVisibility::create() {
    struct X : ToggleVisibility {};
    return make<X>();
}
void ToggleVisibility::perform() { target_->setVisible(!target_->isVisible()); }

Place* Place::create(const Vec2& p) {
    struct X : Place { explicit X(const Vec2& p) : Place(p) {} };
    return make<X>(p);
}
void Place::perform() { target_->setPosition(pos_); }

RemoveSelf* RemoveSelf::create(bool cleanup) {
    struct X : RemoveSelf { explicit X(bool c) : RemoveSelf(c) {} };
    return make<X>(cleanup);
}
// Removal with clean-up stops the node's actions, which can include the sequence running this one.
// During the manager's step the node and the action stay retained until compact(), so control can
// still return through them; the callers then see stopped_ and leave.
void RemoveSelf::perform() { target_->removeFromParentAndCleanup(cleanup_); }

// --- Sequence -------------------------------------------------------------------------

namespace {
// Works on a half-open range of pointers, which serves both an initializer list and a vector. Null
// entries are passed over here just as in the constructors, so the totals match the children kept;
// an empty range gives 0.
double sumDurations(FiniteTimeAction* const* first, FiniteTimeAction* const* last) {
    double d = 0;
    for (auto* p = first; p != last; ++p)
        if (*p) d += (*p)->getDuration();
    return d;
}
double maxDuration(FiniteTimeAction* const* first, FiniteTimeAction* const* last) {
    double d = 0;
    for (auto* p = first; p != last; ++p)
        if (*p) d = std::max(d, (*p)->getDuration());
    return d;
}
std::size_t countPresent(FiniteTimeAction* const* first, FiniteTimeAction* const* last) {
    std::size_t n = 0;
    for (auto* p = first; p != last; ++p)
        if (*p) ++n;
    return n;
}
}  // namespace

Sequence::Sequence(FiniteTimeAction* const* first, FiniteTimeAction* const* last)
    : FiniteTimeAction(sumDurations(first, last)) {
    children_.reserve(countPresent(first, last));
    // Adds the durations in the same order as sumDurations, so the last child's end equals
    // duration_ to the last bit. Children of 1.0, 0 and 0.5 get the ends 1.0, 1.0 and 1.5.
    double end = 0;
    for (auto* p = first; p != last; ++p) {
        if (!*p) continue;
        end += (*p)->getDuration();
        children_.push_back(Child{RefPtr<FiniteTimeAction>(*p), end});
        if ((*p)->mayBeQuiet()) quietable_ = true;
    }
    // quietNow_ follows the running child.
}

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
    struct X : Sequence { X(FiniteTimeAction* const* f, FiniteTimeAction* const* l) : Sequence(f, l) {} };
    return make<X>(actions.begin(), actions.end());
}
// The pointers are copied into children_, so the vector need not outlive this call.
Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    struct X : Sequence { X(FiniteTimeAction* const* f, FiniteTimeAction* const* l) : Sequence(f, l) {} };
    return make<X>(actions.data(), actions.data() + actions.size());
}

// No child is started here. Each one starts when the clock reaches it, and so reads start values
// already changed by the children before it.
void Sequence::startWithTarget(Node* t) {
    FiniteTimeAction::startWithTarget(t);
    current_ = 0;
    currentStarted_ = false;
    running_ = nullptr;
    quietNow_ = false;
}

// Runs as many children as fit up to time t. With a delay of 1.0 and then a callback, the call
// with t = 1.0 finishes the delay, goes round the loop, starts the callback at start = 1.0 and
// runs it, all in the same frame. State is kept in current_ and currentStarted_, so any early
// return can be resumed by the next call.
void Sequence::advanceTo(double t) {
    if (advanceWithin(t)) return;
    while (current_ < children_.size()) {
        if (stopped_) return;
        FiniteTimeAction* a = children_[current_].action.get();
        const double start = current_ == 0 ? 0.0 : children_[current_ - 1].end;
        if (!currentStarted_) {
            if (t + kEps < start) return;
            a->startWithTarget(target_);
            currentStarted_ = true;
            // running_ is set only for a child that is an ActionInterval and stays null for
            // others. quietNow_ likewise follows the child just started, so that promises are
            // asked for only where one may come.
            running_ = a->asInterval();
            quietNow_ = a->mayBeQuiet();
            runningStart_ = start;
            runningEnd_ = children_[current_].end;
        }
        // t may be up to kEps short of start when the child begins, hence the lower bound of 0.
        double local = std::clamp(t - start, 0.0, a->getDuration());
        // Once the child's end is reached on the sequence's clock, it gets its full duration; t -
        // start could round to slightly less and leave it unfinished.
        if (t + kEps >= children_[current_].end) local = a->getDuration();
        a->advanceTo(local);
        if (stopped_) return;          // a callback stopped this sequence
        if (!a->isDone()) return;       // still running (or halted inside)
        // Finishing does not set stopped_, so the child is told to stop explicitly. This lets it
        // release or restore what it holds, and a later Sequence::stop has only the current child
        // to deal with.
        a->stop();
        ++current_;
        currentStarted_ = false;
        running_ = nullptr;
        quietNow_ = false;
        // Checked after moving on, so that the finished child is not run again after the pause. If
        // it was the last one, finished_ is still false and the next call sets it.
        if (haltedNow()) return;        // the engine paused: go on after resume
    }
    finished_ = true;
}

// Moves the running child's promise to the sequence's clock: a child that started at 2 and is
// quiet until 0.5 gives just under 2.5. It is cut at the child's end so that the next child starts
// on time, and the visibility condition passes through unchanged.
ActionQuiet Sequence::quiet() const {
    if (stopped_ || finished_ || !currentStarted_ || current_ >= children_.size()) return {};
    const FiniteTimeAction* a = children_[current_].action.get();
    if (!a->mayBeQuiet()) return {};
    ActionQuiet q = a->quiet();
    if (!(q.until > -std::numeric_limits<double>::infinity())) return {};
    // The child runs on (t - start) while t + kEps is before its end.
    const double start = current_ == 0 ? 0.0 : children_[current_ - 1].end;
    q.until = justBefore(std::min(start + q.until, children_[current_].end - kEps));
    return q;
}

// Only the current child needs stopping: those before it were stopped when they finished, and
// those after it have not started.
void Sequence::stop() {
    if (!stopped_ && currentStarted_ && current_ < children_.size()) {
        FiniteTimeAction* a = children_[current_].action.get();
        if (!a->isStopped()) a->stop();
    }
    FiniteTimeAction::stop();
}

// --- Spawn ----------------------------------------------------------------------------

Spawn::Spawn(FiniteTimeAction* const* first, FiniteTimeAction* const* last) : FiniteTimeAction(maxDuration(first, last)) {
    actions_.reserve(countPresent(first, last));
    // A spawn lasts as long as its longest child. All children run from the beginning, so one that
    // may be quiet is enough to set quietNow_ at once, unlike in a sequence.
    for (auto* p = first; p != last; ++p)
        if (*p) {
            actions_.emplace_back(*p);
            if ((*p)->mayBeQuiet()) quietable_ = quietNow_ = true;
        }
}
Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions) {
    struct X : Spawn { X(FiniteTimeAction* const* f, FiniteTimeAction* const* l) : Spawn(f, l) {} };
    return make<X>(actions.begin(), actions.end());
}
Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    struct X : Spawn { X(FiniteTimeAction* const* f, FiniteTimeAction* const* l) : Spawn(f, l) {} };
    return make<X>(actions.data(), actions.data() + actions.size());
}
// All children start before any is advanced, so they read the node in the same state.
void Spawn::startWithTarget(Node* t) {
    FiniteTimeAction::startWithTarget(t);
    for (auto& a : actions_) a->startWithTarget(t);
}
// Gives each unfinished child the same clock, capped at its own duration. With children of 1 s and
// 3 s, t = 1.5 finishes and stops the first at exactly 1.0 and brings the second to 1.5. Without
// children, all stays true and the first call finishes.
void Spawn::advanceTo(double t) {
    bool all = true;
    for (auto& a : actions_) {
        if (stopped_) return;
        if (a->isDone()) continue;
        double local = std::min(t, a->getDuration());
        if (t + kEps >= a->getDuration()) local = a->getDuration();
        a->advanceTo(local);
        // A callback in this child may have stopped the spawn, and stop() has then already dealt
        // with the children.
        if (stopped_) return;
        if (a->isDone()) a->stop();
        else all = false;
    }
    if (all) finished_ = true;
}
// The spawn is quiet only while every unfinished part is, so the earliest end counts: parts quiet
// until 0.5 and 0.8 give 0.5. One part without a promise cancels the whole.
ActionQuiet Spawn::quiet() const {
    if (stopped_ || finished_) return {};
    ActionQuiet all{std::numeric_limits<double>::infinity(), -1};
    for (const auto& a : actions_) {
        if (a->isDone()) continue;   // skipped by advanceTo
        if (!a->mayBeQuiet()) return {};
        ActionQuiet q = a->quiet();
        if (!(q.until > -std::numeric_limits<double>::infinity())) return {};
        if (q.visible >= 0) {
            // Two parts that rely on opposite visibilities cannot both hold, so there is no
            // promise.
            if (all.visible >= 0 && all.visible != q.visible) return {};
            all.visible = q.visible;
        }
        // A part runs on t itself while t + kEps is before its end.
        all.until = std::min(all.until, std::min(q.until, a->getDuration() - kEps));
    }
    // Still infinite means that no part has set a limit, and then nothing is promised.
    if (!(all.until < std::numeric_limits<double>::infinity())) return {};
    all.until = justBefore(all.until);
    return all;
}

// Children that finished earlier are already stopped, and those not started have nothing to end;
// both are left alone.
void Spawn::stop() {
    if (!stopped_)
        for (auto& a : actions_)
            if (a->isStarted() && !a->isStopped()) a->stop();
    FiniteTimeAction::stop();
}

// --- Repeat ---------------------------------------------------------------------------

Repeat::Repeat(FiniteTimeAction* a, unsigned n) : FiniteTimeAction(a->getDuration() * n), inner_(a), times_(n) {
    quietable_ = quietNow_ = a->mayBeQuiet();
}

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    if (!action) return nullptr;
    struct X : Repeat { X(FiniteTimeAction* a, unsigned n) : Repeat(a, n) {} };
    return make<X>(action, times);
}
// The inner action is started by advanceTo at the beginning of each round, not here.
void Repeat::startWithTarget(Node* t) {
    FiniteTimeAction::startWithTarget(t);
    done_ = 0;
    innerRunning_ = false;
}
// Finishes every round whose end lies at or before t, then advances the one in progress. With d =
// 0.5 and 3 rounds, a jump to t = 1.2 completes rounds one and two and brings the third to 0.2.
// With times_ = 0 the loop is skipped and the action finishes at once.
void Repeat::advanceTo(double t) {
    const double d = inner_->getDuration();
    while (done_ < times_) {
        if (stopped_) return;
        if (!innerRunning_) {
            inner_->startWithTarget(target_);
            innerRunning_ = true;
        }
        // Multiplied out instead of summed up round by round, so rounding errors do not
        // accumulate.
        const double iterEnd = (done_ + 1) * d;
        // A body without length has no middle, so it is completed on each pass, and all its rounds
        // can run within one call.
        if (d <= kEps || t + kEps >= iterEnd) {
            inner_->advanceTo(d);
            if (stopped_) return;
            if (!inner_->isDone()) return;
            // The next pass starts the body afresh, and it reads its start values again: a MoveBy
            // goes on from where the last round ended.
            inner_->stop();
            innerRunning_ = false;
            ++done_;
            // The round has been counted by now, so resuming after the pause goes on with the next
            // one.
            if (haltedNow()) return;
            continue;
        }
        inner_->advanceTo(std::max(0.0, t - done_ * d));
        return;
    }
    finished_ = true;
}
// The promise of the round in progress is shifted by the rounds done: with d = 2 and done_ = 3, a
// body quiet until 0.5 gives just under 6.5. It stops short of the round's end, where the body
// must be restarted.
ActionQuiet Repeat::quiet() const {
    if (stopped_ || finished_ || !innerRunning_ || done_ >= times_ || !inner_->mayBeQuiet()) return {};
    const double d = inner_->getDuration();
    if (d <= kEps) return {};
    ActionQuiet q = inner_->quiet();
    if (!(q.until > -std::numeric_limits<double>::infinity())) return {};
    // The round runs on (t - done x d) while t + kEps is before its end.
    q.until = justBefore(std::min(done_ * d + q.until, (done_ + 1) * d - kEps));
    return q;
}

void Repeat::stop() {
    if (!stopped_ && innerRunning_ && !inner_->isStopped()) inner_->stop();
    FiniteTimeAction::stop();
}

// --- RepeatForever ----------------------------------------------------------------------

RepeatForever::RepeatForever(FiniteTimeAction* a)
    : Action(Kind::Forever),
      inner_(a),
      innerInterval_(a->asInterval()),
      innerSequence_(dynamic_cast<Sequence*>(a)),
      within_(a->getDuration() > kEps ? a->getDuration() : -std::numeric_limits<double>::infinity()),
      quietable_(a->mayBeQuiet()),
      bodyUntil_(innerInterval_ && within_ > kEps ? ActionInterval::drivenUntil(0, within_, a->getDuration())
                                                  : -std::numeric_limits<double>::infinity()) {}

RepeatForever* RepeatForever::create(FiniteTimeAction* action) {
    if (!action) return nullptr;
    struct X : RepeatForever { explicit X(FiniteTimeAction* a) : RepeatForever(a) {} };
    return make<X>(action);
}
// The body is started at once, unlike in Repeat, and is kept started from one step to the next;
// stepAcrossEnd relies on this when it advances it without a check.
void RepeatForever::startWithTarget(Node* t) {
    Action::startWithTarget(t);
    innerTime_ = 0;
    quiet_ = {};
    inner_->startWithTarget(t);
    learnLeaf();
}
void RepeatForever::step(double dt) {
    if (dt >= 0) {
        stepForward(dt, target_);
        return;
    }
    // Time going back: no promise holds (nor holds again once time goes on),
    // and the body's path clamps at 0.
    if (stopped_) return;
    quiet_ = {};
    innerTime_ += dt;
    stepBody();
}
void RepeatForever::stepBody() {
    // step() has added dt, and neither the promise nor the leaf (if any)
    // could take this frame.
    if (stopped_) return;
    // within_ is minus infinity for a body without length, so this test fails for it and each such
    // step goes through stepAcrossEnd.
    if (innerTime_ + kEps < within_) {
        const double t = std::max(0.0, innerTime_);
        // The body is restarted at each of its ends, so it has not finished.
        if (innerInterval_) innerInterval_->advanceBefore(t);
        else if (!innerSequence_ || !innerSequence_->advanceWithin(t)) inner_->advanceTo(t);
        if (quietable_ && inner_->mayBeQuietNow()) learnQuiet();
    } else {
        stepAcrossEnd();
    }
    // Learnt again after each step of the body, because a sequence may have moved to another
    // child, or the body may have been restarted or stopped.
    learnLeaf();
}
// Finds the timed change now running inside the body and records the span of the body's clock in
// which it can be driven directly. The fields are cleared first, so any early return leaves no
// leaf and a leafUntil_ that no time is below.
void RepeatForever::learnLeaf() {
    leaf_ = nullptr;
    leafUntil_ = -std::numeric_limits<double>::infinity();
    if (!FiniteTimeAction::skipsQuietFrames() || stopped_ || !(within_ > kEps)) return;
    ActionInterval* leaf = nullptr;
    double start = 0, end = within_;
    if (innerInterval_) {
        if (!innerInterval_->isDone() && !innerInterval_->isStopped()) leaf = innerInterval_;
    } else if (innerSequence_) {
        leaf = innerSequence_->runningChange(start, end);
    }
    // A change of no length is finished by its first advance, never driven
    // mid-way; a clock short of the leaf's start (by less than kTimeEpsilon)
    // waits for the body's path.
    if (!leaf || !(leaf->getDuration() > kEps) || !(innerTime_ >= start)) return;
    leaf_ = leaf;
    leafStart_ = start;
    leafDuration_ = leaf->getDuration();
    // When the body itself is the change, its span is the same in every round and was computed in
    // the constructor; for a sequence it depends on the child now running.
    leafUntil_ = leaf == innerInterval_ ? bodyUntil_ : innerSequence_->runningUntil();
    leafAsks_ = quietable_ && inner_->mayBeQuietNow();
}
// Takes the body's promise without shifting it, since innerTime_ is already the body's own clock.
// It is capped before the body's end so that the frame that restarts it is not skipped, and
// dropped if it does not reach past t.
void RepeatForever::learnQuiet() {
    // step() has advanced the body to t, before its end.
    const double t = std::max(0.0, innerTime_);
    ActionQuiet q;
    if (FiniteTimeAction::skipsQuietFrames() && !stopped_) {
        q = inner_->quiet();
        if (q.until > t) q.until = std::min(q.until, FiniteTimeAction::justBefore(inner_->getDuration() - kEps));
        if (!(q.until > t)) q = {};
    }
    quiet_ = q;
}
// Finishes the body, restarts it and carries the time left over into the new round. With d = 1 and
// innerTime_ = 1.02, the body ends at exactly 1, starts again and is advanced to 0.02.
void RepeatForever::stepAcrossEnd() {
    // The body's end is reached in this step (step() has added dt).
    quiet_ = {};
    const double d = inner_->getDuration();
    // Limits the rounds caught up in one step when the body is very short against dt. If the limit
    // is reached, the time still left is dropped below.
    for (int guard = 0; guard < 1000; ++guard) {
        if (d > kEps && innerTime_ + kEps < d) {
            const double t = std::max(0.0, innerTime_);
            inner_->advanceTo(t);
            if (inner_->mayBeQuietNow()) learnQuiet();
            return;
        }
        inner_->advanceTo(d);
        if (stopped_) return;
        // The body was interrupted before its end, for instance by a pause. innerTime_ is left as
        // it is, so the next forward step comes back here to finish the round.
        if (!inner_->isDone()) return;
        inner_->stop();
        // Subtracting d instead of resetting to 0 keeps the overshoot, so the rounds do not drift
        // against the clock. The end may be taken up to kEps early, which would give a slightly
        // negative rest, hence the max.
        innerTime_ = d > kEps ? std::max(0.0, innerTime_ - d) : 0.0;
        inner_->startWithTarget(target_);
        // Checked after the restart, so that the body is ready for the first step after the pause.
        if (haltedNow()) return;
        if (d <= kEps) return;  // an instant body runs once per frame
    }
    innerTime_ = 0;
}
// Stops the body first so that it can restore what it changed, then clears the promise and the
// leaf, which describe a body that no longer runs.
void RepeatForever::stop() {
    if (!stopped_ && !inner_->isStopped()) inner_->stop();
    quiet_ = {};
    leaf_ = nullptr;
    leafUntil_ = -std::numeric_limits<double>::infinity();
    Action::stop();
}

}  // namespace eng
