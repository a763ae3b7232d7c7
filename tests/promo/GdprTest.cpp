// GDPR consent: the start-up decision and the IP check's answers, and the
// consent popups of the main menu (keep, withdraw, learn more, back key).
#include <gtest/gtest.h>

#include <string>

#include "core/GameTypes.h"
#include "core/hDatahandler.h"
#include "engine/Engine.h"
#include "engine/Host.h"
#include "engine/Http.h"
#include "engine/Input.h"
#include "services/FirstGDPRScene.h"
#include "services/GdprAppExitPopup.h"
#include "services/GdprManager.h"
#include "services/OptionGdprPopup.h"
#include "support/GameHarness.h"
#include "promo/PromoTestKit.h"

namespace {

using bingo_test::GameHarness;

// Sets the device country alone; the other options keep the harness defaults. The text is passed
// on unchanged, so a table row can use odd forms such as "deu" or "K".
GameHarness::Options country(const std::string& c) {
    GameHarness::Options o;
    o.deviceCountry = c;
    return o;
}

// One row of the decision table. The country, checkOn and agreed are put in place before the
// decision is asked for; the fields after them are what must hold once checkGdprOn() has run.
struct DecisionCase {
    const char* what;
    const char* country;
    // "GDPR_CHECK_ON" before the start; when false, the decision is skipped even for an EU
    // country, as the last row shows.
    bool checkOn;
    bool agreed;        // "GDPR_AGREE" before the start
    // The result of checkGdprOn(): true when the player has to be asked or the server has to
    // decide first, false when the start can go on without consent.
    bool returns;
    bool checking;      // the IP check was sent
    bool showGdpr;
    bool isGdprUser;
    bool checkOnAfter;  // "GDPR_CHECK_ON" after
};

TEST(GdprDecision, ByCountryAndStoredState) {
    const DecisionCase cases[] = {
        {"lower-case EU country", "de", true, false, true, false, true, true, true},
        {"three letters match on the first two", "deu", true, false, true, false, true, true, true},
        {"upper-case null asks the server", "NULL", true, false, true, true, false, false, true},
        {"no country asks the server", "", true, false, true, true, false, false, true},
        {"one letter is outside", "K", true, false, false, false, false, false, false},
        {"outside the EU", "US", true, false, false, false, false, false, false},
        {"check off changes nothing", "de", false, true, false, false, false, true, false},
    };
    for (const DecisionCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared before the harness, so it is destroyed after it and the held request has a
        // server for as long as the game lives.
        promo_test::LocalServer silent;
        silent.hold("/GdprServer/euip.aspx");
        GameHarness::Options o = country(c.country);
        o.gdprServer = silent.address();
        GameHarness game(o);
        // The stored state has to be in place before the first getInstance() of the row, because
        // the manager may read it as soon as it is created.
        game.settings().setBool("GDPR_CHECK_ON", c.checkOn);
        game.settings().setBool("GDPR_AGREE", c.agreed);

        GdprManager* gdpr = GdprManager::getInstance();
        // The country must already be stored here, before checkGdprOn() runs, and in the form the
        // device gave it: "deu" is not cut to "de", nor is "de" put in upper case. The "?"
        // fallback makes a key that was not written fail.
        EXPECT_EQ(game.settings().getString("GDPR_COUNTRY", "?"), c.country);
        EXPECT_EQ(gdpr->checkGdprOn(), c.returns);
        EXPECT_EQ(gdpr->checking, c.checking);
        EXPECT_EQ(gdpr->showGdpr, c.showGdpr);
        EXPECT_EQ(gdpr->isGdprUser, c.isGdprUser);
        EXPECT_EQ(game.settings().getBool("GDPR_CHECK_ON", true), c.checkOnAfter);
        // Only the rows outside the EU get here, "K" and "US". Being outside must switch the check
        // off without recording an agreement. The row with the check off is left out because its
        // stored agreement is true.
        if (!c.returns && c.checkOn) {
            EXPECT_FALSE(game.settings().getBool("GDPR_AGREE", true));
        }
        // The request carries the check's own limit of three seconds for connecting and for
        // reading, in place of the client's defaults.
        if (c.checking) {
            EXPECT_EQ(eng::HttpClient::instance().connectTimeout(), 3.0);
            EXPECT_EQ(eng::HttpClient::instance().readTimeout(), 3.0);
        }
        // Drops the manager at the end of the row, while its harness still exists, so that flags
        // such as showGdpr do not carry over into the next country.
        GdprManager::purgeGdprManager();
    }
}

struct ReplyCase {
    const char* what;
    bool succeeded;
    // A std::string and not a char pointer, because one row has a NUL as its first byte and its
    // length must survive.
    std::string body;
    bool gdprUser;
};

// Shared by the test of replies in time and the test of late ones. Success is judged before the
// body: a failed request counts as a GDPR user, while an empty body from a successful one counts
// as outside. Otherwise the first letter decides, in either row beginning with "y".
const ReplyCase kReplies[] = {
    {"yes", true, "yes", true},
    {"lower-case y", true, "y", true},
    {"N", true, "N", false},
    {"empty body", true, "", false},
    {"NUL first", true, std::string("\0Y", 2), false},
    {"failed request", false, "", true},
};

// A start with no stored country whose consent check the server never answers.
GameHarness::Options SilentCheck(promo_test::LocalServer& server) {
    // Holding the path keeps the check pending, so a test can choose the reply or let the limit
    // pass. The caller must keep the server alive longer than the harness built from these
    // options.
    server.hold("/GdprServer/euip.aspx");
    GameHarness::Options o = country("");
    o.gdprServer = server.address();
    return o;
}

eng::HttpResponse ReplyOf(const ReplyCase& c) {
    eng::HttpResponse reply;
    reply.succeeded = c.succeeded;
    reply.status = c.succeeded ? 200 : 0;
    // Copies by iterators, so the NUL row arrives as two bytes; going through a C string would
    // turn it into an empty body and test the wrong case.
    reply.body.assign(c.body.begin(), c.body.end());
    return reply;
}

TEST(GdprDecision, TheServersAnswer) {
    for (const ReplyCase& c : kReplies) {
        SCOPED_TRACE(c.what);
        promo_test::LocalServer silent;
        GameHarness game(SilentCheck(silent));
        GdprManager* gdpr = GdprManager::getInstance();
        ASSERT_TRUE(gdpr->checkGdprOn());

        // The reply is handed straight to the handler while the real request is still held, so the
        // result does not depend on network timing.
        GdprManager::onGdprCheckIpResponse(ReplyOf(c));
        EXPECT_FALSE(gdpr->checking);
        EXPECT_EQ(gdpr->isGdprUser, c.gdprUser);
        EXPECT_EQ(gdpr->showGdpr, c.gdprUser);
        // An outside answer is kept: no later start asks again.
        EXPECT_EQ(game.settings().getBool("GDPR_CHECK_ON", true), c.gdprUser);
        GdprManager::purgeGdprManager();
    }
}

TEST(GdprDecision, AReplyAfterTheLimitChangesNothing) {
    // Whatever the late reply says, the limit's decision stands: a GDPR user
    // to be asked, the check kept on for the next start, nothing agreed.
    for (const ReplyCase& c : kReplies) {
        SCOPED_TRACE(c.what);
        promo_test::LocalServer silent;
        GameHarness game(SilentCheck(silent));
        ASSERT_TRUE(game.launch());
        GdprManager* gdpr = GdprManager::getInstance();
        ASSERT_TRUE(gdpr->checking);
        game.advance(3.0);
        ASSERT_TRUE(gdpr->checkTimedOut);
        ASSERT_TRUE(gdpr->showGdpr);
        // Taken after the limit and before the late reply, so the comparison below catches a reply
        // that writes the key as well as one that removes it.
        const bool checkKeyStored = game.settings().has("GDPR_CHECK_ON");

        GdprManager::onGdprCheckIpResponse(ReplyOf(c));
        EXPECT_FALSE(gdpr->checking);
        EXPECT_TRUE(gdpr->checkTimedOut);
        EXPECT_TRUE(gdpr->isGdprUser);
        EXPECT_TRUE(gdpr->showGdpr);
        EXPECT_EQ(game.settings().has("GDPR_CHECK_ON"), checkKeyStored);
        EXPECT_TRUE(game.settings().getBool("GDPR_CHECK_ON", true));
        // The key must be absent, not merely false: neither the limit nor the late reply may
        // record an answer the player did not give.
        EXPECT_FALSE(game.settings().has("GDPR_AGREE"));
        EXPECT_TRUE(game.runningIs<FirstGDPRScene>());
    }
}

// An agreed player is still a GDPR user after the restart, but checkGdprOn() returns false, so
// neither the question nor the server check comes up again.
TEST(GdprDecision, AfterAgreeingTheNextStartAsksNothing) {
    GameHarness game(country("DE"));
    GdprManager::getInstance()->setAgree();
    game.restart();
    GdprManager* gdpr = GdprManager::getInstance();
    EXPECT_TRUE(gdpr->isGdprUser);
    EXPECT_FALSE(gdpr->checkGdprOn());
    EXPECT_FALSE(gdpr->showGdpr);
    EXPECT_FALSE(gdpr->checking);
}

// Covers both states of the scene. With the spinner showing, the back key does nothing; once the
// board is up, the same key counts as a refusal and ends the application.
TEST(FirstGdprScene, BackKeyWaitsOutTheCheckThenRefusesAndEnds) {
    promo_test::LocalServer silent;
    GameHarness game(SilentCheck(silent));
    ASSERT_TRUE(game.launch());
    ASSERT_TRUE(game.runningIs<FirstGDPRScene>());
    ASSERT_NE(game.find("FirstGDPRScene/backdrop/spinner"), nullptr);
    game.back();
    game.step();
    EXPECT_FALSE(game.ended());
    EXPECT_TRUE(game.runningIs<FirstGDPRScene>());

    game.advance(3.3);  // the limit, then the next poll shows the board
    ASSERT_NE(game.find("FirstGDPRScene/backdrop/board"), nullptr);
    game.back();
    game.step();
    EXPECT_TRUE(game.ended());
    // The fallbacks here are the opposite of what is expected, so a missing key fails too. The
    // refusal must be stored, and the check left on so that the next start asks again.
    EXPECT_FALSE(game.settings().getBool("GDPR_AGREE", true));
    EXPECT_TRUE(game.settings().getBool("GDPR_CHECK_ON", false));
}

TEST(FirstGdprScene, TwoButtonsLiftedInOneFrameStoreTheAnswerThatWasActedOn) {
    struct Case {
        const char* first;
        const char* second;
        bool ends;      // close came first: the application ends
        bool agreed;    // what "GDPR_AGREE" holds afterwards
    };
    for (const Case& c : {Case{"menu/close", "buttons/agree", true, false},
                          Case{"buttons/agree", "menu/close", false, true}}) {
        SCOPED_TRACE(c.first);
        GameHarness game(country("DE"));
        ASSERT_TRUE(game.launch());
        ASSERT_TRUE(game.runUntil([&] { return game.find("FirstGDPRScene/backdrop/board") != nullptr; }, 5.0));
        const std::string board = "FirstGDPRScene/backdrop/board/";
        const eng::Vec2 a = eng::Host::centreOf(game.find(board + c.first));
        const eng::Vec2 b = eng::Host::centreOf(game.find(board + c.second));
        eng::Input& input = eng::Engine::instance().input();
        // Both fingers are down before either is lifted, and all four events are queued ahead of a
        // single step. Both buttons could therefore fire in one frame; only the one lifted first
        // may count.
        input.touchBegan(0, a);
        input.touchBegan(1, b);
        input.touchEnded(0, a);
        input.touchEnded(1, b);
        game.step();
        EXPECT_EQ(game.ended(), c.ends);
        // The fallback is the reverse of the expected value. In the close row, agreed is false, so
        // the fallback is true and only a stored false passes.
        EXPECT_EQ(game.settings().getBool("GDPR_AGREE", !c.agreed), c.agreed);
        // The two keys move in opposite directions: agreeing switches the check off, refusing
        // leaves it on for the next start.
        EXPECT_EQ(game.settings().getBool("GDPR_CHECK_ON", c.agreed), !c.agreed);
    }
}

TEST(GdprDecision, TheDeviceCountryIsAskedOfTheJavaPart) {
    struct Case { const char* country; bool asks; };
    for (const Case& c : {Case{"DE", true}, Case{"US", false}}) {
        SCOPED_TRACE(c.country);
        GameHarness game(country(c.country));
        ASSERT_TRUE(game.launch());
        const auto calls = game.javaCalls("gdpr_getCountry");
        // Exactly one call per launch, for a country inside the EU and for one outside it.
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0], (eng::JavaCall{"dovrena/utils/GdprManager", "gdpr_getCountry", "()Ljava/lang/String;", {}}));
        EXPECT_EQ(game.settings().getString("GDPR_COUNTRY", "?"), c.country);
        EXPECT_EQ(game.runningIs<FirstGDPRScene>(), c.asks);
    }
    // A Java part without the method: no country, and the check decides.
    GameHarness game(country("DE"));
    // Must come before launch(), which is when the country is asked for. The harness still has
    // "DE" as its device country, so the stored value shows that it did not get through.
    game.java().setMissing("dovrena/utils/GdprManager", "gdpr_getCountry");
    ASSERT_TRUE(game.launch());
    EXPECT_TRUE(game.javaCalls("gdpr_getCountry").empty());
    EXPECT_EQ(game.settings().getString("GDPR_COUNTRY", "?"), "");
}

