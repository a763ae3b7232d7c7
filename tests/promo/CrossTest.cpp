// Cross-promotion: the two feeds and their filters, the play-count gate, the
// picture cache, and the popup that shows the registered ads.
#include <gtest/gtest.h>

#include <json/json.h>

#include <memory>
#include <string>

#include "core/GameTypes.h"
#include "core/hDatahandler.h"
#include "engine/Files.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "promo/PromoTestKit.h"
#include "services/CrossManager.h"
#include "services/CrossPopup.h"
#include "support/GameHarness.h"

// Gives CrossManager feeds as plain text or from a local server and checks which ads it registers:
// their number, order, address, package and the on switch. A picture is stored under the last part
// of its address plus the extension, so a file written beforehand keeps a test off the network.
// The popup tests skip the feeds, fill the manager's slots directly and then tap through the ads
// on a host screen. The manager is shared and counts its creations, so tests make their own
// harness first and ask for the instance afterwards. The function declared here is the entry the
// Java side calls.
extern "C" void Java_dovrena_utils_CrossManager_NativeCrossSet(JNIEnv*, jclass, jstring, jstring, jstring, jint,
                                                               jstring, jstring, jint);

namespace {

using bingo_test::GameHarness;

// The country has to be in the options because the manager asks for it once, when it is created; a
// later change would go unnoticed.
GameHarness::Options withCountry(const std::string& c) {
    GameHarness::Options o;
    o.deviceCountry = c;
    return o;
}

// One "PACKAGE" object of a push feed (pictures under "IMG", packages under "AOS").
Json::Value item(const std::string& picture, const std::string& package, const char* allow = nullptr,
                 const char* deny = nullptr) {
    Json::Value v(Json::objectValue);
    v["IMG"] = picture;
    v["AOS"] = package;
    // A null argument leaves the key out of the item, which differs from a key that is present
    // with a word such as "empty". The filters have to cope with both.
    if (allow) v["ALLOW_CONTRY_CODE"] = allow;
    if (deny) v["DENY_CONTRY_CODE"] = deny;
    return v;
}

std::string feed(std::initializer_list<Json::Value> items, const char* deny = nullptr) {
    Json::Value root(Json::objectValue);
    // Names the apps that must ignore this feed. It stands at the root and so concerns the whole
    // feed, unlike the country lists inside each item.
    if (deny) root["DENY_APPID"] = deny;
    root["PACKAGE"] = Json::Value(Json::arrayValue);
    for (const Json::Value& v : items) root["PACKAGE"].append(v);
    return Json::writeString(Json::StreamWriterBuilder(), root);
}

// The hand-over of a push feed without a request: the keys only.
CrossManager* pushKeys(const std::string& appId = "com.dovrena.bingo") {
    CrossManager* cross = CrossManager::getInstance();
    // "AOS" and "IMG" tell the manager which item keys hold the package and the picture, and
    // "webp" is the ending added to picture addresses. Items built by item() can be read only
    // after this call.
    cross->setCrossKind("AOS", "webp", "IMG", CrossManager::kKindPush, appId, "", 1);
    return cross;
}

// Marks a picture address as already cached, so registering it fetches nothing.
void cache(GameHarness& game, const std::string& name, int w = 720, int h = 1280) {
    game.writeFile(name, promo_test::png(w, h));
}

// One row of the country filter table. A null list means that the item lacks that key.
struct FilterCase {
    const char* what;
    const char* country;
    const char* allow;
    const char* deny;
    bool registered;
};

// The allow list is tried first and, when one is in force, decides alone: JPN matches jp on its
// first two letters and is registered although JP is also denied. "all" and "empty" put no allow
// list in force, so the deny list is tried next. Letter case is ignored. A device without a known
// country fails as soon as either kind of list is in force.
TEST(CrossFeed, CountryFilters) {
    const FilterCase cases[] = {
        {"allow list holds the country", "kr", "KR|JP", nullptr, true},
        {"allow list lacks it; deny list not looked at", "US", "KR|JP", "empty", false},
        {"allow list matches on two letters", "JPN", "kr|jp", "JP", true},
        {"allow all, deny list holds it", "us", "all", "US", false},
        {"deny list lacks it", "kr", "EMPTY", "US|DE", true},
        {"empty country, no lists", "", "empty", "", true},
        {"empty country, a list in force", "", "KR", nullptr, false},
        {"country null, a deny list in force", "null", nullptr, "US", false},
    };
    for (const FilterCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new harness for each row, so that the manager is created again and asks for this row's
        // country.
        GameHarness game(withCountry(c.country));
        CrossManager* cross = pushKeys();
        cache(game, "ad0.webp");
        cross->setCrossJson(feed({item("http://cdn/x/ad0", "com.other.game", c.allow, c.deny)}));
        EXPECT_EQ(cross->getCrossCnt(), c.registered ? 1 : 0);
        EXPECT_EQ(cross->getCrossOn(), c.registered);
    }
}

// Skipped items leave no gap: c is the fifth item in the feed but takes slot 1. The app's own
// package is recognised whatever its letter case, and "empty" in either field drops the item.
TEST(CrossFeed, RegistersInFeedOrderSkippingItselfAndEmptyEntries) {
    GameHarness game(withCountry("KR"));
    CrossManager* cross = pushKeys();
    for (const char* f : {"a.webp", "b.webp", "c.webp"}) cache(game, f);
    // A leftover position from an earlier list. Reading a feed must bring it back to 0, or the
    // popup would start beyond the two ads.
    cross->setCrossIndex(5);
    cross->setCrossJson(feed({
        item("http://cdn/p/a", "com.game.a"),
        item("http://cdn/p/self", "COM.DOVRENA.BINGO"),  // the app never promotes itself
        item("empty", "com.game.none"),
        item("http://cdn/p/b", "EMPTY"),
        item("http://cdn/p/c", "com.game.c"),
    }));
    EXPECT_TRUE(cross->getCrossOn());
    EXPECT_EQ(cross->getCrossCnt(), 2);
    EXPECT_EQ(cross->getCrossIndex(), 0);
    EXPECT_EQ(game.settings().getString("CDN_CROSS_URL0"), "http://cdn/p/a.webp");
    EXPECT_EQ(game.settings().getString("CDN_CROSS_PACKAGE0"), "com.game.a");
    EXPECT_EQ(game.settings().getString("CDN_CROSS_URL1"), "http://cdn/p/c.webp");
    EXPECT_EQ(game.settings().getString("CDN_CROSS_PACKAGE1"), "com.game.c");
    // A slot without an ad answers with the word "empty", not with an empty text.
    EXPECT_EQ(cross->getCrossUrl(2), "empty");
}

TEST(CrossFeed, ADeniedAppIgnoresTheWholeFeed) {
    GameHarness game;
    CrossManager* cross = pushKeys();
    cache(game, "a.webp");
    // A made-up count that tells ignoring a feed from reading one: it stays at 3, where reading
    // would have set it to 1. The app is found in the middle of the list despite its different
    // letter case.
    cross->setCrossCnt(3);
    cross->setCrossJson(feed({item("http://cdn/a", "com.game.a")}, "com.x|Com.Dovrena.Bingo|com.y"));
    EXPECT_EQ(cross->getCrossCnt(), 3);
    EXPECT_FALSE(cross->getCrossOn());
    EXPECT_EQ(cross->getCrossUrl(0), "empty");
}

// The switch can be turned off while a request is under way. Turning it off clears the count at
// once, and the feed that arrives afterwards must not fill it again.
TEST(CrossFeed, SwitchedOffBeforeTheReplyRegistersNothing) {
    GameHarness game;
    CrossManager* cross = pushKeys();
    cache(game, "a.webp");
    cross->setCrossCnt(2);
    cross->setCrossCDNEnable(false);
    EXPECT_EQ(cross->getCrossCnt(), 0);
    cross->setCrossJson(feed({item("http://cdn/a", "com.game.a")}));
    EXPECT_EQ(cross->getCrossCnt(), 0);
    EXPECT_FALSE(cross->getCrossOn());
    EXPECT_EQ(cross->getCrossUrl(0), "empty");
}

// A feed is refused as a whole if its root, its list or one of its top-level fields has the wrong
// type. The last two texts carry a valid empty list, so a reader that ignored the wrong field
// would lose the ad registered before.
TEST(CrossFeed, BrokenFeedsLeaveTheOlderRegistration) {
    std::string deep;
    // Thousands of unclosed arrays: the parser must give up on them without running out of stack
    // or letting an exception leave the call.
    for (int i = 0; i < 5000; ++i) deep += "[";
    const std::string feeds[] = {
        "not json at all",
        deep,
        "[1, 2, 3]",
        R"({"PACKAGE": "none"})",
        R"({"DENY_APPID": 7, "PACKAGE": []})",
        R"({"START_PLAY_COUNT": "3", "PACKAGE": []})",
    };
    GameHarness game;
    CrossManager* cross = pushKeys();
    cache(game, "a.webp");
    cross->setCrossJson(feed({item("http://cdn/a", "com.game.a")}));
    ASSERT_EQ(cross->getCrossCnt(), 1);
    for (const std::string& text : feeds) {
        SCOPED_TRACE(text.substr(0, 40));
        cross->setCrossJson(text);
        // The object texts are wrong only in keys of the push feed, so just the others are also
        // given to the notice reader.
        if (text[0] != '{') cross->setCrossCDNJson(text);
        EXPECT_EQ(cross->getCrossCnt(), 1);
        EXPECT_TRUE(cross->getCrossOn());
        EXPECT_EQ(cross->getCrossPackage(0), "com.game.a");
    }
}

// Unlike a wrong type at the root, a wrong item costs only itself. A number, a text and an object
// whose package is a number are passed over, and the good fourth item lands in slot 0.
TEST(CrossFeed, ItemsOfAnotherShapeAreSkipped) {
    GameHarness game;
    CrossManager* cross = pushKeys();
    cache(game, "b.webp");
    Json::Value wrongPackage = item("http://cdn/a", "x");
    wrongPackage["AOS"] = 12;
    const std::string text = "{\"PACKAGE\": [17, \"text\", " +
                             Json::writeString(Json::StreamWriterBuilder(), wrongPackage) + ", " +
                             Json::writeString(Json::StreamWriterBuilder(), item("http://cdn/b", "com.game.b")) +
                             "]}";
    cross->setCrossJson(text);
    EXPECT_EQ(cross->getCrossCnt(), 1);
    EXPECT_EQ(cross->getCrossPackage(0), "com.game.b");
}

TEST(CrossFeed, NoticeFeedHasNoFilters) {
    GameHarness game(withCountry(""));
    CrossManager* cross = CrossManager::getInstance();
    // The notice reader adds this ending to each address. It is set by hand because no hand-over
    // through setCrossKind takes place here.
    cross->setCrossImgExt("png");
    cache(game, "n1.png");
    cross->setCrossCDNJson(R"({"notilist": [
        {"url": "http://cdn/n/n1", "id": "com.dovrena.bingo"},
        {"url": "EMPTY", "id": "com.game.b"},
        {"id": "com.game.c"},
        {"url": "http://cdn/n/n1", "id": "com.game.d"}]})");
    EXPECT_EQ(cross->getCrossCnt(), 2);
    EXPECT_EQ(cross->getCrossUrl(0), "http://cdn/n/n1.png");
    EXPECT_EQ(cross->getCrossPackage(0), "com.dovrena.bingo");
    EXPECT_EQ(cross->getCrossPackage(1), "com.game.d");
}

