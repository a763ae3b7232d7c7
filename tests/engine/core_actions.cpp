#include "core_fixture.h"

#include <cmath>
#include <functional>
#include <string>

#include "engine/Actions.h"
#include "engine/ProgressTimer.h"
#include "engine/Sprite.h"

using namespace eng;
using core_test::CoreTest;

class CoreActions : public CoreTest {
protected:
    Node* node() {
        Node* n = Node::create();
        scene->addChild(n);
        return n;
    }
};

// Each timed action lasting 0.5 s (30 frames): not at its end after 29
// frames, exactly at its end value after 30, and stopped.
TEST_F(CoreActions, TimedActionsReachTheirExactEndValuesInTheFrameTheirDurationEnds) {
    struct Case {
        const char* name;
        std::function<void(Node*)> prepare;
        std::function<Action*()> make;
        std::function<bool(Node*)> atEnd;
    };
    const Vec2 p0(10.1f, 20.3f);
    Case cases[] = {
        {"MoveTo", nullptr, [] { return MoveTo::create(0.5, Vec2(123.4f, 567.8f)); },
         [](Node* n) { return n->getPosition() == Vec2(123.4f, 567.8f); }},
        {"MoveBy", nullptr, [] { return MoveBy::create(0.5, Vec2(-720, 0.3f)); },
         [&](Node* n) { return n->getPosition() == p0 + Vec2(-720, 0.3f); }},
        {"JumpTo", nullptr, [] { return JumpTo::create(0.5, Vec2(300, 40), 10, 2); },
         [](Node* n) { return n->getPosition() == Vec2(300, 40); }},
        {"JumpTo own place", nullptr, [&] { return JumpTo::create(0.5, p0, 10, 1); },
         [&](Node* n) { return n->getPosition() == p0; }},
        {"BezierTo", nullptr, [] { return BezierTo::create(0.5, {Vec2(0, 500), Vec2(700, 500), Vec2(33.3f, 44.4f)}); },
         [](Node* n) { return n->getPosition() == Vec2(33.3f, 44.4f); }},
        {"ScaleTo", nullptr, [] { return ScaleTo::create(0.5, 0.3f); },
         [](Node* n) { return n->getScaleX() == 0.3f && n->getScaleY() == 0.3f; }},
        {"ScaleBy", [](Node* n) { n->setScale(0.8f); }, [] { return ScaleBy::create(0.5, 1.5f, 2.0f); },
         [](Node* n) { return n->getScaleX() == 0.8f * 1.5f && n->getScaleY() == 0.8f * 2.0f; }},
        {"FadeOut", nullptr, [] { return FadeOut::create(0.5); }, [](Node* n) { return n->getOpacity() == 0; }},
        {"FadeIn", [](Node* n) { n->setOpacity(0); }, [] { return FadeIn::create(0.5); },
         [](Node* n) { return n->getOpacity() == 255; }},
        {"FadeTo", nullptr, [] { return FadeTo::create(0.5, 190); }, [](Node* n) { return n->getOpacity() == 190; }},
        {"TintTo", nullptr, [] { return TintTo::create(0.5, Color3B::GRAY); },
         [](Node* n) { return n->getColor() == Color3B::GRAY; }},
        {"RotateBy past 360", [](Node* n) { n->setRotation(350); }, [] { return RotateBy::create(0.5, 720); },
         [](Node* n) { return n->getRotation() == 1070.0f; }},
        {"RotateTo", [](Node* n) { n->setRotation(350); }, [] { return RotateTo::create(0.5, 10); },
         [](Node* n) { return n->getRotation() == 10.0f; }},
        {"RotateYBy", [](Node* n) { n->setRotationY(90); }, [] { return RotateYBy::create(0.5, 90); },
         [](Node* n) { return n->getRotationY() == 180.0f; }},
        {"Sequence of two moves", nullptr,
         [] { return Sequence::create({MoveBy::create(0.2, Vec2(1, 1)), MoveTo::create(0.3, Vec2(5, 5))}); },
         [](Node* n) { return n->getPosition() == Vec2(5, 5); }},
        {"Spawn", nullptr,
         [] { return Spawn::create({ScaleTo::create(0.5, 1.8f), FadeOut::create(0.2)}); },
         [](Node* n) { return n->getScale() == 1.8f && n->getOpacity() == 0; }},
        {"Repeat", nullptr, [] { return Repeat::create(MoveBy::create(0.1, Vec2(2, 0)), 5); },
         [&](Node* n) { return std::fabs(n->getPositionX() - (p0.x + 10)) < 1e-4f; }},
        {"Blink restores visibility", nullptr, [] { return Blink::create(0.5, 3); },
         [](Node* n) { return n->isVisible(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* n = node();
        n->setPosition(p0);
        if (c.prepare) c.prepare(n);
        n->runAction(c.make());
        host.step(29);
        EXPECT_FALSE(c.atEnd(n)) << "ended early";
        EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
        host.step(1);
        EXPECT_TRUE(c.atEnd(n));
        EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    }
}

TEST_F(CoreActions, ProgressActionsDriveAProgressTimer) {
    ProgressTimer* p = ProgressTimer::create(Sprite::createBlank(Size(100, 20)));
    scene->addChild(p);
    p->runAction(ProgressFromTo::create(10.0, 0, 100));
    host.advance(5.0);
    EXPECT_NEAR(p->getPercentage(), 50, 0.01);
    host.advance(5.0);
    EXPECT_EQ(p->getPercentage(), 100);
    p->runAction(ProgressTo::create(1.0, 25));
    host.advance(1.0);
    EXPECT_EQ(p->getPercentage(), 25);
}

TEST_F(CoreActions, ASequenceCallRunsInTheFrameItsCumulativeTimeEnds) {
    Node* n = node();
    const unsigned long start = engine().getTotalFrames();
    std::vector<std::pair<char, unsigned long>> calls;
    auto mark = [&](char c) { return CallFunc::create([&, c] { calls.push_back({c, engine().getTotalFrames() - start}); }); };
    n->runAction(Sequence::create({mark('a'), DelayTime::create(1.0), mark('b'), MoveBy::create(0.5, Vec2(1, 0)),
                                   mark('c'), DelayTime::create(0.1), DelayTime::create(0.15), mark('d')}));
    host.advance(3.0);
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0], std::make_pair('a', 1ul));    // the first actions step after runAction
    EXPECT_EQ(calls[1], std::make_pair('b', 60ul));
    EXPECT_EQ(calls[2], std::make_pair('c', 90ul));
    EXPECT_EQ(calls[3], std::make_pair('d', 105ul));

    // Repeated: 0.1 s apart, three times, in frames 6, 12, 18.
    std::vector<unsigned long> rep;
    const unsigned long s2 = engine().getTotalFrames();
    n->runAction(Repeat::create(
        Sequence::create({DelayTime::create(0.1), CallFunc::create([&] { rep.push_back(engine().getTotalFrames() - s2); })}), 3));
    host.advance(1.0);
    EXPECT_EQ(rep, (std::vector<unsigned long>{6, 12, 18}));
}

TEST_F(CoreActions, RepeatForeverKeepsItsRhythm) {
    Node* n = node();
    std::vector<unsigned long> at;
    const unsigned long start = engine().getTotalFrames();
    n->runAction(RepeatForever::create(
        Sequence::create({DelayTime::create(0.5), CallFunc::create([&] { at.push_back(engine().getTotalFrames() - start); })})));
    host.advance(2.0);
    EXPECT_EQ(at, (std::vector<unsigned long>{30, 60, 90, 120}));
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
}

// A pulse with an instant and a zero-length part in its body: the calls keep
// their frames across repeats, the scale is exactly at each end when the call
// after it runs and strictly between on the frames in between; stopping it by
// tag mid-way, or removing its node from inside its own call, ends it there.
TEST_F(CoreActions, ARepeatingPulseWithInstantPartsKeepsItsFramesUntilStopped) {
    struct Mark {
        char what;
        unsigned long frame;
        float scale;
    };
    enum class End { StopByTagMidway, StopByTagInItsCall, RemoveNodeInItsCall };
    for (End end : {End::StopByTagMidway, End::StopByTagInItsCall, End::RemoveNodeInItsCall}) {
        SCOPED_TRACE(static_cast<int>(end));
        Node* n = node();
        n->retain();
        std::vector<Mark> marks;
        std::vector<float> between;
        const unsigned long start = engine().getTotalFrames();
        auto mark = [&](char c) {
            return CallFunc::create([&, c] {
                marks.push_back({c, engine().getTotalFrames() - start, n->getScaleX()});
                if (marks.size() == 5 && end == End::StopByTagInItsCall) n->stopActionByTag(3);
                if (marks.size() == 5 && end == End::RemoveNodeInItsCall) n->removeFromParentAndCleanup(true);
            });
        };
        Action* pulse = RepeatForever::create(Sequence::create(
            {ScaleTo::create(0.1, 2.0f), mark('u'), DelayTime::create(0), ScaleTo::create(0.05, 1.0f), mark('d')}));
        pulse->setTag(3);
        n->runAction(pulse);
        for (int frame = 1; frame <= 40; ++frame) {
            host.advance(1.0 / 60);
            if (frame == 32 && end == End::StopByTagMidway) n->stopActionByTag(3);
            if (frame % 9 != 0 && frame % 9 != 6) between.push_back(n->getScaleX());
        }
        const std::vector<std::pair<char, unsigned long>> expected = {
            {'u', 6}, {'d', 9}, {'u', 15}, {'d', 18}, {'u', 24}, {'d', 27}, {'u', 33}, {'d', 36}};
        const std::size_t calls = end == End::StopByTagMidway ? 6 : 5;
        ASSERT_EQ(marks.size(), calls);
        for (std::size_t i = 0; i < calls; ++i) {
            EXPECT_EQ(marks[i].what, expected[i].first) << i;
            EXPECT_EQ(marks[i].frame, expected[i].second) << i;
            EXPECT_EQ(marks[i].scale, marks[i].what == 'u' ? 2.0f : 1.0f) << i;
        }
        // Until the end every frame in between is strictly between 1 and 2;
        // after it the scale stays where it was left.
        const std::size_t moving = end == End::StopByTagMidway ? 26 : 19;   // frames 1-32 or 1-23 off the marks
        ASSERT_EQ(between.size(), 32u);
        const float left = end == End::StopByTagMidway ? between[moving - 1] : 2.0f;
        for (std::size_t i = 0; i < between.size(); ++i) {
            if (i < moving) {
                EXPECT_GT(between[i], 1.0f) << i;
                EXPECT_LT(between[i], 2.0f) << i;
            } else {
                EXPECT_EQ(between[i], left) << i;
            }
        }
        EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
        n->removeFromParentAndCleanup(true);
        n->release();
    }
}

TEST_F(CoreActions, TagsFindAndStopActions) {
    Node* n = node();
    Action* a = MoveBy::create(1.0, Vec2(100, 0));
    a->setTag(7);
    Action* b = RotateBy::create(1.0, 90);
    b->setTag(7);
    Action* c = FadeOut::create(1.0);
    c->setTag(8);
    n->runAction(a);
    n->runAction(b);
    n->runAction(c);
    EXPECT_EQ(n->getActionByTag(7), a);
    EXPECT_EQ(n->getActionByTag(99), nullptr);
    n->stopActionByTag(7);  // the first of that tag only
    EXPECT_EQ(n->getNumberOfRunningActions(), 2u);
    EXPECT_EQ(n->getActionByTag(7), b);
    n->stopAllActionsByTag(7);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
    n->stopAllActions();
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    host.advance(1.0);
    EXPECT_EQ(n->getPosition(), Vec2());
    EXPECT_EQ(n->getOpacity(), 255);
}

TEST_F(CoreActions, RemoveSelfEndsTheSequenceAndCleansTheNode) {
    Node* n = node();
    int after = 0;
    n->schedule("t", [](float) {}, 0.1f);
    n->runAction(Sequence::create({DelayTime::create(0.2), RemoveSelf::create(), CallFunc::create([&] { ++after; })}));
    host.advance(1.0);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(engine().actions().size(), 0u);
    EXPECT_EQ(engine().scheduler().timerCount(), 0u);
}

TEST_F(CoreActions, ActionsOfANodeOutsideTheSceneWaitUntilItEnters) {
    RefPtr<Node> n = Node::create();
    n->runAction(MoveTo::create(0.5, Vec2(50, 0)));
    host.advance(1.0);
    EXPECT_EQ(n->getPosition(), Vec2());
    scene->addChild(n.get());
    host.advance(0.5);
    EXPECT_EQ(n->getPosition(), Vec2(50, 0));
}

TEST_F(CoreActions, ShowHideAndTheBlinkRhythm) {
    Node* n = node();
    n->setVisible(false);
    n->runAction(Sequence::create({Show::create(), DelayTime::create(0.5), Hide::create()}));
    host.step(1);
    EXPECT_TRUE(n->isVisible());
    host.step(30);
    EXPECT_FALSE(n->isVisible());

    Node* b = node();
    b->runAction(Blink::create(1.0, 2));  // on 0.25 s, off 0.25 s, twice
    std::string seen;
    for (int i = 0; i < 60; i += 15) {
        host.step(1);
        seen += b->isVisible() ? '1' : '0';
        host.step(14);
    }
    EXPECT_EQ(seen, "1010");
    host.step(1);
    EXPECT_TRUE(b->isVisible());
}

TEST_F(CoreActions, FrameAnimationShowsEachFrameForItsDelay) {
    core_test::Assets assets;
    std::vector<std::string> files;
    for (int i = 0; i < 3; ++i) {
        files.push_back("fx/f" + std::to_string(i) + ".webp");
        assets.webp(files.back(), 10 + i, 10);
    }
    files.push_back("fx/missing.webp");  // left out
    Sprite* s = Sprite::create(files[0]);
    ASSERT_NE(s, nullptr);
    scene->addChild(s);
    Animation* anim = Animation::createWithFiles(files, 0.1f, 2);
    ASSERT_NE(anim, nullptr);
    EXPECT_EQ(anim->frames().size(), 3u);
    s->runAction(Animate::create(anim));
    std::string seen;
    for (int i = 0; i < 6; ++i) {
        host.step(6);
        seen += s->getTextureFile().substr(3, 2) + " ";
    }
    EXPECT_EQ(seen, "f1 f2 f0 f1 f2 f2 ");
    EXPECT_EQ(s->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(Animation::createWithFiles({"fx/none.webp"}, 0.1f), nullptr);
}

TEST_F(CoreActions, RunningTheSameActionTwiceIsRefused) {
    Node* a = node();
    Node* b = node();
    Action* move = MoveBy::create(1.0, Vec2(10, 0));
    a->runAction(move);
    b->runAction(move);
    EXPECT_EQ(b->getNumberOfRunningActions(), 0u);
    host.advance(1.0);
    EXPECT_EQ(a->getPosition(), Vec2(10, 0));
}

// Frames in which an action changes nothing (a delay, an animation between two
// pictures, a blink between toggles, a sequence, repeat or spawn inside such a
// part) are skipped, and a repeating action mid-way through one timed change
// of its body drives that change directly. Each shape, at even and at odd
// frame lengths, and with the game flipping the node's visibility and picture
// and setting its scale and rotation on the way, shows the same in every frame
// and calls back in the same frames as when every frame takes the full path.
TEST_F(CoreActions, SkippedQuietFramesShowWhatTheFullPathShows) {
    core_test::Assets assets;
    std::vector<std::string> files;
    for (int i = 0; i < 3; ++i) {
        files.push_back("fx/q" + std::to_string(i) + ".webp");
        assets.webp(files.back(), 10 + i, 10);
    }
    RefPtr<Animation> twice = Animation::createWithFiles(files, 0.1f, 2);
    RefPtr<Animation> quick = Animation::createWithFiles(files, 0.07f);
    ASSERT_TRUE(twice && quick);
    using Make = std::function<Action*(std::function<void()>)>;
    auto call = [](const std::function<void()>& f) { return CallFunc::create(f); };
    struct Shape {
        const char* name;
        Make make;
    };
    const Shape shapes[] = {
        {"delays and calls", [&](auto f) { return Sequence::create({DelayTime::create(0.5), call(f), DelayTime::create(0.25), call(f)}); }},
        {"forever a delay and a call", [&](auto f) { return RepeatForever::create(Sequence::create({DelayTime::create(0.3), call(f)})); }},
        {"animation", [&](auto) { return Animate::create(twice.get()); }},
        {"forever an animation", [&](auto) { return RepeatForever::create(Animate::create(quick.get())); }},
        {"animation then a call", [&](auto f) { return Sequence::create({Repeat::create(Animate::create(quick.get()), 2), call(f)}); }},
        {"blink", [&](auto) { return Blink::create(1.0, 3); }},
        {"forever a blink", [&](auto) { return RepeatForever::create(Blink::create(0.7, 2)); }},
        {"hint", [&](auto f) {
             return RepeatForever::create(Sequence::create(
                 {Repeat::create(Sequence::create({Show::create(), DelayTime::create(0.25), Hide::create(), DelayTime::create(0.25)}), 3),
                  Show::create(), call(f), DelayTime::create(1.0)}));
         }},
        {"pulse", [&](auto) {
             return RepeatForever::create(Sequence::create({Show::create(), DelayTime::create(0.05), ScaleTo::create(0.03, 1.2f),
                                                            ScaleTo::create(0.2, 0.5f), DelayTime::create(0.5), Hide::create(),
                                                            DelayTime::create(0.5)}));
         }},
        {"shine", [&](auto) {
             return RepeatForever::create(Sequence::create(
                 {FadeIn::create(0), DelayTime::create(0.1), FadeOut::create(0), DelayTime::create(0.1)}));
         }},
        {"spawn of a delay and a blink", [&](auto f) {
             return Sequence::create({Spawn::create({DelayTime::create(0.9), Blink::create(0.6, 2)}), call(f)});
         }},
        {"spawn of a blink and a scale", [&](auto) { return Spawn::create({Blink::create(0.5, 2), ScaleTo::create(0.3, 2.0f)}); }},
        {"two blinks at odds", [&](auto) { return Spawn::create({Blink::create(1.0, 2), Blink::create(1.0, 3)}); }},
        {"forever a turn", [&](auto) { return RepeatForever::create(RotateBy::create(0.45, 360)); }},
        {"forever a hop", [&](auto) { return RepeatForever::create(JumpTo::create(0.6, Vec2(40, 12), 10, 1)); }},
        {"forever a fade there and back", [&](auto) {
             return RepeatForever::create(Sequence::create({FadeTo::create(0.35, 100), FadeTo::create(0.2, 255)}));
         }},
        {"forever a scale, a call and a turn", [&](auto f) {
             return RepeatForever::create(Sequence::create(
                 {ScaleTo::create(0.25, 1.5f), call(f), RotateBy::create(0.1, 30), DelayTime::create(0), ScaleTo::create(0.3, 1.0f)}));
         }},
        {"a delay then a move", [&](auto) { return Sequence::create({DelayTime::create(0.3), MoveTo::create(0.3, Vec2(30, 0))}); }},
        {"forever a delay then a move", [&](auto) {
             return RepeatForever::create(Sequence::create({DelayTime::create(0.3), MoveTo::create(0.3, Vec2(30, 0))}));
         }},
    };
    struct Frame {
        bool visible;
        const Texture* texture;
        float scale;
        float rotation;
        Vec2 position;
        std::uint8_t opacity;
        int calls;
        std::size_t running;
        bool operator==(const Frame& o) const {
            return visible == o.visible && texture == o.texture && scale == o.scale && rotation == o.rotation &&
                   position == o.position && opacity == o.opacity && calls == o.calls && running == o.running;
        }
    };
    const std::vector<float> even = {1.0f / 60};
    const std::vector<float> odd = {0.013f, 1.0f / 60, 0.021f, 0.0005f, 0.05f, 0.0f, 0.034f};
    // A clock set back now and then (the engine steps whatever length it is given).
    const std::vector<float> back = {1.0f / 60, 0.02f, -0.007f, 0.0f, 0.045f, -0.03f, 0.011f, 1.0f / 60};
    // Set back from one change of a sequence into the one before it.
    const std::vector<float> farBack = {0.2f, 0.2f, -0.15f, 0.02f};
    auto run = [&](const Shape& shape, const std::vector<float>& lengths, bool skip) {
        FiniteTimeAction::setSkipsQuietFrames(skip);
        Sprite* s = Sprite::create(files[0]);
        scene->addChild(s);
        int calls = 0;
        RefPtr<Action> action = shape.make([&] { ++calls; });
        s->runAction(action.get());
        std::vector<Frame> frames;
        for (int i = 0; i < 240; ++i) {
            if (i == 37 || i == 38 || i == 101) s->setVisible(!s->isVisible());
            if (i == 200 && !action->isDone()) action->stop();   // stopped where it is, still in the list
            if (i == 52) s->setTexture(nullptr);
            if (i == 77) s->setScale(0.75f);   // read again as a start value when a change restarts
            if (i == 78) s->setRotation(-20);
            // Moved by the game now and then: a change under way sets it again, a quiet frame does not.
            if (i < 200 && i % 3 == 0) s->setPosition(Vec2(float(i), 7));
            engine().tick(lengths[i % lengths.size()]);
            frames.push_back({s->isVisible(), s->getTexture(), s->getScaleX(), s->getRotation(), s->getPosition(),
                              s->getOpacity(), calls, s->getNumberOfRunningActions()});
        }
        s->removeFromParentAndCleanup(true);
        FiniteTimeAction::setSkipsQuietFrames(true);
        return frames;
    };
    for (const Shape& shape : shapes) {
        for (const auto* lengths : {&even, &odd, &back, &farBack}) {
            SCOPED_TRACE(std::string(shape.name) + (lengths == &even  ? ", even frames"
                                                    : lengths == &odd ? ", odd frames"
                                                    : lengths == &back ? ", frames going back"
                                                                       : ", frames going far back"));
            const std::vector<Frame> full = run(shape, *lengths, false);
            const std::vector<Frame> skipped = run(shape, *lengths, true);
            ASSERT_EQ(skipped.size(), full.size());
            for (std::size_t i = 0; i < full.size(); ++i) EXPECT_TRUE(skipped[i] == full[i]) << "frame " << i;
            // Stopped before frame 200, it changes nothing more.
            for (std::size_t i = 201; i < skipped.size(); ++i) EXPECT_TRUE(skipped[i] == skipped[200]) << "frame " << i;
        }
    }
}

// A repeating action drives a change of its body mid-way while its clock is
// below one time worked out once: exactly the first time at which the body's
// own end checks (its sequence's and the change's, each with the 1 us
// tolerance) would stop it, to the last bit, including ends that frames of
// float lengths land on.
TEST_F(CoreActions, ARepeatingChangeIsDrivenUntilExactlyWhereItsEndChecksStopIt) {
    constexpr double eps = FiniteTimeAction::kTimeEpsilon;
    auto driven = [](double start, double end, double duration, double t) {
        return t + eps < end && (t - start) + eps < duration;
    };
    struct Case {
        double start, end, duration;
    };
    std::vector<Case> cases = {{0, 0.45, 0.45}, {0, 8.0, 8.0},  {0.05, 0.08, 0.03}, {0.08, 0.28, 0.2},
                               {0.35, 0.55, 0.2}, {0, 0.6, 0.6}, {0.25, 0.35, 0.1},  {1.0, 1.0 + 1e-6 * 1.5, 1e-6 * 1.5},
                               {0.1, 0.5, 0.2},  {0.1, 0.2, 0.5}};   // either check alone decides
    // Cumulative ends as a sequence sums them, and a start a float frame sum lands on.
    double end = 0;
    for (int i = 0; i < 40; ++i) {
        const double d = 0.01 * (i % 7 + 1) + 1.0 / (i + 3);
        cases.push_back({end, end + d, d});
        end += d;
    }
    double frames = 0;
    for (int i = 0; i < 100; ++i) frames += double(1.0f / 60);
    cases.push_back({frames, frames + 0.3, 0.3});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + " .. " + std::to_string(c.end));
        const double until = ActionInterval::drivenUntil(c.start, c.end, c.duration);
        ASSERT_GT(until, c.start);
        EXPECT_FALSE(driven(c.start, c.end, c.duration, until));
        EXPECT_TRUE(driven(c.start, c.end, c.duration, std::nextafter(until, 0.0)));
        EXPECT_TRUE(driven(c.start, c.end, c.duration, c.start));
    }
    // A change whose end is already reached at its start is never driven so.
    EXPECT_EQ(ActionInterval::drivenUntil(2.0, 2.0 + 1e-7, 1e-7), 2.0);
}

