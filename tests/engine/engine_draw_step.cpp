// The draw step can be switched off for headless runs that draw nothing:
// the frame then does everything but the renderer walk.
#include <gtest/gtest.h>

#include "engine/Actions.h"
#include "engine/Engine.h"
#include "engine/Host.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"

#include <memory>
#include <vector>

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

// The headless renderer only counts: it is handed the number of visible
// nodes, which must be what a renderer given every node sees, frame by frame,
// while nodes come, go, hide and show.
TEST(EngineDrawStep, TheCountingRendererSeesAsManyNodesAsOneGivenEveryNode) {
    struct Watching : NullRenderer {
        void visitNode(const Node& n, const Affine& a) override { NullRenderer::visitNode(n, a); }
    };
    Host host;
    Engine& engine = Engine::instance();
    ASSERT_TRUE(engine.renderer().countsOnly());
    EXPECT_FALSE(Watching().countsOnly());
    Scene* scene = Scene::create();
    Node* card = Node::create();
    scene->addChild(card);
    for (int i = 0; i < 5; ++i) card->addChild(Node::create(), i - 2);
    engine.runWithScene(scene);

    std::vector<std::size_t> counted, watched;
    auto frame = [&](std::vector<std::size_t>& out) {
        host.step(1);
        out.push_back(static_cast<NullRenderer&>(engine.renderer()).nodesLastFrame);
    };
    auto play = [&](std::vector<std::size_t>& out) {
        card->setVisible(true);
        frame(out);                                         // 7
        card->getChildren()[1]->setVisible(false);
        frame(out);                                         // 6
        Node* extra = Node::create();
        card->addChild(extra);
        frame(out);                                         // 7
        extra->removeFromParent();
        card->getChildren()[1]->setVisible(true);
        frame(out);                                         // 7
        card->setVisible(false);
        frame(out);                                         // 1: the scene alone
        frame(out);                                         // 1: kept list
    };
    play(counted);
    engine.setRenderer(std::make_unique<Watching>());
    play(watched);
    EXPECT_EQ(counted, (std::vector<std::size_t>{7, 6, 7, 7, 1, 1}));
    EXPECT_EQ(watched, counted);
}

}  // namespace
