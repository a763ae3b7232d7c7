// The launch: view and frame set-up, the saved game and the terms flag, the
// first-scene decision (terms agreement / GDPR consent / intro), background and
// foreground, and the start-up consent scenes as far as the launch needs them.
#include "engine/TaskQueue.h"
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <chrono>
#include <thread>

#include "core/IntroLayer.h"
#include "core/hDataManager.h"
#include "core/hDatahandler.h"
#include "core/hNetworkMessage.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "services/AgreeScene.h"
#include "services/FirstGDPRScene.h"
#include "services/GdprManager.h"
#include "support/GameHarness.h"

namespace {

using bingo_test::GameHarness;

// Launches the game in a GameHarness built from these options, then reads back the running scene,
// the settings keys and the GdprManager flags. An empty device country sends the consent check to
// the address in gdprServer, where a LocalGdprServer either answers or holds the connection open;
// a country such as US is settled without a request. Settings, saved files and the language must
// be in place before launch() to count, because the first scene is picked there. After that the
// tests move the virtual clock with step() and advance(), except where a real HTTP answer is
// awaited on the wall clock.
GameHarness::Options withCountry(const std::string& country) {
    GameHarness::Options o;
    o.deviceCountry = country;
    return o;
}

// A GDPR server on 127.0.0.1: it answers every request with `body`, or never
// answers when `body` is null (the connection stays open until the end).
class LocalGdprServer {
public:
    // A std::string must not be built from a null pointer, so null becomes an empty body and
    // answer_ keeps the difference: "" is still answered, with Content-Length 0, while null never
    // is.
    explicit LocalGdprServer(const char* body) : body_(body ? body : ""), answer_(body != nullptr) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the kernel pick a free port, so test processes running side by side do not
        // collide. The chosen number is read back with getsockname below.
        addr.sin_port = 0;
        ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(fd_, 4);
        socklen_t len = sizeof addr;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        // Started last, once the socket listens and port_ is set. A client that connects before
        // the thread reaches accept waits in the listen queue.
        thread_ = std::thread([this] { serve(); });
    }
    ~LocalGdprServer() {
        // The flag is set before the shutdown, which wakes a thread blocked in accept; serve()
        // then returns and the join can finish.
        stop_ = true;
        ::shutdown(fd_, SHUT_RDWR);
        ::close(fd_);
        // serve() adds to clients_ without a lock, so the held connections may be walked only
        // after the thread has ended.
        thread_.join();
        for (int c : clients_) ::close(c);
    }
    std::string address() const { return "http://127.0.0.1:" + std::to_string(port_); }
    // The count at this moment, without waiting; it suits a test that expects no request at all.
    int requests() const { return requests_; }
    // The request travels on the HTTP client's own thread, which a loaded
    // machine may not have run yet: wait for it a bounded while.
    int requestsOnceArrived(int expected) const {
        // At most 1000 waits of 5 ms, about 5 s. On running out it returns the count as it stands,
        // so a missing request shows up as a failed comparison and not as a hang.
        for (int i = 0; i < 1000 && requests_ < expected; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return requests_;
    }

private:
    // Handles one connection at a time on the server thread until accept fails, which is how the
    // destructor ends it.
    void serve() {
        while (!stop_) {
            int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0) return;
            // Counted on accept, before anything is read or answered, so a request to a silent
            // server counts too.
            ++requests_;
            readWholeRequest(c);
            if (answer_) {
                std::string reply = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body_.size()) +
                                    "\r\nConnection: close\r\n\r\n" + body_;
                ::send(c, reply.data(), reply.size(), MSG_NOSIGNAL);
                ::close(c);
            } else {
                // Kept open so the client sees neither a reply nor a close and its check stays in
                // flight; the destructor closes it.
                clients_.push_back(c);
            }
        }
    }
    // Closing a socket with request bytes still unread makes the kernel reset
    // the connection, and the client may lose the reply: read it all first.
    static void readWholeRequest(int c) {
        std::string got;
        char buf[4096];
        for (;;) {
            // Searched again after each recv, since the blank line that ends the headers may
            // arrive split over two reads.
            size_t headerEnd = got.find("\r\n\r\n");
            if (headerEnd != std::string::npos) {
                size_t length = 0;
                size_t at = got.find("Content-Length:");
                if (at == std::string::npos) at = got.find("content-length:");
                // 15 is the length of "Content-Length:", and strtoul skips the space after it. A
                // match beyond headerEnd belongs to the body and is ignored, leaving the length at
                // 0.
                if (at != std::string::npos && at < headerEnd) length = std::strtoul(got.c_str() + at + 15, nullptr, 10);
                // The 4 is the blank line itself: with headerEnd at 120 and a length of 10, the
                // request is complete at 134 bytes.
                if (got.size() >= headerEnd + 4 + length) return;
            }
            ssize_t n = ::recv(c, buf, sizeof buf, 0);
            // 0 means the client closed its side, a negative value an error. Either way no more
            // bytes will come, and serve() carries on with what it has.
            if (n <= 0) return;
            got.append(buf, static_cast<size_t>(n));
        }
    }
    std::string body_;
    bool answer_;
    int fd_ = -1;
    int port_ = 0;
    // Atomic because the test's thread sets it while the server thread reads it; requests_ is
    // shared the other way round.
    std::atomic<bool> stop_{false};
    std::atomic<int> requests_{0};
    std::vector<int> clients_;
    std::thread thread_;
};