// Both readers stop at 200 ads, slots 0 to 199, and keep the earliest ones. The message must
// appear once for the feed, not once for each of the 1800 ads left out.
TEST(CrossFeed, AFeedOfThousandsRegistersTheFirst200) {
    for (bool push : {true, false}) {
        SCOPED_TRACE(push ? "push feed" : "notice feed");
        GameHarness game(withCountry("KR"));
        CrossManager* cross = pushKeys();
        cross->setCrossImgExt("webp");
        cache(game, "ad.webp");   // one cached picture for every ad: nothing is fetched
        Json::Value root(Json::objectValue);
        Json::Value& list = root[push ? "PACKAGE" : "notilist"] = Json::Value(Json::arrayValue);
        for (int i = 0; i < 2000; ++i) {
            Json::Value v(Json::objectValue);
            v[push ? "IMG" : "url"] = "http://cdn/p/ad";
            v[push ? "AOS" : "id"] = "com.game.g" + std::to_string(i);
            list.append(v);
        }
        const std::string text = Json::writeString(Json::StreamWriterBuilder(), root);
        if (push) {
            cross->setCrossJson(text);
        } else {
            cross->setCrossCDNJson(text);
        }
        EXPECT_EQ(cross->getCrossCnt(), 200);
        EXPECT_EQ(cross->getCrossPackage(199), "com.game.g199");
        EXPECT_EQ(cross->getCrossUrl(200), "empty");
        EXPECT_EQ(game.logCount("feed holds more than 200 ads, the rest ignored"), 1);
    }
}