TEST(GdprDecision, EveryTestStartsWithTheHttpClientsOwnTimeOuts) {
    {
        // The inner block ends the first game before the next harness is built. The HTTP client is
        // one shared instance, so its shortened limits would otherwise leak into later tests.
        promo_test::LocalServer silent;
        GameHarness game(SilentCheck(silent));   // no country: the server is asked
        ASSERT_TRUE(game.launch());   // the check shortens them to its limit
        ASSERT_TRUE(GdprManager::getInstance()->checking);
        EXPECT_EQ(eng::HttpClient::instance().readTimeout(), 3.0);
    }
    GameHarness next;
    EXPECT_EQ(eng::HttpClient::instance().connectTimeout(), eng::HttpClient::kDefaultConnectTimeout);
    EXPECT_EQ(eng::HttpClient::instance().readTimeout(), eng::HttpClient::kDefaultReadTimeout);
}

// --- the popups of the main menu ------------------------------------------------

class GdprPopups : public ::testing::Test {
protected:
    // Each popup test starts from a player who has agreed, with the option popup open over the
    // host screen and one frame already run.
    void SetUp() override {
        host = promo_test::runHostScreen(game);
        // Consent was given at an earlier start.
        game.settings().setBool("GDPR_AGREE", true);
        game.settings().setBool("GDPR_CHECK_ON", false);
        popup = OptionGdprPopup::create();
        host->addChild(popup, 5, "OptionGdprPopup");
        game.step();
    }
    // Compares the priority flags below the popup's own and skips that one, so it passes whatever
    // the popup's flag holds; callers check that flag separately. With the popup open,
    // allFlags(false) is true although the popup's flag is set.
    bool allFlags(bool value) const {
        const bool* flags = hDatahandler::GetData()->GetPriority();
        for (int i = 0; i <= ePriorityScene_GdprPopup; ++i)
            if (flags[i] != value && i != ePriorityScene_GdprPopup) return false;
        return true;
    }
    // Builds the path from the name given to addChild(), for example
    // "host/OptionGdprPopup/board/buttons/agree". A true result does not prove that the button
    // acted: a press swallowed by the shield also returns true.
    bool tapIn(const std::string& popupName, const std::string& button) {
        return game.tap("host/" + popupName + "/board/" + button);
    }
    GameHarness game{country("DE")};
    eng::Layer* host = nullptr;
    OptionGdprPopup* popup = nullptr;
};

