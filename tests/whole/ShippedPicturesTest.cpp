// Every picture a screen asks for ships with the game: a whole game played by
// the robot, and a visit to every other screen and popup in the languages
// whose pictures differ, never log a picture that cannot be loaded (missing
// or not a PNG or WebP).
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/IntroLayer.h"
#include "core/hDatahandler.h"
#include "core/hNetworkMessage.h"
#include "engine/Engine.h"
#include "engine/Host.h"
#include "engine/MenuItem.h"
#include "engine/Scene.h"
#include "game_popups/ContinueGoldBuyPopup.h"
#include "game_popups/ContinuePopup.h"
#include "game_popups/GiveupPopup.h"
#include "game_popups/ItemBuyPopup.h"
#include "game_popups/PausePopup.h"
#include "game_popups/ResultScene.h"
#include "host/RobotPlayer.h"
#include "match/BettingPopup.h"
#include "match/MultiInGame.h"
#include "match/MultiItemBuyPopup.h"
#include "match/MultiPausePopup.h"
#include "match/MultiResultScene.h"
#include "menu/EndGamePopup.h"
#include "menu/EverydayPopup.h"
#include "menu/LackGoldPopup.h"
#include "menu/LackTicketPopup.h"
#include "menu/MainMenuScene.h"
#include "menu/MyInfoScene.h"
#include "menu/ReviewPopup.h"
#include "menu/SingleGameLobby.h"
#include "menu/SpecialPopup.h"
#include "menu/SpinPopup.h"
#include "services/AgreeScene.h"
#include "services/FirstGDPRScene.h"
#include "services/GdprAppExitPopup.h"
#include "services/OptionGdprPopup.h"
#include "shop/BbobgiScene.h"
#include "shop/GoldBuyPopup.h"
#include "shop/ShopScene.h"
#include "support/GameHarness.h"

namespace {

// The pictures the log says could not be loaded, each once.
std::string MissingPictures(const bingo_test::GameHarness& game) {
    static const std::string kMark = "texture: cannot load ";
    std::set<std::string> names;
    for (const std::string& line : const_cast<bingo_test::GameHarness&>(game).log().lines()) {
        const std::size_t at = line.find(kMark);
        if (at != std::string::npos) names.insert(line.substr(at + kMark.size()));
    }
    std::string out;
    for (const std::string& name : names) out += name + "\n";
    return out;
}

void Show(bingo_test::GameHarness& game, eng::Scene* scene) {
    ASSERT_NE(scene, nullptr);
    eng::Engine::instance().replaceScene(scene);
    game.step();
}

// A plain screen to open a popup over, as the screens that own them do.
eng::Layer* StandInScreen(bingo_test::GameHarness& game) {
    eng::Scene* scene = eng::Scene::create();
    eng::Layer* layer = eng::Layer::create();
    scene->addChild(layer);
    Show(game, scene);
    return layer;
}

// The first node named `name` under `root`, depth first.
eng::Node* Named(eng::Node* root, const std::string& name) {
    if (!root) return nullptr;
    for (eng::Node* child : root->getChildren()) {
        if (child->getName() == name) return child;
        if (eng::Node* found = Named(child, name)) return found;
    }
    return nullptr;
}

void TapNamed(bingo_test::GameHarness& game, eng::Node* root, const std::string& name) {
    eng::Node* node = Named(root, name);
    ASSERT_NE(node, nullptr) << name;
    game.host().tapAt(eng::Host::centreOf(node));
}

}  // namespace

TEST(ShippedPictures, AWholeGameFindsEveryPictureItShows) {
    bingo_test::GameHarness::Options options;
    options.seed = 20240305;
    bingo_test::GameHarness game(options);
    game.javaPart();
    ASSERT_TRUE(game.launch());

    bingo_host::RobotPlayer::Options robotOptions;
    robotOptions.cards = 8;
    robotOptions.autoCards = 2;
    robotOptions.games = 2;
    robotOptions.seed = options.seed;
    robotOptions.maxSeconds = 3600;
    bingo_host::RobotPlayer robot(game.host(), robotOptions);
    while (!robot.finished()) robot.step();
    ASSERT_FALSE(robot.timedOut());
    EXPECT_TRUE(game.runningIs<MainMenuScene>());

    EXPECT_EQ(MissingPictures(game), "");
}

// The menu, the profile and the game-service buttons differ in Korean and
// Japanese; the rest is the same in every language.
class ShippedPicturesIn : public ::testing::TestWithParam<int> {};