// With a start of 3 and a step of 2, the promotion is on at creations 3, 5 and 7: the count must
// have reached the start, and its distance from the start must divide by the step.
TEST(CrossFeed, PlayCountGateOpensAtTheStartCountThenEveryExecCount) {
    GameHarness game(withCountry("KR"));
    cache(game, "a.webp");
    const std::string text = R"({"START_PLAY_COUNT": 3, "EXEC_PLAY_COUNT": 2,
        "PACKAGE": [{"IMG": "http://cdn/a", "AOS": "com.game.a"}]})";
    const bool expected[] = {false, false, true, false, true, false, true};
    for (int creation = 1; creation <= 7; ++creation) {
        SCOPED_TRACE(creation);
        CrossManager* cross = pushKeys();
        cross->isPushCross = false;  // a push feed read after a notice hand-over
        // Switching off clears what was registered and switching on lets the feed be read, so the
        // result below comes from this feed alone. The play count checked next shows that the
        // toggle is not counted as a start.
        cross->setCrossCDNEnable(false);
        cross->setCrossCDNEnable(true);
        EXPECT_EQ(cross->getPlayCnt(), creation);
        cross->setCrossJson(text);
        EXPECT_EQ(cross->getCrossOn(), expected[creation - 1]);
        EXPECT_EQ(game.settings().getInt("CDN_CROSS_START_CNT"), 3);
        EXPECT_EQ(game.settings().getInt("CDN_CROSS_DELAY_CNT"), 2);
        // The next getInstance then creates the manager anew. The count lives in the settings and
        // carries on, which is why creation 2 expects 2 and not 1.
        game.restart();
    }
}

