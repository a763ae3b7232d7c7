// One online match from the main menu and back: the stake popup, the start
// reported by the Java part, a match the opponent leaves, the AI opponent,
// the result and the way home.
#include "match/MatchFixture.h"

#include "match/BettingPopup.h"
#include "match/MultiResultScene.h"
#include "menu/MainMenuScene.h"

using match_test::MatchTest;

TEST_F(MatchTest, FromTheMenuThroughAMatchAgainstTheAIAndBack) {
    ASSERT_TRUE(game.launch());
    game.advance(3.5);
    ASSERT_TRUE(game.runningIs<MainMenuScene>());
    data = hDatahandler::GetData();
    net = hNetworkMessage::GetData();
    dm = hDataManager::GetData();
    const int gold = data->GetGold();
    const int played = data->GetTotalPlayCount_multi();

    MainMenuScene* menu = game.layer<MainMenuScene>();
    // The day's first visit shows the daily reward first: the player closes it.
    for (int presses = 0; presses < 3 && menu->getChildByName("EverydayPopup"); ++presses) game.back();
    if (menu->getChildByName("EverydayPopup")) menu->removeChildByName("EverydayPopup");
    data->SetIsSlideMulti(true);
    data->SetIsPopUp(true);
    menu->addChild(BettingPopup::create(), 0, "BettingPopup");
    game.step();
    ASSERT_TRUE(game.tap("MainMenuScene/BettingPopup/board/stakeMenu1/item"));
    ASSERT_TRUE(game.tap("MainMenuScene/BettingPopup/board/playMenu/item"));
    EXPECT_EQ(CountSent(JNI_QUICK_MATCH), 1);
    EXPECT_EQ(data->GetBettingKind(), eBettingKind_100);

    // The Java part found an opponent who goes second, then starts the match.
    net->SetEnemyName("Rival");
    net->EnemyOrderReceive(true, "jp");
    net->ReceiveGooglePlayMessage({'s'});
    game.step(2);
    MultiInGame* match = game.layer<MultiInGame>();
    ASSERT_NE(match, nullptr);
    eng::RefPtr<MultiInGame> keep(match);
    EXPECT_EQ(data->GetGold(), gold - 100);
    game.advance(4.0);
    EXPECT_EQ(CountSent(JNI_MULTI_NUMBER_APPEAR), 1);

    // The opponent leaves; the AI plays on until somebody has a line.
    net->ReceiveGooglePlayMessage({'d'});
    game.step();
    EXPECT_TRUE(match->IsAIMode());
    for (int second = 0; second < 600 && !match->IsFinished(); ++second) {
        for (int i = 0; i < 25 && match->GetBingoState() == 0; ++i) {
            if (match->GetPlate(i).isMaching || match->GetPlate(i).isTouched) continue;
            for (const tagSystemNumber& ball : match->GetSystemNumbers()) {
                if (ball.state != 0 && ball.number == match->GetPlate(i).number) {
                    TapCell(i);
                    break;
                }
            }
        }
        if (match->GetBingoState() == 1) TapBingo();
        game.advance(1.0);
    }
    ASSERT_TRUE(match->IsFinished());
    const bool won = data->GetIsMultiWin();
    game.advance(4.0);
    ASSERT_TRUE(game.runningIs<MultiResultScene>());
    EXPECT_EQ(data->GetGold(), gold - 100 + data->GetInGameGold() + (won ? 200 : 0));
    EXPECT_EQ(data->GetTotalPlayCount_multi(), played + 1);
    // The opponent has gone: a new match is offered instead of the rematch.
    EXPECT_TRUE(game.find("MultiResultScene/matchMenu")->isVisible());
    EXPECT_FALSE(game.find("MultiResultScene/rematchMenu")->isVisible());

    data->SetInGameBbobgiCard(0);
    ASSERT_TRUE(game.tap("MultiResultScene/exitMenu/item"));
    game.advance(0.5);
    ASSERT_TRUE(game.runningIs<MainMenuScene>());
    EXPECT_EQ(game.savedGame()["eDataKind_TotalPlayCount_multi"], std::to_string(played + 1));
    EXPECT_EQ(game.savedGame()["eDataKind_Gold"], std::to_string(data->GetGold()));
}
