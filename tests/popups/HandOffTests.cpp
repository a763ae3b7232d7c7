// The roads from a real single-player game to its result: giving up from the
// pause menu, and the result recognising the game that handed over.
#include "popups/PopupsFixture.h"

#include "game/InGame.h"
#include "game_popups/GiveupPopup.h"
#include "game_popups/PausePopup.h"
#include "menu/MainMenuScene.h"
#include "shop/ShopScene.h"

namespace popups_test {
namespace {

class HandOffTest : public PopupsTest {
protected:
    void SetUp() override {
        PopupsTest::SetUp();
        data->SetReviewCount(150);
    }
    InGame* StartGame(int cards, int autoCards) {
        data->SetBingoBlockNum(cards);
        data->SetAutoBingoNum(autoCards);
        Run(InGame::MainScene());
        return Running<InGame>();
    }
};

TEST_F(HandOffTest, GiveUpFromThePauseMenuKeepsTheEarningsMadeMeanwhile) {
    data->SetGold(1000);
    InGame* play = StartGame(2, 1);
    ASSERT_NE(play, nullptr);
    play->earnedGold = 60;

    game.back();
    PausePopup* pause = dynamic_cast<PausePopup*>(play->getChildByName("PausePopup"));
    ASSERT_NE(pause, nullptr);
    EXPECT_EQ(data->GetInGameGold(), 60);

    // Play goes on behind the pause menu: the automatic card earns more.
    game.advance(4.5);
    EXPECT_FALSE(Paused());
    play->earnedGold = 60 + 45;

    Tap(pause, "bg/menu/exit");
    GiveupPopup* question = dynamic_cast<GiveupPopup*>(play->getChildByName("GiveUpPopup"));
    ASSERT_NE(question, nullptr);
    Tap(question, "bg/menu/yes");
    game.step();
    ResultScene* result = Running<ResultScene>();
    ASSERT_NE(result, nullptr);
    EXPECT_TRUE(result->AppliedResults());
    EXPECT_EQ(data->GetInGameGold(), 105);
    EXPECT_EQ(data->GetGold(), 1105);
    EXPECT_EQ(Saved("eDataKind_Gold"), 1105);
}

TEST_F(HandOffTest, OneGameHandsOverOnceAndTheNextGameAgain) {
    data->SetGold(0);
    data->SetTotalPlayCount(0);
    InGame* first = StartGame(1, 0);
    ASSERT_NE(first, nullptr);
    first->earnedGold = 30;
    first->StoreGameResults();

    // Two requests for the result in one frame, as two presses could make.
    eng::Scene* a = ResultScene::scene();
    eng::Scene* b = ResultScene::scene();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(ChildOf<ResultScene>(a)->AppliedResults());
    EXPECT_FALSE(ChildOf<ResultScene>(b)->AppliedResults());
    eng::Engine::instance().replaceScene(b);
    game.step();
    EXPECT_EQ(data->GetGold(), 30);
    EXPECT_EQ(data->GetTotalPlayCount(), 1);

    // The next game, even left unfinished, is a new one.
    InGame* second = StartGame(1, 0);
    ASSERT_NE(second, nullptr);
    second->earnedGold = 15;
    second->StoreGameResults();
    Run(ResultScene::scene());
    ASSERT_NE(Running<ResultScene>(), nullptr);
    EXPECT_TRUE(Running<ResultScene>()->AppliedResults());
    EXPECT_EQ(data->GetGold(), 45);
    EXPECT_EQ(data->GetTotalPlayCount(), 2);
}

TEST_F(HandOffTest, AResultReachedAgainAfterLeavingPaysNothingAgain) {
    data->SetGold(0);
    data->SetTotalPlayCount(0);
    InGame* play = StartGame(1, 0);
    ASSERT_NE(play, nullptr);
    play->earnedGold = 40;
    play->StoreGameResults();
    Run(ResultScene::scene());
    ASSERT_TRUE(Running<ResultScene>()->AppliedResults());
    EXPECT_EQ(data->GetGold(), 40);

    // The player leaves for the main menu; later a shop that was told to go
    // back to the result (a stale BackSceneKind) takes that road.
    Tap(Running<ResultScene>(), "menu/ok");
    game.advance(0.5);
    ASSERT_NE(Running<MainMenuScene>(), nullptr);
    data->SetBackSceneKind(ePriorityScene_ResultScene);
    Run(ShopScene::scene());
    ASSERT_NE(Running<ShopScene>(), nullptr);
    game.back();
    game.step();
    ResultScene* again = Running<ResultScene>();
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(again->AppliedResults());
    EXPECT_EQ(data->GetGold(), 40);
    EXPECT_EQ(Saved("eDataKind_Gold"), 40);
    EXPECT_EQ(data->GetTotalPlayCount(), 1);
}

}  // namespace
}  // namespace popups_test
