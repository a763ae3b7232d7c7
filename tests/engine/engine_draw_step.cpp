// The draw step can be switched off for headless runs that draw nothing:
// the frame then does everything but the renderer walk.
#include <gtest/gtest.h>

#include "engine/Actions.h"
#include "engine/Engine.h"
#include "engine/Host.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"

namespace {

using namespace eng;

TEST(EngineDrawStep, OffSkipsOnlyTheRendererWalkAndResetTurnsItBackOn) {
    Host host;   // a fresh engine
    Engine& engine = Engine::instance();
    Scene* scene = Scene::create();
    Node* child = Node::create();
    scene->addChild(child);
    engine.runWithScene(scene);
    int timer = 0;
    child->schedule("t", [&](float) { ++timer; }, 0);
    child->runAction(MoveBy::create(1.0, Vec2(60, 0)));
    host.step(1);
    auto& renderer = static_cast<NullRenderer&>(engine.renderer());
    ASSERT_EQ(renderer.frames, 1u);
    EXPECT_EQ(renderer.nodesLastFrame, 2u);
    EXPECT_TRUE(engine.isDrawEnabled());

    const int timerBefore = timer;
    const float xBefore = child->getPositionX();
    engine.setDrawEnabled(false);
    host.advance(0.5);
    EXPECT_EQ(renderer.frames, 1u);          // no walk
    EXPECT_EQ(timer, timerBefore + 30);      // everything else ran
    EXPECT_NEAR(child->getPositionX(), xBefore + 30.0f, 1e-3f);

    engine.setDrawEnabled(true);
    host.step(1);
    EXPECT_EQ(renderer.frames, 2u);

    engine.setDrawEnabled(false);
    engine.reset();
    EXPECT_TRUE(engine.isDrawEnabled());
}

}  // namespace
