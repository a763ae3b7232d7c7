// bingo_player: the game played headless in the terminal, or in a window.
//
// The library runs as on a phone, with the Java stand-in in the place of the
// app's Java part: the intro, the main menu, the loading screen and then the
// single-player game, played by a robot that taps the screen like a person
// (host/RobotPlayer.h). Every ball, daub, bingo, caller step, power item,
// continue and result is printed as it happens, and a summary at the end.
//
// With --window (a build with SDL2) the game is drawn in a window and a
// person plays it with the mouse (Escape or Backspace is the back key), or
// the robot plays it there (--robot); --screenshot writes the window to PNG
// files and ends the run (host/window/WindowPlayer.h). In the window the
// Java stand-in also plays the other phone of online matches.
//
// Each run starts as a new player (a fresh writable directory, removed at
// the end). The same --seed plays the same games.
#include <chrono>
#include <csignal>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/BingoApplication.h"
#include "core/hDataManager.h"
#include "core/hDatahandler.h"
#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/FileWriter.h"
#include "engine/Files.h"
#include "engine/Host.h"
#include "engine/Java.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Settings.h"
#include "game/GameEventLog.h"
#include "host/JavaStandIn.h"
#include "host/RobotPlayer.h"
#include "services/GdprManager.h"
#ifdef BINGO_HAVE_SDL
#include "host/window/WindowPlayer.h"
#endif

#ifndef BINGO_SOURCE_DIR
#error "BINGO_SOURCE_DIR must name the source tree"
#endif

