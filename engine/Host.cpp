/*
 * Drives the singleton engine frame by frame from a virtual clock and feeds it input and
 * life-cycle events. Nearly everything funnels into step, which moves the clock and calls
 * mainLoop; the input helpers queue events first and then step once so that they are handled. Node
 * lookup and the text dump read the running scene without running a frame. The engine is shared by
 * the whole process, so creating or destroying a host resets it for everyone.
 */
#include "engine/Host.h"

#include "engine/Application.h"
#include "engine/DigitLabel.h"
#include "engine/Engine.h"
#include "engine/Label.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <thread>

namespace eng {

Host::Host() : Host(Options()) {}

Host::Host(const Options& options) : options_(options) {
    Engine::instance().reset();
    Engine::instance().setScreenSize(options.frameWidth, options.frameHeight);
}

Host::~Host() {
    // The application goes before the reset, so its teardown still meets the engine in the state
    // it ran with.
    destroyApplication();
    Engine::instance().reset();
}

Application* Host::launch() {
    StartResult r = startApplication();
    // The frame runs even when the start failed; only the return value tells the difference.
    step(1);
    return r.launched ? r.app : nullptr;
}

int Host::framesFor(double seconds) const {
    if (seconds <= 0) return 0;
    double interval = Engine::instance().getAnimationInterval();
    // The small subtraction absorbs rounding in the division: 180.0000001 stays 180 frames, not
    // 181. A real fraction still rounds up, so 0.02 s at 1/60 s is 1.2, hence 2 frames.
    return static_cast<int>(std::ceil(seconds / interval - 1e-6));
}

void Host::step(int frames) {
    using clock = std::chrono::steady_clock;
    Engine& e = Engine::instance();
    for (int i = 0; i < frames; ++i) {
        // Checked before each frame, so a game that ends midway stops the clock too and the
        // remaining frames are dropped.
        if (e.isEnded()) return;
        now_ += e.getAnimationInterval();
        if (options_.realTime) {
            // Re-anchor when real time is switched on, and after a frame
            // that ran more than a quarter second late (no catching up).
            if (wallBase_ < 0 || clock::now() - wallStart_ > std::chrono::duration<double>(now_ - wallBase_ + 0.25)) {
                wallStart_ = clock::now();
                wallBase_ = now_;
            }
            // A frame is due as long after wallStart_ as the virtual clock has moved past
            // wallBase_. Measuring from the anchor, not from the previous frame, keeps small sleep
            // errors from adding up. Right after anchoring the difference is 0, so that frame runs
            // at once.
            auto due = wallStart_ + std::chrono::duration_cast<clock::duration>(
                                        std::chrono::duration<double>(now_ - wallBase_));
            std::this_thread::sleep_until(due);
        }
        e.mainLoop(now_);
    }
}

void Host::advance(double seconds) { step(framesFor(seconds)); }

bool Host::tap(const std::string& path) {
    Node* n = find(path);
    if (!n) return false;
    tapAt(centreOf(n));
    return true;
}

void Host::tapAt(const Vec2& p) {
    Input& in = Engine::instance().input();
    // Both events are queued before the single frame.
    in.touchBegan(0, p);
    in.touchEnded(0, p);
    step(1);
}

void Host::touchDown(const Vec2& p, int id) {
    Engine::instance().input().touchBegan(id, p);
    step(1);
}

void Host::touchMove(const Vec2& p, int id) {
    Engine::instance().input().touchMoved(id, p);
    step(1);
}

void Host::touchUp(const Vec2& p, int id) {
    Engine::instance().input().touchEnded(id, p);
    step(1);
}

void Host::back() {
    Input& in = Engine::instance().input();
    in.keyPressed(KeyCode::Back);
    in.keyReleased(KeyCode::Back);
    step(1);
}

void Host::enterBackground() {
    // The flag makes repeated calls harmless: the hook runs once per change of state, and
    // enterForeground does nothing unless this came first.
    if (background_) return;
    background_ = true;
    if (Application* app = Application::getInstance()) app->applicationDidEnterBackground();
    else Engine::instance().stopAnimation();
}

void Host::enterForeground() {
    if (!background_) return;
    background_ = false;
    if (Application* app = Application::getInstance()) app->applicationWillEnterForeground();
    else Engine::instance().startAnimation();
}

Node* Host::find(const std::string& path) const {
    Node* n = Engine::instance().getRunningScene();
    std::size_t i = 0;
    while (n && i <= path.size()) {
        std::size_t slash = path.find('/', i);
        std::string seg = path.substr(i, slash == std::string::npos ? std::string::npos : slash - i);
        // Empty segments are skipped, so "/bg", "bg/" and "bg" find the same node. A missing child
        // makes n null, which ends the loop and is returned.
        if (!seg.empty()) n = n->getChildByName(seg);
        if (slash == std::string::npos) break;
        i = slash + 1;
    }
    return n;
}

Vec2 Host::centreOf(const Node* node) {
    if (!node) return Vec2();
    Rect r = node->getWorldBoundingBox();
    return Vec2(r.getMidX(), r.getMidY());
}

namespace {
std::string fmt(float v) {
    char buf[32];
    // %g drops trailing zeros, so 360 prints as "360", and keeps six significant digits.
    std::snprintf(buf, sizeof buf, "%g", double(v));
    return buf;
}
void dumpInto(std::ostringstream& out, const Node* n, int depth) {
    out << std::string(static_cast<std::size_t>(depth) * 2, ' ') << Host::describe(n) << '\n';
    for (const Node* c : n->getChildren()) dumpInto(out, c, depth + 1);
}
}  // namespace

std::string Host::describe(const Node* n) {
    if (!n) return "(null)";
    std::ostringstream o;
    const Color3B& c = n->getColor();
    o << "name=\"" << n->getName() << "\" tag=" << n->getTag() << " ud=" << n->getUserData()
      << " vis=" << (n->isVisible() ? 1 : 0) << " op=" << int(n->getOpacity()) << " col=" << int(c.r) << ','
      << int(c.g) << ',' << int(c.b) << " pos=" << fmt(n->getPositionX()) << ',' << fmt(n->getPositionY());
    // The casts are separate tests, not alternatives: a node adds the fields of each type it
    // matches, and a plain node adds none.
    if (auto* s = dynamic_cast<const Sprite*>(n)) o << " tex=\"" << s->getTextureFile() << '"';
    if (auto* d = dynamic_cast<const DigitLabel*>(n))
        o << " tex=\"" << d->getTextureFile() << "\" text=\"" << d->getString() << '"';
    if (auto* l = dynamic_cast<const Label*>(n)) o << " text=\"" << l->getString() << '"';
    return o.str();
}

std::string Host::dump(const Node* root) const {
    if (!root) root = Engine::instance().getRunningScene();
    if (!root) return "";
    std::ostringstream out;
    dumpInto(out, root, 0);
    return out.str();
}

bool Host::ended() const { return Engine::instance().isEnded(); }

void Host::runRealTime(double seconds) {
    bool was = options_.realTime;
    options_.realTime = true;
    // Forgets the old anchor, so time spent outside real-time mode is not slept through or caught
    // up.
    wallBase_ = -1;
    if (seconds < 0) {
        while (!ended()) step(1);
    } else {
        step(framesFor(seconds));
    }
    // Restores the caller's mode, so later steps sleep only if they did before.
    options_.realTime = was;
}

}  // namespace eng