// The first request for the manager stores country and language and counts one start. Until a
// hand-over says otherwise, cross-promotion is enabled and not of the push kind.
TEST(CrossFeed, CreationCountsStartsAndAsksTheDevice) {
    GameHarness game(withCountry("JP"));
    CrossManager::getInstance();
    EXPECT_EQ(game.settings().getString("CDN_CROSS_COUNTRY"), "JP");
    EXPECT_EQ(game.settings().getString("CDN_CROSS_LANG"), "en");
    EXPECT_EQ(game.settings().getInt("CDN_CROSS_PLCNT"), 1);
    EXPECT_TRUE(CrossManager::getInstance()->getCrossCDNEnable());
    EXPECT_FALSE(CrossManager::getInstance()->isPushCross);
}

TEST(CrossFeed, TheDeviceCountryAndLanguageAreAskedOfTheJavaPart) {
    GameHarness game(withCountry("JP"));
    // Installed before the first getInstance, because the question is put during creation. A later
    // handler would leave the language at its default.
    game.java().setStringHandler("dovrena/utils/CrossManager", "cross_getLanguage",
                                 [](const eng::JavaCall&) { return std::string("ja"); });
    CrossManager::getInstance();
    for (const char* method : {"cross_getCountry", "cross_getLanguage"}) {
        SCOPED_TRACE(method);
        const auto calls = game.javaCalls(method);
        // Exactly one call for each method: the answers are kept in the settings and not asked for
        // again on the second getInstance.
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0], (eng::JavaCall{"dovrena/utils/CrossManager", method, "()Ljava/lang/String;", {}}));
    }
    EXPECT_EQ(game.settings().getString("CDN_CROSS_COUNTRY"), "JP");
    EXPECT_EQ(game.settings().getString("CDN_CROSS_LANG"), "ja");
}