TEST_P(ShippedPicturesIn, EveryScreenAndPopupFindsItsPictures) {
    bingo_test::GameHarness::Options options;
    options.deviceCountry = "DE";   // a consent question, and its option in the menu
    bingo_test::GameHarness game(options);
    game.javaPart();
    game.reportLanguage(GetParam());
    ASSERT_TRUE(game.launch());
    game.advance(3.0);
    hDatahandler* data = hDatahandler::GetData();
    data->SetGold(100000);
    data->SetTicket(50);

    // Whole screens.
    Show(game, IntroLayer::createScene());
    Show(game, AgreeScene::createScene());
    Show(game, FirstGDPRScene::createScene());
    Show(game, MainMenuScene::MainScene());
    // The profile's level badges and the daily reward's amounts follow the
    // experience: one visit per band.
    for (int exp : {0, 50, 200, 700, 5000}) {
        data->SetExp(exp);
        Show(game, MyInfoScene::scene());
        StandInScreen(game)->addChild(EverydayPopup::create(), 100);
        game.step();
    }
    Show(game, ShopScene::scene());

    // The prize draw, drawing one card so that the ball opens and its prize
    // flies, then the rest at once.
    data->SetInGameBbobgiCard(12);
    Show(game, BbobgiScene::scene());
    TapNamed(game, game.find("BbobgiScene"), "onceButton");
    game.advance(8.0);
    TapNamed(game, game.find("BbobgiScene"), "allButton");
    game.advance(30.0);

    // A match: the count, balls, then both results.
    hNetworkMessage* net = hNetworkMessage::GetData();
    net->SetIsFirst(true);
    data->SetBettingKind(eBettingKind_500);
    Show(game, MultiInGame::scene());
    game.advance(10.0);
    MultiInGame* match = game.layer<MultiInGame>();
    ASSERT_NE(match, nullptr);
    match->EnemySuccessImageSet();   // the opponent's card as it claims, and as it fails
    match->EnemyFailImageSet();
    match->FailureBingoImageSet();   // our own failed claim
    game.step();
    data->SetIsMultiWin(true);
    Show(game, MultiResultScene::scene());
    data->SetIsMultiWin(false);
    Show(game, MultiResultScene::scene());
    Show(game, ResultScene::scene());

    // The popups, each over a screen of its own.
    const std::vector<std::function<eng::Node*()>> popups = {
        [] { return SpinPopup::create(); },          [] { return SpecialPopup::create(); },
        [] { return EverydayPopup::create(); },      [] { return LackGoldPopup::create(); },
        [] { return LackTicketPopup::create(); },    [] { return EndGamePopup::create(); },
        [] { return ReviewPopup::create(); },        [] { return SingleGameLobby::create(); },
        [] { return GoldBuyPopup::create(); },       [] { return BettingPopup::create(); },
        [] { return PausePopup::create(); },         [] { return GiveupPopup::create(); },
        [] { return ContinuePopup::create(); },      [] { return ContinueGoldBuyPopup::create(); },
        [] { return ItemBuyPopup::create(); },       [] { return MultiPausePopup::create(); },
        [] { return MultiItemBuyPopup::create(); },  [] { return OptionGdprPopup::create(); },
        [] { return GdprAppExitPopup::create(); },
    };
    for (const auto& make : popups) {
        eng::Layer* screen = StandInScreen(game);
        eng::Node* popup = make();
        ASSERT_NE(popup, nullptr);
        screen->addChild(popup, 100);
        game.advance(0.5);
    }

    // The lobby's reel, turned up through every count of automatic cards.
    {
        eng::Layer* menu = StandInScreen(game);
        data->SetBingoBlockNum(8);
        SingleGameLobby* lobby = SingleGameLobby::create();
        menu->addChild(lobby, 100);
        game.step();
        for (int i = 0; i < 9; ++i) {
            TapNamed(game, lobby, "up");
            game.advance(0.5);
        }
    }

    // The wheel, turned and stopped.
    eng::Layer* screen = StandInScreen(game);
    SpinPopup* spin = SpinPopup::create();
    screen->addChild(spin, 100);
    game.step();
    TapNamed(game, spin, "start");
    game.advance(1.0);
    TapNamed(game, spin, "stop");
    game.advance(10.0);

    EXPECT_EQ(MissingPictures(game), "");
}

INSTANTIATE_TEST_SUITE_P(Languages, ShippedPicturesIn,
                         ::testing::Values(eLanguageKind_English, eLanguageKind_Korean, eLanguageKind_Japanese));
