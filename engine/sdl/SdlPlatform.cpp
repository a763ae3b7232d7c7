/*
 * Opens an SDL window with its renderer and turns SDL's event queue into touch, key and lifecycle
 * signals. open() has to succeed before pump() has a window to read from, and the destructor
 * undoes what open() did. Two flags carry state from one pump() to the next: fingerDown_ ties
 * moves and releases to a press that was accepted, and minimised_ pairs a return to the foreground
 * with an earlier minimise. Touches and keys go to Input, the rest comes back in Events, and a
 * close also ends the Engine.
 */
#include "engine/sdl/SdlPlatform.h"

#include <SDL_syswm.h>

#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Log.h"

namespace eng {

SdlPlatform::~SdlPlatform() {
    // The renderer draws into the window, so it is destroyed first.
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    // Gives back the reference open() took on the video subsystem. SDL counts these, so an object
    // that never opened must not release one.
    if (window_ || renderer_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SdlPlatform::open(const Options& options) {
    if (window_) return true;
    // SDL's software renderer draws into the window's own surface; SDL would
    // otherwise show that surface through a GL texture (a second, software
    // rasterised, pass under Xvfb). The plain framebuffer is cheaper.
    const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    // The default priority yields to a value already set through the environment or at a higher
    // priority.
    if (driver && SDL_strcasecmp(driver, "software") == 0)
        SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log("window: no video: %s", SDL_GetError());
        return false;
    }
    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                               options.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window_) {
        renderer_ = SDL_CreateRenderer(window_, -1, options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    }
    if (!window_ || !renderer_) {
        log("window: cannot open a %dx%d window: %s", options.width, options.height, SDL_GetError());
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
        // Nulled so that isOpen() says false, a later open() can try again and the destructor does
        // not free them twice.
        renderer_ = nullptr;
        window_ = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    return true;
}

std::string SdlPlatform::rendererName() const {
    SDL_RendererInfo info;
    if (!renderer_ || SDL_GetRendererInfo(renderer_, &info) != 0) return "";
    return info.name ? info.name : "";
}

unsigned long SdlPlatform::x11Window() const {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    // SDL reads this version to learn which struct layout the caller was built with, so it is
    // filled in before the query.
    SDL_VERSION(&info.version);
    if (window_ && SDL_GetWindowWMInfo(window_, &info) && info.subsystem == SDL_SYSWM_X11)
        return static_cast<unsigned long>(info.info.x11.window);
#endif
    return 0;
}

// Given a null event, SDL leaves what arrived in the queue, so the next pump() still gets it.
void SdlPlatform::waitForEvent(int ms) { SDL_WaitEventTimeout(nullptr, ms); }

namespace {
bool isBackKey(SDL_Keycode k) { return k == SDLK_ESCAPE || k == SDLK_BACKSPACE || k == SDLK_AC_BACK; }
}  // namespace

SdlPlatform::Events SdlPlatform::pump(Input& input, const ToDesign& toDesign, const Size& design) {
    Events out;
    // Mouse positions come in window points; drawing is in output pixels
    // (more of them on a high-density display).
    float px = 1, py = 1;
    int ww = 0, wh = 0, ow = 0, oh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    // The factors stay 1 when a size can't be read. A window 450 points wide with a 900 pixel
    // output gives px = 2, so a mouse at x 100 reaches toDesign as 200.
    if (renderer_ && SDL_GetRendererOutputSize(renderer_, &ow, &oh) == 0 && ww > 0 && wh > 0) {
        px = float(ow) / float(ww);
        py = float(oh) / float(wh);
    }
    const ToDesign toDesignPoints = [&](float x, float y) { return toDesign(x * px, y * py); };
    auto inside = [&](const Vec2& p) {
        return p.x >= 0 && p.y >= 0 && p.x <= design.width && p.y <= design.height;
    };
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT && !fingerDown_) {
                const Vec2 p = toDesignPoints(float(e.button.x), float(e.button.y));
                if (inside(p)) {
                    fingerDown_ = true;
                    input.touchBegan(0, p);
                }
            }
            break;
        case SDL_MOUSEMOTION:
            // Only the press is tested against the design box. A drag that began inside may leave
            // it and still reports its moves and its end.
            if (fingerDown_) input.touchMoved(0, toDesignPoints(float(e.motion.x), float(e.motion.y)));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT && fingerDown_) {
                fingerDown_ = false;
                input.touchEnded(0, toDesignPoints(float(e.button.x), float(e.button.y)));
                ++out.clicks;
            }
            break;
        case SDL_KEYDOWN:
            if (isBackKey(e.key.keysym.sym) && !e.key.repeat) input.keyPressed(KeyCode::Back);
            break;
        case SDL_KEYUP:
            if (isBackKey(e.key.keysym.sym)) input.keyReleased(KeyCode::Back);
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_MINIMIZED && !minimised_) {
                minimised_ = true;
                out.background = true;
            } else if ((e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SHOWN) &&
                       minimised_) {
                minimised_ = false;
                out.foreground = true;
            } else if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
                out.quit = true;
            } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && fingerDown_) {
                // A drag that leaves with the focus never sees its release.
                fingerDown_ = false;
                input.touchCancelled(0);
            }
            break;
        case SDL_QUIT:
            out.quit = true;
            break;
        default:
            break;
        }
    }
    // Done after the loop, so events queued behind the close are still delivered and end() is
    // called once even when a close event and SDL_QUIT arrive together.
    if (out.quit) Engine::instance().end();
    return out;
}

}  // namespace eng
