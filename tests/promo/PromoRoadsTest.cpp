// The promotions on the game's own roads: the Java part hands over its feeds
// at start-up, the intro runs, and the first main menu of a later launch shows
// the run's one cross-promotion, unless the more-games screen came first.
#include <gtest/gtest.h>

#include <json/json.h>

#include <string>

#include "core/IntroLayer.h"
#include "menu/MainMenuScene.h"
#include "promo/PromoTestKit.h"
#include "services/CrossManager.h"
#include "services/CrossPopup.h"
#include "services/MoreManager.h"
#include "services/MoreScene.h"
#include "support/GameHarness.h"

namespace {

using bingo_test::GameHarness;

// The keys IMG and AOS are the names that handOverCrossFeed() passes to setCrossKind(). The
// picture addresses carry no extension; with "webp" the game asks for /ads/first.webp, which is
// the route SetUp() adds.
std::string pushFeed(const promo_test::LocalServer& server) {
    Json::Value root(Json::objectValue);
    root["PACKAGE"] = Json::Value(Json::arrayValue);
    for (const char* name : {"first", "second"}) {
        Json::Value item(Json::objectValue);
        item["IMG"] = server.url(std::string("/ads/") + name);
        item["AOS"] = std::string("com.game.") + name;
        root["PACKAGE"].append(item);
    }
    return Json::writeString(Json::StreamWriterBuilder(), root);
}

class PromoRoads : public ::testing::Test {
protected:
    void SetUp() override {
        server.route("/cross.json", pushFeed(server));
        server.route("/ads/first.webp", promo_test::png(720, 1280, "1"));
        server.route("/ads/second.webp", promo_test::png(720, 1280, "2"));
        // The first launch has been: the intro asks the promotions from now on.
        game.settings().setBool(IntroLayer::kAppFirstKey, false);
    }
    // What the Java part does as the activity starts.
    void handOverCrossFeed() {
        // Called after launch(), while the intro is running. The replies arrive later, so a test
        // must call settle() before it counts on registered ads.
        CrossManager::getInstance()->setCrossKind("AOS", "webp", "IMG", CrossManager::kKindPush,
                                                  "com.dovrena.bingo", server.url("/cross.json"), 1);
    }
    // Gives null both when another screen is running and when the menu has no popup. Tests
    // therefore check for MainMenuScene first, so that null can mean just "no popup".
    eng::Node* crossPopup() const {
        MainMenuScene* menu = game.layer<MainMenuScene>();
        return menu ? menu->getChildByName("CrossPopup") : nullptr;
    }

    // Declared before the game, so it is built first and destroyed last: the server still answers
    // while the harness shuts down.
    promo_test::LocalServer server;
    GameHarness game;
};

TEST_F(PromoRoads, TheFirstMenuAfterTheIntroShowsTheAdsOnce) {
    ASSERT_TRUE(game.launch());
    handOverCrossFeed();
    ASSERT_TRUE(promo_test::settle(game));
    // settle() runs frames too, so this makes sure that the intro has not ended before the ads
    // were registered.
    ASSERT_TRUE(game.runningIs<IntroLayer>());
    EXPECT_TRUE(game.fileExists("first.webp"));
    EXPECT_TRUE(game.fileExists("second.webp"));

    game.advance(3.0);
    ASSERT_TRUE(game.runningIs<MainMenuScene>());
    eng::Node* popup = crossPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getLocalZOrder(), 100);
    // One report for the whole popup, although it holds two ads.
    EXPECT_EQ(game.javaCalls("cross_sendAnalytics").size(), 1u);

    // Closing ad 0 takes away that ad alone; the popup stays because ad 1 is still open. The tap
    // on ad 1 then opens the store for com.game.second and removes the popup with its last ad.
    ASSERT_TRUE(game.tap("MainMenuScene/CrossPopup/close0/close"));
    game.step();
    ASSERT_NE(crossPopup(), nullptr);
    ASSERT_TRUE(game.tap("MainMenuScene/CrossPopup/ad1/ad"));
    game.step();
    EXPECT_EQ(crossPopup(), nullptr);
    auto store = game.javaCalls("cross_goMarketApp");
    ASSERT_EQ(store.size(), 1u);
    EXPECT_EQ(store[0].stringArg(1), "com.game.second");

