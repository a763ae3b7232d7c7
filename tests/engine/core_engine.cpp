/*
 * Drives the engine through a simulated host, one or more frames at a time, and checks what each
 * frame runs, in which order and when requests take effect. The engine tests build nodes under the
 * fixture's scene, let their callbacks append to strings or bump counters, step the host and then
 * compare. Work asked for between frames or from a callback (tasks, input, scene changes) shows
 * its effect at a set step of a frame, so nearly every check follows a step. The application tests
 * replace the fixture with a host of their own and a shared text log, which must be cleared first
 * because it outlives each test.
 */
#include "core_fixture.h"

#include <memory>
#include <string>
#include <thread>

#include "engine/Actions.h"
#include "engine/Application.h"
#include "engine/Input.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "engine/TaskQueue.h"

using namespace eng;
using core_test::CoreTest;

class CoreEngine : public CoreTest {
protected:
    // A one-button menu covering the whole design space; counts presses.
    MenuItem* fullScreenButton(Node* parent, int* presses) {
        // The callback keeps the bare pointer, so the counter must outlive the menu.
        auto* item = MenuItemSprite::create(Sprite::createBlank(Size(720, 1280)), [presses](MenuItem*) { ++*presses; });
        Menu* m = Menu::create({item});
        // Half of 720 x 1280: the button is centred on the design space, so a tap at (100, 100)
        // lands on it.
        m->setPosition(360, 640);
        parent->addChild(m);
        return item;
    }
};

// Each stage of the frame appends its own letter, so the final string is the order itself. The
// hooks are set up in a different order from the one expected, so the result can't come from the
// order of registration.
TEST_F(CoreEngine, FrameRunsTasksInputUpdatesTimersActionsSwitchThenDraw) {
    std::string order;
    struct Probe : Node {
        std::string* out = nullptr;
        void update(float) override { *out += 'U'; }
    };
    auto* p = new Probe();
    p->autorelease();
    p->out = &order;
    scene->addChild(p);
    p->scheduleUpdate();
    // A delay of 0 makes the timer due in the very next frame.
    p->scheduleOnce("t", [&](float) { order += 'T'; }, 0);
    p->runAction(CallFunc::create([&] { order += 'A'; }));
    auto* key = KeyListener::create();
    key->onKeyReleased = [&](KeyCode) { order += 'I'; };
    p->addKeyListener(key);
    // The key is released before the step, yet its letter comes after the task's: input waits in
    // the engine until the frame reaches it.
    engine().input().keyReleased(KeyCode::Back);
    // The scene change is asked for in the frame's first stage. The letters U, T and A still come
    // from the old scene's node, which shows that the switch waits until the actions are done.
    TaskQueue::instance().post([&] {
        order += 'Q';
        Scene* next = Scene::create();
        engine().replaceScene(next);
    });
    struct Recorder : NullRenderer {
        std::string* out = nullptr;
        void beginFrame() override { *out += 'D'; }
    };
    auto rec = std::make_unique<Recorder>();
    // Must be set before the move below, which leaves rec empty.
    rec->out = &order;
    engine().setRenderer(std::move(rec));
    Scene* before = engine().getRunningScene();
    host.step(1);
    EXPECT_EQ(order, "QIUTAD");
    EXPECT_NE(engine().getRunningScene(), before);  // switched before drawing
}

TEST_F(CoreEngine, ReplaceTakesEffectAtTheSwitchStepAndTheLastWins) {
    RefPtr<Scene> first = scene;  // kept to look at after it is replaced
    int oldTimer = 0;
    first->schedule("old", [&](float) { ++oldTimer; }, 0);
    // Held by a reference because it is looked at after a later request has displaced it; b needs
    // none, as it becomes the running scene.
    RefPtr<Scene> a = Scene::create();
    Scene* b = Scene::create();
    engine().replaceScene(a.get());
    engine().replaceScene(b);
    EXPECT_EQ(engine().getRunningScene(), first.get());  // never inside the call
    host.step(1);
    EXPECT_EQ(oldTimer, 1);                         // the old scene ran this frame
    EXPECT_EQ(engine().getRunningScene(), b);       // the last request won
    EXPECT_FALSE(a->isRunning());
    EXPECT_FALSE(first->isRunning());
    EXPECT_FALSE(first->isScheduled("old"));        // cleaned up
    // Five more frames would raise the count to 6 if the replaced scene's timer were still
    // scheduled.
    host.step(5);
    EXPECT_EQ(oldTimer, 1);

    // Requested from a timer: the rest of this frame still belongs to the old scene.
    std::string seen;
    b->scheduleOnce("go", [&](float) { engine().replaceScene(Scene::create()); }, 0);
    // Actions step after timers, so this call runs after the request above but in the same frame,
    // and still finds b running.
    b->runAction(CallFunc::create([&] { seen += engine().getRunningScene() == b ? "old" : "new"; }));
    host.step(1);
    EXPECT_EQ(seen, "old");
    EXPECT_NE(engine().getRunningScene(), b);
}