// Runs frames until the GDPR check has its answer; real time passes between
// frames because the answer comes over a real socket.
// Waits on the wall clock for the check's real HTTP answer without moving the
// virtual clock, so a slow machine never lets the 3 s time-out win the race.
bool waitForCheckAnswer(GameHarness& game) {
    // 2000 waits of 5 ms, about 10 s of real time, after which the result is false if the check is
    // still open.
    for (int i = 0; i < 2000; ++i) {
        if (!GdprManager::getInstance()->checking) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // No frames run in this loop, so queued tasks have to be run by hand here.
        eng::TaskQueue::instance().runAll();
    }
    // One frame, so that work scheduled for the next frame can follow the answer.
    game.step();
    return !GdprManager::getInstance()->checking;
}

TEST(Launch, SetsUpTheViewLoadsTheGameAndTakesTheTermsFlagFromSettings) {
    GameHarness game;
    game.writePlistFile("bingoData.plist", {{"eDataKind_Gold", "4242"}, {"eDataKind_IsAgree", "1"}});
    ASSERT_TRUE(game.launch());

    eng::Engine& engine = eng::Engine::instance();
    ASSERT_NE(engine.getView(), nullptr);
    EXPECT_EQ(engine.getView()->getName(), "Bingo");
    EXPECT_FALSE(engine.isDisplayStats());
    EXPECT_DOUBLE_EQ(engine.getAnimationInterval(), 1.0 / 60.0);
    EXPECT_EQ(engine.getView()->getDesignResolutionSize().width, 720);
    EXPECT_EQ(engine.getView()->getDesignResolutionSize().height, 1280);
    EXPECT_EQ(engine.getView()->getResolutionPolicy(), eng::ResolutionPolicy::ExactFit);
    EXPECT_EQ(engine.getContentScaleFactor(), 1.0f);
    EXPECT_EQ(eng::Application::surfaceAttributes(), (eng::SurfaceAttributes{8, 8, 8, 8, 24, 8}));

    EXPECT_EQ(hDatahandler::GetData()->GetGold(), 4242);
    // The saved game said agreed, the settings key is absent: not agreed.
    EXPECT_FALSE(hDataManager::GetData()->GetIsAgree());
    EXPECT_TRUE(game.runningIs<IntroLayer>());
}

// The reverse of the test before: here the settings key says agreed and the saved game says not.
TEST(Launch, SettingsKeyAgreementWinsOverTheSavedGame) {
    GameHarness game;
    game.settings().setBool("eDataKind_IsAgree", true);
    game.writePlistFile("bingoData.plist", {{"eDataKind_IsAgree", "0"}});
    // Korean without an agreement leads to the terms scene, so reaching the intro shows that the
    // settings key was used. With no language reported the intro would come anyway.
    game.reportLanguage(eLanguageKind_Korean);
    ASSERT_TRUE(game.launch());
    EXPECT_TRUE(hDataManager::GetData()->GetIsAgree());
    EXPECT_TRUE(game.runningIs<IntroLayer>());
}

