// Faults the monkey found in the shop and the prize-draw machine, each kept as a test.
#include <gtest/gtest.h>

#include "core/hDatahandler.h"
#include "engine/Engine.h"
#include "engine/Host.h"
#include "menu/MainMenuScene.h"
#include "shop/BbobgiScene.h"
#include "support/GameHarness.h"

namespace {

// Two fingers on "all" and "once", lifted one after the other: the first
// starts a purchase; the second must not start another over it (it took the
// first one's ball and reveal away and left the screen blocked for good).
TEST(MonkeyRegressions, TwoFingersOnTheDrawButtonsMakeOnePurchaseAndTheMachineFreesItself) {
    bingo_test::GameHarness game;
    hDatahandler* data = hDatahandler::GetData();
    data->SetInGameBbobgiCard(5);
    data->SetGold(10000);
    eng::Engine::instance().runWithScene(BbobgiScene::scene());
    game.step();
    BbobgiScene* machine = game.layer<BbobgiScene>();
    ASSERT_NE(machine, nullptr);
    const eng::Vec2 once = eng::Host::centreOf(game.find("BbobgiScene/onceButton/item"));
    const eng::Vec2 all = eng::Host::centreOf(game.find("BbobgiScene/allButton/item"));

    game.host().touchDown(once, 0);
    game.host().touchDown(all, 1);
    game.host().touchUp(once, 0);   // one draw starts
    game.host().touchUp(all, 1);    // must not start five more over it
    EXPECT_EQ(data->GetGold(), 10000 - 100);

    game.advance(10.0);
    EXPECT_FALSE(machine->IsPurchaseRunning());
    EXPECT_EQ(data->GetInGameBbobgiCard(), 4);
    // The machine takes presses again, and its way out works.
    game.back();
    game.advance(1.0);
    EXPECT_TRUE(game.runningIs<MainMenuScene>());
}

}  // namespace