TEST_F(CoreEngine, PauseStopsUpdatesTimersAndActionsWhileInputDrawAndReplaceGoOn) {
    struct Probe : Node {
        int updates = 0;
        float lastDt = 0;
        void update(float dt) override { ++updates; lastDt = dt; }
    };
    auto* p = new Probe();
    p->autorelease();
    scene->addChild(p);
    p->scheduleUpdate();
    int timer = 0, presses = 0, keys = 0;
    // With an interval of 0 the timer fires once per frame: one step gives 1, and the paused
    // second must leave it there.
    p->schedule("t", [&](float) { ++timer; }, 0);
    p->runAction(MoveBy::create(1.0, Vec2(60, 0)));
    fullScreenButton(scene, &presses);
    auto* key = KeyListener::create();
    key->onKeyReleased = [&](KeyCode) { ++keys; };
    p->addKeyListener(key);
    host.step(1);
    ASSERT_EQ(p->updates, 1);

    engine().pause();
    // The cast holds only while the fixture's renderer is a NullRenderer, whose frame counter is
    // read here.
    auto& renderer = static_cast<NullRenderer&>(engine().renderer());
    std::size_t framesBefore = renderer.frames;
    host.advance(1.0);
    EXPECT_EQ(p->updates, 1);
    EXPECT_EQ(timer, 1);
    // 60 units in 1 s is 1 unit per frame: the single frame before the pause moved the node to 1,
    // and the 60 paused frames added nothing.
    EXPECT_FLOAT_EQ(p->getPositionX(), 1.0f);
    EXPECT_EQ(renderer.frames - framesBefore, 60u);  // still drawing
    host.tapAt(Vec2(100, 100));
    host.back();
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(keys, 1);

    // A replace while paused is applied; the pause stays.
    Scene* next = Scene::create();
    engine().replaceScene(next);
    host.step(1);
    EXPECT_EQ(engine().getRunningScene(), next);
    EXPECT_TRUE(engine().isPaused());
    engine().resume();
    // A fresh probe is needed because the first one left with the replaced scene.
    auto* q = new Probe();
    q->autorelease();
    next->addChild(q);
    q->scheduleUpdate();
    host.step(1);
    EXPECT_EQ(q->updates, 1);
    EXPECT_FLOAT_EQ(q->lastDt, 1.0f / 60);  // the paused time is not handed on
}

TEST_F(CoreEngine, APauseFromACallbackStopsTheRestOfThatFrame) {
    int laterTimer = 0;
    int actionSteps = 0;
    // Scheduled before "later", so it fires first; the pause then has to hold back a timer due in
    // the same frame as well as the actions step.
    scene->schedule("pauser", [&](float) { engine().pause(); }, 0);
    scene->schedule("later", [&](float) { ++laterTimer; }, 0);
    // The body takes no time, yet it runs once per frame rather than looping within one, so a
    // single step after the resume counts exactly 1.
    scene->runAction(RepeatForever::create(Sequence::create({CallFunc::create([&] { ++actionSteps; }), DelayTime::create(0)})));
    host.step(1);
    EXPECT_EQ(laterTimer, 0);
    EXPECT_EQ(actionSteps, 0);
    engine().resume();
    engine().resume();  // resuming twice is harmless
    EXPECT_FALSE(engine().isPaused());
    // Left in place, it would pause the next frame again before "later" had its turn.
    scene->unschedule("pauser");
    host.step(1);
    EXPECT_EQ(laterTimer, 1);
    EXPECT_EQ(actionSteps, 1);

    // A pause inside a sequence: the sequence keeps its clock and goes on after resume.
    Node* n = Node::create();
    scene->addChild(n);
    std::string calls;
    // Both calls are due at time 0 and would normally run in one frame. The pause in the first
    // holds back the second until the frame after the resume.
    n->runAction(Sequence::create({CallFunc::create([&] { calls += 'a'; engine().pause(); }),
                                   CallFunc::create([&] { calls += 'b'; })}));
    host.step(1);
    EXPECT_EQ(calls, "a");
    engine().resume();
    host.step(1);
    EXPECT_EQ(calls, "ab");
}

