#include "engine/Application.h"

#include "engine/TaskQueue.h"

namespace eng {
namespace {
std::unique_ptr<Application>& owner() {
    static std::unique_ptr<Application> app;
    return app;
}
ApplicationFactory& factory() {
    static ApplicationFactory f;
    return f;
}
SurfaceAttributes& attrs() {
    static SurfaceAttributes a;
    return a;
}
}  // namespace

Application::~Application() = default;

void Application::initSurfaceAttributes(SurfaceAttributes& a) { a = SurfaceAttributes(); }

Application* Application::getInstance() { return owner().get(); }

const SurfaceAttributes& Application::surfaceAttributes() { return attrs(); }

void setApplicationFactory(ApplicationFactory f) { factory() = std::move(f); }

bool hasApplicationFactory() { return static_cast<bool>(factory()); }

StartResult startApplication() {
    destroyApplication();
    // The start-up hook runs on the engine's thread. What other threads handed
    // over before it was known (the Java part reports early) acts now, in
    // order, so that the launch sees it.
    TaskQueue& queue = TaskQueue::instance();
    queue.setEngineThread();
    queue.runAll();
    StartResult r;
    if (!factory()) return r;
    owner() = factory()();
    r.app = owner().get();
    if (!r.app) return r;
    attrs() = SurfaceAttributes();
    r.app->initSurfaceAttributes(attrs());
    r.launched = r.app->applicationDidFinishLaunching();
    return r;
}

void destroyApplication() {
    // Move out first so that getInstance() is null while the old one dies.
    std::unique_ptr<Application> old = std::move(owner());
    old.reset();
}

}  // namespace eng
