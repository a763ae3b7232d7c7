#pragma once
// The window's platform part: an SDL2 window with its SDL_Renderer, and the
// OS's events turned into what a phone would report to the engine.
//
// What it guarantees
// - open() makes the window (resizable, titled) and its renderer, or returns
//   false with a log line and leaves nothing open (no display, no video
//   driver). The renderer is SDL's choice unless SDL_RENDER_DRIVER names one
//   (e.g. "software"); the window is destroyed with this object.
// - pump() takes every pending OS event, in order, and queues the engine's
//   input for the next frame (Input.h: handlers never run inside pump):
//   * the mouse is one finger (touch id 0): left button down = touch-begin,
//     moving with it held = touch-moved, release = touch-end, at the design
//     point under the pointer (the mapping is the caller's: the renderer's
//     letterbox fit, from output pixels; pump converts the window's points
//     to those pixels on a high-density display). A press that starts in the
//     letterbox is no touch.
//   * Escape, Backspace and the Android back key press and release the
//     back key (key repeats are dropped).
//   * minimising the window reports going to the background, restoring it
//     coming back to the foreground (once each: a restore while in the
//     foreground reports nothing).
//   * closing the window (or SDL_QUIT) ends the application as the exit
//     question's yes does: Engine::end(); no frame runs after it.
//   What pump saw is returned, so the host can call its background and
//   foreground hooks and time screenshots after clicks.
// Threads: the thread that called open() only (SDL's video thread).
#include <SDL.h>

#include <functional>
#include <string>

#include "engine/Geometry.h"

namespace eng {

class Input;

class SdlPlatform {
public:
    struct Options {
        int width = 450;         // window size in screen pixels
        int height = 800;
        std::string title = "Bingo";
        bool vsync = false;      // present waits for the display's refresh
    };
    struct Events {
        int clicks = 0;          // left-button releases that reached the engine
        bool background = false; // the window was minimised
        bool foreground = false; // it was restored after that
        bool quit = false;       // it was closed: the engine has ended
    };
    using ToDesign = std::function<Vec2(float windowX, float windowY)>;

    SdlPlatform() = default;
    ~SdlPlatform();
    SdlPlatform(const SdlPlatform&) = delete;
    SdlPlatform& operator=(const SdlPlatform&) = delete;

    bool open(const Options& options);
    bool isOpen() const { return window_ != nullptr; }
    SDL_Window* window() const { return window_; }
    SDL_Renderer* renderer() const { return renderer_; }
    // The renderer's name ("software", "opengl", ...).
    std::string rendererName() const;
    // The window's id on the X server (0 under any other video driver).
    unsigned long x11Window() const;

    // Points outside the design box (the letterbox) are not touches.
    Events pump(Input& input, const ToDesign& toDesign, const Size& design = Size(720, 1280));
    // Waits up to `ms` for an OS event (used while in the background, when no frame runs).
    void waitForEvent(int ms);

private:
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    bool fingerDown_ = false;
    bool minimised_ = false;
};

}  // namespace eng