    // Used up: the next launch shows nothing until a new feed registers ads.
    game.restart();
    // No feed is handed over in this launch, so a popup could come just from what the earlier run
    // left behind.
    ASSERT_TRUE(game.launch());
    game.advance(3.0);
    ASSERT_TRUE(game.runningIs<MainMenuScene>());
    EXPECT_EQ(crossPopup(), nullptr);
    EXPECT_FALSE(CrossManager::getInstance()->getCrossCDNEnable());
}

TEST_F(PromoRoads, TheVeryFirstLaunchShowsNoneAndSwitchesRegistrationOff) {
    game.settings().remove(IntroLayer::kAppFirstKey);
    ASSERT_TRUE(game.launch());
    handOverCrossFeed();
    ASSERT_TRUE(promo_test::settle(game));
    // The feed was read and both ads registered, so their absence later is the doing of the first
    // launch and not of a failed download.
    ASSERT_EQ(CrossManager::getInstance()->getCrossCnt(), 2);
    game.advance(3.0);
    ASSERT_TRUE(game.runningIs<MainMenuScene>());
    EXPECT_EQ(crossPopup(), nullptr);
    EXPECT_EQ(CrossManager::getInstance()->getCrossCnt(), 0);
    EXPECT_FALSE(CrossManager::getInstance()->getCrossOn());
}

TEST_F(PromoRoads, AfterTheMoreGamesScreenTheMenuShowsNoCrossPromotion) {
    // A more-games feed whose pictures were cached at an earlier start.
    Json::Value more(Json::objectValue);
    const char* skins[] = {"BG_IMG_URL_COL", "GOTIT_IMG_URL", "ICONBACK_IMG_URL",
                           "MORE_IMG_URL",   "START_IMG_URL", "X_IMG_URL"};
    for (int n = 0; n < 6; ++n) {
        more[skins[n]] = server.url("/more/s" + std::to_string(n));
        game.writeFile("s" + std::to_string(n) + ".webp", promo_test::png(100, 100));
    }
    more["RATE"] = 100;
    more["PACKAGE"] = Json::Value(Json::arrayValue);
    // Twelve entries are the fewest that make the feed ready. They have no country lists, so the
    // "US" of the set-up filters none of them out.
    for (int i = 0; i < 12; ++i) {
        Json::Value entry(Json::objectValue);
        entry["AOS_PACKAGE"] = "com.game.g" + std::to_string(i);
        entry["IMG_URL"] = server.url("/more/g" + std::to_string(i));
        game.writeFile("g" + std::to_string(i) + ".webp", promo_test::png(100, 100));
        more["PACKAGE"].append(entry);
    }
    server.route("/more.json", Json::writeString(Json::StreamWriterBuilder(), more));

    ASSERT_TRUE(game.launch());
    handOverCrossFeed();
    MoreManager::NativeMoreSet("AOS_PACKAGE", "webp", "US", "com.dovrena.bingo", server.url("/more.json"), 1, 0);
    ASSERT_TRUE(promo_test::settle(game));
    // Must hold before the intro ends, since that is when the more-games screen takes the place of
    // the main menu.
    ASSERT_TRUE(MoreManager::getInstance()->moreReady);
    game.advance(3.0);
    ASSERT_TRUE(game.runningIs<MoreScene>());
    // Opening the screen dropped the two registered ads, which is why the menu reached through it
    // has nothing left to show.
    EXPECT_EQ(CrossManager::getInstance()->getCrossCnt(), 0);

    game.back();
    // The menu takes over halfway through the fade, so the full length is enough to reach it.
    game.advance(MoreScene::kFadeSeconds);
    ASSERT_TRUE(game.runningIs<MainMenuScene>());
    EXPECT_EQ(crossPopup(), nullptr);
    // Showing the popup sends a report, as the first test checks, so an empty list means that it
    // was not shown at any moment in between.
    EXPECT_TRUE(game.javaCalls("cross_sendAnalytics").empty());
}

}  // namespace
