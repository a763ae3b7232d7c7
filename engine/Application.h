#pragma once
// The application object and the start-up hook.
//
// The game derives one class from Application and registers a factory for
// it (setApplicationFactory). The platform's start-up (the library's load
// on the device, Host::launch headless) calls startApplication(), which:
//   1. destroys the application object of an earlier run, if any (there is
//      one application object at a time, under a static unique owner);
//   2. names the calling thread as the engine's and runs the work other
//      threads handed over before (TaskQueue.h), in order;
//   3. creates the new one with the factory;
//   4. asks it for the drawing-surface attributes (initSurfaceAttributes;
//      the defaults request r, g, b, a 8 bits, depth 24, stencil 8);
//   5. calls applicationDidFinishLaunching(); its result is returned as
//      `launched`.
// The host calls applicationDidEnterBackground / applicationWillEnterForeground
// when the app goes to the background and comes back.
#include <functional>
#include <memory>

namespace eng {

struct SurfaceAttributes {
    int red = 8, green = 8, blue = 8, alpha = 8;
    int depth = 24, stencil = 8;
    bool operator==(const SurfaceAttributes& o) const {
        return red == o.red && green == o.green && blue == o.blue && alpha == o.alpha &&
               depth == o.depth && stencil == o.stencil;
    }
};

class Application {
public:
    virtual ~Application();

    virtual void initSurfaceAttributes(SurfaceAttributes& attrs);
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() {}
    virtual void applicationWillEnterForeground() {}

    // The current application object (nullptr when none).
    static Application* getInstance();
    // The attributes the current application asked for at start-up.
    static const SurfaceAttributes& surfaceAttributes();

protected:
    Application() = default;
};

using ApplicationFactory = std::function<std::unique_ptr<Application>()>;

void setApplicationFactory(ApplicationFactory factory);
bool hasApplicationFactory();

struct StartResult {
    Application* app = nullptr;   // nullptr when no factory is registered
    bool launched = false;        // applicationDidFinishLaunching's result
};
StartResult startApplication();
// Destroys the current application object (if any).
void destroyApplication();

}  // namespace eng
