#pragma once
// The one object that runs frames.
//
// The frame (Engine::tick), in this fixed order:
//   1. queued engine-thread tasks (TaskQueue: Java callbacks, HTTP replies)
//   2. input: queued touches and key events (Input.h)
//   3. per-frame updates, by priority then start order     } skipped while
//   4. timers, per target in scheduling order              } paused; a pause
//   5. actions, in start order                             } stops them at once
//   6. the pending scene switch (works while paused)
//   7. draw: the renderer walks the running scene
//   8. the release pool is drained
//   9. the file writer's deferred hand-overs are made (FileWriter::defer)
// Once pause() has been called, no further update, timer or action callback
// runs in that frame, even when the pause came from one of them.
//
// Scenes
// - runWithScene / replaceScene never switch inside the call: the request is
//   kept and applied in step 6 of the next frame that reaches it (a request
//   made during a frame is applied in that frame's step 6; one made between
//   frames in the next frame's). The old scene keeps running until then.
//   Several requests before the switch: the last wins. On the switch the old
//   scene exits and is cleaned up (its timers, actions and listeners stop),
//   then the new one enters. getRunningScene() is null before the first switch.
// - A replace while paused is applied all the same; the pause stays.
//
// Pause (engine-wide): pause() stops updates, timers and actions; input and
// drawing go on. resume() when not paused does nothing. No time accumulates
// while paused: the first frame after resume has an ordinary delta.
//
// Frame loop: stopAnimation() (going to the background) stops frames;
// startAnimation() restarts them with no catch-up: the first frame after a
// restart has the delta of one frame interval. mainLoop(now) is what a run
// loop calls: it runs one frame with the time since the previous one
// (clamped to 0.25 s), or nothing when stopped or ended.
//
// View and screen: createView(name) makes the view once and keeps it
// (a second call returns the same view). Design size defaults to 720 x 1280
// with the exact-fit policy: the design space is stretched to the frame
// (screen) size in both directions, with independent x and y scales, and
// touch points are converted with those scales. Content scale defaults to 1.
//
// end() ends the application: no frame runs after it (isEnded()). Before it
// returns, the settings store and the file writer have written what waits.
//
// Tests: reset() puts the engine back in its start state (no scene, no
// timers, actions, listeners or queued input, not paused, running, default
// view settings, fresh virtual time, the engine's thread not yet known).
#include "engine/Action.h"
#include "engine/Geometry.h"
#include "engine/Input.h"
#include "engine/Renderer.h"
#include "engine/Scheduler.h"

#include <memory>
#include <string>

namespace eng {

class Scene;
class TaskQueue;

enum class ResolutionPolicy { ExactFit, ShowAll, NoBorder };

class View {
public:
    explicit View(std::string name) : name_(std::move(name)) {}
    const std::string& getName() const { return name_; }

    void setFrameSize(float width, float height);   // screen pixels
    const Size& getFrameSize() const { return frame_; }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    const Size& getDesignResolutionSize() const { return design_; }
    ResolutionPolicy getResolutionPolicy() const { return policy_; }
    float getScaleX() const { return scaleX_; }      // frame / design
    float getScaleY() const { return scaleY_; }
    // Screen pixel (origin top-left) -> design point (origin bottom-left).
    Vec2 screenToDesign(float x, float y) const;

private:
    void recompute();
    std::string name_;
    Size frame_{720, 1280};
    Size design_{720, 1280};
    ResolutionPolicy policy_ = ResolutionPolicy::ExactFit;
    float scaleX_ = 1, scaleY_ = 1;
};

class Engine {
public:
    static Engine& instance();

    // View
    View* createView(const std::string& name);   // made once, then kept
    // The screen size in pixels that a new view gets (and the current view
    // takes at once). The host sets it; 720 x 1280 by default.
    void setScreenSize(float width, float height);
    View* getView() const { return view_.get(); }
    Size getVisibleSize() const;                    // the design size
    Vec2 getVisibleOrigin() const { return Vec2(); }
    Size getWinSize() const { return getVisibleSize(); }

    void setDisplayStats(bool on) { displayStats_ = on; }
    bool isDisplayStats() const { return displayStats_; }
    void setAnimationInterval(double seconds);
    double getAnimationInterval() const { return interval_; }
    void setContentScaleFactor(float s) { contentScale_ = s; }
    float getContentScaleFactor() const { return contentScale_; }

    // Scenes
    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return running_.get(); }
    Scene* getPendingScene() const { return pending_.get(); }

    // Pause
    void pause();
    void resume();
    bool isPaused() const { return paused_; }

    // Frame loop
    void stopAnimation();
    void startAnimation();
    bool isAnimating() const { return animating_; }
    void end();
    bool isEnded() const { return ended_; }
    // Writes what waits to be written (the settings store, then every file
    // handed to the writer) before returning: for an end or a background.
    static void writeFilesNow();

    // Runs one frame with delta dt (see the order above). Does nothing once ended.
    void tick(float dt);
    // Runs one frame at wall or virtual time `now` (seconds); see above.
    void mainLoop(double now);

    // Facilities
    Scheduler& scheduler() { return scheduler_; }
    ActionManager& actions() { return actions_; }
    Input& input() { return input_; }
    Renderer& renderer() { return *renderer_; }
    void setRenderer(std::unique_ptr<Renderer> r);   // nullptr: back to NullRenderer
    // The draw step (7) on or off. A headless run that draws nothing (the
    // fast player, the benchmarks) may skip the renderer walk, which is most
    // of a frame's cost there; nothing else in the frame depends on it. On by
    // default and after reset().
    void setDrawEnabled(bool on) { drawEnabled_ = on; }
    bool isDrawEnabled() const { return drawEnabled_; }

    unsigned long getTotalFrames() const { return frames_; }
    bool inFrame() const { return inTick_; }   // a tick is running (steps 1 to 9)
    double getTotalTime() const { return totalTime_; }   // sum of frame deltas
    float getDeltaTime() const { return lastDt_; }

    void reset();

private:
    Engine();
    void applyPendingScene();

    std::unique_ptr<View> view_;
    Size screen_{720, 1280};
    bool displayStats_ = false;
    double interval_ = 1.0 / 60.0;
    float contentScale_ = 1;

    RefPtr<Scene> running_;
    RefPtr<Scene> pending_;
    bool hasPending_ = false;

    bool paused_ = false;
    bool animating_ = true;
    bool ended_ = false;
    bool restartClock_ = true;
    double lastNow_ = 0;

    Scheduler scheduler_;
    ActionManager actions_;
    Input input_;
    std::unique_ptr<Renderer> renderer_;
    bool drawEnabled_ = true;
    DrawList drawList_;
    // The process-wide queue and pool, looked up once rather than every frame.
    TaskQueue& tasks_;
    ReleasePool& releasePool_;

    unsigned long frames_ = 0;
    double totalTime_ = 0;
    float lastDt_ = 0;
    bool inTick_ = false;
};

}  // namespace eng