namespace {

using bingo_host::RobotPlayer;

// Ctrl-C ends the run after the current frame, with the summary and the
// writable directory removed.
volatile std::sig_atomic_t g_stop = 0;
// Sets a flag and nothing more, because little else may be done inside a signal handler. The
// headless loop in main tests g_stop between two robot steps, and the window run gets it as a
// predicate, so a frame in progress is finished first.
void OnSignal(int) { g_stop = 1; }

// The command line after Parse, starting from the values of a run without options. seed means
// nothing until seedGiven is set or main has drawn a random one. Parse has checked the ranges and
// the combinations by the time main uses it, except for the moment texts in shots.
struct Args {
    int cards = 4;
    int autoCards = 1;
    int games = 1;
    bool seedGiven = false;
    std::uint32_t seed = 0;
    bool fast = false;
    bool verbose = false;
    std::string assets = std::string(BINGO_SOURCE_DIR) + "/assets/";
    bool window = false;
    bool robot = false;        // in the window; headless the robot always plays
    int width = 450, height = 800;
    std::string font;
    std::vector<std::pair<std::string, std::string>> shots;   // (file, moment)
};

// Takes the stream as a parameter so that --help can write to stdout. Option errors print a single
// line to stderr instead of this text.
void Usage(FILE* out) {
    std::fprintf(out,
                 "usage: bingo_player [options]\n"
                 "Plays single-player bingo games headless: a robot daubs, claims, uses power\n"
                 "items and goes through the result, and every event is printed.\n"
                 "\n"
                 "  --cards N    cards per game, 1 to 8 (default 4)\n"
                 "  --auto N     automatic cards among them, 0 to N (default 1)\n"
                 "  --games N    games to play (default 1)\n"
                 "  --seed S     seed of the game and the robot (default: a new one, printed)\n"
                 "  --fast       do not wait on the wall clock (default: real time, a ball every 4 s)\n"
                 "  --verbose    also print the engine's log\n"
                 "  --assets DIR the game's assets (default: the source tree's assets/)\n"
                 "  --window     draw the game in a window and play it with the mouse\n"
                 "               (Escape or Backspace: the back key; closing it ends the game)\n"
                 "  --headless   no window (the default of this program)\n"
                 "  --robot      in the window, the robot plays\n"
                 "  --size WxH   the window's size in pixels (default 450x800)\n"
                 "  --screenshot FILE --at WHEN\n"
                 "               write the window to FILE (PNG) at WHEN, then end the run; WHEN is\n"
                 "               seconds of play, SCREEN+SECONDS (intro, hub, lobby, loading, game,\n"
                 "               result, shop, prize, profile, match, matchresult) or click+SECONDS;\n"
                 "               repeatable; time is then virtual (1/60 s a frame, one frame in\n"
                 "               four drawn on the way)\n"
                 "  --font FILE  the labels' TrueType font\n"
                 "  --help       this text\n");
}

// Accepts text that strtol consumes to its end and whose value lies in lo to hi. "12x" fails
// because end stops at the x, and an empty text fails before the call, since strtol would report 0
// for it. errno is cleared first because strtol sets it on overflow but does not reset it on
// success. On failure out keeps its old value.
bool ParseInt(const char* text, long lo, long hi, long& out) {
    if (!text || !*text) return false;
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(text, &end, 10);
    if (errno != 0 || *end != '\0' || v < lo || v > hi) return false;
    out = v;
    return true;
}

// 0 ok, 1 error, 2 help shown.
int Parse(int argc, char** argv, Args& args) {
    // Each option that takes a value moves i on to that value, so the loop's own ++i then lands on
    // the next option. When an option is repeated the last one wins, except --screenshot, which
    // collects.
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Reads the argument after the current option as a number and reports the allowed range if
        // it is missing or bad. i moves only on success; the failure path leads straight out of
        // Parse, so its position no longer matters there.
        auto value = [&](long lo, long hi, long& out) {
            if (i + 1 >= argc || !ParseInt(argv[i + 1], lo, hi, out)) {
                std::fprintf(stderr, "bingo_player: %s needs a number from %ld to %ld\n", a.c_str(), lo, hi);
                return false;
            }
            ++i;
            return true;
        };
        long v = 0;
        if (a == "--help" || a == "-h") {
            Usage(stdout);
            return 2;
        } else if (a == "--cards") {
            if (!value(1, 8, v)) return 1;
            args.cards = static_cast<int>(v);
        } else if (a == "--auto") {
            // The limit here is the fixed 8 and not args.cards, because --cards may still follow
            // on the command line. The comparison of the two waits until the loop is done.
            if (!value(0, 8, v)) return 1;
            args.autoCards = static_cast<int>(v);
        } else if (a == "--games") {
            if (!value(1, 100000, v)) return 1;
            args.games = static_cast<int>(v);
        } else if (a == "--seed") {
            // The upper bound is the largest std::uint32_t, so the cast below keeps each accepted
            // seed as it was typed.
            if (!value(0, 4294967295L, v)) return 1;
            args.seed = static_cast<std::uint32_t>(v);
            args.seedGiven = true;
        } else if (a == "--fast") {
            args.fast = true;
        } else if (a == "--verbose") {
            args.verbose = true;
        } else if (a == "--window") {
            args.window = true;
        } else if (a == "--headless") {
            args.window = false;
        } else if (a == "--robot") {
            args.robot = true;
        } else if (a == "--size") {
            int w = 0, h = 0;
            char tail = 0;
            // The extra %c catches trailing text: "450x800" converts two fields and passes,
            // "450x800p" converts three and is refused, and "450" converts one and is refused too.
            if (i + 1 >= argc || std::sscanf(argv[i + 1], "%dx%d%c", &w, &h, &tail) != 2 || w < 90 || h < 160 ||
                w > 8000 || h > 8000) {
                std::fprintf(stderr, "bingo_player: --size needs WIDTHxHEIGHT, e.g. 450x800\n");
                return 1;
            }
            ++i;
            args.width = w;
            args.height = h;
        } else if (a == "--font") {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "bingo_player: --font needs a file\n");
                return 1;
            }
            args.font = argv[++i];
        } else if (a == "--screenshot") {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "bingo_player: --screenshot needs a file\n");
                return 1;
            }
            // The shot goes in with an empty moment, which marks it as waiting for its --at.
            args.shots.emplace_back(argv[++i], "");
        } else if (a == "--at") {
            // --at fills in the latest shot and is refused when there is none or when that shot
            // already has its moment. So the options come in pairs: --screenshot a.png --at 5
            // --screenshot b.png --at 9.
            if (i + 1 >= argc || args.shots.empty() || !args.shots.back().second.empty()) {
                std::fprintf(stderr, "bingo_player: --at follows a --screenshot FILE\n");
                return 1;
            }
            args.shots.back().second = argv[++i];
        } else if (a == "--assets") {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "bingo_player: --assets needs a directory\n");
                return 1;
            }
            args.assets = argv[++i];
            if (args.assets.back() != '/') args.assets += '/';
        } else {
            std::fprintf(stderr, "bingo_player: unknown option %s (try --help)\n", a.c_str());
            return 1;
        }
    }
    // The checks from here on compare options with each other, so they have to run after the whole
    // line is read; --window may come after --screenshot. For the moments this tests presence
    // alone. Their form is checked in main by WindowPlayer::Moment::Parse, a type that exists just
    // in builds with SDL2.
    for (const auto& shot : args.shots) {
        if (shot.second.empty()) {
            std::fprintf(stderr, "bingo_player: --screenshot %s needs --at WHEN\n", shot.first.c_str());
            return 1;
        }
    }
    if (!args.shots.empty() && !args.window) {
        std::fprintf(stderr, "bingo_player: --screenshot needs --window\n");
        return 1;
    }