// The first scene by language, the agreement key and the consent check.
struct FirstSceneCase {
    // Also the suffix of the generated test name, so it must be unique and made of letters, digits
    // or underscores.
    const char* name;
    int language;             // -1: the Java part reports none before the launch
    int agreeKey;             // -1 absent, 0 false, 1 true
    const char* country;      // the device country ("" asks the GDPR server)
    // False is written to the settings before the launch; true leaves the key absent, as on a
    // first start.
    bool checkOn;             // "GDPR_CHECK_ON"
    enum { Agree, Gdpr, Intro } expected;
};

class FirstScene : public testing::TestWithParam<FirstSceneCase> {};

TEST_P(FirstScene, IsChosenByLanguageAgreementAndConsent) {
    const FirstSceneCase& c = GetParam();
    // Declared before the harness, so it is destroyed after it and the address stays served for
    // the game's whole life.
    LocalGdprServer silent(nullptr);  // a check that is asked stays in flight
    GameHarness::Options o = withCountry(c.country);
    o.gdprServer = silent.address();
    GameHarness game(o);
    // -1 writes nothing, which keeps "never asked" apart from a stored false; both lead to the
    // terms scene in Korean.
    if (c.agreeKey >= 0) game.settings().setBool("eDataKind_IsAgree", c.agreeKey == 1);
    if (!c.checkOn) game.settings().setBool("GDPR_CHECK_ON", false);
    if (c.language >= 0) game.reportLanguage(c.language);
    ASSERT_TRUE(game.launch());

    switch (c.expected) {
        case FirstSceneCase::Agree: EXPECT_TRUE(game.runningIs<AgreeScene>()) << game.dump(); break;
        case FirstSceneCase::Gdpr: EXPECT_TRUE(game.runningIs<FirstGDPRScene>()) << game.dump(); break;
        case FirstSceneCase::Intro: EXPECT_TRUE(game.runningIs<IntroLayer>()) << game.dump(); break;
    }
}

// The rows show the order of the decisions. Korean without agreement gets the terms even while the
// check runs; once agreed, the consent rules apply as for other languages. "de" and "FRA" both
// count as EU, so neither letter case nor the three-letter form matters there, while "K" does not
// count. With the check switched off even "DE" goes to the intro.
INSTANTIATE_TEST_SUITE_P(
    Launch, FirstScene,
    testing::Values(
        FirstSceneCase{"NoLanguageReported", -1, -1, "US", true, FirstSceneCase::Intro},
        FirstSceneCase{"KoreanNeverAgreed", 1, -1, "KR", true, FirstSceneCase::Agree},
        FirstSceneCase{"KoreanNeverAgreedWhileCheckRuns", 1, -1, "", true, FirstSceneCase::Agree},
        FirstSceneCase{"KoreanAgreementFalse", 1, 0, "KR", true, FirstSceneCase::Agree},
        FirstSceneCase{"KoreanAgreedCheckRunning", 1, 1, "", true, FirstSceneCase::Gdpr},
        FirstSceneCase{"KoreanAgreedEuCountry", 1, 1, "de", true, FirstSceneCase::Gdpr},
        FirstSceneCase{"KoreanAgreedOutsideEu", 1, 1, "KR", true, FirstSceneCase::Intro},
        FirstSceneCase{"EnglishNoCountry", 0, -1, "null", true, FirstSceneCase::Gdpr},
        FirstSceneCase{"EnglishEuCountry", 0, -1, "FRA", true, FirstSceneCase::Gdpr},
        FirstSceneCase{"EnglishEuButCheckOff", 0, -1, "DE", false, FirstSceneCase::Intro},
        FirstSceneCase{"EnglishNoCountryCheckOff", 0, -1, "", false, FirstSceneCase::Intro},
        FirstSceneCase{"GermanOutsideEuCountry", 7, -1, "K", true, FirstSceneCase::Intro}),
    [](const testing::TestParamInfo<FirstSceneCase>& info) { return std::string(info.param.name); });

// The first scene is settled during launch(). A later report is stored in hNetworkMessage but
// brings up no terms scene, even after two more frames.
TEST(Launch, LanguageReportedAfterTheLaunchSkipsTheAgreement) {
    GameHarness game;
    ASSERT_TRUE(game.launch());
    game.reportLanguage(eLanguageKind_Korean);
    game.step(2);
    EXPECT_TRUE(game.runningIs<IntroLayer>());
    EXPECT_EQ(hNetworkMessage::GetData()->GetLanguageKind(), eLanguageKind_Korean);
}