// An action started from a callback during the frame's actions step is there
// at once (found by its tag, counted, stoppable) but first moves in the next
// frame, after the actions started before it.
TEST_F(CoreActions, AnActionStartedInACallbackWaitsForTheNextFrameAndIsThereAtOnce) {
    Node* n = node();
    Node* other = node();
    n->runAction(MoveBy::create(1.0, Vec2(60, 0)));
    std::size_t countedInCall = 0;
    Action* foundInCall = nullptr;
    bool stoppedInCall = false;
    n->runAction(Sequence::create({DelayTime::create(0.1), CallFunc::create([&] {
                                       Action* place = Place::create(Vec2(-5, -5));
                                       place->setTag(4);
                                       n->runAction(place);
                                       Action* spin = RotateBy::create(1.0, 90);
                                       spin->setTag(5);
                                       n->runAction(spin);
                                       foundInCall = n->getActionByTag(4);
                                       countedInCall = n->getNumberOfRunningActions();
                                       n->stopActionByTag(5);
                                       stoppedInCall = n->getActionByTag(5) == nullptr;
                                       Action* fade = FadeOut::create(0.5);
                                       other->runAction(fade);
                                       other->stopAllActions();
                                   })}));
    for (int i = 0; i < 6; ++i) host.advance(1.0 / 60);   // the call's frame
    ASSERT_NE(foundInCall, nullptr);
    EXPECT_EQ(foundInCall->getTag(), 4);
    EXPECT_EQ(countedInCall, 4u);   // the move, the sequence, the place and the spin
    EXPECT_TRUE(stoppedInCall);
    EXPECT_NEAR(n->getPosition().x, 6.0f, 1e-4f);   // the place has not run yet
    EXPECT_EQ(n->getPosition().y, 0.0f);
    EXPECT_EQ(n->getNumberOfRunningActions(), 2u);
    EXPECT_EQ(other->getNumberOfRunningActions(), 0u);
    host.advance(1.0 / 60);
    // The move steps first, then the place puts the node where it says.
    EXPECT_EQ(n->getPosition(), Vec2(-5, -5));
    EXPECT_EQ(n->getRotation(), 0.0f);
    EXPECT_EQ(other->getOpacity(), 255);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
}

