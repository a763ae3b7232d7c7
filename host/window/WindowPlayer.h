#pragma once
// The player program's window: the game drawn by the SDL backend
// (engine/sdl/) and played with the mouse, or by the robot.
//
// Time: real (the frame loop paced at the engine's 1/60 s on the wall clock)
// unless Options::virtualTime: then every frame advances the clock by
// exactly 1/60 s as soon as the previous one is drawn, so a run with the same
// seed and no clicks draws the same frames (the screenshots use this).
// Options::drawEvery can leave frames undrawn to get there sooner.
//
// Screenshots: each Shot is taken in order, at the first frame at or after
// its moment, and written as PNG with a text file beside it (FILE + ".txt")
// that names the running screen and lists the visible buttons in window
// pixels, top-most first ("button PATH X Y W H reachable"; reachable 0 when
// another item above covers its centre). The run ends after the last shot.
// A moment is "SECONDS" of play, or "SCREEN+SECONDS" after the screen first
// showed (intro, hub, lobby, loading, game, result, shop, prize, profile,
// match, matchresult), or "click+SECONDS" after the first mouse click.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace eng {
class Host;
class Scene;
}

namespace bingo_host {

class RobotPlayer;

class WindowPlayer {
public:
    struct Moment {
        std::string after;    // "" (from the start), a screen name or "click"
        double seconds = 0;
        // Parses "12.5", "hub+3", "click+1", "result"; false when malformed.
        static bool Parse(const std::string& text, Moment& out);
    };
    struct Shot {
        std::string file;
        Moment at;
    };
    struct Options {
        int width = 450;
        int height = 800;
        bool virtualTime = false;
        // Draw one frame in this many (and every frame a shot is taken in);
        // the others run without the draw step, which changes nothing else.
        int drawEvery = 1;
        std::string fontFile;           // empty: the build's font
        std::vector<Shot> shots;
    };

    explicit WindowPlayer(const Options& options);
    ~WindowPlayer();
    WindowPlayer(const WindowPlayer&) = delete;
    WindowPlayer& operator=(const WindowPlayer&) = delete;

    // Opens the window and puts its renderer in the engine (after the Host
    // is made: the Host resets the engine). False when no window can be opened.
    bool Open();
    // Runs frames until the application ends, the window is closed, the last
    // shot is taken, `stop` returns true, or the robot (when given) finishes.
    // Returns false when a screenshot could not be written.
    bool Run(eng::Host& host, RobotPlayer* robot, const std::function<bool()>& stop);

    // The screen's name as Moment uses it ("hub", "game", ...; "" for others).
    static std::string ScreenOf(eng::Scene* scene);

private:
    struct Impl;
    Impl* impl_;
};

}  // namespace bingo_host