TEST(Launch, OutsideEuAnswerIsStoredAndNothingIsAsked) {
    LocalGdprServer server("N");
    GameHarness::Options o = withCountry("US");
    o.gdprServer = server.address();
    GameHarness game(o);
    ASSERT_TRUE(game.launch());
    // Each default is the opposite of the expected value, so a key that was never written fails
    // the test instead of passing by accident.
    EXPECT_FALSE(game.settings().getBool("GDPR_CHECK_ON", true));
    EXPECT_FALSE(game.settings().getBool("GDPR_AGREE", true));
    EXPECT_EQ(game.settings().getString("GDPR_COUNTRY", "?"), "US");
    EXPECT_EQ(server.requests(), 0);

    // The next start asks nothing either, whatever the country.
    game.restart();
    // DE would bring up the consent board on a fresh start, so reaching the intro shows that the
    // stored GDPR_CHECK_ON of false decides.
    game.java().setStringHandler("dovrena/utils/GdprManager", "gdpr_getCountry",
                                 [](const eng::JavaCall&) { return std::string("DE"); });
    ASSERT_TRUE(game.launch());
    EXPECT_TRUE(game.runningIs<IntroLayer>());
}

TEST(Launch, BackgroundStopsTheFrameLoopAndForegroundGoesOnWhereItStopped) {
    LocalGdprServer silent(nullptr);
    GameHarness::Options o = withCountry("");
    o.gdprServer = silent.address();
    GameHarness game(o);
    ASSERT_TRUE(game.launch());
    ASSERT_TRUE(game.runningIs<FirstGDPRScene>());
    // One second stays under the 3 s time-out, so the check is still open when the game goes to
    // the background.
    game.advance(1.0);
    const float elapsed = GdprManager::getInstance()->checkElapsed;
    const std::size_t logLines = game.log().lines().size();

    game.background();
    EXPECT_FALSE(eng::Engine::instance().isAnimating());
    const unsigned long frames = eng::Engine::instance().getTotalFrames();
    // Ten seconds would be well past the time-out if the timer still ran; the unchanged frame
    // count and checkElapsed show that it stood still.
    game.advance(10.0);
    EXPECT_EQ(eng::Engine::instance().getTotalFrames(), frames);
    EXPECT_EQ(GdprManager::getInstance()->checkElapsed, elapsed);

    game.foreground();
    EXPECT_TRUE(eng::Engine::instance().isAnimating());
    EXPECT_TRUE(game.runningIs<FirstGDPRScene>());
    // Nothing was saved or logged on the way.
    EXPECT_EQ(game.log().lines().size(), logLines);
    EXPECT_FALSE(game.hasSavedGame());
    // The first frame after the return must add to the old elapsed time and not start it again
    // from zero.
    game.step();
    EXPECT_GT(GdprManager::getInstance()->checkElapsed, elapsed);
}

TEST(Launch, DestroyingTheApplicationReleasesTheConsentManager) {
    LocalGdprServer silent(nullptr);
    GameHarness::Options o = withCountry("");
    o.gdprServer = silent.address();
    GameHarness game(o);
    ASSERT_TRUE(game.launch());
    // Taken before the teardown and used for both lookups, because the scheduler finds a timer by
    // its target and its key.
    GdprManager* before = GdprManager::getInstance();
    eng::Scheduler& scheduler = eng::Engine::instance().scheduler();
    ASSERT_TRUE(scheduler.isScheduled(before, "GdprManager::onGdprCheckIpTimer"));
    eng::destroyApplication();
    EXPECT_FALSE(scheduler.isScheduled(before, "GdprManager::onGdprCheckIpTimer"));
}

// --- the start-up consent scenes -------------------------------------------------

