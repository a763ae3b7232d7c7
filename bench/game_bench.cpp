// The real game under load: the busiest frame of a single-player game, and
// whole games from the loading screen to the result screen in fast mode.
//
// Each benchmark sets the device up the way the tests' harness does: a fresh
// writable directory, the recording Java backend with the Java stand-in, the
// recording audio backend, a manual wall clock and the game's generator
// seeded, every game singleton forgotten. Set-up runs outside the timing.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <sys/resource.h>
#include <memory>
#include <string>
#include <vector>

#include "core/BingoApplication.h"
#include "core/LoadingScene.h"
#include "core/hDataManager.h"
#include "core/hDatahandler.h"
#include "core/hNetworkMessage.h"
#include "core/hSound.h"
#include "engine/Audio.h"
#include "engine/Clock.h"
#include "engine/Engine.h"
#include "engine/FileWriter.h"
#include "engine/Files.h"
#include "engine/Host.h"
#include "engine/Java.h"
#include "engine/Log.h"
#include "engine/MenuItem.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Settings.h"
#include "engine/TaskQueue.h"
#include "engine/Texture.h"
#include "game/GameEventLog.h"
#include "game/InGame.h"
#include "game_popups/ContinuePopup.h"
#include "game_popups/ResultScene.h"
#include "host/JavaStandIn.h"
#include "host/RobotPlayer.h"
#include "menu/MainMenuScene.h"
#include "services/GdprManager.h"
#include "services/MoreManager.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kFrameBudgetUs = 1e6 / 60.0;   // 16,667 us at 60 frames a second

void ForgetGameSingletons() {
    GdprManager::purgeGdprManager();
    MoreManager::PurgeForTest();
    hSound::ResetInstanceForTest();
    hNetworkMessage::PurgeForTest();
    hDataManager::PurgeForTest();
    hDatahandler::PurgeForTest();
    GameEventLog::PurgeForTest();
}

// The phone around the library, as the tests' harness builds it.
class Device {
public:
    explicit Device(std::uint32_t seed) : log_(false) {
        std::string tmpl = (std::filesystem::temp_directory_path() / "bingo-bench-XXXXXX").string();
        char* made = mkdtemp(tmpl.data());
        dir_ = std::string(made ? made : tmpl.c_str()) + "/";
        eng::FileWriter::instance().setWaitForEachWrite(false);  // the writer runs on its own
        eng::Files& files = eng::Files::instance();
        files.setWritablePath(dir_);
        files.setSearchPaths({std::string(BINGO_ASSETS_DIR) + "/"});
        eng::Settings::instance().reload();
        eng::TextureCache::instance().clear();
        eng::TaskQueue::instance().clear();
        eng::Java::setBackend(nullptr);
        eng::Audio::setBackend(nullptr);
        clock_ = std::make_shared<eng::ManualClock>(1709632800, 0);
        eng::Clock::install(clock_);
        eng::seedRandomForTest(seed);
        srand48(static_cast<long>(seed));
        eng::Java::recording()->setStringHandler("dovrena/utils/GdprManager", "gdpr_getCountry",
                                                 [](const eng::JavaCall&) { return std::string("US"); });
        GdprManager::setServerAddress("http://127.0.0.1:9");
        ForgetGameSingletons();
        host_ = std::make_unique<eng::Host>();
        javaPart_ = std::make_unique<bingo_host::JavaStandIn>();
        BingoApplication::registerWithEngine();
        launched_ = host_->launch() != nullptr;
        // The intro's logo, then the main menu.
        host_->runUntil([] { return RunningIs<MainMenuScene>(); }, 10.0);
    }

