/*
 * Plays the game in an SDL window, frame by frame, and takes screenshots at chosen moments of
 * play. Open has to succeed before Run, because Run uses the renderer that Open hands to the
 * engine. On each pass the loop reads input, names the running screen from the node tree, and
 * notes when that name first appeared. Those times decide when the next shot is due. Once its
 * image is written, the same tree is walked again to list the buttons beside it.
 */
#include "host/window/WindowPlayer.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>

#include "core/IntroLayer.h"
#include "core/LoadingScene.h"
#include "engine/Engine.h"
#include "engine/Host.h"
#include "engine/Log.h"
#include "engine/MenuItem.h"
#include "engine/Scene.h"
#include "engine/sdl/SdlPlatform.h"
#include "engine/sdl/SdlRenderer.h"
#include "game/InGame.h"
#include "game_popups/ResultScene.h"
#include "host/RobotPlayer.h"
#include "match/MultiInGame.h"
#include "match/MultiResultScene.h"
#include "menu/MainMenuScene.h"
#include "menu/MyInfoScene.h"
#include "menu/SingleGameLobby.h"
#include "shop/BbobgiScene.h"
#include "shop/ShopScene.h"

#ifndef BINGO_FONT_FILE
// Lets a build that defines no font path compile; Open uses this value only when Options::fontFile
// is empty.
#define BINGO_FONT_FILE ""
#endif

