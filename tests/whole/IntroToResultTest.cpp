// One whole single-player game through the harness: the intro, the main menu,
// the loading screen the lobby adds, the game playing itself on an automatic
// card, and the result screen.
#include <gtest/gtest.h>

#include "core/IntroLayer.h"
#include "core/LoadingScene.h"
#include "core/hDatahandler.h"
#include "engine/Engine.h"
#include "game/InGame.h"
#include "game_popups/ContinuePopup.h"
#include "game_popups/ResultScene.h"
#include "menu/MainMenuScene.h"
#include "support/GameHarness.h"

namespace {

template <class T>
T* childOf(eng::Node* parent) {
    if (!parent) return nullptr;
    for (eng::Node* child : parent->getChildren())
        if (T* t = dynamic_cast<T*>(child)) return t;
    return nullptr;
}

TEST(WholeGame, FromTheIntroToTheResultScreen) {
    bingo_test::GameHarness game;
    ASSERT_TRUE(game.launch());
    ASSERT_TRUE(game.runningIs<IntroLayer>());
    game.advance(3.0);
    MainMenuScene* menu = game.layer<MainMenuScene>();
    ASSERT_NE(menu, nullptr);

    // What the lobby does once it has charged the game: one card that daubs
    // itself, and the loading screen over the menu.
    hDatahandler::GetData()->SetBingoBlockNum(1);
    hDatahandler::GetData()->SetAutoBingoNum(1);
    eng::Scene* loading = LoadingScene::LoadingLayerScene(eSceneKind_SingleGame);
    ASSERT_NE(loading, nullptr);
    menu->addChild(loading, 0);

    ASSERT_TRUE(game.runUntil([&] { return game.runningIs<InGame>(); }, 3.5));

    // 75 balls at most, 4 s apart, then the end count; without a bingo the
    // continue offer comes, and its back key declines it.
    auto resultOrOffer = [&] {
        return game.runningIs<ResultScene>() || childOf<ContinuePopup>(game.layer<InGame>()) != nullptr;
    };
    ASSERT_TRUE(game.runUntil(resultOrOffer, 75 * 4.0 + 30)) << game.dump();
    if (!game.runningIs<ResultScene>()) {
        game.back();
        ASSERT_TRUE(game.runUntil([&] { return game.runningIs<ResultScene>(); }, 2.0));
    }
    game.step();
    EXPECT_FALSE(eng::Engine::instance().isPaused());
}

}  // namespace