// The count of a node's running actions (and whether its clean-up has any
// to stop) holds through a frame in which actions finish, are stopped from a
// callback, start and are stopped again before they first move, and after
// the whole list is cleared: every node's count is what the manager's list
// holds for it.
TEST_F(CoreActions, EachNodeCountsItsRunningActionsThroughStopsInsideTheFrame) {
    Node* a = node();
    Node* b = node();
    Node* c = node();
    const std::vector<Node*> nodes = {a, b, c};
    auto countsAgree = [&] {
        std::size_t sum = 0;
        for (Node* n : nodes) sum += n->getNumberOfRunningActions();
        return sum == engine().actions().size();
    };
    a->runAction(MoveBy::create(1.0 / 60, Vec2(10, 0)));   // finishes in the first frame
    Action* spin = RepeatForever::create(RotateBy::create(1.0, 90));
    spin->setTag(3);
    a->runAction(spin);
    b->runAction(RepeatForever::create(FadeOut::create(1.0)));
    std::vector<std::size_t> inCall;
    b->runAction(Sequence::create({DelayTime::create(1.0 / 60), CallFunc::create([&] {
                                       inCall.push_back(a->getNumberOfRunningActions());   // the move is done
                                       a->stopActionByTag(3);
                                       Action* grow = ScaleTo::create(1.0, 2.0f);
                                       grow->setTag(9);
                                       c->runAction(grow);
                                       c->runAction(RotateBy::create(1.0, 45));
                                       inCall.push_back(c->getNumberOfRunningActions());
                                       c->stopActionByTag(9);   // before it ever moves
                                       inCall.push_back(c->getNumberOfRunningActions());
                                       b->stopAllActions();      // the sequence calling this included
                                       inCall.push_back(b->getNumberOfRunningActions());
                                       inCall.push_back(engine().actions().size());
                                   })}));
    EXPECT_EQ(a->getNumberOfRunningActions(), 2u);
    EXPECT_EQ(b->getNumberOfRunningActions(), 2u);
    host.advance(1.0 / 60);
    EXPECT_EQ(inCall, (std::vector<std::size_t>{1, 2, 1, 0, 1}));
    EXPECT_EQ(a->getPosition(), Vec2(10, 0));
    EXPECT_EQ(a->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(b->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(c->getNumberOfRunningActions(), 1u);
    EXPECT_TRUE(countsAgree());
    host.advance(1.0 / 60);
    EXPECT_EQ(c->getScaleX(), 1.0f);   // the stopped scale never moved
    EXPECT_NE(c->getRotation(), 0.0f);

    // Cleared, then started again: the node's clean-up still stops what it runs.
    b->runAction(FadeOut::create(1.0));
    engine().actions().clear();
    for (Node* n : nodes) EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    int fired = 0;
    c->runAction(Sequence::create({DelayTime::create(0.5), CallFunc::create([&] { ++fired; })}));
    EXPECT_EQ(c->getNumberOfRunningActions(), 1u);
    EXPECT_TRUE(countsAgree());
    c->retain();
    c->removeFromParentAndCleanup(true);
    EXPECT_EQ(c->getNumberOfRunningActions(), 0u);
    scene->addChild(c);
    c->release();
    host.advance(1.0);
    EXPECT_EQ(fired, 0);
    EXPECT_TRUE(countsAgree());
}