#ifndef BINGO_HAVE_SDL
    if (args.window) {
        std::fprintf(stderr, "bingo_player: built without SDL2: no window (install libsdl2-dev, libsdl2-image-dev, "
                             "libsdl2-ttf-dev and build again)\n");
        return 1;
    }
#endif
    // Automatic cards are counted among the cards of the game, not on top of them. --cards 2
    // --auto 3 is refused here although each value is in its own range, and so is --cards without
    // --auto only if the default of 1 were larger, which the minimum of one card rules out.
    if (args.autoCards > args.cards) {
        std::fprintf(stderr, "bingo_player: --auto %d is more than --cards %d\n", args.autoCards, args.cards);
        return 1;
    }
    return 0;
}

// Puts a comma wherever the number of digits still to come is a multiple of three. For 1234567
// that is before index 1 (six left) and index 4 (three left), giving 1,234,567. The i > 0 test
// stops 123456 from starting with a comma, and the sign is added last so that it does not count as
// a digit.
std::string Money(long long v) {
    std::string digits = std::to_string(v < 0 ? -v : v);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return v < 0 ? "-" + out : out;
}

// Names the item kinds carried in the value of ItemOffered and ItemUsed events. Kinds 1, 2 and 5
// turn up again as cell marks in CardDealt and as the value of DaubFinished, so a change of
// numbering has to be made in all three places.
const char* ItemName(int kind) {
    switch (kind) {
    case 1: return "gold cell";
    case 2: return "prize-draw card cell";
    case 3: return "one free daub";
    case 4: return "two free daubs";
    case 5: return "instant bingo cell";
    default: return "nothing";
    }
}

// What the run saw, for the summary.
struct Tally {
    // These counters add up over all games of the run and are filled by Printer from the game's
    // events, whoever plays. bingos counts further lines on a card as well, while ranks gets one
    // entry for a card's first bingo in a game, so bingos can be larger than ranks.size().
    int games = 0;
    int cardsPlayed = 0;
    int cardsWon = 0;
    int balls = 0;
    int daubs = 0;
    int misses = 0;
    int bingos = 0;
    int falseClaims = 0;
    int failedCards = 0;
    int callerBingos = 0;
    int itemsOffered = 0;
    int itemsUsed = 0;
    int continues = 0;
    long long gameGold = 0;
    long long rankRewards = 0;
    int prizeCards = 0;
    std::vector<int> ranks;
};

// Turns the game's events into printed lines and adds them to the tally on the way. GameStart has
// to come before a game's other events, because it sets the zero of the time stamps and clears the
// won cards. The Tally is held by reference and must outlive the printer.
class Printer {
public:
    explicit Printer(Tally& tally) : tally_(tally) {}