TEST(StartupConsent, CheckWithoutAnswerTimesOutAfterThreeSecondsAndShowsTheBoard) {
    LocalGdprServer silent(nullptr);
    GameHarness::Options o = withCountry("");
    o.gdprServer = silent.address();
    GameHarness game(o);
    ASSERT_TRUE(game.launch());
    GdprManager* gdpr = GdprManager::getInstance();
    ASSERT_TRUE(gdpr->checking);
    ASSERT_NE(game.find("FirstGDPRScene/backdrop/spinner"), nullptr);
    EXPECT_TRUE(game.logged("mylog_11"));

    // The back key does nothing while the spinner turns.
    game.back();
    EXPECT_FALSE(game.ended());

    // 2.9 s is just short of the limit and the next 0.2 s brings it to 3.1 s, so the two steps
    // enclose the 3 s time-out.
    game.advance(2.9);
    EXPECT_TRUE(gdpr->checking);
    game.advance(0.2);
    EXPECT_FALSE(gdpr->checking);
    EXPECT_TRUE(gdpr->checkTimedOut);
    // No answer is treated like an EU answer: the player counts as a GDPR user and is asked.
    EXPECT_TRUE(gdpr->showGdpr);
    EXPECT_TRUE(gdpr->isGdprUser);
    game.advance(0.3);  // the next poll
    EXPECT_EQ(game.find("FirstGDPRScene/backdrop/spinner"), nullptr);
    ASSERT_NE(game.find("FirstGDPRScene/backdrop/board/buttons/agree"), nullptr);

    // Agreeing stores it and goes on to the intro.
    ASSERT_TRUE(game.tap("FirstGDPRScene/backdrop/board/buttons/agree"));
    game.step();
    EXPECT_TRUE(game.runningIs<IntroLayer>());
    EXPECT_TRUE(game.settings().getBool("GDPR_AGREE", false));
    EXPECT_FALSE(game.settings().getBool("GDPR_CHECK_ON", true));
    // Waits for the server thread, which may lag behind the virtual clock, and also shows that the
    // check was sent once and not repeated.
    EXPECT_EQ(silent.requestsOnceArrived(1), 1);
}

TEST(StartupConsent, AnswerOutsideTheEuGoesStraightToTheIntro) {
    LocalGdprServer server("N");
    GameHarness::Options o = withCountry("");
    o.gdprServer = server.address();
    GameHarness game(o);
    ASSERT_TRUE(game.launch());
    // The answer cannot decide the first scene, as it arrives only after the launch; the consent
    // scene is shown meanwhile.
    ASSERT_TRUE(game.runningIs<FirstGDPRScene>());
    ASSERT_TRUE(waitForCheckAnswer(game));
    // Long enough for the scene's next poll to notice the answer; the extra frame lets the scene
    // change take effect.
    game.advance(0.4);
    game.step();
    EXPECT_TRUE(game.runningIs<IntroLayer>()) << game.dump();
    EXPECT_FALSE(GdprManager::getInstance()->isGdprUser);
    EXPECT_FALSE(game.settings().getBool("GDPR_CHECK_ON", true));
}

TEST(StartupConsent, FailedCheckAsksAndRefusingEndsTheApplication) {
    GameHarness game(withCountry(""));  // the harness's server address refuses
    ASSERT_TRUE(game.launch());
    ASSERT_TRUE(waitForCheckAnswer(game));
    // A refused connection ends the check at once with the same result as a time-out: the player
    // is asked.
    EXPECT_TRUE(GdprManager::getInstance()->showGdpr);
    game.advance(0.3);
    ASSERT_NE(game.find("FirstGDPRScene/backdrop/board"), nullptr);

    game.back();  // refuses, as the close button does
    EXPECT_TRUE(game.ended());
    // The refusal is stored as false, but GDPR_CHECK_ON is stored as true, so the question is left
    // open for the next start.
    EXPECT_FALSE(game.settings().getBool("GDPR_AGREE", true));
    EXPECT_TRUE(game.settings().getBool("GDPR_CHECK_ON", false));
}

TEST(StartupConsent, EuDeviceSeesTheBoardAtOnceAndLearnMoreOpensThePage) {
    GameHarness game(withCountry("DE"));
    ASSERT_TRUE(game.launch());
    // Looked up straight after launch(), with no frame or poll between: a known EU country needs
    // no spinner.
    ASSERT_NE(game.find("FirstGDPRScene/backdrop/board"), nullptr);
    EXPECT_TRUE(game.logged("mylog_13"));
    ASSERT_TRUE(game.tap("FirstGDPRScene/backdrop/board/buttons/learnMore"));
    auto calls = game.javaCalls("gdpr_openUrl");
    // Asserted so that calls[0] below is never read from an empty list.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].classPath, "dovrena/utils/GdprManager");
    // The JNI form of a method that takes one String and returns nothing.
    EXPECT_EQ(calls[0].signature, "(Ljava/lang/String;)V");
    EXPECT_NE(calls[0].stringArg(0).find("/GdprServer/aosdesc.html"), std::string::npos);
    EXPECT_TRUE(game.runningIs<FirstGDPRScene>());

    ASSERT_TRUE(game.tap("FirstGDPRScene/backdrop/board/menu/close"));
    EXPECT_TRUE(game.ended());
}