TEST_F(CoreEngine, StoppedFrameLoopRunsNoFramesAndDoesNotCatchUp) {
    struct Probe : Node {
        int updates = 0;
        float lastDt = 0;
        void update(float dt) override { ++updates; lastDt = dt; }
    };
    auto* p = new Probe();
    p->autorelease();
    scene->addChild(p);
    p->scheduleUpdate();
    int timer = 0;
    // If the 30 s in the background were handed on, this 1 s timer would fire in the first frame
    // back. It has seen just 1/60 s by then.
    p->schedule("second", [&](float) { ++timer; }, 1.0f);
    host.enterBackground();  // no application: the host stops the loop itself
    host.advance(30.0);
    EXPECT_EQ(p->updates, 0);
    host.enterForeground();
    host.step(1);
    EXPECT_EQ(p->updates, 1);
    EXPECT_FLOAT_EQ(p->lastDt, 1.0f / 60);
    EXPECT_EQ(timer, 0);
}

TEST_F(CoreEngine, ViewIsMadeOnceAndExactFitScalesTouchesPerAxis) {
    engine().setScreenSize(1080, 2400);
    View* v = engine().createView("Bingo");
    EXPECT_EQ(engine().createView("Other"), v);
    EXPECT_EQ(v->getName(), "Bingo");
    // The axes scale separately: 1080 / 720 = 1.5 and 2400 / 1280 = 1.875.
    v->setDesignResolutionSize(720, 1280, ResolutionPolicy::ExactFit);
    EXPECT_FLOAT_EQ(v->getScaleX(), 1.5f);
    EXPECT_FLOAT_EQ(v->getScaleY(), 1.875f);
    // Screen y runs down from the top and design y up from the bottom, so screen y 0 becomes 1280,
    // while x is 540 / 1.5 = 360.
    Vec2 p = v->screenToDesign(540, 0);  // top middle of the screen
    EXPECT_FLOAT_EQ(p.x, 360);
    EXPECT_FLOAT_EQ(p.y, 1280);
    p = v->screenToDesign(1080, 2400);
    EXPECT_FLOAT_EQ(p.x, 720);
    EXPECT_FLOAT_EQ(p.y, 0);

    // A screen touch reaches a button placed in design units.
    int presses = 0;
    auto* item = MenuItemSprite::create(Sprite::createBlank(Size(100, 100)), [&](MenuItem*) { ++presses; });
    Menu* m = Menu::create({item});
    m->setPosition(600, 1200);  // near the top-right corner
    scene->addChild(m);
    // The reverse mapping by hand: design (600, 1200) is screen x 900 and y 2400 - 2250 = 150.
    engine().input().screenTouchBegan(0, 600 * 1.5f, 2400 - 1200 * 1.875f);
    engine().input().screenTouchEnded(0, 600 * 1.5f, 2400 - 1200 * 1.875f);
    host.step(1);
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(engine().getVisibleSize(), Size(720, 1280));
    EXPECT_EQ(engine().getAnimationInterval(), 1.0 / 60);
    EXPECT_EQ(engine().getContentScaleFactor(), 1.0f);
}

TEST_F(CoreEngine, EndStopsTheFrames) {
    unsigned long frames = engine().getTotalFrames();
    engine().end();
    host.advance(1.0);
    EXPECT_TRUE(host.ended());
    EXPECT_EQ(engine().getTotalFrames(), frames);
}

namespace {
struct Events {
    std::string log;
};
// Global because applications are made by the factory and destroyed by the host or by a second
// start, where no test local could be handed to them.
Events g_events;

// Logs its life cycle, so that one string comparison checks both which events came and their
// order. The id tells a first application from its successor.
class TestApp : public Application {
public:
    explicit TestApp(int id) : id_(id) { g_events.log += "new" + std::to_string(id_) + " "; }
    ~TestApp() override { g_events.log += "del" + std::to_string(id_) + " "; }
    // The base fills in the attributes first; the start-up test compares those values.
    void initSurfaceAttributes(SurfaceAttributes& a) override {
        Application::initSurfaceAttributes(a);
        g_events.log += "surface ";
    }
    bool applicationDidFinishLaunching() override {
        g_events.log += "launch ";
        Engine::instance().createView("Bingo");
        Engine::instance().runWithScene(Scene::create());
        return true;
    }
    // Stopping the loop is left to the application, which is why the test can read isAnimating
    // right after the host's background call.
    void applicationDidEnterBackground() override {
        g_events.log += "bg ";
        Engine::instance().stopAnimation();
    }
    void applicationWillEnterForeground() override {
        g_events.log += "fg ";
        Engine::instance().startAnimation();
    }

private:
    int id_;
};
}  // namespace