    void OnEvent(const GameEvent& e) {
        // The fields of GameEvent are shared by all kinds and change meaning with them: count is
        // the number of cards in GameStart, the position of the ball in BallDrawn and the gold
        // gained in DaubFinished. Read each field by the case it stands in.
        switch (e.kind) {
        case GameEventKind::GameStart:
            startFrame_ = e.frame;
            for (bool& w : won_) w = false;
            ++tally_.games;
            tally_.cardsPlayed += e.count;
            std::printf("\n=== game %d: %d card%s (%d automatic) against %d players, %d bingos open ===\n",
                        tally_.games, e.count, e.count == 1 ? "" : "s", e.value, e.number, e.total);
            if (tally_.games == 1)
                std::printf("(cards row by row; $ gold cell, %% prize-draw card cell, ! instant bingo cell)\n");
            break;
        case GameEventKind::CardDealt: {
            std::string line;
            for (std::size_t k = 0; k < e.cells.size(); ++k) {
                // A cell packs its number and its item into one value, number + 100 * item. 152 is
                // number 52 on a gold cell and prints as "52$"; 7 is a plain 7 and prints as " 7
                // ". The fixed width of three characters keeps the cards aligned under each other.
                const int number = e.cells[k] % 100;
                const int item = e.cells[k] / 100;
                char cell[16];
                std::snprintf(cell, sizeof cell, "%2d%c", number, item == 1 ? '$' : item == 2 ? '%' : item == 5 ? '!' : ' ');
                line += cell;
                // Closes a row after every fifth cell, at k = 4, 9, 14 and so on. The second test
                // leaves out the bar after the last row.
                if (k % 5 == 4 && k + 1 < e.cells.size()) line += "| ";
            }
            std::printf("%s card %d%s: %s\n", Stamp(e).c_str(), e.card + 1, e.value ? " (auto)" : "       ",
                        line.c_str());
            break;
        }
        case GameEventKind::BallDrawn:
            ++tally_.balls;
            std::printf("%s ball %2d: %s\n", Stamp(e).c_str(), e.count, RobotPlayer::Ball(e.number).c_str());
            break;
        // Prints and counts nothing, since the matching DaubFinished carries the gold and the
        // item. Counting here as well would enter a completed daub twice.
        case GameEventKind::DaubStarted:
            break;
        case GameEventKind::DaubMissed:
            ++tally_.misses;
            std::printf("%s   card %d: %s is not drawn - card blocked for a second\n", Stamp(e).c_str(), e.card + 1,
                        RobotPlayer::Ball(e.number).c_str());
            break;
        case GameEventKind::DaubFinished: {
            ++tally_.daubs;
            std::string extra;
            if (e.value == 1) extra = " (gold cell)";
            else if (e.value == 2) extra = " (+1 prize-draw card)";
            else if (e.value == 5) extra = " (instant bingo cell)";
            std::printf("%s   card %d: %s daubed, +%d gold%s, game gold %s\n", Stamp(e).c_str(), e.card + 1,
                        RobotPlayer::Ball(e.number).c_str(), e.count, extra.c_str(), Money(e.total).c_str());
            break;
        }
        case GameEventKind::BingoTaken:
            ++tally_.bingos;
            // The first bingo of a card in this game gives it a rank; later ones are reported as
            // another line. The range test protects won_, which has eight places, and sends a card
            // index outside it to the second message.
            if (e.card >= 0 && e.card < 8 && !won_[e.card]) {
                won_[e.card] = true;
                tally_.ranks.push_back(e.value);
                std::printf("%s   BINGO! card %d, rank %d - %d bingos left\n", Stamp(e).c_str(), e.card + 1,
                            e.value, e.count);
            } else {
                std::printf("%s   card %d completes another line: one more bingo off the pool - %d left\n",
                            Stamp(e).c_str(), e.card + 1, e.count);
            }
            break;
        case GameEventKind::ClaimFailed:
            ++tally_.falseClaims;
            // A false claim counts each time, but a card is counted as failed just when the
            // event's value is 2. With any other value the card is reported as being on its last
            // chance.
            if (e.value == 2) ++tally_.failedCards;
            std::printf("%s   false BINGO on card %d: %s\n", Stamp(e).c_str(), e.card + 1,
                        e.value == 2 ? "the card fails" : "last chance");
            break;
        case GameEventKind::CallerStep:
            tally_.callerBingos += e.count;
            // The remaining bingos are shown as 0 when the total is negative, so a step that
            // overshoots the pool does not print a number below zero.
            std::printf("%s   callers: %d bingo%s taken, %d left\n", Stamp(e).c_str(), e.count, e.count == 1 ? "" : "s",
                        e.total < 0 ? 0 : e.total);
            break;
        case GameEventKind::ItemOffered:
            ++tally_.itemsOffered;
            std::printf("%s   power item offered: %s\n", Stamp(e).c_str(), ItemName(e.value));
            break;
        case GameEventKind::ItemUsed:
            // A negative count marks an item the player does not own. That attempt is printed but
            // left out of itemsUsed; a count of 0 is a real use, of the last one owned.
            if (e.count < 0) {
                std::printf("%s   power item %s not owned: the power-item shop opens\n", Stamp(e).c_str(),
                            ItemName(e.value));
            } else {
                ++tally_.itemsUsed;
                std::printf("%s   power item used: %s (%d left)\n", Stamp(e).c_str(), ItemName(e.value), e.count);
            }
            break;
        case GameEventKind::AutoBought:
            std::printf("%s   card %d bought into automatic daubing for %s gold\n", Stamp(e).c_str(), e.card + 1,
                        Money(e.value).c_str());
            break;
        case GameEventKind::EndCount:
            std::printf("%s   the end count starts (00:03)\n", Stamp(e).c_str());
            break;
        case GameEventKind::ContinueOffer:
            std::printf("%s   continue offer: more balls for %s gold\n", Stamp(e).c_str(), Money(e.value).c_str());
            break;
        case GameEventKind::ContinueTaken:
            ++tally_.continues;
            std::printf("%s   continue taken for %s gold: %d more balls\n", Stamp(e).c_str(), Money(e.value).c_str(),
                        e.count);
            break;
        case GameEventKind::Result:
            // In a Result event value is the game gold, number the rank reward and cell the
            // prize-draw cards, while total is the player's gold afterwards. total is printed but
            // not added up, because it is a balance and not a gain.
            tally_.cardsWon += e.count;
            tally_.gameGold += e.value;
            tally_.rankRewards += e.number;
            tally_.prizeCards += e.cell;
            std::printf("%s result: %d card%s won; game gold %s + rank reward %s, %d prize-draw card%s; gold now %s\n",
                        Stamp(e).c_str(), e.count, e.count == 1 ? "" : "s", Money(e.value).c_str(),
                        Money(e.number).c_str(), e.cell, e.cell == 1 ? "" : "s", Money(e.total).c_str());
            break;
        }
        // Flushes after each event so that the lines appear as they happen even when stdout is a
        // pipe or a file, where it would otherwise be buffered in blocks.
        std::fflush(stdout);
    }