TEST(TermsAgreement, BothBoxesTickedStoreTheAgreementAndGoOn) {
    LocalGdprServer silent(nullptr);
    GameHarness::Options o = withCountry("");
    o.gdprServer = silent.address();
    GameHarness game(o);
    game.reportLanguage(eLanguageKind_Korean);
    ASSERT_TRUE(game.launch());
    ASSERT_TRUE(game.runningIs<AgreeScene>());

    // Ticking, unticking and ticking again the terms box leaves the scene open.
    ASSERT_TRUE(game.tap("AgreeScene/termsCheck"));
    EXPECT_TRUE(game.find("AgreeScene/termsCheck/tick")->isVisible());
    ASSERT_TRUE(game.tap("AgreeScene/termsCheck"));
    EXPECT_FALSE(game.find("AgreeScene/termsCheck/tick")->isVisible());
    ASSERT_TRUE(game.tap("AgreeScene/termsCheck"));
    game.step();
    EXPECT_TRUE(game.runningIs<AgreeScene>());
    // One ticked box is not enough, and the key is not even written as false.
    EXPECT_FALSE(game.settings().has("eDataKind_IsAgree"));

    // A touch that starts on the box and ends elsewhere toggles nothing.
    eng::Vec2 box = eng::Host::centreOf(game.find("AgreeScene/userDataCheck"));
    // Pressed on the box but released at the middle of the 720 by 1280 design area. The opacity of
    // 255 checked below shows that the box does not stay in a pressed look.
    game.host().touchDown(box);
    game.host().touchUp(eng::Vec2(360, 640));
    EXPECT_FALSE(game.find("AgreeScene/userDataCheck/tick")->isVisible());
    EXPECT_EQ(game.find("AgreeScene/userDataCheck")->getOpacity(), 255);

    // The IP check still runs: the consent scene comes next, with its spinner.
    ASSERT_TRUE(game.tap("AgreeScene/userDataCheck"));
    // The second tick completes the agreement; the scene is replaced on the next frame.
    game.step();
    EXPECT_TRUE(game.settings().getBool("eDataKind_IsAgree", false));
    EXPECT_TRUE(game.runningIs<FirstGDPRScene>());
    EXPECT_NE(game.find("FirstGDPRScene/backdrop/spinner"), nullptr);

    // The next launch skips the agreement.
    game.restart();
    // US keeps the consent scene out of the second launch, so only the agreement key can decide
    // between terms and intro.
    game.java().setStringHandler("dovrena/utils/GdprManager", "gdpr_getCountry",
                                 [](const eng::JavaCall&) { return std::string("US"); });
    // Reported again for the new run, since without a language the terms scene would be skipped
    // whatever the key says.
    game.reportLanguage(eLanguageKind_Korean);
    ASSERT_TRUE(game.launch());
    EXPECT_TRUE(game.runningIs<IntroLayer>());
}

TEST(TermsAgreement, AgreementWithoutConsentNeededGoesToTheIntro) {
    GameHarness game(withCountry("KR"));
    game.reportLanguage(eLanguageKind_Korean);
    ASSERT_TRUE(game.launch());
    // Ticked in the opposite order to the test above: either box may come last.
    ASSERT_TRUE(game.tap("AgreeScene/userDataCheck"));
    ASSERT_TRUE(game.tap("AgreeScene/termsCheck"));
    game.step();
    EXPECT_TRUE(game.runningIs<IntroLayer>());
}

TEST(TermsAgreement, BackKeyEndsTheApplication) {
    GameHarness game(withCountry("KR"));
    game.reportLanguage(eLanguageKind_Korean);
    ASSERT_TRUE(game.launch());
    game.back();
    EXPECT_TRUE(game.ended());
    // Leaving stores nothing, and an absent key brings the terms scene back at the next Korean
    // launch.
    EXPECT_FALSE(game.settings().has("eDataKind_IsAgree"));
}

}  // namespace