    ~Device() {
        javaPart_.reset();
        host_.reset();
        // Nothing may still be on its way into the directory when it goes.
        eng::Settings::instance().writeNow();
        eng::FileWriter::instance().flush();
        eng::FileWriter::instance().discardAll();
        ForgetGameSingletons();
        eng::Engine::instance().reset();
        eng::TaskQueue::instance().clear();
        eng::TextureCache::instance().clear();
        eng::Java::setBackend(nullptr);
        eng::Audio::setBackend(nullptr);
        eng::Clock::install(nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    bool ok() const { return launched_ && RunningIs<MainMenuScene>(); }
    eng::Host& host() { return *host_; }

    template <class T> static T* Layer() {
        eng::Scene* scene = eng::Engine::instance().getRunningScene();
        if (!scene) return nullptr;
        for (eng::Node* child : scene->getChildren())
            if (T* t = dynamic_cast<T*>(child)) return t;
        return nullptr;
    }
    template <class T> static bool RunningIs() { return Layer<T>() != nullptr; }

    // The lobby's road: the card counts in the live state and the loading
    // layer over the main menu.
    bool StartGameFromLoading(int cards, int autoCards) {
        MainMenuScene* hub = Layer<MainMenuScene>();
        if (!hub) return false;
        hDatahandler::GetData()->SetBingoBlockNum(cards);
        hDatahandler::GetData()->SetAutoBingoNum(autoCards);
        eng::Scene* loading = LoadingScene::LoadingLayerScene(eSceneKind_SingleGame);
        if (!loading) return false;
        hub->addChild(loading, 100);
        return true;
    }

private:
    eng::LogCapture log_;
    std::string dir_;
    std::shared_ptr<eng::ManualClock> clock_;
    std::unique_ptr<eng::Host> host_;
    std::unique_ptr<bingo_host::JavaStandIn> javaPart_;
    bool launched_ = false;
};

double Micros(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

double ThreadCpuMicros() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return 1e6 * double(t.tv_sec) + 1e-3 * double(t.tv_nsec);
}

// Runs one frame; its wall time and its CPU time in microseconds (the
// difference is mostly the saved game's synchronous write).
struct FrameTime {
    double wall = 0, cpu = 0;
};
FrameTime TimedFrame(eng::Host& host) {
    const double c0 = ThreadCpuMicros();
    const auto t0 = Clock::now();
    host.step(1);
    const auto t1 = Clock::now();
    return FrameTime{Micros(t1 - t0), ThreadCpuMicros() - c0};
}
// The busy moment's frames by name, so that a profiler can count one kind
// alone: valgrind --tool=callgrind --toggle-collect='*BusyPressFrame*'.
// (noipa: the two identical bodies must not be folded into one; the kept
// result stops the frame from being a tail call, which a profiler would not
// count as inside the function.)
__attribute__((noipa)) FrameTime BusyPressFrame(eng::Host& host) {
    FrameTime t = TimedFrame(host);
    benchmark::DoNotOptimize(t);
    return t;
}
__attribute__((noipa)) FrameTime BusyLaterFrame(eng::Host& host) {
    FrameTime t = TimedFrame(host);
    benchmark::DoNotOptimize(t);
    return t;
}

// --- the busiest moment ---------------------------------------------------------
//
// Eight cards, all automatic, ten balls into the game. The power gauge offers
// the two-daub item, and the player presses the power button a few frames
// before a ball call: sixteen daubs start at once on the eight cards, the
// ball call daubs the eight cards again, and the daubs' half-way and finishing
// steps, their marks, gold labels, rewards and line checks (with the bingos
// they make) follow in the next frames. Each benchmark iteration is one frame
// of the 40 frames from the press on; a new game is dealt for every press.

struct BusyScene {
    std::unique_ptr<Device> device;
    InGame* game = nullptr;
};

// A game of 8 automatic cards with the power button about to be pressed.
// A finger down and up on the power button, delivered in the next frame.
void PressPowerButton(BusyScene& s) {
    const eng::Vec2 at = eng::Host::centreOf(s.game->powerButton);
    eng::Input& in = eng::Engine::instance().input();
    in.touchBegan(0, at);
    in.touchEnded(0, at);
}

bool ArmBusyMoment(BusyScene& s, std::uint32_t seed) {
    s.game = nullptr;
    s.device.reset();
    s.device = std::make_unique<Device>(seed);
    if (!s.device->ok() || !s.device->StartGameFromLoading(8, 8)) return false;
    eng::Host& host = s.device->host();
    host.runUntil([] { return Device::RunningIs<InGame>(); }, 10.0);
    InGame* game = Device::Layer<InGame>();
    if (!game) return false;
    // Ten balls in, then wait for the next one to be drawn.
    host.runUntil([game] { return game->ballIndex >= 10; }, 60.0);
    const int before = game->recentBalls[0].number;
    host.runUntil([game, before] { return game->recentBalls[0].number != before; }, 10.0);
    // Only the two-daub item is owned, so that is the one offered.
    hDatahandler* data = hDatahandler::GetData();
    data->SetChipItem(0);
    data->SetBbobgiItem(0);
    data->SetRandomMaching(0);
    data->SetSuccessBingoItem(0);
    data->SetRandomMachingDoubleitem(99);
    // The ball is called 1.5 s (90 frames) after its draw; press just before.
    host.step(84);
    game->powerGauge = 4;
    game->ItemCountFinish(0);
    host.step(1);
    if (!game->powerButton || !game->powerButton->isVisibleInTree()) return false;
    s.game = game;
    return true;
}

// The next seed's game that can be armed, trying at most up to seed 50.
bool ArmNextBusyMoment(BusyScene& s, std::uint32_t& seed) {
    while (!ArmBusyMoment(s, seed++))
        if (seed > 50) return false;
    return true;
}

void BM_BusyFrame(benchmark::State& state) {
    constexpr int kWindow = 40;
    BusyScene s;
    std::uint32_t seed = 1;
    double worst = 0, worstCpu = 0, total = 0, totalCpu = 0, press = 0, pressCpu = 0;
    long frames = 0, presses = 0;
    int inWindow = kWindow;
    int worstAt = 0;        // the worst frame's place in its window (0: the press)
    int worstCpuAt = 0;     // the same for the frame of most CPU time
    double worstSaves = 0;  // files handed to the writer in the worst frame
    for (auto _ : state) {
        if (inWindow == kWindow) {
            state.PauseTiming();
            if (!ArmNextBusyMoment(s, seed)) {
                state.SkipWithError("no busy moment could be set up");
                return;
            }
            inWindow = 0;
            state.ResumeTiming();
        }
        eng::Host& host = s.device->host();
        if (inWindow == 0) PressPowerButton(s);  // delivered in this frame
        const std::uint64_t handed0 = eng::FileWriter::instance().counts().handedOver;
        const FrameTime t = inWindow == 0 ? BusyPressFrame(host) : BusyLaterFrame(host);
        const double handed = double(eng::FileWriter::instance().counts().handedOver - handed0);
        if (inWindow == 0) {
            press += t.wall;
            pressCpu += t.cpu;
            ++presses;
        }
        state.SetIterationTime(t.wall / 1e6);
        if (t.wall > worst) {
            worstAt = inWindow;
            worstSaves = handed;
        }
        worst = std::max(worst, t.wall);
        if (t.cpu > worstCpu) worstCpuAt = inWindow;
        worstCpu = std::max(worstCpu, t.cpu);
        total += t.wall;
        totalCpu += t.cpu;
        ++frames;
        ++inWindow;
    }
    s.device.reset();
    const double mean = frames ? total / double(frames) : 0;
    state.counters["mean_us"] = mean;
    state.counters["mean_cpu_us"] = frames ? totalCpu / double(frames) : 0;
    state.counters["worst_us"] = worst;
    state.counters["worst_at_frame"] = worstAt;
    state.counters["worst_frame_saves"] = worstSaves;
    state.counters["worst_cpu_us"] = worstCpu;
    state.counters["worst_cpu_at_frame"] = worstCpuAt;
    state.counters["press_us"] = presses ? press / double(presses) : 0;
    state.counters["press_cpu_us"] = presses ? pressCpu / double(presses) : 0;
    state.counters["mean_pct_budget"] = 100.0 * mean / kFrameBudgetUs;
    state.counters["worst_pct_budget"] = 100.0 * worst / kFrameBudgetUs;
}
BENCHMARK(BM_BusyFrame)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(4000);

// --- a whole game -------------------------------------------------------------------
//
// An eight-card game from the moment the loading screen is laid over the main
// menu to the frame in which the result screen runs, on the virtual clock
// (no waiting on the wall clock). robot:0: all eight cards automatic and no
// player (a continue offer is declined); robot:1: the headless player's robot
// plays eight cards, one of them automatic, as bingo_player --fast does.
// draw:1 runs every frame whole; draw:0 skips the renderer walk, which a
// headless run that shows nothing does not need.

double Seconds(const timeval& t) { return double(t.tv_sec) + 1e-6 * double(t.tv_usec); }

void BM_WholeGame(benchmark::State& state) {
    const bool robotPlays = state.range(0) == 1;
    const bool draw = state.range(1) == 1;
    std::uint32_t seed = 1;
    double userSeconds = 0, systemSeconds = 0, voluntary = 0, involuntary = 0, faults = 0;
    double frames = 0, virtualSeconds = 0, wallSeconds = 0, fsyncs = 0, writes = 0, saves = 0;
    int games = 0, unfinished = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto device = std::make_unique<Device>(seed);
        eng::Host& host = device->host();
        std::unique_ptr<bingo_host::RobotPlayer> robot;
        if (robotPlays) {
            bingo_host::RobotPlayer::Options options;
            options.cards = 8;
            options.autoCards = 1;
            options.games = 1;
            options.seed = seed;
            robot = std::make_unique<bingo_host::RobotPlayer>(host, options);
        }
        ++seed;
        eng::Engine::instance().setDrawEnabled(draw);
        const unsigned long frame0 = eng::Engine::instance().getTotalFrames();
        const double t0 = host.now();
        eng::FileWriter& writer = eng::FileWriter::instance();
        writer.flush();
        const std::uint64_t syncs0 = eng::Files::syncCount();
        const auto counts0 = writer.counts();
        state.ResumeTiming();

        rusage u0{};
        getrusage(RUSAGE_THREAD, &u0);
        const auto w0 = Clock::now();
        bool started = robotPlays || device->StartGameFromLoading(8, 8);
        // An hour of play at most: a game that never ends is reported below.
        const double limit = t0 + 3600;
        // The result screen is looked for only when the running scene or its
        // layers change: a search of the scene's layers every frame cost the
        // measured loop as much as a seventh of the game's own work.
        eng::Scene* seenScene = nullptr;
        std::size_t seenLayers = 0;
        bool atResult = false;
        const auto reachedResult = [&] {
            eng::Scene* scene = eng::Engine::instance().getRunningScene();
            const std::size_t layers = scene ? scene->getChildren().size() : 0;
            if (scene != seenScene || layers != seenLayers) {
                seenScene = scene;
                seenLayers = layers;
                atResult = Device::RunningIs<ResultScene>();
            }
            return atResult;
        };
        while (started && !reachedResult() && host.now() < limit && !host.ended()) {
            if (robot) {
                robot->step();
                continue;
            }
            // The continue offer only ever stands over a paused engine; look
            // for it then only, so the loop costs the game nothing.
            InGame* game = eng::Engine::instance().isPaused() ? Device::Layer<InGame>() : nullptr;
            eng::Node* offer = nullptr;
            if (game) {
                for (eng::Node* child : game->getChildren())
                    if (dynamic_cast<ContinuePopup*>(child)) offer = child;
            }
            if (offer) {
                // No player to pay for it: the offer is declined.
                eng::Node* no = nullptr;
                std::vector<eng::Node*> stack(offer->getChildren().begin(), offer->getChildren().end());
                while (!stack.empty() && !no) {
                    eng::Node* n = stack.back();
                    stack.pop_back();
                    auto* item = dynamic_cast<eng::MenuItem*>(n);
                    if (item && item->getUserData() == ContinuePopup::kNo && item->hasCallback()) no = n;
                    for (eng::Node* c : n->getChildren()) stack.push_back(c);
                }
                if (no) {
                    const eng::Vec2 at = eng::Host::centreOf(no);
                    host.tapAt(at);
                    continue;
                }
            }
            host.step(1);
        }
        const auto w1 = Clock::now();
        rusage u1{};
        getrusage(RUSAGE_THREAD, &u1);

        state.PauseTiming();
        writer.flush();
        if (Device::RunningIs<ResultScene>()) {
            ++games;
            fsyncs += double(eng::Files::syncCount() - syncs0);
            writes += double(writer.counts().written - counts0.written);
            saves += double(writer.counts().handedOver - counts0.handedOver);
            frames += double(eng::Engine::instance().getTotalFrames() - frame0);
            virtualSeconds += host.now() - t0;
            wallSeconds += std::chrono::duration<double>(w1 - w0).count();
            userSeconds += Seconds(u1.ru_utime) - Seconds(u0.ru_utime);
            systemSeconds += Seconds(u1.ru_stime) - Seconds(u0.ru_stime);
            voluntary += double(u1.ru_nvcsw - u0.ru_nvcsw);
            involuntary += double(u1.ru_nivcsw - u0.ru_nivcsw);
            faults += double(u1.ru_minflt - u0.ru_minflt + u1.ru_majflt - u0.ru_majflt);
        } else {
            ++unfinished;
        }
        robot.reset();
        device.reset();
        state.ResumeTiming();
    }
    if (games == 0) {
        state.SkipWithError("no game reached the result screen");
        return;
    }
    state.counters["frames_per_game"] = frames / games;
    state.counters["virtual_s_per_game"] = virtualSeconds / games;
    state.counters["wall_ms_per_game"] = 1e3 * wallSeconds / games;
    state.counters["us_per_frame"] = 1e6 * wallSeconds / frames;
    state.counters["user_ms_per_game"] = 1e3 * userSeconds / games;
    state.counters["system_ms_per_game"] = 1e3 * systemSeconds / games;
    // The engine thread's own time: the wall time less what it spent off
    // its core (on this shared virtual machine, a quarter or more).
    state.counters["cpu_x_real_time"] = virtualSeconds / (userSeconds + systemSeconds);
    state.counters["waits_per_game"] = voluntary / games;
    state.counters["preempted_per_game"] = involuntary / games;
    state.counters["page_faults_per_game"] = faults / games;
    state.counters["x_real_time"] = virtualSeconds / wallSeconds;
    state.counters["unfinished"] = unfinished;
    state.counters["handovers_per_game"] = saves / games;
    state.counters["writes_per_game"] = writes / games;
    state.counters["fsyncs_per_game"] = fsyncs / games;
}
BENCHMARK(BM_WholeGame)
    ->ArgsProduct({{0, 1}, {1, 0}})
    ->ArgNames({"robot", "draw"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

}  // namespace

#ifdef BINGO_HAVE_SDL
// --- the busiest frame in the window ---------------------------------------------------
//
// BM_BusyFrame's forty frames drawn in a window by the SDL backend with SDL's
// software renderer (every pixel by the CPU, as on a machine without a GPU):
// the game's frame, the draw walk, SDL's drawing and the present. The window
// is SDL's dummy video driver unless SDL_VIDEODRIVER names another (x11
// under Xvfb, say). Arguments: the window's width and height. Pictures and
// glyphs are loaded before the timing (one drawing of the scene outside the
// frame loop), as they are after a game's first frames.

#include "engine/sdl/SdlPlatform.h"
#include "engine/sdl/SdlRenderer.h"

namespace {

void BM_WindowBusyFrame(benchmark::State& state) {
    constexpr int kWindow = 40;
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    eng::SdlPlatform platform;
    eng::SdlPlatform::Options po;
    po.width = static_cast<int>(state.range(0));
    po.height = static_cast<int>(state.range(1));
    if (!platform.open(po)) {
        state.SkipWithError("no window could be opened");
        return;
    }
    state.SetLabel(platform.rendererName() + " renderer, " + SDL_GetCurrentVideoDriver());
    BusyScene s;
    std::uint32_t seed = 1;
    double worst = 0, total = 0, totalCpu = 0, drawTotal = 0;
    long frames = 0;
    int inWindow = kWindow;
    eng::SdlRenderer* renderer = nullptr;
    for (auto _ : state) {
        if (inWindow == kWindow) {
            state.PauseTiming();
            if (!ArmNextBusyMoment(s, seed)) {
                state.SkipWithError("no busy moment could be set up");
                return;
            }
            eng::SdlRenderer::Options ro;
            ro.fontFile = BINGO_FONT_FILE;
            renderer = new eng::SdlRenderer(platform.renderer(), ro);
            eng::Engine::instance().setRenderer(std::unique_ptr<eng::Renderer>(renderer));
            renderer->beginFrame();
            eng::Engine::instance().getRunningScene()->visit(*renderer, eng::Affine::IDENTITY);
            renderer->endFrame();
            inWindow = 0;
            state.ResumeTiming();
        }
        eng::Host& host = s.device->host();
        if (inWindow == 0) PressPowerButton(s);
        const FrameTime t = TimedFrame(host);
        state.SetIterationTime(t.wall / 1e6);
        worst = std::max(worst, t.wall);
        total += t.wall;
        totalCpu += t.cpu;
        drawTotal += double(renderer->drawCallsLastFrame());
        ++frames;
        ++inWindow;
    }
    eng::Engine::instance().setRenderer(nullptr);
    s.device.reset();
    const double mean = frames ? total / double(frames) : 0;
    state.counters["mean_us"] = mean;
    state.counters["mean_cpu_us"] = frames ? totalCpu / double(frames) : 0;
    state.counters["worst_us"] = worst;
    state.counters["mean_pct_budget"] = 100.0 * mean / kFrameBudgetUs;
    state.counters["worst_pct_budget"] = 100.0 * worst / kFrameBudgetUs;
    state.counters["draws_per_frame"] = frames ? drawTotal / double(frames) : 0;
}
BENCHMARK(BM_WindowBusyFrame)
    ->Args({450, 800})
    ->Args({720, 1280})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(400);

}  // namespace
#endif