TEST_F(GdprPopups, OpeningTakesTheBackKeyAndCoversTheMenu) {
    const bool* flags = hDatahandler::GetData()->GetPriority();
    EXPECT_TRUE(flags[ePriorityScene_GdprPopup]);
    EXPECT_TRUE(allFlags(false));
    // The opaque backdrop takes every touch meant for the menu beneath.
    EXPECT_EQ(game.find("host/OptionGdprPopup/backdrop/entry/plain")->getOpacity(), 255);
    ASSERT_NE(game.find("host/OptionGdprPopup/board/buttons/disagree"), nullptr);
    ASSERT_NE(game.find("host/OptionGdprPopup/board/menu/close"), nullptr);
}

TEST_F(GdprPopups, AgreeAndCloseKeepConsent) {
    for (const char* button : {"buttons/agree", "menu/close"}) {
        SCOPED_TRACE(button);
        // Turns the stored consent round before each press, so the button has to write both keys
        // itself; the values from SetUp() would pass without any work.
        game.settings().setBool("GDPR_AGREE", false);
        game.settings().setBool("GDPR_CHECK_ON", true);
        // The first pass uses the popup from SetUp(). That press removes it, so the second pass
        // needs a new one under the same name.
        if (!host->getChildByName("OptionGdprPopup")) {
            host->addChild(OptionGdprPopup::create(), 5, "OptionGdprPopup");
            game.step();
        }
        ASSERT_TRUE(tapIn("OptionGdprPopup", button));
        game.step();
        EXPECT_EQ(host->getChildByName("OptionGdprPopup"), nullptr);
        EXPECT_TRUE(game.settings().getBool("GDPR_AGREE", false));
        EXPECT_FALSE(game.settings().getBool("GDPR_CHECK_ON", true));
        EXPECT_TRUE(allFlags(true));
        EXPECT_TRUE(hDatahandler::GetData()->GetPriority()[ePriorityScene_GdprPopup]);
        // These buttons close without a sound, unlike the back key, which plays one.
        EXPECT_TRUE(game.audio().effectsPlayed().empty());
    }
}