    // The robot's lines carry no event, so their stamp comes from the engine's current frame. They
    // share startFrame_ with the events and fall in line with them.
    void Say(const std::string& line) {
        std::printf("%s   robot %s\n", Stamp(eng::Engine::instance().getTotalFrames()).c_str(), line.c_str());
        std::fflush(stdout);
    }

private:
    std::string Stamp(const GameEvent& e) const { return Stamp(e.frame); }
    // Time since the start of the latest game at 60 frames a second, so it is game time and not
    // wall time. 4530 frames after the start are 75.5 s and print as [01:15.5]. Before the first
    // game it counts from frame 0, and between games it runs on from the last start. The
    // comparison guards the subtraction, which would wrap around to a huge value for an earlier
    // frame.
    std::string Stamp(unsigned long frame) const {
        const double seconds = static_cast<double>(frame >= startFrame_ ? frame - startFrame_ : 0) / 60.0;
        char buf[32];
        std::snprintf(buf, sizeof buf, "[%02d:%04.1f]", static_cast<int>(seconds) / 60,
                      seconds - 60.0 * (static_cast<int>(seconds) / 60));
        return buf;
    }

    Tally& tally_;
    unsigned long startFrame_ = 0;
    bool won_[8] = {};   // cards of this game that have made their bingo
};

