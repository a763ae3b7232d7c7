/*
 * Runs the game frame by frame and maps screen points to design coordinates. mainLoop() turns the
 * caller's time into a step length and tick() runs the frame with it: handed-over tasks, input,
 * updates, timers, actions, scene switch, drawing, release. Scene changes are parked until their
 * place in that order, and reset() returns the engine to its starting state for another run.
 */
#include "engine/Engine.h"

#include "engine/FileWriter.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Settings.h"
#include "engine/TaskQueue.h"

#include <algorithm>
#include <cmath>

namespace eng {

// --- View -------------------------------------------------------------------------

void View::setFrameSize(float w, float h) {
    frame_ = Size(w, h);
    recompute();
}

void View::setDesignResolutionSize(float w, float h, ResolutionPolicy policy) {
    // recompute() divides by the design size, so a zero must not get through.
    if (w <= 0 || h <= 0) {
        log("view: design size %gx%g ignored", w, h);
        return;
    }
    design_ = Size(w, h);
    policy_ = policy;
    recompute();
}

// Must run after a change of frame, design size or policy. A 1080 x 2160 frame with a 720 x 1280
// design has ratios 1.5 and 1.6875: ShowAll takes 1.5 and leaves bars, NoBorder takes 1.6875 and
// overflows the sides.
void View::recompute() {
    float sx = frame_.width / design_.width, sy = frame_.height / design_.height;
    switch (policy_) {
        case ResolutionPolicy::ExactFit: scaleX_ = sx; scaleY_ = sy; break;
        case ResolutionPolicy::ShowAll: scaleX_ = scaleY_ = std::min(sx, sy); break;
        case ResolutionPolicy::NoBorder: scaleX_ = scaleY_ = std::max(sx, sy); break;
    }
}

Vec2 View::screenToDesign(float x, float y) const {
    // Uniform policies centre the design space on the screen.
    float offX = (frame_.width - design_.width * scaleX_) * 0.5f;
    // With ShowAll at 1.5 on that frame this is (2160 - 1920) / 2 = 120. Under NoBorder an offset
    // can be negative, as part of the design lies off screen.
    float offY = (frame_.height - design_.height * scaleY_) * 0.5f;
    float dx = (x - offX) / scaleX_;
    // Screen y grows downwards and design y upwards, hence the flip: y = 120 in that example gives
    // 1920 / 1.5 = 1280, the top edge.
    float dy = (frame_.height - y - offY) / scaleY_;
    return Vec2(dx, dy);
}

// --- Engine -----------------------------------------------------------------------

Engine& Engine::instance() {
    static Engine* engine = new Engine();  // never destroyed: nodes may outlive statics
    return *engine;
}

Engine::Engine()
    : renderer_(new NullRenderer()), tasks_(TaskQueue::instance()), releasePool_(ReleasePool::instance()) {}

View* Engine::createView(const std::string& name) {
    // A later call returns the existing view and ignores the new name.
    if (!view_) {
        view_.reset(new View(name));
        view_->setFrameSize(screen_.width, screen_.height);
    }
    return view_.get();
}

void Engine::setScreenSize(float w, float h) {
    // Remembered even without a view, because createView() sizes the new one from it.
    screen_ = Size(w, h);
    if (view_) view_->setFrameSize(w, h);
}

Size Engine::getVisibleSize() const { return view_ ? view_->getDesignResolutionSize() : Size(720, 1280); }

void Engine::setAnimationInterval(double s) {
    if (s > 0) interval_ = s;
}

void Engine::runWithScene(Scene* scene) { replaceScene(scene); }

void Engine::replaceScene(Scene* scene) {
    if (!scene) {
        log("engine: replaceScene(nullptr) ignored");
        return;
    }
    // Just records the request, so the calling scene is not torn down in the middle of its own
    // code. If several come before the switch, the last one wins.
    pending_ = scene;
    hasPending_ = true;
}

void Engine::pause() { paused_ = true; }
void Engine::resume() { paused_ = false; }

void Engine::stopAnimation() { animating_ = false; }
void Engine::startAnimation() {
    if (!animating_) {
        animating_ = true;
        // Makes the next frame one plain interval long instead of the time since the last one.
        restartClock_ = true;
    }
}

void Engine::end() {
    ended_ = true;
    // The process may go at any moment now: what waits to be written goes first.
    writeFilesNow();
}

void Engine::writeFilesNow() {
    Settings::instance().writeNow();
    FileWriter::instance().flush();
}

void Engine::setRenderer(std::unique_ptr<Renderer> r) {
    renderer_ = r ? std::move(r) : std::unique_ptr<Renderer>(new NullRenderer());
}

void Engine::applyPendingScene() {
    if (!hasPending_) return;
    // Cleared before the hooks run, so a replaceScene() made inside onExit() or onEnter() stays
    // pending for the next frame.
    hasPending_ = false;
    RefPtr<Scene> next = pending_;
    pending_ = nullptr;
    // The local references keep both scenes alive through the hooks, even once running_ has moved
    // on.
    RefPtr<Scene> old = running_;
    if (old.get() == next.get()) return;
    if (old) {
        if (old->isRunning()) old->onExit();
        old->cleanup();
    }
    running_ = next;
    if (next && !next->isRunning()) next->onEnter();
}

// The one place where the order of a frame is decided.
void Engine::tick(float dt) {
    // inTick_ turns a tick() called from within a frame into a no-op.
    if (ended_ || inTick_) return;
    inTick_ = true;
    ++frames_;
    lastDt_ = dt;
    totalTime_ += dt;

    // Most frames have no input, no scene switch and nothing to release:
    // those steps are not entered then.
    tasks_.runAll();
    if (input_.pendingEvents() != 0) input_.deliver(running_.get());
    // paused_ is tested again before each of these steps, since an update or timer may call
    // pause() and the rest must then be skipped.
    if (!paused_) scheduler_.runUpdates(dt, paused_);
    if (!paused_) scheduler_.runTimers(dt, paused_);
    if (!paused_) actions_.step(dt, paused_);
    // Switching before the draw lets the new scene appear in this same frame.
    if (hasPending_) applyPendingScene();
    if (drawEnabled_) {
        renderer_->beginFrame();
        if (running_) drawList_.draw(*running_, *renderer_);
        renderer_->endFrame();
    }
    // Drained after drawing, so objects left in the pool during the frame last until it has been
    // drawn.
    if (releasePool_.size() != 0) releasePool_.drain();
    // What the frame saved is printed and handed to the writer once, now.
    FileWriter::handOverDeferred();

    inTick_ = false;
}

void Engine::mainLoop(double now) {
    if (ended_ || !animating_) {
        // Time keeps being followed while no frames run.
        lastNow_ = now;
        return;
    }
    double dt;
    if (restartClock_) {
        dt = interval_;
        restartClock_ = false;
    } else {
        dt = now - lastNow_;
        if (std::fabs(dt - interval_) < 1e-9) dt = interval_;  // the virtual clock's frames are exact
        // A clock that steps back gives 0, and a stall of 3 seconds counts as 0.25, so the game
        // does not leap ahead.
        dt = std::clamp(dt, 0.0, 0.25);
    }
    lastNow_ = now;
    tick(static_cast<float>(dt));
}

void Engine::reset() {
    // The scene leaves first, while the scheduler, actions and input its hooks may use still hold
    // their state.
    RefPtr<Scene> old = running_;
    running_ = nullptr;
    pending_ = nullptr;
    hasPending_ = false;
    if (old) {
        if (old->isRunning()) old->onExit();
        old->cleanup();
    }
    old = nullptr;
    actions_.clear();
    scheduler_.clear();
    input_.clear();
    tasks_.clear();
    tasks_.forgetEngineThread();
    // Comes after the scene and the queues are let go, so what they put into the pool on the way
    // out is released too.
    ReleasePool::instance().drain();
    view_.reset();
    screen_ = Size(720, 1280);
    displayStats_ = false;
    interval_ = 1.0 / 60.0;
    contentScale_ = 1;
    paused_ = false;
    animating_ = true;
    ended_ = false;
    restartClock_ = true;
    lastNow_ = 0;
    renderer_.reset(new NullRenderer());
    drawEnabled_ = true;
    drawList_.clear();
    frames_ = 0;
    totalTime_ = 0;
    lastDt_ = 0;
}

}  // namespace eng