TEST_F(GdprPopups, DisagreeThenNoLeavesConsentAsItWas) {
    ASSERT_TRUE(tapIn("OptionGdprPopup", "buttons/disagree"));
    game.step();
    EXPECT_EQ(host->getChildByName("OptionGdprPopup"), nullptr);
    eng::Node* notice = host->getChildByName("GdprAppExitPopup");
    ASSERT_NE(notice, nullptr);
    // One above the option popup's order of 5, so the notice is drawn over the place it took.
    EXPECT_EQ(notice->getLocalZOrder(), 6);
    // The menu's flags stay cleared through the hand-over, so the menu beneath does not get the
    // back key while the notice is open.
    EXPECT_TRUE(allFlags(false));

    ASSERT_TRUE(tapIn("GdprAppExitPopup", "buttons/no"));
    game.step();
    EXPECT_EQ(host->getChildByName("GdprAppExitPopup"), nullptr);
    EXPECT_TRUE(game.settings().getBool("GDPR_AGREE", false));
    EXPECT_FALSE(game.settings().getBool("GDPR_CHECK_ON", true));
    EXPECT_TRUE(allFlags(true));
    EXPECT_FALSE(game.ended());
}

TEST_F(GdprPopups, BackKeyAlwaysKeepsConsentEvenOnTheNotice) {
    // Consent is cleared first, so the true value below can only come from the back key on the
    // notice, which keeps consent just as it does on the option popup.
    game.settings().setBool("GDPR_AGREE", false);
    ASSERT_TRUE(tapIn("OptionGdprPopup", "buttons/disagree"));
    game.step();
    game.back();
    game.step();
    EXPECT_EQ(host->getChildByName("GdprAppExitPopup"), nullptr);
    EXPECT_TRUE(game.settings().getBool("GDPR_AGREE", false));
    EXPECT_FALSE(game.settings().getBool("GDPR_CHECK_ON", true));
    // The whole list is compared: one sound for the back key, and none from the disagree button
    // pressed before it.
    EXPECT_EQ(game.audio().effectsPlayed(), std::vector<std::string>{"sound/ogg/bingo_01.ogg"});
    // The hand-over leaves the menu's own flag cleared, so the menu beneath
    // only re-arms it on this press.
    EXPECT_FALSE(hDatahandler::GetData()->GetPriority()[0]);
}

