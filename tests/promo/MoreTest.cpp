// More games: the feed and its filters, the picture cache and readiness, the
// automatic showing, and the screen with its icon grid and buttons.
#include <gtest/gtest.h>

#include <json/json.h>

#include <set>
#include <string>
#include <vector>

#include "core/hDatahandler.h"
#include "engine/Files.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "menu/MainMenuScene.h"
#include "promo/PromoTestKit.h"
#include "services/CrossManager.h"
#include "services/MoreManager.h"
#include "services/MoreScene.h"
#include "support/GameHarness.h"

// The Java entry points are declared by hand so that TheJavaHandOverIsCheckedBeforeAnythingChanges
// can call them with null for the environment, the class and each string. The other tests use the
// static MoreManager methods, which take plain strings.
extern "C" jint Java_dovrena_utils_MoreManager_NativeMoreSet(JNIEnv*, jclass, jstring, jstring, jstring, jstring,
                                                            jstring, jint, jint);
extern "C" void Java_dovrena_utils_MoreManager_NativeInstallPackage(JNIEnv*, jclass, jstring);

namespace {

using bingo_test::GameHarness;

// The order matters: index n names the picture s<n> in feed() and picks its size in cacheAll(), so
// s0 is the column background and s3 the "more" button. FeedRulesBeforeTheEntries also counts on
// three keys standing before MORE_IMG_URL.
const char* const kSkinKeys[] = {"BG_IMG_URL_COL", "GOTIT_IMG_URL", "ICONBACK_IMG_URL",
                                 "MORE_IMG_URL",   "START_IMG_URL", "X_IMG_URL"};

// One app of a feed. A null allow or deny leaves the key out of the JSON altogether, which is a
// different case from the text "empty". Both pointers are kept as they are, so they must outlive
// the entry; the tests pass string literals.
struct Entry {
    std::string package;
    std::string image;  // address without extension
    const char* allow = nullptr;
    const char* deny = nullptr;
};

// A feed whose pictures live under `base` ("http://host/p"): skins s0..s5,
// icons named after their entries.
std::string feed(const std::string& base, const std::vector<Entry>& entries, const char* extra = nullptr) {
    Json::Value root(Json::objectValue);
    for (int n = 0; n < 6; ++n) root[kSkinKeys[n]] = base + "/s" + std::to_string(n);
    // The row background has its own file name, outside s0..s5, so cacheAll() does not write it
    // and a row test has to write row.png itself.
    root["BG_IMG_URL_ROW"] = base + "/row";
    root["PACKAGE"] = Json::Value(Json::arrayValue);
    for (const Entry& e : entries) {
        Json::Value v(Json::objectValue);
        v["AOS_PACKAGE"] = e.package;
        v["IMG_URL"] = e.image;
        if (e.allow) v["AOS_ALLOW_CONTRY_CODE"] = e.allow;
        if (e.deny) v["AOS_DENY_CONTRY_CODE"] = e.deny;
        root["PACKAGE"].append(v);
    }
    // The extra keys go in last and replace whole top-level values, so a test can override a skin
    // key or add RATE without building its own feed. An extra "PACKAGE" would replace the entry
    // list, not add to it.
    if (extra) {
        Json::Value more;
        std::istringstream(extra) >> more;
        for (const std::string& key : more.getMemberNames()) root[key] = more[key];
    }
    return Json::writeString(Json::StreamWriterBuilder(), root);
}

// Entry i gets the package com.game.g<i> and a picture address ending in g<i>. The prefix
// "com.game." is 9 characters long, so package.substr(9) gives back the picture's name, which
// WholeRoadOverHttpBecomesReady uses.
std::vector<Entry> apps(const std::string& base, int count) {
    std::vector<Entry> out;
    for (int i = 0; i < count; ++i)
        out.push_back({"com.game.g" + std::to_string(i), base + "/g" + std::to_string(i)});
    return out;
}

// Writes the cached pictures of a feed under `base` as the game would name them.
void cacheAll(GameHarness& game, int icons, const std::string& ext = ".png") {
    // Background, installed mark, icon frame, "more", start, X.
    const int sizes[6][2] = {{360, 1280}, {120, 40}, {200, 230}, {200, 80}, {260, 90}, {80, 80}};
    for (int n = 0; n < 6; ++n)
        game.writeFile("s" + std::to_string(n) + ext, promo_test::png(sizes[n][0], sizes[n][1]));
    for (int i = 0; i < icons; ++i) game.writeFile("g" + std::to_string(i) + ext, promo_test::png(180, 180));
}

// A set-up whose pictures are all cached already: ready in the same pass.
MoreManager* readyFeed(GameHarness& game, int icons, DOVR_SCREEN screen = DOVR_SCREEN_COL) {
    // The pictures must be on disk before setMoreJson() runs, since it looks for them while
    // reading the feed. The feed text is handed over directly, so no reply from the address given
    // to connect_cdn() is needed.
    cacheAll(game, icons);
    MoreManager* more = MoreManager::getInstance();
    more->connect_cdn(DOVR_OS_AOS, DOVR_IMGTYPE_PNG, screen, "com.dovrena.bingo", "KR", "http://127.0.0.1:9/f",
                      false);
    more->setMoreJson(feed("http://cdn/p", apps("http://cdn/p", icons)));
    return more;
}

// Keeps the order of iconList, so comparing the result with an expected list also checks that
// entries stay in feed order.
std::vector<std::string> packages(const MoreManager* more) {
    std::vector<std::string> out;
    for (const _IconInfo& icon : more->iconList) out.push_back(icon.package);
    return out;
}

TEST(MoreFeed, WholeRoadOverHttpBecomesReady) {
    promo_test::LocalServer server;
    const std::string base = server.url("/p");
    std::vector<Entry> entries = apps(base, 13);
    // Two skin pictures share one address: the second reply finds nothing new.
    std::string text = feed(base, entries, nullptr);
    Json::Value root;
    std::istringstream(text) >> root;
    // START_IMG_URL now points at s3 like MORE_IMG_URL. So s4 is never requested and s3 is
    // requested twice, yet etcReadyCount must still reach 6 because it counts skin keys, not
    // different files.
    root["START_IMG_URL"] = base + "/s3";
    root["RATE"] = 100;
    server.route("/feed.json", Json::writeString(Json::StreamWriterBuilder(), root));
    for (int n = 0; n < 6; ++n) server.route("/p/s" + std::to_string(n) + ".webp", promo_test::png(300, 300));
    for (int i = 0; i < 13; ++i) server.route("/p/g" + std::to_string(i) + ".webp", promo_test::png(180, 180));

    GameHarness game;
    // Reported in capitals and before the set-up: the entry com.game.g4 must still get flag 1, so
    // the comparison ignores case.
    MoreManager::NativeInstallPackage("COM.GAME.G4");
    MoreManager::NativeMoreSet("AOS_PACKAGE", "webp", "KR", "com.dovrena.bingo", server.url("/feed.json"), 1, 0);
    MoreManager* more = MoreManager::getInstance();
    EXPECT_EQ(more->screenKind, DOVR_SCREEN_COL);
    EXPECT_EQ(more->imgExt, ".webp");
    // The feed's reply sends the picture requests, so one frame is not enough; settle() runs
    // frames until no transfer and no queued task is left.
    ASSERT_TRUE(promo_test::settle(game));

    EXPECT_TRUE(more->moreReady);
    EXPECT_EQ(more->rate, 100);
    EXPECT_EQ(more->iconList.size(), 13u);
    EXPECT_EQ(more->etcReadyCount, 6);
    for (int i = 0; i < 13; ++i) EXPECT_TRUE(game.fileExists("g" + std::to_string(i) + ".webp"));
    EXPECT_EQ(server.countOf("/p/s4.webp"), 0);
    EXPECT_EQ(server.countOf("/p/s3.webp"), 2);
    for (const _IconInfo& icon : more->iconList) {
        // By now the address from the feed has given way to the path of the local file, for
        // example g4.webp in the game's folder for com.game.g4.
        EXPECT_EQ(icon.image, game.path(icon.package.substr(9) + ".webp"));
        EXPECT_EQ(icon.flag, icon.package == "com.game.g4" ? 1 : 0) << icon.package;
    }
    EXPECT_TRUE(more->isMoreViewOk());

    _IconInfo icons[kMoreIconCount];
    _MoreEtcImgInfo skin;
    more->getIconlist(icons, skin);
    EXPECT_EQ(skin.backImg, game.path("s0.webp"));
    EXPECT_EQ(skin.startImg, game.path("s3.webp"));
    std::set<std::string> shown;
    for (const _IconInfo& icon : icons) shown.insert(icon.package);
    // Thirteen entries compete for twelve places. A set of 12 names shows that no app was drawn
    // twice and that one was left out.
    EXPECT_EQ(shown.size(), 12u);

    // The next start finds every picture cached: ready without a download,
    // in the same pass as reading the feed.
    game.restart();
    // Counted after the restart and before the new set-up, so the difference covers this start
    // alone: one request for the feed and none for pictures.
    const std::size_t before = server.requests().size();
    MoreManager::NativeMoreSet("AOS_PACKAGE", "webp", "KR", "com.dovrena.bingo", server.url("/feed.json"), 1, 0);
    ASSERT_TRUE(promo_test::settle(game));
    EXPECT_TRUE(MoreManager::getInstance()->moreReady);
    EXPECT_EQ(server.requests().size(), before + 1);
}

TEST(MoreFeed, ReadinessNeedsTwelveEntries) {
    // The two sides of the limit: 11 entries are all listed but leave moreReady false, while 12,
    // just enough to fill the screen's grid, make it true.
    for (int count : {11, 12}) {
        SCOPED_TRACE(count);
        GameHarness game;
        MoreManager* more = readyFeed(game, count);
        EXPECT_EQ(more->iconList.size(), static_cast<std::size_t>(count));
        EXPECT_EQ(more->moreReady, count >= 12);
    }
}

TEST(MoreFeed, AFeedOfThousandsTakesTheFirst200Entries) {
    GameHarness game;
    cacheAll(game, 1);   // every entry shows the one cached icon: nothing is fetched
    std::vector<Entry> entries;
    // The packages differ but share one picture address, so the cut is made on entries and not on
    // pictures. The last one kept is number 199, counting from 0.
    for (int i = 0; i < 2000; ++i) entries.push_back({"com.game.g" + std::to_string(i), "http://cdn/p/g0"});
    MoreManager* more = MoreManager::getInstance();
    more->connect_cdn(DOVR_OS_AOS, DOVR_IMGTYPE_PNG, DOVR_SCREEN_COL, "com.dovrena.bingo", "KR", "http://127.0.0.1:9/f",
                      false);
    more->setMoreJson(feed("http://cdn/p", entries));
    ASSERT_EQ(more->iconList.size(), 200u);
    EXPECT_EQ(more->iconList.back().package, "com.game.g199");
    EXPECT_TRUE(more->moreReady);
    EXPECT_EQ(game.logCount("feed holds more than 200 entries, the rest ignored"), 1);
}

TEST(MoreFeed, CountryAndAppFilters) {
    GameHarness game;
    MoreManager* more = MoreManager::getInstance();
    // The lower-case "kr" must match "KR|JP", and the "us" in a deny list must match "US". With an
    // empty country just com.d, which carries no country list, gets through.
    for (const char* country : {"kr", "US", ""}) {
        SCOPED_TRACE(country);
        more->connect_cdn(DOVR_OS_AOS, DOVR_IMGTYPE_WEBP, DOVR_SCREEN_COL, "com.dovrena.bingo", country,
                          "http://127.0.0.1:9/f", false);
        cacheAll(game, 0, ".webp");
        // For "kr", com.a passes because a deny list of "empty" denies nobody, and com.b because
        // "all" allows every country. The last three fall out whatever the country: the app
        // itself, written in capitals, an entry whose picture is "empty", and one whose package is
        // "empty".
        const std::vector<Entry> entries = {
            {"com.a", "http://cdn/p/a", "KR|JP", "empty"},
            {"com.b", "http://cdn/p/b", "all", "us"},
            {"com.c", "http://cdn/p/c", nullptr, "US|DE"},
            {"com.d", "http://cdn/p/d", nullptr, nullptr},
            {"COM.DOVRENA.BINGO", "http://cdn/p/self", nullptr, nullptr},
            {"com.e", "empty", nullptr, nullptr},
            {"empty", "http://cdn/p/f", nullptr, nullptr},
        };
        // The files hold no real picture, which does not matter here because the test compares the
        // entry list and not readiness. Entries that must be filtered out have a file too, so a
        // lacking picture cannot be what removes them.
        for (const char* f : {"a", "b", "c", "d", "self", "f"}) game.writeFile(std::string(f) + ".webp", "x");
        more->setMoreJson(feed("http://cdn/p", entries));
        const std::string c = country;
        const std::vector<std::string> expected =
            c == "kr" ? std::vector<std::string>{"com.a", "com.b", "com.c", "com.d"}
            : c == "US" ? std::vector<std::string>{"com.d"}
                        : std::vector<std::string>{"com.d"};
        EXPECT_EQ(packages(more), expected);
    }
}

TEST(MoreFeed, FeedRulesBeforeTheEntries) {
    GameHarness game;
    MoreManager* more = MoreManager::getInstance();
    // Each case starts from a fresh set-up, which puts the rate back to 10 and empties the counts
    // and the list. Without it the results of the case before would leak into the next.
    auto setUp = [&] {
        more->connect_cdn(DOVR_OS_AOS, DOVR_IMGTYPE_PNG, DOVR_SCREEN_COL, "com.dovrena.bingo", "KR",
                          "http://127.0.0.1:9/f", false);
    };
    cacheAll(game, 12);

    // This app denied: nothing changes, the rate stays.
    setUp();
    // DENY_APPID is a list separated by "|" and compared without regard to case. It is looked at
    // before RATE, so the 50 in the same feed is not taken over.
    more->setMoreJson(feed("http://cdn/p", apps("http://cdn/p", 12), R"({"DENY_APPID": "x|Com.Dovrena.Bingo", "RATE": 50})"));
    EXPECT_TRUE(more->iconList.empty());
    EXPECT_EQ(more->rate, 10);
    EXPECT_EQ(more->etcReadyCount, 0);

    // A skin key "empty" stops the reading: no entries, never ready.
    setUp();
    // RATE is read before the skin keys, hence -5 is kept although the reading stops later. The
    // three keys ahead of MORE_IMG_URL in kSkinKeys were already counted, which gives 3.
    more->setMoreJson(feed("http://cdn/p", apps("http://cdn/p", 12), R"({"MORE_IMG_URL": "EMPTY", "RATE": -5})"));
    EXPECT_EQ(more->rate, -5);
    EXPECT_EQ(more->etcReadyCount, 3);
    EXPECT_TRUE(more->iconList.empty());
    EXPECT_FALSE(more->moreReady);

    // RATE is kept as a 16-bit number.
    setUp();
    // 65546 is 65536 + 10, so 10 remains in 16 bits. The odd value does not stop the reading: the
    // feed still becomes ready.
    more->setMoreJson(feed("http://cdn/p", apps("http://cdn/p", 12), R"({"RATE": 65546})"));
    EXPECT_EQ(more->rate, 10);
    EXPECT_TRUE(more->moreReady);

    // Feeds of another shape are ignored whole; entries of another shape skipped.
    for (const char* broken : {"nope", "[1]", R"({"RATE": "20"})", R"({"PACKAGE": 5})", R"({"X_IMG_URL": 1})"}) {
        SCOPED_TRACE(broken);
        setUp();
        more->setMoreJson(broken);
        EXPECT_EQ(more->etcReadyCount, 0);
        EXPECT_TRUE(more->iconList.empty());
    }
    setUp();
    Json::Value root;
    std::istringstream(feed("http://cdn/p", apps("http://cdn/p", 12))) >> root;
    // The number 7 and the empty object are added to the 12 good entries, and the first good one
    // gets a number as its package. All three are skipped, so 12 - 1 = 11 remain.
    root["PACKAGE"].append(7);
    root["PACKAGE"].append(Json::Value(Json::objectValue));
    root["PACKAGE"][0]["AOS_PACKAGE"] = 99;
    more->setMoreJson(Json::writeString(Json::StreamWriterBuilder(), root));
    EXPECT_EQ(more->iconList.size(), 11u);
}

TEST(MoreFeed, ALaterSetUpIgnoresTheEarliersReply) {
    promo_test::LocalServer server;
    server.route("/feed.json", feed("http://cdn/p", apps("http://cdn/p", 12)));
    GameHarness game;
    cacheAll(game, 12, ".webp");
    MoreManager::NativeMoreSet("AOS_PACKAGE", "webp", "KR", "com.dovrena.bingo", server.url("/feed.json"), 1, 0);
    // The second set-up comes before any reply is in. Both requests still reach the server, but
    // just one reply may fill the manager: with both, the list could hold 24 entries and the skin
    // count 12.
    MoreManager::NativeMoreSet("AOS_PACKAGE", "webp", "KR", "com.dovrena.bingo", server.url("/feed.json"), 1, 0);
    ASSERT_TRUE(promo_test::settle(game));
    EXPECT_EQ(server.countOf("/feed.json"), 2);
    MoreManager* more = MoreManager::getInstance();
    EXPECT_EQ(more->iconList.size(), 12u);
    EXPECT_EQ(more->etcReadyCount, 6);
    EXPECT_TRUE(more->moreReady);
}

TEST(MoreFeed, APictureThatDoesNotLoadIsDroppedForTheNextSetUp) {
    GameHarness game;
    cacheAll(game, 12);
    // The file exists, so the set-up takes it as cached and finds out when loading it. Deleting it
    // lets a later set-up fetch a new copy, while good neighbours such as g4.png stay.
    game.writeFile("g5.png", "broken");
    MoreManager* more = MoreManager::getInstance();
    more->connect_cdn(DOVR_OS_AOS, DOVR_IMGTYPE_PNG, DOVR_SCREEN_COL, "com.dovrena.bingo", "KR",
                      "http://127.0.0.1:9/f", false);
    more->setMoreJson(feed("http://cdn/p", apps("http://cdn/p", 12)));
    EXPECT_FALSE(more->moreReady);
    EXPECT_FALSE(game.fileExists("g5.png"));
    EXPECT_TRUE(game.fileExists("g4.png"));
}

TEST(MoreFeed, AnIconWhoseHeaderIsHugeCountsAsNotLoading) {
    GameHarness game;
    cacheAll(game, 12);
    // png() writes the size into the header without any pixel data, so a height of 40000 costs a
    // few bytes on disk and the refusal must come from the header alone.
    game.writeFile("g7.png", promo_test::png(180, 40000));
    MoreManager* more = MoreManager::getInstance();
    more->connect_cdn(DOVR_OS_AOS, DOVR_IMGTYPE_PNG, DOVR_SCREEN_COL, "com.dovrena.bingo", "KR",
                      "http://127.0.0.1:9/f", false);
    more->setMoreJson(feed("http://cdn/p", apps("http://cdn/p", 12)));
    EXPECT_FALSE(more->moreReady);
    EXPECT_FALSE(game.fileExists("g7.png"));
    EXPECT_TRUE(game.logged("g7.png does not load, dropped"));
}

TEST(MoreFeed, TheJavaHandOverIsCheckedBeforeAnythingChanges) {
    GameHarness game;
    MoreManager* more = MoreManager::getInstance();
    // A marker: an accepted set-up puts the rate back to 10, so 42 afterwards proves that the
    // refused calls touched nothing.
    more->rate = 42;
    // Each row spoils one argument: the case of the system name, the case of the picture type, an
    // unknown type, an empty app, an empty address. The names are therefore compared exactly,
    // unlike packages and countries.
    struct Bad {
        const char* os;
        const char* type;
        const char* app;
        const char* url;
    } bad[] = {
        {"aos_package", "webp", "a", "http://127.0.0.1:9/f"},
        {"AOS_PACKAGE", "WEBP", "a", "http://127.0.0.1:9/f"},
        {"iOS_APPID", "jpg", "a", "http://127.0.0.1:9/f"},
        {"AOS_PACKAGE", "png", "", "http://127.0.0.1:9/f"},
        {"AOS_PACKAGE", "png", "a", ""},
    };
    // The closing 0 and 1 stand for the row screen and no automatic showing, as the accepted call
    // further down confirms. If a refused call got through, screenKind and noAutoShow would change
    // as well.
    for (const Bad& b : bad) MoreManager::NativeMoreSet(b.os, b.type, "KR", b.app, b.url, 0, 1);
    EXPECT_EQ(more->rate, 42);
    EXPECT_EQ(more->screenKind, DOVR_SCREEN_COL);
    EXPECT_FALSE(more->noAutoShow);
    EXPECT_EQ(Java_dovrena_utils_MoreManager_NativeMoreSet(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                           nullptr, 0, 1),
              0);
    // Runs a frame, so that anything the Java entry point may have queued is done before the rate
    // is checked again.
    game.step();
    EXPECT_EQ(more->rate, 42);

    // An empty country is accepted, unlike an empty app or address.
    MoreManager::NativeMoreSet("iOS_APPID", "png", "", "123", "http://127.0.0.1:9/f", 0, 1);
    EXPECT_EQ(more->osKind, DOVR_OS_IOS);
    EXPECT_EQ(more->screenKind, DOVR_SCREEN_ROW);
    EXPECT_TRUE(more->noAutoShow);
    EXPECT_EQ(more->rate, 10);
    EXPECT_TRUE(more->firstCheck);

    Java_dovrena_utils_MoreManager_NativeInstallPackage(nullptr, nullptr, nullptr);
    game.step();
    MoreManager::NativeInstallPackage("com.x");
    MoreManager::NativeInstallPackage("com.x");
    // A null name is stored as an empty string, and a repeated report is stored again: the list
    // does not remove duplicates.
    EXPECT_EQ(more->installedList, (std::vector<std::string>{"", "com.x", "com.x"}));
}

TEST(MoreFeed, InstalledAppsReportedAfterTheCheckCountFromTheNextSetUp) {
    GameHarness game;
    MoreManager* more = readyFeed(game, 12);
    ASSERT_TRUE(more->moreReady);
    MoreManager::NativeInstallPackage("com.game.g1");
    for (const _IconInfo& icon : more->iconList) EXPECT_EQ(icon.flag, 0);
    // Flags are set while the feed is read, so the report above left the existing list at 0.
    // Setting up again compares the entries with the reported apps and marks g1.
    more = readyFeed(game, 12);
    for (const _IconInfo& icon : more->iconList) EXPECT_EQ(icon.flag, icon.package == "com.game.g1" ? 1 : 0);
}

// --- the screen --------------------------------------------------------------------

TEST(MoreScreen, ColumnLayoutFourRowsOfThree) {
    GameHarness game;
    MoreManager* more = readyFeed(game, 13);
    ASSERT_TRUE(more->moreReady);
    MoreManager::NativeInstallPackage("com.game.g2");
    // The second set-up is needed for g2 to count as installed, since it was reported after the
    // first one had built its list.
    more = readyFeed(game, 13);
    CrossManager::getInstance()->setCrossOn(true);
    ASSERT_TRUE(game.launch());
    eng::Engine::instance().replaceScene(MoreScene::scene());
    game.step();
    ASSERT_TRUE(game.runningIs<MoreScene>());
    // Opening the screen switches both cross-promotion flags off, though setCrossOn(true) was
    // called just before.
    EXPECT_FALSE(CrossManager::getInstance()->getCrossCDNEnable());
    EXPECT_FALSE(CrossManager::getInstance()->getCrossOn());

    // Left and bottom edges of the frames as shares of the 720 x 1280 window, with y growing
    // upwards. Frame 7 is in column 7 % 3 = 1 and row 7 / 3 = 2: x = 0.375 * 720 = 270, y = 0.522
    // * 1280 = 668.16, so frame 0 is at the bottom left.
    const float xs[] = {0.047f * 720, 0.375f * 720, 0.703f * 720};
    const float ys[] = {0.164f * 1280, 0.343f * 1280, 0.522f * 1280, 0.701f * 1280};
    std::set<std::string> shown;
    MoreScene* screen = game.layer<MoreScene>();
    for (int i = 0; i < 12; ++i) {
        eng::Node* frame = game.find("MoreScene/frame" + std::to_string(i));
        ASSERT_NE(frame, nullptr);
        EXPECT_NEAR(frame->getPositionX(), xs[i % 3], 0.01f) << i;
        EXPECT_NEAR(frame->getPositionY(), ys[i / 3], 0.01f) << i;
        EXPECT_EQ(frame->getAnchorPoint(), eng::Vec2(0, 0));
        auto* iconButton = dynamic_cast<eng::MenuItemSprite*>(game.find("MoreScene/frame" + std::to_string(i) + "/menu/icon"));
        ASSERT_NE(iconButton, nullptr);
        EXPECT_EQ(iconButton->getAnchorPoint(), eng::Vec2(0.5f, 1.0f));
        // The order is drawn anew at each opening, so the place of g2 is not known beforehand, and
        // with 13 entries it may even be the one left out. Each place is therefore judged by the
        // package it really holds.
        const bool installed = screen->icon(i).package == "com.game.g2";
        EXPECT_EQ(iconButton->getNormalImage()->getOpacity(), installed ? 75 : 255);
        EXPECT_EQ(iconButton->getChildByName("installed") != nullptr, installed);
        EXPECT_EQ(iconButton->getPressedImage()->getColor(), eng::Color3B(125, 147, 185));
        shown.insert(screen->icon(i).package);
    }
    EXPECT_EQ(shown.size(), 12u);

    // The background fills the window; the rest keeps the smaller scale.
    eng::Node* background = game.find("MoreScene/background");
    // The background picture is 360 x 1280: 720 / 360 = 2 across and 1280 / 1280 = 1 up. The other
    // pictures use the smaller factor, 1, for both directions and keep their proportions.
    EXPECT_FLOAT_EQ(background->getScaleX(), 2.0f);
    EXPECT_FLOAT_EQ(background->getScaleY(), 1.0f);
    EXPECT_FLOAT_EQ(game.find("MoreScene/frame0")->getScale(), 1.0f);
    eng::Node* x = game.find("MoreScene/xMenu/x");
    EXPECT_EQ(x->getPosition(), eng::Vec2(720, 1280));
    EXPECT_EQ(x->getAnchorPoint(), eng::Vec2(1, 1));
    eng::Node* more2 = game.find("MoreScene/moreMenu/more");
    EXPECT_NEAR(more2->getPositionX(), 0.047f * 720, 0.01f);
    EXPECT_NEAR(more2->getPositionY(), 0.02f * 1280, 0.01f);
    eng::Node* start = game.find("MoreScene/startMenu/start");
    // The button is placed by its centre. Its picture is 260 x 90, so half of that, 130 and 45, is
    // taken off the right margin and added to the bottom one: x = 556.16, y = 70.6.
    EXPECT_NEAR(start->getPositionX(), 720 - 0.047f * 720 - 130, 0.01f);
    EXPECT_NEAR(start->getPositionY(), 0.02f * 1280 + 45, 0.01f);
    EXPECT_EQ(start->getNumberOfRunningActions(), 1u);
}

TEST(MoreScreen, RowLayoutTwoRowsOfSix) {
    GameHarness game;
    // Has to be there before readyFeed(), because a row set-up uses this background in place of
    // s0.png.
    game.writeFile("row.png", promo_test::png(1280, 720));
    MoreManager* more = readyFeed(game, 12, DOVR_SCREEN_ROW);
    ASSERT_TRUE(more->moreReady);
    ASSERT_TRUE(game.launch());
    eng::Engine::instance().replaceScene(MoreScene::scene());
    game.step();
    for (int i = 0; i < 12; ++i) {
        eng::Node* frame = game.find("MoreScene/frame" + std::to_string(i));
        ASSERT_NE(frame, nullptr);
        // Frame 7 is in column 7 % 6 = 1 and row 7 / 6 = 1: x = 21.6 + 114.48 = 136.08 and y = 320
        // + 364.8 = 684.8. The frames are scaled by 720 / 1280 = 0.5625, the smaller of the
        // background's two factors.
        EXPECT_NEAR(frame->getPositionX(), 0.03f * 720 + 0.159f * 720 * (i % 6), 0.01f) << i;
        EXPECT_NEAR(frame->getPositionY(), 0.25f * 1280 + 0.285f * 1280 * (i / 6), 0.01f) << i;
        EXPECT_FLOAT_EQ(frame->getScale(), 720.0f / 1280);
    }
    EXPECT_FLOAT_EQ(game.find("MoreScene/background")->getScaleY(), 1280.0f / 720);
}

TEST(MoreScreen, ButtonsAndTheWayOut) {
    // A new harness for each way out, so the Java calls counted below belong to one opening of the
    // screen.
    for (const char* way : {"start", "x", "back"}) {
        SCOPED_TRACE(way);
        GameHarness game;
        MoreManager* more = readyFeed(game, 12);
        ASSERT_TRUE(more->moreReady);
        ASSERT_TRUE(game.launch());
        eng::Engine::instance().replaceScene(MoreScene::scene());
        game.step();
        MoreScene* screen = game.layer<MoreScene>();
        ASSERT_NE(screen, nullptr);

        ASSERT_TRUE(game.tap("MoreScene/frame7/menu/icon"));
        game.step();
        auto calls = game.javaCalls("doGameCall");
        ASSERT_EQ(calls.size(), 1u);
        // The order is random, so the expected package is read from the screen. Neither this tap
        // nor the one on "more" may leave the screen or play a sound.
        EXPECT_EQ(calls[0].stringArg(0), screen->icon(7).package);
        ASSERT_TRUE(game.tap("MoreScene/moreMenu/more"));
        game.step();
        int moreGames = 0;
        // Filtered by both arguments, since doJniMessage may carry other messages in the same run.
        for (const eng::JavaCall& call : game.javaCalls("doJniMessage"))
            if (call.intArg(0) == 117 && call.intArg(1) == 0) ++moreGames;
        EXPECT_EQ(moreGames, 1);
        EXPECT_TRUE(game.runningIs<MoreScene>());
        EXPECT_TRUE(game.audio().effectsPlayed().empty());

        const std::string w = way;
        if (w == "back") {
            game.back();
        } else {
            ASSERT_TRUE(game.tap(w == "x" ? "MoreScene/xMenu/x" : "MoreScene/startMenu/start"));
        }
        game.step();
        // The way out starts with a fade on the old screen, and the menu takes over halfway
        // through it. Right after the tap MoreScene must therefore still be running.
        ASSERT_TRUE(game.runningIs<MoreScene>());
        EXPECT_NE(game.find("MoreScene/fade"), nullptr);
        game.advance(MoreScene::kFadeSeconds / 2);
        ASSERT_TRUE(game.runningIs<MainMenuScene>());
        eng::Node* veil = game.runningScene()->getChildByName("fade");
        ASSERT_NE(veil, nullptr);
        // The second half of the fade runs on the menu's own scene; the extra 0.05 seconds leave
        // room for the last frame, after which the veil must be gone.
        game.advance(MoreScene::kFadeSeconds / 2 + 0.05);
        EXPECT_EQ(game.runningScene()->getChildByName("fade"), nullptr);
        EXPECT_TRUE(game.runningIs<MainMenuScene>());
    }
}

TEST(MoreScreen, EachOpeningDrawsANewOrderFromTheTime) {
    GameHarness game;
    MoreManager* more = readyFeed(game, 20);
    ASSERT_TRUE(more->moreReady);
    auto order = [&] {
        _IconInfo icons[kMoreIconCount];
        _MoreEtcImgInfo skin;
        more->getIconlist(icons, skin);
        std::vector<std::string> out;
        for (const _IconInfo& icon : icons) out.push_back(icon.package);
        return out;
    };
    const auto first = order();
    // The order depends on the clock's second, so a repeated call changes nothing until the clock
    // moves on by one.
    EXPECT_EQ(order(), first);  // the same second, the same order
    game.clock().advance(1);
    EXPECT_NE(order(), first);
}

TEST(MoreScreen, NotReadyMeansNoScreen) {
    GameHarness game;
    // Without a set-up scene() returns null, so a caller must check the result before handing it
    // to replaceScene().
    EXPECT_EQ(MoreScene::scene(), nullptr);
    EXPECT_TRUE(game.logged("not ready"));
}

}  // namespace