// mkdtemp replaces the six X in place and creates the directory under the resulting unique name,
// which is why it needs the writable buffer. An empty result means failure; otherwise the path
// ends in a slash.
std::string MakeDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "bingo-player-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) return std::string();
    return tmpl + "/";
}

}  // namespace

int main(int argc, char** argv) {
    Args args;
    // Parse's results become exit codes here: a bad command line ends with 2 and --help with 0.
    // Failures further on, such as missing assets or a launch that does not succeed, use 1.
    switch (Parse(argc, argv, args)) {
    case 1: return 2;
    case 2: return 0;
    default: break;
    }
    if (!args.seedGiven) args.seed = std::random_device()();
    // Looks for one known file to tell a wrong assets directory before anything is created. The
    // name is simply appended, so it relies on the slash that both the default and the --assets
    // branch put at the end.
    if (!std::filesystem::exists(args.assets + "bingosleftdb.csv")) {
        std::fprintf(stderr, "bingo_player: no game assets in %s (use --assets)\n", args.assets.c_str());
        return 1;
    }

    const std::string dir = MakeDir();
    if (dir.empty()) {
        std::fprintf(stderr, "bingo_player: cannot make a writable directory\n");
        return 1;
    }

    // The device around the library: files, settings, Java part, audio, consent.
    eng::LogCapture engineLog(args.verbose);
    eng::Files& files = eng::Files::instance();
    // The writable path and the search path are in place before the settings are reloaded, so the
    // reload runs against this run's own empty directory.
    files.setWritablePath(dir);
    files.setSearchPaths({args.assets});
    eng::Settings::instance().reload();
    eng::Java::setBackend(nullptr);
    eng::Audio::setBackend(nullptr);
    // One seed goes to the engine's generator and to the C library's drand48 family, before the
    // game is launched and can draw from either. The robot gets the same number for its separate
    // generator further down.
    eng::seedRandomForTest(args.seed);
    srand48(static_cast<long>(args.seed));
    // The device says it is in the US: no consent question.
    eng::Java::recording()->setStringHandler("dovrena/utils/GdprManager", "gdpr_getCountry",
                                             [](const eng::JavaCall&) { return std::string("US"); });
    // A loopback address, so requests sent to this server stay on this machine.
    GdprManager::setServerAddress("http://127.0.0.1:9");

    std::printf("bingo_player: %d game%s of %d card%s (%d automatic), seed %u, %s\n", args.games,
                args.games == 1 ? "" : "s", args.cards, args.cards == 1 ? "" : "s", args.autoCards, args.seed,
                args.fast ? "fast" : "real time");

    // The order of these three matters: the subscription refers to the printer and the printer to
    // the tally. They are destroyed in reverse, so no event can reach a printer that is gone.
    // Subscribing before the launch means that no event of the game is missed.
    Tally tally;
    Printer printer(tally);
    GameEventLog::Subscription listening([&printer](const GameEvent& e) { printer.OnEvent(e); });

    int status = 0;
    const auto wallStart = std::chrono::steady_clock::now();
    // Declared outside the block below because the summary reads them after the host, the window
    // and the robot have been destroyed. If the launch fails they keep their zeros and the summary
    // still prints.
    long long goldBefore = 0, goldAfter = 0;
    int ticketsBefore = 0, ticketsAfter = 0;
    bingo_host::RobotPlayer::Stats robotStats;
    double virtualSeconds = 0;
    bool timedOut = false;
    {
        // Screenshot runs use virtual time even without --fast, so that a moment such as game+5
        // depends on frames and not on the speed of the machine.
        const bool virtualTime = args.fast || !args.shots.empty();
        eng::Host::Options hostOptions;
        hostOptions.realTime = !virtualTime;
        eng::Host host(hostOptions);
        bingo_host::JavaStandIn::Options javaOptions;
        javaOptions.playMatches = args.window;
        bingo_host::JavaStandIn javaPart(javaOptions);

#ifdef BINGO_HAVE_SDL
        std::unique_ptr<bingo_host::WindowPlayer> window;
        if (args.window) {
            bingo_host::WindowPlayer::Options windowOptions;
            windowOptions.width = args.width;
            windowOptions.height = args.height;
            windowOptions.virtualTime = virtualTime;
            // Screenshot runs show every fourth frame on their way to the shots.
            windowOptions.drawEvery = args.shots.empty() ? 1 : 4;
            windowOptions.fontFile = args.font;
            for (const auto& shot : args.shots) {
                bingo_host::WindowPlayer::Shot s;
                s.file = shot.first;
                if (!bingo_host::WindowPlayer::Moment::Parse(shot.second, s.at)) {
                    std::fprintf(stderr, "bingo_player: --at %s: seconds, SCREEN+SECONDS or click+SECONDS\n",
                                 shot.second.c_str());
                    return 2;
                }
                windowOptions.shots.push_back(s);
            }
            // The window is opened before the game is launched. It is declared after the host and
            // therefore destroyed before it.
            window.reset(new bingo_host::WindowPlayer(windowOptions));
            if (!window->Open()) {
                std::fprintf(stderr, "bingo_player: no window could be opened (no display?); try --headless\n");
                std::error_code ignored;
                std::filesystem::remove_all(dir, ignored);
                return 1;
            }
        }
#endif

        BingoApplication::registerWithEngine();
        // A failed launch sets the status but does not return, so the summary and the removal of
        // the directory at the end of main still take place.
        if (!host.launch()) {
            std::fprintf(stderr, "bingo_player: the game did not launch\n");
            status = 1;
        } else {
            javaPart.reportPriceList(bingo_host::JavaStandIn::standardPriceList());
            hDatahandler* data = hDatahandler::GetData();
            goldBefore = data->GetGold();
            ticketsBefore = data->GetTicket();
            std::printf("player %s: %s gold, %d tickets\n", data->GetPlayerName().c_str(), Money(goldBefore).c_str(),
                        ticketsBefore);

            bingo_host::RobotPlayer::Options robotOptions;
            robotOptions.cards = args.cards;
            robotOptions.autoCards = args.autoCards;
            robotOptions.games = args.games;
            robotOptions.seed = args.seed;
            // The limit grows with the number of games, one hour of virtual time for each: --games
            // 3 gives the robot 10800 s. With --fast this passes much sooner on the wall clock.
            robotOptions.maxSeconds = 3600.0 * args.games;
            // Built in every mode, also when a person plays in the window. In that case it is not
            // handed to Run, and its statistics stay at zero.
            bingo_host::RobotPlayer robot(host, robotOptions);
            robot.onSay = [&printer](const std::string& line) { printer.Say(line); };
            std::signal(SIGINT, OnSignal);
            std::signal(SIGTERM, OnSignal);
#ifdef BINGO_HAVE_SDL
            if (window) {
                // A null robot leaves the game to the mouse. The predicate lets the window's loop
                // see the same stop flag that the headless loop tests directly.
                if (!window->Run(host, args.robot ? &robot : nullptr, [] { return g_stop != 0; })) status = 1;
            } else
#endif
            {
                while (!robot.finished() && !g_stop) robot.step();
            }
            // From here the default handling is back, so another Ctrl-C during the summary ends
            // the process at once instead of just setting a flag that no loop reads any more.
            std::signal(SIGINT, SIG_DFL);
            std::signal(SIGTERM, SIG_DFL);
            if (g_stop) std::printf("\nstopped\n");

            // A person at the window has no time limit, so the robot's limit counts only where the
            // robot plays.
            timedOut = robot.timedOut() && (!args.window || args.robot);
            robotStats = robot.stats();
            // The balances are read while the host still exists, before the end of the block takes
            // the game down.
            goldAfter = data->GetGold();
            ticketsAfter = data->GetTicket();
            virtualSeconds = host.now();
            if (host.ended()) std::printf("\nthe application ended itself\n");
            if (timedOut) {
                std::printf("\nthe robot gave up: no end after %.0f s of play\n", virtualSeconds);
                status = 1;
            }
        }
    }
    // The clock was started before the host was built, so this covers launching and shutting down
    // as well as play.
    const double wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();

    std::printf("\n=== summary ===\n");
    std::printf("games played      %d (%d result screens)\n", tally.games, robotStats.results);
    std::printf("cards won         %d of %d", tally.cardsWon, tally.cardsPlayed);
    if (!tally.ranks.empty()) {
        std::printf(" (ranks");
        for (int r : tally.ranks) std::printf(" %d", r);
        std::printf(")");
    }
    std::printf("\n");
    std::printf("balls drawn       %d\n", tally.balls);
    // The first figure comes from the game's events and includes daubs on automatic cards; the one
    // in brackets counts the robot's own taps. The gap between them is therefore normal. The other
    // two figures come from the robot and are 0 when a person plays.
    std::printf("daubs             %d (%d tapped by the robot), %d numbers overlooked, %d wrong taps\n", tally.daubs,
                robotStats.daubTaps, robotStats.overlooked, robotStats.wrongTaps);
    std::printf("BINGO presses     %d, false claims %d (%d cards failed)\n", robotStats.bingoPresses,
                tally.falseClaims, tally.failedCards);
    std::printf("bingos taken      %d by the player, %d by the callers\n", tally.bingos, tally.callerBingos);
    std::printf("power items       %d offered, %d used, %d bundles bought\n", tally.itemsOffered, tally.itemsUsed,
                robotStats.bundlesBought);
    std::printf("continues         %d taken, %d declined\n", tally.continues, robotStats.continuesDeclined);
    std::printf("earned            %s game gold + %s rank rewards, %d prize-draw cards\n",
                Money(tally.gameGold).c_str(), Money(tally.rankRewards).c_str(), tally.prizeCards);
    // The balance before and after, with what was spent already taken off, so the difference need
    // not match the line above, which adds up gains alone. %+lld prints the sign for a gain too.
    std::printf("gold              %s -> %s (%+lld)\n", Money(goldBefore).c_str(), Money(goldAfter).c_str(),
                goldAfter - goldBefore);
    std::printf("tickets           %d -> %d\n", ticketsBefore, ticketsAfter);
    std::printf("time              %.1f s of play in %.2f s", virtualSeconds, wallSeconds);
    // The ratio is given for --fast alone, since in real time it would be close to 1. 600 s of
    // play in 5 s print as 120 x. The second test avoids a division by zero.
    if (args.fast && wallSeconds > 0) std::printf(" (%.0f x real time)", virtualSeconds / wallSeconds);
    const char* mode = !args.window ? " --headless" : args.robot ? " --window --robot" : " --window";
    // Prints the seed even when it was drawn at random, together with the options that shape the
    // games, so that a run can be repeated without having planned to.
    std::printf("\nseed              %u (replay: scripts/play.sh%s --seed %u --cards %d --auto %d --games %d%s)\n",
                args.seed, mode, args.seed, args.cards, args.autoCards, args.games, args.fast ? " --fast" : "");

    // What the file writer still holds goes before its directory does.
    eng::Settings::instance().writeNow();
    eng::FileWriter::instance().flush();
    eng::FileWriter::instance().discardAll();
    // With an error_code remove_all reports a failure there instead of throwing. The code is
    // ignored, so a directory that cannot be removed does not change the exit status.
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    return status;
}
