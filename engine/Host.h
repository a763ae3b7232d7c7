#pragma once
// The headless run loop. It drives the engine over a virtual clock (or the
// wall clock in real-time mode) and plays the part of the device: frames,
// touches, the back key, background and foreground. It knows nothing of the
// game: launch() starts whatever application was registered
// (Application.h).
//
//   eng::Host host;                   // resets the engine
//   host.launch();                    // start-up hook, then one frame
//   host.advance(3.0);                // 180 frames of 1/60 s, no sleeping
//   host.tap("bg/menu/ok");           // a name path down the running scene
//   host.back();
//   host.find("bg/title")->isVisible();
//
// Time: each frame advances the virtual clock by the engine's frame interval
// (1/60 s) and runs Engine::mainLoop. While in the background no frame runs
// but the clock still moves (the engine does not catch that time up).
//
// Input helpers queue real events and then run one frame, so they go
// through the same dispatch as a finger would: a node hidden under a popup
// veil does not get the tap. tap/tapAt send touch-begin and touch-end at the
// same point in one frame.
//
// Paths: "bg/menu/ok" is a chain of child names from the running scene,
// taking the first child of that name at each step (Node::getChildByName).
// A leading "/" is allowed; "" is the running scene itself.
#include "engine/Geometry.h"
#include "engine/Input.h"

#include <chrono>
#include <string>

namespace eng {

class Node;
class Application;

class Host {
public:
    struct Options {
        bool realTime = false;      // sleep to the wall clock between frames
        float frameWidth = 720;     // screen pixels reported to the view
        float frameHeight = 1280;
    };
    Host();
    explicit Host(const Options& options);
    ~Host();   // destroys the application and resets the engine

    // Start-up hook (startApplication), then one frame. Returns the
    // application or nullptr when none is registered or it failed to launch.
    Application* launch();

    void step(int frames = 1);
    // Runs frames until `seconds` of virtual time have passed (rounded to
    // whole frames: ceil(seconds / interval - 1e-6)).
    void advance(double seconds);
    // Steps until `pred` is true or `maxSeconds` have passed; returns pred().
    template <class Pred> bool runUntil(Pred pred, double maxSeconds) {
        int frames = framesFor(maxSeconds);
        for (int i = 0; i < frames && !pred(); ++i) step(1);
        return pred();
    }
    double now() const { return now_; }

    // Input. tap(path) returns false (and sends nothing) when no node is at
    // that path; otherwise it taps the centre of the node's bounding box.
    bool tap(const std::string& path);
    void tapAt(const Vec2& designPoint);
    void touchDown(const Vec2& p, int id = 0);   // each runs one frame
    void touchMove(const Vec2& p, int id = 0);
    void touchUp(const Vec2& p, int id = 0);
    void back();                                  // press and release, one frame

    // Background / foreground: the application's hooks and the engine's
    // frame loop (stopAnimation / startAnimation).
    void enterBackground();
    void enterForeground();
    bool inBackground() const { return background_; }

    // The node tree.
    Node* find(const std::string& path) const;
    // Centre of a node's bounding box in design space.
    static Vec2 centreOf(const Node* node);
    // One line per node, indented by depth:
    // name="bg" tag=-1 ud=0 vis=1 op=255 col=255,255,255 pos=360,640 tex="ingame/bg.webp" text="..."
    // (tex only for pictures, text only for labels).
    std::string dump(const Node* root = nullptr) const;
    static std::string describe(const Node* node);

    bool ended() const;

    // Real-time mode: run frames against the wall clock for `seconds`
    // (negative: until the application ends).
    void runRealTime(double seconds);

private:
    int framesFor(double seconds) const;
    Options options_;
    double now_ = 0;
    std::chrono::steady_clock::time_point wallStart_;
    double wallBase_ = -1;   // virtual time matching wallStart_ (-1: not yet)
    bool background_ = false;
};

}  // namespace eng
