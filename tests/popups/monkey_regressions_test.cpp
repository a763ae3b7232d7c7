// Faults the monkey found around the power-item bundle popup, each kept as a test.
#include <gtest/gtest.h>

#include <climits>

#include "core/hDatahandler.h"
#include "engine/Engine.h"
#include "engine/Scene.h"
#include "game_popups/ItemBuyPopup.h"
#include "support/GameHarness.h"

namespace {

// Holdings at the top of int (a cloud copy with "2147483647", which the merge
// takes as the larger holding): a bundle must leave them at the top, not wrap
// them negative, and the experience likewise.
TEST(MonkeyRegressions, BundleOverHoldingsAtTheTopOfIntStaysThere) {
    bingo_test::GameHarness game;
    eng::Scene* scene = eng::Scene::create();
    eng::Layer* layer = eng::Layer::create();
    scene->addChild(layer, 0, "game");
    eng::Engine::instance().runWithScene(scene);
    game.step();
    hDatahandler* d = hDatahandler::GetData();
    d->SetGold(5000);
    d->SetExp(INT_MAX - 3);
    d->SetRandomMaching(INT_MAX);
    d->SetRandomMachingDoubleitem(INT_MAX);
    d->SetChipItem(INT_MAX);
    d->SetBbobgiItem(INT_MAX);
    d->SetSuccessBingoItem(INT_MAX);
    layer->addChild(ItemBuyPopup::create(), 5, "itemBuyPopup");
    game.step();

    ASSERT_TRUE(game.tap("game/itemBuyPopup/bg/menu" + std::to_string(ItemBuyPopup::kBundle6) + "/button"));
    EXPECT_EQ(d->GetGold(), 5000 - ItemBuyPopup::kBundle6Price);
    EXPECT_EQ(d->GetExp(), INT_MAX);
    for (int count : {d->GetRandomMaching(), d->GetRandomMachingDoubleitem(), d->GetChipItem(), d->GetBbobgiItem(),
                      d->GetSuccessBingoItem()})
        EXPECT_EQ(count, INT_MAX);
    auto saved = game.savedGame();
    EXPECT_EQ(saved["eDataKind_Exp"], "2147483647");
    EXPECT_EQ(saved["eDataKind_Chip"], "2147483647");
}

}  // namespace
