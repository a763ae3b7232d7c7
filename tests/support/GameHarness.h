#pragma once
// The game harness: one object per test that plays the device, the Java part
// and the player around the real game library, headless and on a virtual clock.
//
//   GameHarness game;                         // fresh dir, recording Java/audio, seeded random
//   game.launch();                            // BingoApplication starts, one frame runs
//   game.advance(3.0);                        // 180 frames of 1/60 s, no sleeping
//   EXPECT_TRUE(game.runningIs<MainMenuScene>());
//   game.tap("MainMenuScene/menu/play");      // a name path from the running scene
//   game.back();
//   EXPECT_EQ(game.savedGame()["eDataKind_Gold"], "10000");
//   EXPECT_EQ(game.javaCalls("doJniMessage").back().intArg(0), 81);
//
// What a new harness sets up (see tests/README.md):
// - a fresh writable directory (removed at the end) holding the saved game and
//   the settings store; a per-test asset folder and the game's `assets/` on
//   the search path;
// - the recording Java backend and the recording audio backend;
// - the game's random generator seeded (Options::seed) and the C library's
//   48-bit generator too, a manual wall clock (Options::startTime, UTC);
// - a log capture (Options::echoLog, or BINGO_TEST_LOG=1, echoes to stderr);
// - every game singleton forgotten, so the game starts as a new process;
// - the recording backend answering the Java calls that ask the device
//   country (Options::deviceCountry) and language ("en"), and the GDPR consent
//   manager pointed at a GDPR server address that refuses at once;
// - the HTTP client's time-outs back at their defaults.
// Nothing runs until launch(); set settings, files and the language first.
#include <cstdint>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/Clock.h"
#include "engine/Engine.h"
#include "engine/Host.h"
#include "engine/Java.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Settings.h"
#include "host/JavaStandIn.h"

namespace bingo_test {

class GameHarness {
public:

    struct Options {
        std::uint32_t seed = 20240305;               // the game's random generator
        std::time_t startTime = 1709632800;          // 2024-03-05 10:00:00 UTC
        int utcOffsetSeconds = 0;                    // the clock's "local time"
        std::string deviceCountry = "US";            // what the Java part reports ("" = none)
        std::string gdprServer = "http://127.0.0.1:9";  // refuses: a check fails at once
        bool echoLog = false;
        // Every hand-over to the file writer waits for its write, so what a
        // frame saved is settled (and its completion queued) before the next
        // frame: tests see the same order on every run. Off: the writer runs
        // free, as on a device.
        bool settleWrites = true;
    };

    GameHarness();
    explicit GameHarness(const Options& options);
    ~GameHarness();
    GameHarness(const GameHarness&) = delete;
    GameHarness& operator=(const GameHarness&) = delete;

    // --- running ---------------------------------------------------------
    // The Java part reports the device language before the launch, as it does
    // on a device (0 English ... 15 Turkish; see e_LanguageKind).
    void reportLanguage(int language);
    // Registers BingoApplication and starts it (the engine's start-up hook),
    // then runs one frame. Returns false when the launch failed.
    bool launch();
    void step(int frames = 1) { host_->step(frames); }
    void advance(double seconds) { host_->advance(seconds); }
    template <class Pred> bool runUntil(Pred pred, double maxSeconds) {
        return host_->runUntil(pred, maxSeconds);
    }
    // A simulated restart of the process: the application is destroyed, what
    // waits to be written is written (as the end of a process does; what
    // cannot be written is lost), every game singleton forgotten, the
    // settings store re-read from disk and the engine reset. Files stay.
    // Launch again afterwards.
    void restart();

    // --- the player ------------------------------------------------------
    bool tap(const std::string& path) { return host_->tap(path); }
    void tapAt(float x, float y) { host_->tapAt(eng::Vec2(x, y)); }
    void back() { host_->back(); }
    void background() { host_->enterBackground(); }
    void foreground() { host_->enterForeground(); }

    // --- the screen --------------------------------------------------------
    eng::Scene* runningScene() const { return eng::Engine::instance().getRunningScene(); }
    eng::Node* find(const std::string& path) const { return host_->find(path); }
    // True when the running scene holds a direct child of type T (the layer
    // that a createScene wrapped).
    template <class T> T* layer() const {
        eng::Scene* scene = runningScene();
        if (!scene) return nullptr;
        for (eng::Node* child : scene->getChildren())
            if (T* t = dynamic_cast<T*>(child)) return t;
        return nullptr;
    }
    template <class T> bool runningIs() const { return layer<T>() != nullptr; }
    std::string dump() const { return host_->dump(); }
    bool ended() const { return host_->ended(); }

    // --- files ---------------------------------------------------------------
    const std::string& dir() const { return dir_; }          // the writable directory, ends with '/'
    std::string path(const std::string& name) const { return dir_ + name; }
    bool fileExists(const std::string& name) const;
    std::string readFile(const std::string& name) const;     // "" when missing
    void writeFile(const std::string& name, const std::string& bytes) const;
    // Reads see what was last handed to the file writer, on disk or not yet;
    // writes replace whatever the writer still holds for that file.
    // The saved game "bingoData.plist" as key -> text (empty when missing or unreadable).
    std::map<std::string, std::string> savedGame() const { return plistFile("bingoData.plist"); }
    bool hasSavedGame() const { return fileExists("bingoData.plist"); }
    std::map<std::string, std::string> plistFile(const std::string& name) const;
    // The same as the disk holds it now, past what the writer still holds.
    std::map<std::string, std::string> plistFileOnDisk(const std::string& name) const;
    // Writes a property list of string entries (a saved game or a cloud copy).
    void writePlistFile(const std::string& name, const std::map<std::string, std::string>& entries) const;

    // The per-test asset folder comes first on the search path, before the
    // game's assets/: what is put there hides the shipped file of that name.
    // A picture the game may ask for ("gdpr/board.webp"): a valid PNG header of
    // that pixel size (the engine reads picture headers only).
    void addPicture(const std::string& name, int width, int height) const;
    // Any asset by its bytes, or copied from a file (a fixture).
    void addAsset(const std::string& name, const std::string& bytes) const;
    void addAssetFromFile(const std::string& name, const std::string& sourcePath) const;
    const std::string& assetDir() const { return assets_; }

    // --- the outside world -----------------------------------------------------
    eng::Settings& settings() { return eng::Settings::instance(); }
    eng::RecordingJava& java() const { return *eng::Java::recording(); }
    // The Java part that answers like the real one (purchases, cloud saves,
    // reports); made on first use, gone at a restart (make it again then).
    bingo_host::JavaStandIn& javaPart();
    bingo_host::JavaStandIn& javaPart(const bingo_host::JavaStandIn::Options& options);
    std::vector<eng::JavaCall> javaCalls(const std::string& method) const { return java().callsTo(method); }
    eng::RecordingAudio& audio() const { return *eng::Audio::recording(); }
    eng::LogCapture& log() { return *log_; }
    bool logged(const std::string& text) const { return log_->contains(text); }
    int logCount(const std::string& text) const;     // lines containing text
    eng::ManualClock& clock() { return *clock_; }
    eng::Host& host() { return *host_; }

private:
    void setUp();
    void forgetGameSingletons();
    void answerDeviceQuestions();

    Options options_;
    std::string dir_;
    std::string assets_;
    std::unique_ptr<eng::LogCapture> log_;
    std::shared_ptr<eng::ManualClock> clock_;
    std::unique_ptr<eng::Host> host_;
    std::unique_ptr<bingo_host::JavaStandIn> javaPart_;
};

}  // namespace bingo_test