// Takes the whole path over HTTP: the hand-over requests the feed, and reading the feed requests
// the pictures. All three ads are registered whether or not their picture arrives, so the popup
// has to check for the file later. The feed and pictures come in after the call returns, hence the
// wait before the checks.
TEST(CrossFeed, PushFeedAndPicturesOverHttp) {
    promo_test::LocalServer server;
    const std::string text =
        feed({item(server.url("/img/ad01"), "com.game.a"), item(server.url("/img/gone"), "com.game.b"),
              item(server.url("/img/kept"), "com.game.c")});
    server.route("/feed.json", text);
    server.route("/img/ad01.webp", promo_test::png(360, 640, "first"));
    GameHarness game(withCountry("KR"));
    game.writeFile("kept.webp", promo_test::png(10, 10, "old"));
    CrossManager* cross = CrossManager::getInstance();
    cross->setCrossKind("AOS", "webp", "IMG", CrossManager::kKindPush, "com.dovrena.bingo",
                        server.url("/feed.json"), 1);
    EXPECT_TRUE(cross->isPushCross);
    ASSERT_TRUE(promo_test::settle(game));

    EXPECT_EQ(cross->getCrossCnt(), 3);
    EXPECT_EQ(server.countOf("/feed.json"), 1);
    EXPECT_EQ(game.readFile("ad01.webp"), promo_test::png(360, 640, "first"));
    // A refused picture writes nothing; a cached one is never fetched again.
    EXPECT_FALSE(game.fileExists("gone.webp"));
    EXPECT_EQ(server.countOf("/img/gone.webp"), 1);
    EXPECT_EQ(server.countOf("/img/kept.webp"), 0);
    EXPECT_EQ(game.readFile("kept.webp"), promo_test::png(10, 10, "old"));
}