TEST(CoreApplication, StartUpCreatesOneApplicationAndASecondRunDestroysTheFirst) {
    g_events.log.clear();
    int next = 1;
    // The factory refers to the local counter, so it has to be cleared before the test returns.
    setApplicationFactory([&] { return std::unique_ptr<Application>(new TestApp(next++)); });
    {
        Host host;
        Application* app = host.launch();
        ASSERT_NE(app, nullptr);
        EXPECT_EQ(Application::getInstance(), app);
        EXPECT_NE(Engine::instance().getRunningScene(), nullptr);  // the first frame applied the first scene
        EXPECT_EQ(Application::surfaceAttributes(), (SurfaceAttributes{8, 8, 8, 8, 24, 8}));
        host.enterBackground();
        EXPECT_FALSE(Engine::instance().isAnimating());
        host.enterForeground();
        EXPECT_TRUE(Engine::instance().isAnimating());
        // The first application is destroyed before the second is built ("del1 new2" in the log),
        // so app must not be used from here on.
        StartResult second = startApplication();
        EXPECT_TRUE(second.launched);
        EXPECT_EQ(Application::getInstance(), second.app);
    }
    EXPECT_EQ(Application::getInstance(), nullptr);  // the host destroys it
    EXPECT_EQ(g_events.log, "new1 surface launch bg fg del1 new2 surface launch del2 ");
    setApplicationFactory(nullptr);
    // With no factory set there is nothing to create, and launch returns null.
    Host host;
    EXPECT_EQ(host.launch(), nullptr);
}

TEST(CoreApplication, WorkHandedOverBeforeTheStartRunsInOrderOnTheEngineThreadBeforeTheLaunch) {
    g_events.log.clear();
    setApplicationFactory([] { return std::unique_ptr<Application>(new TestApp(1)); });
    Host host;
    TaskQueue& queue = TaskQueue::instance();
    const std::thread::id engineThread = std::this_thread::get_id();
    std::thread::id ranOn;
    // Builds a task that records its thread and appends its text. ranOn is captured by reference,
    // so it holds the thread of the latest task run.
    auto note = [&](const char* what) {
        return [&ranOn, what] {
            ranOn = std::this_thread::get_id();
            g_events.log += what;
        };
    };

    // Before the start no thread is the engine's, not even the one that will be.
    EXPECT_FALSE(queue.onEngineThread());
    std::thread early([&] {
        EXPECT_FALSE(queue.onEngineThread());
        queue.runOnEngineThread(note("a "));
        queue.runOnEngineThread(note("b "));
    });
    // Joining before "c" is queued fixes the order a, b, c.
    early.join();
    queue.runOnEngineThread(note("c "));
    EXPECT_EQ(g_events.log, "");
    EXPECT_EQ(queue.pending(), 3u);

    ASSERT_NE(host.launch(), nullptr);
    // The queued work precedes "new1", so it runs before the application object even exists.
    EXPECT_EQ(g_events.log, "a b c new1 surface launch ");
    EXPECT_EQ(ranOn, engineThread);

    // From now on the engine's thread acts at once; any other waits for a frame.
    EXPECT_TRUE(queue.onEngineThread());
    queue.runOnEngineThread(note("now "));
    std::thread late([&] {
        EXPECT_FALSE(queue.onEngineThread());
        queue.runOnEngineThread(note("frame "));
    });
    // After the join the call has surely returned, so the unchanged log proves the work was queued
    // and not run on the calling thread.
    late.join();
    EXPECT_EQ(g_events.log, "a b c new1 surface launch now ");
    host.step();
    EXPECT_EQ(g_events.log, "a b c new1 surface launch now frame ");
    EXPECT_EQ(ranOn, engineThread);

    // A reset engine is a new process: its thread is not known until the next start.
    Engine::instance().reset();
    EXPECT_FALSE(queue.onEngineThread());
    setApplicationFactory(nullptr);
}
