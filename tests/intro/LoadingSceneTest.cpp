// The loading screen between the lobby and the game: its random wait, the two
// voice batches, the back key that changes nothing, the retry while batches
// are still running, and the hand-over to the single-player game.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "core/LoadingScene.h"
#include "core/hDatahandler.h"
#include "engine/Actions.h"
#include "engine/Engine.h"
#include "engine/Label.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "game/InGame.h"
#include "support/GameHarness.h"

namespace {

std::string voice(int n) {
    char name[32];
    std::snprintf(name, sizeof name, "sound/ogg/bingo_%d.ogg", n);
    return name;
}

int preloads(const eng::RecordingAudio& audio, const std::string& file) {
    int n = 0;
    for (const auto& call : audio.calls()) n += call.op == "preloadEffect" && call.path == file;
    return n;
}

class Loading : public ::testing::Test {
protected:
    void SetUp() override {
        // The lobby's stand-in: a menu layer in a running scene, one card chosen.
        eng::Scene* scene = eng::Scene::create();
        menuLayer = eng::Layer::create();
        scene->addChild(menuLayer, 0, "menu");
        eng::Engine::instance().runWithScene(scene);
        hDatahandler::GetData()->SetBingoBlockNum(1);
        hDatahandler::GetData()->SetAutoBingoNum(0);
        game.step();
    }

    LoadingScene* add(std::uint32_t seed) {
        eng::seedRandomForTest(seed);
        eng::Scene* node = LoadingScene::LoadingLayerScene(eSceneKind_SingleGame);
        EXPECT_NE(node, nullptr);
        menuLayer->addChild(node, 0, "loading");
        return dynamic_cast<LoadingScene*>(node->getChildByName("LoadingScene"));
    }
    bool inGame() const { return game.runningIs<InGame>(); }
    bool flag(int i) const { return hDatahandler::GetData()->GetPriority()[i]; }

    bingo_test::GameHarness game;
    eng::Layer* menuLayer = nullptr;
};

TEST_F(Loading, BatchesRunSideBySideAndTheGameStartsWhenTheWaitIsOver) {
    LoadingScene* loading = add(7);
    ASSERT_NE(loading, nullptr);
    const float wait = loading->getWaitSeconds();
    EXPECT_GE(wait, 1.8f);
    EXPECT_LT(wait, 3.0f);
    EXPECT_TRUE(flag(7));
    EXPECT_FALSE(flag(6));

    auto* text = dynamic_cast<eng::Label*>(game.find("menu/loading/LoadingScene/bg/loadingText"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getString(), "Searching the playroom...");
    EXPECT_EQ(text->getFontName(), "Helvetica");
    EXPECT_EQ(text->getFontSize(), 27);
    EXPECT_EQ(text->getNumberOfRunningActions(), 1u);

    // Three files per batch every 0.1 s: the second batch (51..86) is done in
    // 12 steps, the first (11..52) in 14.
    game.advance(0.1);
    EXPECT_EQ(preloads(game.audio(), voice(11)), 1);
    EXPECT_EQ(preloads(game.audio(), voice(53)), 1);
    EXPECT_EQ(preloads(game.audio(), voice(14)), 0);
    game.advance(1.1);
    EXPECT_TRUE(loading->areVoicesHighLoaded());
    EXPECT_FALSE(loading->areVoicesLowLoaded());
    game.advance(0.2);
    EXPECT_TRUE(loading->areVoicesLowLoaded());
    for (int n = 11; n <= 86; ++n) EXPECT_TRUE(game.audio().isPreloaded(voice(n))) << n;
    EXPECT_EQ(preloads(game.audio(), voice(51)), 2);
    EXPECT_EQ(preloads(game.audio(), voice(52)), 2);
    EXPECT_EQ(preloads(game.audio(), voice(87)), 0);
    EXPECT_EQ(preloads(game.audio(), voice(10)), 0);
    // The timers stopped with their batch.
    game.advance(0.3);
    EXPECT_EQ(preloads(game.audio(), voice(11)), 1);
    EXPECT_EQ(preloads(game.audio(), voice(86)), 1);

    // Never before the wait, at once after it.
    game.advance(wait - 1.7 - 0.03);
    EXPECT_FALSE(inGame());
    EXPECT_FALSE(flag(6));
    game.advance(0.05);
    EXPECT_TRUE(inGame());
    // The game took the back key over from the loading screen.
    EXPECT_TRUE(flag(ePriorityScene_InGame));
}

TEST_F(Loading, TheWaitIsDrawnFrom1_8To3_0Seconds) {
    float lowest = 3.0f, highest = 1.8f;
    for (std::uint32_t seed = 1; seed <= 200; ++seed) {
        eng::seedRandomForTest(seed);
        LoadingScene* loading = LoadingScene::createWithLoadingScene(eSceneKind_SingleGame);
        ASSERT_NE(loading, nullptr);
        const float wait = loading->getWaitSeconds();
        ASSERT_GE(wait, 1.8f);
        ASSERT_LT(wait, 3.0f);
        lowest = std::min(lowest, wait);
        highest = std::max(highest, wait);
    }
    // Spread over the whole range, not stuck at one end.
    EXPECT_LT(lowest, 1.9f);
    EXPECT_GT(highest, 2.9f);
}

TEST_F(Loading, BackKeyChangesNothing) {
    LoadingScene* loading = add(3);
    ASSERT_NE(loading, nullptr);
    const std::size_t sounds = game.audio().effectsPlayed().size();
    game.back();
    EXPECT_TRUE(flag(7));
    EXPECT_FALSE(flag(6));
    EXPECT_NE(game.find("menu/loading/LoadingScene"), nullptr);

    // Flag 7 taken by something else: the key only sets it again.
    hDatahandler::GetData()->SetScenePriority(7, false);
    game.back();
    EXPECT_TRUE(flag(7));
    EXPECT_NE(game.find("menu/loading/LoadingScene"), nullptr);
    EXPECT_EQ(game.audio().effectsPlayed().size(), sounds);

    // And the game still comes after the wait.
    EXPECT_TRUE(game.runUntil([&] { return inGame(); }, 3.1));
}

TEST_F(Loading, AWaitOverBeforeTheBatchesRetriesEveryThreeTenths) {
    LoadingScene* loading = add(11);
    ASSERT_NE(loading, nullptr);
    // The wait ends at once, long before the batches.
    loading->NextScene(0);
    EXPECT_TRUE(loading->isScheduled("DelayReplaceScene"));
    game.step();
    EXPECT_FALSE(inGame());

    // Retries at 0.3 s steps keep waiting; the first one after the first
    // batch ends (1.4 s) starts the game (1.5 s).
    game.advance(1.4);
    EXPECT_FALSE(inGame());
    EXPECT_TRUE(loading->areVoicesLowLoaded());
    game.advance(0.15);
    EXPECT_TRUE(inGame());
}

}  // namespace