TEST_F(GdprPopups, BackKeyWithItsFlagClearOnlyRearmsIt) {
    // Clears the popup's own flag by hand to set up a press that finds it unarmed. That press is
    // spent on setting the flag again: the popup stays and consent is not written.
    hDatahandler::GetData()->SetScenePriority(ePriorityScene_GdprPopup, false);
    game.settings().setBool("GDPR_AGREE", false);
    game.back();
    game.step();
    EXPECT_NE(host->getChildByName("OptionGdprPopup"), nullptr);
    EXPECT_TRUE(hDatahandler::GetData()->GetPriority()[ePriorityScene_GdprPopup]);
    EXPECT_FALSE(game.settings().getBool("GDPR_AGREE", true));
}

TEST_F(GdprPopups, YesWithdrawsConsentAndEndsTheApplication) {
    ASSERT_TRUE(tapIn("OptionGdprPopup", "buttons/disagree"));
    game.step();
    ASSERT_TRUE(tapIn("GdprAppExitPopup", "buttons/yes"));
    game.step();
    EXPECT_FALSE(game.settings().getBool("GDPR_AGREE", true));
    EXPECT_TRUE(game.settings().getBool("GDPR_CHECK_ON", false));
    eng::Node* shield = game.find("host/GdprAppExitPopup/shield");
    ASSERT_NE(shield, nullptr);
    EXPECT_EQ(shield->getLocalZOrder(), 100);
    // Consent is withdrawn at once but the end comes after a delay, so the new values are stored
    // before the application closes.
    EXPECT_FALSE(game.ended());

    // While it waits, nothing brings consent back: not the back key, not a
    // press that the shield swallows.
    game.back();
    game.step();
    ASSERT_TRUE(tapIn("GdprAppExitPopup", "buttons/no"));
    game.step();
    EXPECT_FALSE(game.settings().getBool("GDPR_AGREE", true));
    EXPECT_NE(host->getChildByName("GdprAppExitPopup"), nullptr);

    // The frames stepped above have already used part of the delay, so a further full kEndDelay is
    // enough to pass it.
    game.advance(GdprAppExitPopup::kEndDelay);
    EXPECT_TRUE(game.ended());
    EXPECT_FALSE(game.settings().getBool("GDPR_AGREE", true));
}

TEST_F(GdprPopups, LearnMoreOpensThePageAndStays) {
    ASSERT_TRUE(tapIn("OptionGdprPopup", "buttons/learnMore"));
    game.step();
    EXPECT_NE(host->getChildByName("OptionGdprPopup"), nullptr);
    ASSERT_TRUE(tapIn("OptionGdprPopup", "buttons/disagree"));
    game.step();
    ASSERT_TRUE(tapIn("GdprAppExitPopup", "buttons/learnMore"));
    game.step();
    EXPECT_NE(host->getChildByName("GdprAppExitPopup"), nullptr);
    auto calls = game.javaCalls("gdpr_openUrl");
    // One call from each popup's button, both for the same page, and neither press closes its
    // popup.
    ASSERT_EQ(calls.size(), 2u);
    for (const eng::JavaCall& call : calls) {
        EXPECT_EQ(call.classPath, "dovrena/utils/GdprManager");
        EXPECT_EQ(call.signature, "(Ljava/lang/String;)V");
        EXPECT_EQ(call.stringArg(0), GdprManager::serverAddress() + "/GdprServer/aosdesc.html");
    }
}

}  // namespace
