// The intro: 3.0 s of logo, the first-launch key "isAppFirst", and its two
// roads (the more-games screen or the main menu); and the more-games
// manager's first-check rule that decides the automatic showing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "core/IntroLayer.h"
#include "core/hDatahandler.h"
#include "engine/Sprite.h"
#include "menu/MainMenuScene.h"
#include "services/MoreManager.h"
#include "services/MoreScene.h"
#include "support/GameHarness.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

void makeFeedReady(int rate, bool noAutoShow = false) {
    MoreManager* more = MoreManager::getInstance();
    more->moreReady = true;
    more->rate = static_cast<short>(rate);
    more->noAutoShow = noAutoShow;
    more->firstCheck = true;
}

TEST(Intro, FirstLaunchShowsTheLogoThreeSecondsThenAlwaysTheMainMenu) {
    bingo_test::GameHarness game;
    game.addPicture("res/etc/CI_dovrena720x1280.png", 720, 1280);
    makeFeedReady(100);  // would always show itself on a later launch

    ASSERT_TRUE(game.launch());
    ASSERT_TRUE(game.runningIs<IntroLayer>());
    eng::Node* logo = game.find("IntroLayer/logo");
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->getLocalZOrder(), 5);
    EXPECT_EQ(logo->getPosition(), eng::Vec2(360, 640));
    auto* white = dynamic_cast<eng::Sprite*>(game.find("IntroLayer/white"));
    ASSERT_NE(white, nullptr);
    EXPECT_EQ(white->getContentSize(), eng::Size(720, 1280));
    EXPECT_EQ(white->getColor(), eng::Color3B::WHITE);

    // The logo stays its full 3.0 s; nothing is recorded before.
    game.advance(3.0 - kFrame);
    EXPECT_TRUE(game.runningIs<IntroLayer>());
    EXPECT_FALSE(game.settings().has(IntroLayer::kAppFirstKey));
    EXPECT_FALSE(hDatahandler::GetData()->IsFromIntro);

    game.step();
    EXPECT_TRUE(game.runningIs<MainMenuScene>());
    EXPECT_TRUE(hDatahandler::GetData()->IsAppFirst);
    EXPECT_FALSE(hDatahandler::GetData()->IsPromoShown);
    EXPECT_TRUE(game.settings().has(IntroLayer::kAppFirstKey));
    EXPECT_FALSE(game.settings().getBool(IntroLayer::kAppFirstKey, true));
    // The first launch never asks the manager, so its first check is left
    // for the menu's more-games button.
    EXPECT_TRUE(MoreManager::getInstance()->firstCheck);

    // From then on the key says this is no first launch.
    game.restart();
    makeFeedReady(0);
    ASSERT_TRUE(game.launch());
    game.advance(3.0);
    EXPECT_TRUE(game.runningIs<MainMenuScene>());
    EXPECT_FALSE(hDatahandler::GetData()->IsAppFirst);
    EXPECT_FALSE(game.settings().getBool(IntroLayer::kAppFirstKey, true));
}

TEST(Intro, WithoutTheLogoPictureTheSplashStillHandsOver) {
    bingo_test::GameHarness game;
    game.addAsset("res/etc/CI_dovrena720x1280.png", "not a picture");   // hides the shipped logo
    ASSERT_TRUE(game.launch());
    ASSERT_TRUE(game.runningIs<IntroLayer>());
    EXPECT_EQ(game.find("IntroLayer/logo"), nullptr);
    game.advance(3.0);
    EXPECT_TRUE(game.runningIs<MainMenuScene>());
}

struct LaterLaunch {
    const char* what;
    bool ready;
    bool noAutoShow;
    int rate;
    bool showsMore;
    bool asked;  // the intro made the manager's first check
};

TEST(Intro, LaterLaunchesShowTheMoreGamesScreenOnlyWhenItsManagerAgrees) {
    const LaterLaunch cases[] = {
        {"feed not ready", false, false, 100, false, false},
        {"ready, always", true, false, 100, true, true},
        {"ready, rate 0", true, false, 0, false, true},
        {"ready, negative rate", true, false, -5, false, true},
        {"ready, Java asked for no automatic showing", true, true, 100, false, true},
    };
    for (const LaterLaunch& c : cases) {
        SCOPED_TRACE(c.what);
        bingo_test::GameHarness game;
        game.settings().setBool(IntroLayer::kAppFirstKey, false);
        MoreManager* more = MoreManager::getInstance();
        more->moreReady = c.ready;
        more->noAutoShow = c.noAutoShow;
        more->rate = static_cast<short>(c.rate);

        ASSERT_TRUE(game.launch());
        game.advance(3.0);
        EXPECT_FALSE(hDatahandler::GetData()->IsAppFirst);
        EXPECT_EQ(game.runningIs<MoreScene>(), c.showsMore);
        EXPECT_EQ(game.runningIs<MainMenuScene>(), !c.showsMore);
        // Either the intro showed the more-games screen, or the first main
        // menu after the intro took the run's one cross-promotion.
        EXPECT_TRUE(hDatahandler::GetData()->IsPromoShown);
        EXPECT_EQ(MoreManager::getInstance()->firstCheck, !c.asked);
        // The main menu clears the mark of coming from the intro.
        EXPECT_EQ(hDatahandler::GetData()->IsFromIntro, c.showsMore);
    }
}

TEST(Intro, MoreGamesScreenLeadsOnToTheMainMenu) {
    bingo_test::GameHarness game;
    game.settings().setBool(IntroLayer::kAppFirstKey, false);
    makeFeedReady(100);
    ASSERT_TRUE(game.launch());
    game.advance(3.0);
    ASSERT_TRUE(game.runningIs<MoreScene>());
    game.back();
    // Through a fade of 0.5 s: black over the first half, then the menu.
    game.step();
    EXPECT_TRUE(game.runningIs<MoreScene>());
    game.advance(MoreScene::kFadeSeconds / 2);
    EXPECT_TRUE(game.runningIs<MainMenuScene>());
}

TEST(MoreManager, FirstCheckAfterSetUpDrawsLaterChecksAnswerReadiness) {
    bingo_test::GameHarness game;
    MoreManager* more = MoreManager::getInstance();

    // Not set up: the first check is consumed and says no, and so do later ones.
    EXPECT_FALSE(more->isMoreViewOk());
    EXPECT_FALSE(more->firstCheck);
    EXPECT_FALSE(more->isMoreViewOk());
    // Ready later: every later check opens the screen, whatever the rate.
    more->moreReady = true;
    more->rate = 0;
    EXPECT_TRUE(more->isMoreViewOk());

    // No automatic showing: the first check says no even when ready, the next yes.
    makeFeedReady(100, true);
    EXPECT_FALSE(more->isMoreViewOk());
    EXPECT_TRUE(more->isMoreViewOk());

    // The first check's draw is 1..100 from the 48-bit generator seeded with
    // the time in seconds, against the rate.
    for (std::time_t t : {std::time_t(1709632800), std::time_t(1709632801), std::time_t(1709700000),
                          std::time_t(1), std::time_t(1800000000)}) {
        for (int rate : {1, 10, 50, 99, 100}) {
            game.clock().set(t);
            srand48(static_cast<long>(t));
            const long d = lrand48() % 100 + 1;
            makeFeedReady(rate);
            EXPECT_EQ(more->isMoreViewOk(), d <= rate) << "time " << t << " rate " << rate;
        }
    }
}

}  // namespace