// The address carries the app id, country and screen direction. A missing country and "NULL" are
// both sent as "empty"; orientation 1 becomes col, while 0 and the unexpected 7 become row. In the
// last row, the escaped id keeps its own "&screen=x" from being read as another parameter.
TEST(CrossFeed, NoticeRequestNamesAppCountryAndScreenEscaped) {
    promo_test::LocalServer server;
    server.route("/DovrExtNotify/ExtNotify.aspx", R"({"notilist": []})");
    struct Case {
        const char* country;
        const char* appId;
        int orientation;
        const char* target;
    } cases[] = {
        {"kr", "com.dovrena.bingo", 1,
         "/DovrExtNotify/ExtNotify.aspx?os=aos&id=com.dovrena.bingo&country=kr&screen=col"},
        {"", "com.dovrena.bingo", 0, "/DovrExtNotify/ExtNotify.aspx?os=aos&id=com.dovrena.bingo&country=empty&screen=row"},
        {"NULL", "a b&screen=x", 7,
         "/DovrExtNotify/ExtNotify.aspx?os=aos&id=a%20b%26screen%3Dx&country=empty&screen=row"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        GameHarness game(withCountry(c.country));
        // Has to precede the hand-over, which sends the request straight away to whatever address
        // is set.
        CrossManager::setNoticeServerAddress(server.address());
        // The server outlives the rows and keeps their requests, so each row counts from where the
        // one before it ended.
        const std::size_t before = server.requests().size();
        CrossManager* cross = CrossManager::getInstance();
        // A count that only a reply can change to 0, which proves that the empty list was received
        // and read.
        cross->setCrossCnt(4);
        cross->setCrossKind("AOS", "webp", "IMG", CrossManager::kKindNotice, c.appId, "", c.orientation);
        EXPECT_FALSE(cross->isPushCross);
        ASSERT_TRUE(promo_test::settle(game));
        auto requests = server.requests();
        ASSERT_EQ(requests.size(), before + 1);
        EXPECT_EQ(requests.back().method, "POST");
        EXPECT_EQ(requests.back().target, c.target);
        EXPECT_EQ(cross->getCrossCnt(), 0);  // the empty list was read
    }
}

// An app id of 500 letters makes the address too long. The request is dropped and logged; a
// shortened one would ask on behalf of another app.
TEST(CrossFeed, ANoticeAddressTooLongIsNotSent) {
    promo_test::LocalServer server;
    GameHarness game;
    CrossManager::setNoticeServerAddress(server.address());
    CrossManager::getInstance()->setCrossKind("AOS", "webp", "IMG", CrossManager::kKindNotice,
                                              std::string(500, 'a'), "", 1);
    ASSERT_TRUE(promo_test::settle(game));
    EXPECT_TRUE(server.requests().empty());
    EXPECT_TRUE(game.logged("too long"));
}

// Address and extension come from outside and together form a file name, here that of the game's
// own saved data. The server would deliver a replacement, so the test needs both results: no
// request made and the file unchanged.
TEST(CrossFeed, APictureNameThatWouldHitTheGamesOwnFilesIsNotCached) {
    promo_test::LocalServer server;
    server.route("/x/bingoData.plist", "<plist>overwritten</plist>");
    GameHarness game;
    game.writeFile("bingoData.plist", "saved");
    CrossManager* cross = pushKeys();
    cross->setCrossImgExt("plist");
    cross->setCrossJson(feed({item(server.url("/x/bingoData"), "com.game.a")}));
    ASSERT_TRUE(promo_test::settle(game));
    EXPECT_EQ(server.countOf("/x/bingoData.plist"), 0);
    EXPECT_EQ(game.readFile("bingoData.plist"), "saved");
}

TEST(CrossFeed, TheJavaHandOverReachesTheManager) {
    GameHarness game;
    // Null for each text and 0 for both numbers is the poorest hand-over Java can make. It must
    // not crash, and kind 0 still selects the push feed.
    Java_dovrena_utils_CrossManager_NativeCrossSet(nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr, nullptr,
                                                   0);
    game.step();
    EXPECT_TRUE(CrossManager::getInstance()->isPushCross);
    // The default of -1 tells a stored orientation of 0 from one that was never stored.
    EXPECT_EQ(game.settings().getInt("CDN_CROSS_SCREEN_ORIENTAL", -1), 0);
}

// --- the popup ---------------------------------------------------------------------

class CrossPopups : public ::testing::Test {
protected:
    // Puts up a host screen for the popup to lie on and fixes the picture ending, which has to
    // match the .webp names that registerAds writes.
    void SetUp() override {
        host = promo_test::runHostScreen(game);
        cross = CrossManager::getInstance();
        cross->setCrossImgExt("webp");
    }
    // Registers ads under their picture names (cached when `cached`).
    void registerAds(std::initializer_list<std::pair<const char*, bool>> ads, bool push = true) {
        int n = 0;
        // An ad without a cached picture still takes its slot, like one whose download has not
        // finished. The popup is left to notice that and pass over it.
        for (const auto& [name, cached] : ads) {
            if (cached) cache(game, std::string(name) + ".webp", 720, 1280);
            cross->setCrossUrl(n, std::string("http://cdn/ads/") + name + ".webp");
            cross->setCrossPackage(n, std::string("com.game.") + name);
            ++n;
        }
        // Set after the slots are filled: the switch, the number of ads and the position from
        // which the popup starts.
        cross->setCrossOn(true);
        cross->setCrossCnt(n);
        cross->setCrossIndex(0);
        cross->isPushCross = push;
    }
    CrossPopup* open() {
        CrossPopup* popup = CrossPopup::create();
        // create gives null when no ad can be shown, and then nothing is added. The frame that
        // follows lets a popup that was added take effect before the test looks for its nodes.
        if (popup) host->addChild(popup, 100, "CrossPopup");
        game.step();
        return popup;
    }
    std::vector<eng::JavaCall> analytics() const { return game.javaCalls("cross_sendAnalytics"); }

    GameHarness game;
    eng::Layer* host = nullptr;
    CrossManager* cross = nullptr;
};

// The node names carry the slot number, so finding ad2 and no ad1 after the first close proves
// that the missing picture was skipped. The on switch goes off as soon as the last ad is on
// screen, not when it is closed.
TEST_F(CrossPopups, ShowsTheAdsInTurnSkippingOnesNotYetDownloaded) {
    registerAds({{"one", true}, {"two", false}, {"three", true}});
    ASSERT_NE(open(), nullptr);
    // The popup takes the input flag from the screen beneath while it is open; closing the last ad
    // gives it back.
    EXPECT_FALSE(hDatahandler::GetData()->GetPriority()[0]);
    EXPECT_TRUE(hDatahandler::GetData()->GetPriority()[ePriorityScene_CrossPopup]);
    EXPECT_NE(game.find("host/CrossPopup/ad0/ad"), nullptr);
    EXPECT_EQ(cross->getCrossIndex(), 1);
    ASSERT_EQ(analytics().size(), 1u);
    EXPECT_EQ(analytics()[0].stringArg(0), "show_push_cross");

    ASSERT_TRUE(game.tap("host/CrossPopup/close0/close"));
    game.step();
    EXPECT_EQ(game.find("host/CrossPopup/ad1"), nullptr);
    ASSERT_NE(game.find("host/CrossPopup/ad2/ad"), nullptr);
    EXPECT_EQ(game.find("host/CrossPopup/ad2")->getLocalZOrder(), 10);
    EXPECT_EQ(game.find("host/CrossPopup/close2")->getLocalZOrder(), 15);
    EXPECT_FALSE(cross->getCrossOn());
    ASSERT_EQ(analytics().size(), 2u);
    Json::Value shown;
    // The report is JSON text, so it is parsed and its fields are compared one by one, which keeps
    // spacing and key order out of the test.
    std::istringstream(analytics()[1].stringArg(1)) >> shown;
    EXPECT_EQ(shown["params"][0]["key"].asString(), "cross_show");
    EXPECT_EQ(shown["params"][0]["value"].asInt(), 1);
    EXPECT_EQ(shown["params"][0]["package"].asString(), "com.game.three");

    ASSERT_TRUE(game.tap("host/CrossPopup/close2/close"));
    game.step();
    EXPECT_EQ(host->getChildByName("CrossPopup"), nullptr);
    EXPECT_TRUE(hDatahandler::GetData()->GetPriority()[0]);
    // The next attempt finds the list used up and clears it for the run.
    EXPECT_EQ(CrossPopup::create(), nullptr);
    EXPECT_FALSE(cross->getCrossCDNEnable());
    EXPECT_EQ(cross->getCrossCnt(), 0);
}

// A tap on the ad opens the store page for its package and reports the click under a name of its
// own. Nothing follows this ad, so the same tap closes the popup and clears the promotion without
// waiting for another attempt to open it.
TEST_F(CrossPopups, ATapOpensTheStorePageAndEndsWithTheLastAd) {
    registerAds({{"solo", true}});
    ASSERT_NE(open(), nullptr);
    ASSERT_TRUE(game.tap("host/CrossPopup/ad0/ad"));
    game.step();
    auto store = game.javaCalls("cross_goMarketApp");
    ASSERT_EQ(store.size(), 1u);
    EXPECT_EQ(store[0].classPath, "dovrena/utils/CrossManager");
    EXPECT_EQ(store[0].signature, "(ILjava/lang/String;)V");
    EXPECT_EQ(store[0].intArg(0), 4);
    EXPECT_EQ(store[0].stringArg(1), "com.game.solo");
    ASSERT_EQ(analytics().size(), 2u);
    EXPECT_EQ(analytics()[1].stringArg(0), "click_push_cross");
    EXPECT_NE(analytics()[1].stringArg(1).find("cross_click"), std::string::npos);
    EXPECT_EQ(host->getChildByName("CrossPopup"), nullptr);
    EXPECT_FALSE(cross->getCrossOn());
    EXPECT_EQ(cross->getCrossCnt(), 0);
    EXPECT_FALSE(cross->getCrossCDNEnable());
}

// The back key closes the whole popup instead of moving to the next ad. The position stays at 1
// and the switch stays on, so a later popup would begin with the second ad; the close sound is not
// played either.
TEST_F(CrossPopups, BackKeyClosesAndKeepsTheRestRegistered) {
    registerAds({{"one", true}, {"two", true}, {"three", true}});
    ASSERT_NE(open(), nullptr);
    game.back();
    game.step();
    EXPECT_EQ(host->getChildByName("CrossPopup"), nullptr);
    EXPECT_EQ(cross->getCrossIndex(), 1);
    EXPECT_TRUE(cross->getCrossOn());
    EXPECT_EQ(analytics().size(), 1u);
    EXPECT_TRUE(game.audio().effectsPlayed().empty());
    // The menu beneath only re-arms its own flag on that press.
    EXPECT_FALSE(hDatahandler::GetData()->GetPriority()[0]);
}

// One picture is absent and the other is a file that does not decode, so a file's existence is not
// enough to show an ad. create must then give null without reporting a showing or taking the
// host's input flag.
TEST_F(CrossPopups, NothingShowableMeansNoPopupAndNoCrossPromotionThisRun) {
    registerAds({{"missing", false}});
    game.writeFile("broken.webp", "not a picture");
    cross->setCrossUrl(1, "http://cdn/ads/broken.webp");
    cross->setCrossCnt(2);
    EXPECT_EQ(CrossPopup::create(), nullptr);
    EXPECT_FALSE(cross->getCrossCDNEnable());
    EXPECT_EQ(cross->getCrossCnt(), 0);
    EXPECT_TRUE(analytics().empty());
    EXPECT_TRUE(hDatahandler::GetData()->GetPriority()[0]);
}

// Position and count may be damaged, so they cannot be used as loop limits unchecked. A position
// of -3 ends the list before a slot is looked up.
TEST_F(CrossPopups, ADamagedIndexEndsTheListAtOnce) {
    registerAds({{"one", true}});
    cross->setCrossCnt(2000000000);
    cross->setCrossIndex(-3);
    EXPECT_EQ(CrossPopup::create(), nullptr);
    EXPECT_FALSE(cross->getCrossOn());

    // A damaged count above the ads that were ever registered: the list ends
    // at the first number without an ad instead of walking up to the count.
    registerAds({{"one", true}});
    cross->setCrossCnt(2000000000);
    ASSERT_NE(open(), nullptr);
    ASSERT_TRUE(game.tap("host/CrossPopup/close0/close"));
    game.step();
    EXPECT_EQ(host->getChildByName("CrossPopup"), nullptr);
    EXPECT_FALSE(cross->getCrossOn());
    EXPECT_EQ(cross->getCrossCnt(), 0);
    EXPECT_TRUE(game.logged("no ad"));
}

TEST_F(CrossPopups, LayoutsOfBothFeeds) {
    // The positions expected below depend on this 60 by 60 size.
    game.addPicture(CrossPopup::kClosePicture, 60, 60);
    // Push: the ad centred, the close button in its top-right corner.
    cache(game, "wide.webp", 600, 1000);
    cross->setCrossUrl(0, "http://cdn/ads/wide.webp");
    cross->setCrossCnt(1);
    cross->setCrossIndex(0);
    cross->setCrossOn(true);
    cross->isPushCross = true;
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(game.find("host/CrossPopup/ad0/ad")->getPosition(), eng::Vec2(360, 640));
    // The 600 by 1000 ad centred at (360, 640) reaches to x 660 and y 1140. Half a button inside
    // that corner is 660 - 30 = 630 and 1140 - 30 = 1110.
    EXPECT_EQ(game.find("host/CrossPopup/close0/close")->getPosition(), eng::Vec2(630, 1110));
    auto* shade = game.find("host/CrossPopup/shade/entry/plain");
    ASSERT_NE(shade, nullptr);
    EXPECT_EQ(shade->getOpacity(), 204);
    // Removes the first popup, so that the lookups by name below find the nodes of the second.
    host->removeAllChildren();

    // Notice: the ad scaled to fit the window, the close button scaled alike.
    cache(game, "half.webp", 360, 640);
    cross->setCrossUrl(0, "http://cdn/ads/half.webp");
    cross->setCrossCnt(1);
    cross->setCrossIndex(0);
    cross->setCrossOn(true);
    cross->isPushCross = false;
    ASSERT_NE(open(), nullptr);
    eng::Node* ad = game.find("host/CrossPopup/ad0/ad");
    // The window is 720 by 1280 and the picture 360 by 640, so both directions give a factor of 2.
    // The close button takes the same factor to stay in proportion.
    EXPECT_EQ(ad->getScale(), 2.0f);
    EXPECT_EQ(game.find("host/CrossPopup/ad0")->getPosition(), eng::Vec2(360, 640));
    EXPECT_EQ(game.find("host/CrossPopup/close0/close")->getScale(), 2.0f);
    eng::Vec2 at = game.find("host/CrossPopup/close0")->getPosition();
    // The offset from the centre is a share of the unscaled picture size less the button size: 360
    // - 60 = 300 across and 640 - 60 = 580 up. That puts the button near (498, 947.4).
    EXPECT_NEAR(at.x, 360 + 0.46f * 300, 1e-3);
    EXPECT_NEAR(at.y, 640 + 0.53f * 580, 1e-3);
    EXPECT_EQ(analytics().back().stringArg(0), "show_noti_cross");
    ASSERT_TRUE(game.tap("host/CrossPopup/close0/close"));
    game.step();
    EXPECT_EQ(host->getChildByName("CrossPopup"), nullptr);
}

}  // namespace