namespace bingo_host {

namespace {

// Looks at direct children only, so a T nested deeper does not count; Inside is the deeper search.
template <class T> bool Has(eng::Node* root) {
    if (!root) return false;
    for (eng::Node* child : root->getChildren())
        if (dynamic_cast<T*>(child)) return true;
    return false;
}

// Anything under the running scene of type T (the lobby and the loading
// screen lie over the main menu).
template <class T> bool Inside(eng::Node* root, int depth = 3) {
    // The default depth of 3 reaches four levels below root: children are tested at depths 3, 2, 1
    // and 0, and the call at -1 stops.
    if (!root || depth < 0) return false;
    for (eng::Node* child : root->getChildren())
        if (dynamic_cast<T*>(child) || Inside<T>(child, depth - 1)) return true;
    return false;
}

// Appends nodes back to front: children with negative z, the node itself, then the rest. The first
// loop stops at the first non-negative z, so it relies on children being sorted by z. A hidden
// node drops its whole subtree.
void DrawOrder(eng::Node* n, std::vector<eng::Node*>& out) {
    if (!n->isVisible()) return;
    const auto& kids = n->getChildren();
    std::size_t i = 0;
    for (; i < kids.size() && kids[i]->getLocalZOrder() < 0; ++i) DrawOrder(kids[i], out);
    out.push_back(n);
    for (; i < kids.size(); ++i) DrawOrder(kids[i], out);
}

// Climbs to the root but leaves it out, since the root has no parent. An unnamed node under "menu"
// gives "menu/-".
std::string PathOf(const eng::Node* n) {
    std::string path;
    for (; n && n->getParent(); n = n->getParent()) {
        const std::string name = n->getName().empty() ? "-" : n->getName();
        path = path.empty() ? name : name + "/" + path;
    }
    return path;
}

// Fonts tried for glyphs the main font lacks, when the machine has them.
std::vector<std::string> FallbackFonts() {
    std::vector<std::string> out;
    for (const char* f : {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"})
        if (std::FILE* file = std::fopen(f, "rb")) {
            std::fclose(file);
            out.push_back(f);
        }
    return out;
}

}  // namespace

// Leaves out untouched unless the whole text is accepted.
bool WindowPlayer::Moment::Parse(const std::string& text, Moment& out) {
    if (text.empty()) return false;
    Moment m;
    std::string number = text;
    const std::size_t plus = text.find('+');
    // A leading digit or dot means plain seconds, so ".5" is a number. "hub+3" splits into "hub"
    // and "3", while "result" has no plus and gets "0".
    const bool named = !(text[0] >= '0' && text[0] <= '9') && text[0] != '.';
    if (named) {
        m.after = text.substr(0, plus);
        number = plus == std::string::npos ? "0" : text.substr(plus + 1);
    }
    char* end = nullptr;
    m.seconds = std::strtod(number.c_str(), &end);
    // Trailing characters are refused: for "12.5s" the end pointer stops at the "s".
    if (!end || *end != '\0' || m.seconds < 0 || m.seconds > 1e6) return false;
    // Holds each name ScreenOf can return, plus "click" and the empty start. A screen added there
    // must be added here too, or shots naming it are rejected.
    static const char* const kNames[] = {"",     "click", "intro",   "hub",   "lobby",        "loading",
                                         "game", "result", "shop",   "prize", "profile", "match", "matchresult"};
    for (const char* name : kNames)
        if (m.after == name) {
            out = m;
            return true;
        }
    return false;
}

// The first match wins, so the order of tests is the priority when several of these nodes are
// present.
std::string WindowPlayer::ScreenOf(eng::Scene* scene) {
    if (!scene) return "";
    if (Has<InGame>(scene)) return "game";
    if (Has<ResultScene>(scene)) return "result";
    if (Has<MultiInGame>(scene)) return "match";
    if (Has<MultiResultScene>(scene)) return "matchresult";
    if (Has<BbobgiScene>(scene)) return "prize";
    if (Has<ShopScene>(scene)) return "shop";
    if (Has<MyInfoScene>(scene)) return "profile";
    if (Has<MainMenuScene>(scene)) {
        // Loading is tested before the lobby, so it names the screen when both lie over the main
        // menu; "hub" means neither was found.
        if (Inside<LoadingScene>(scene)) return "loading";
        if (Inside<SingleGameLobby>(scene)) return "lobby";
        return "hub";
    }
    if (Has<IntroLayer>(scene)) return "intro";
    return "";
}

struct WindowPlayer::Impl {
    Options options;
    eng::SdlPlatform platform;
    // Null until Open succeeds, which tells the destructor whether the engine holds a renderer of
    // ours to remove.
    eng::SdlRenderer* renderer = nullptr;   // owned by the engine

    bool WriteSidecar(const std::string& file, const std::string& screen) const {
        std::FILE* out = std::fopen((file + ".txt").c_str(), "w");
        if (!out) return false;
        eng::Scene* scene = eng::Engine::instance().getRunningScene();
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(platform.renderer(), &w, &h);
        std::fprintf(out, "screen %s\nwindow %d %d\n", screen.empty() ? "-" : screen.c_str(), w, h);
        std::vector<eng::Node*> order;
        if (scene) DrawOrder(scene, order);
        struct Item { eng::MenuItem* item; float x0, y0, x1, y1; };
        std::vector<Item> above;
        // Walks the draw order backwards, so when an item is reached, those drawn over it are
        // already in above.
        for (auto it = order.rbegin(); it != order.rend(); ++it) {
            auto* item = dynamic_cast<eng::MenuItem*>(*it);
            if (!item || !item->isRunning() || !item->isEnabled() || !item->isVisibleInTree()) continue;
            const eng::Rect r = item->getWorldBoundingBox();
            // Design y grows upwards and window y downwards, so the maximum y gives the top-left
            // corner. With a = (100, 200) and b = (180, 240) the button is 80 by 40 and its centre
            // is (140, 220).
            const eng::Vec2 a = renderer->designToWindow(eng::Vec2(r.getMinX(), r.getMaxY()));
            const eng::Vec2 b = renderer->designToWindow(eng::Vec2(r.getMaxX(), r.getMinY()));
            const float cx = (a.x + b.x) / 2, cy = (a.y + b.y) / 2;
            bool covered = false;
            for (const Item& up : above) covered = covered || (cx >= up.x0 && cx <= up.x1 && cy >= up.y0 && cy <= up.y1);
            if (item->hasCallback()) {
                std::fprintf(out, "button %s %d %d %d %d %d\n", PathOf(item).c_str(), int(a.x), int(a.y),
                             int(b.x - a.x), int(b.y - a.y), covered ? 0 : 1);
            }
            // Items without a callback are not listed, but are still kept here because they can
            // cover the ones below.
            above.push_back(Item{item, a.x, a.y, b.x, b.y});
        }
        std::fclose(out);
        return true;
    }
};

WindowPlayer::WindowPlayer(const Options& options) : impl_(new Impl) { impl_->options = options; }

WindowPlayer::~WindowPlayer() {
    // The engine's renderer draws on the platform's SDL renderer: it goes first.
    if (impl_->renderer) eng::Engine::instance().setRenderer(nullptr);
    delete impl_;
}

bool WindowPlayer::Open() {
    eng::SdlPlatform::Options po;
    po.width = impl_->options.width;
    po.height = impl_->options.height;
    if (!impl_->platform.open(po)) return false;
    eng::SdlRenderer::Options ro;
    ro.fontFile = impl_->options.fontFile.empty() ? BINGO_FONT_FILE : impl_->options.fontFile;
    ro.fallbackFonts = FallbackFonts();
    std::unique_ptr<eng::SdlRenderer> renderer(new eng::SdlRenderer(impl_->platform.renderer(), ro));
    // Keep the raw pointer before the move, which passes ownership to the engine and empties the
    // unique_ptr.
    impl_->renderer = renderer.get();
    eng::Engine::instance().setRenderer(std::move(renderer));
    eng::Engine::instance().setDrawEnabled(true);
    std::printf("window: %dx%d, %s renderer, %s time\n", po.width, po.height, impl_->platform.rendererName().c_str(),
                impl_->options.virtualTime ? "virtual" : "real");
    if (unsigned long id = impl_->platform.x11Window()) std::printf("window: X11 id %lu\n", id);
    std::fflush(stdout);
    return true;
}

bool WindowPlayer::Run(eng::Host& host, RobotPlayer* robot, const std::function<bool()>& stop) {
    Impl& im = *impl_;
    eng::Engine& engine = eng::Engine::instance();
    // The empty name is seeded at 0, so a plain "SECONDS" moment goes through the same lookup as a
    // named one.
    std::map<std::string, double> firstSeen{{"", 0.0}};
    std::size_t next = 0;
    bool requested = false;
    bool ok = true;
    long frame = 0;
    const eng::SdlPlatform::ToDesign toDesign = [&im](float x, float y) { return im.renderer->windowToDesign(x, y); };

    while (!engine.isEnded() && !(stop && stop())) {
        const eng::SdlPlatform::Events ev = im.platform.pump(engine.input(), toDesign);
        if (ev.background) host.enterBackground();
        if (ev.foreground) host.enterForeground();
        if (ev.clicks > 0 && !firstSeen.count("click")) firstSeen["click"] = host.now();
        if (ev.quit) break;

        const std::string screen = ScreenOf(engine.getRunningScene());
        // Only the first appearance counts. If the hub first shows at 4 s, "hub+3" is due at 7 s
        // even if the player has left it by then.
        if (!screen.empty() && !firstSeen.count(screen)) firstSeen[screen] = host.now();

        // Only the shot at next is considered, one request at a time; a shot whose screen never
        // appears holds back those after it.
        if (!requested && next < im.options.shots.size()) {
            const Shot& shot = im.options.shots[next];
            auto seen = firstSeen.find(shot.at.after);
            // The small tolerance absorbs rounding in a clock built from 1/60 s steps, which could
            // otherwise put the shot one frame late.
            if (seen != firstSeen.end() && host.now() + 1e-9 >= seen->second + shot.at.seconds) {
                im.renderer->requestScreenshot(shot.file);
                requested = true;
            }
        }

        // A requested shot forces drawing until it is taken. With drawEvery 4, three frames are
        // skipped and the fourth is drawn; frames forced by a shot do not advance the counter.
        engine.setDrawEnabled(requested || im.options.drawEvery <= 1 || ++frame % im.options.drawEvery == 0);
        if (robot) {
            if (robot->finished()) break;
            robot->step();
        } else {
            host.step(1);
        }

        if (requested && !im.renderer->screenshotPending()) {
            const Shot& shot = im.options.shots[next];
            // The name is taken again because the step just run may have changed the scene.
            const std::string shown = ScreenOf(engine.getRunningScene());
            if (im.renderer->screenshotWritten() && im.WriteSidecar(shot.file, shown)) {
                std::printf("window: screenshot %s at %.2f s (%s)\n", shot.file.c_str(), host.now(),
                            shown.empty() ? "-" : shown.c_str());
            } else {
                std::printf("window: screenshot %s could not be written\n", shot.file.c_str());
                // A failed shot makes the final result false, but the remaining shots are still
                // tried.
                ok = false;
            }
            std::fflush(stdout);
            requested = false;
            // Reached only after a shot, so a run without shots goes on until something else ends
            // it.
            if (++next == im.options.shots.size()) break;
        }
        // In the background, wait for an event instead of spinning through the loop.
        if (host.inBackground()) im.platform.waitForEvent(50);
    }
    // The last pass may have turned drawing off, so turn it back on for whoever uses the engine
    // next.
    engine.setDrawEnabled(true);
    return ok;
}

}  // namespace bingo_host
