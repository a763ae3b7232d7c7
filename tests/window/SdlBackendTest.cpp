// The window backend on its own: SDL's dummy video driver and software
// renderer (no display needed), the engine's draw walk into it, the pixels
// read back; and OS events pushed into SDL's queue, read as the engine's
// input.
#include <gtest/gtest.h>

#ifdef BINGO_HAVE_SDL

#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/Input.h"
#include "engine/Label.h"
#include "engine/ProgressTimer.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "engine/sdl/SdlPlatform.h"
#include "engine/sdl/SdlRenderer.h"

namespace {

namespace fs = std::filesystem;

struct Rgb {
    int r, g, b;
};

class SdlBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        eng::Engine::instance().reset();
        dir = fs::temp_directory_path() / ("bingo-sdl-" + std::to_string(getpid()));
        fs::create_directories(dir);
        eng::Files::instance().setSearchPaths({dir.string() + "/"});
        eng::TextureCache::instance().clear();
    }
    void TearDown() override {
        unsetenv("SDL_VIDEODRIVER");
        eng::Engine::instance().reset();   // the renderer goes before the platform
        eng::TextureCache::instance().clear();
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
    // A window of w x h with the backend's renderer in the engine.
    void Open(int w, int h) {
        eng::SdlPlatform::Options po;
        po.width = w;
        po.height = h;
        ASSERT_TRUE(platform.open(po)) << SDL_GetError();
        eng::SdlRenderer::Options ro;
        ro.fontFile = BINGO_FONT_FILE;
        renderer = new eng::SdlRenderer(platform.renderer(), ro);
        eng::Engine::instance().setRenderer(std::unique_ptr<eng::Renderer>(renderer));
        scene = eng::Scene::create();
        eng::Engine::instance().runWithScene(scene);
    }
    // A picture file of one colour with a white top half, so its orientation shows.
    void Picture(const std::string& name, int w, int h, Rgb bottom) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_Rect top{0, 0, w, h / 2}, low{0, h / 2, w, h - h / 2};
        SDL_FillRect(s, &top, SDL_MapRGBA(s->format, 255, 255, 255, 255));
        SDL_FillRect(s, &low, SDL_MapRGBA(s->format, Uint8(bottom.r), Uint8(bottom.g), Uint8(bottom.b), 255));
        ASSERT_EQ(IMG_SavePNG(s, (dir / name).string().c_str()), 0);
        SDL_FreeSurface(s);
    }
    // Draws one frame and reads it back.
    void Frame() {
        eng::Engine::instance().tick(1.0f / 60);
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(platform.renderer(), &w, &h);
        width = w;
        pixels.assign(std::size_t(w) * h, 0);
        // Read what the frame drew: draw it again without presenting.
        renderer->beginFrame();
        scene->visit(*renderer, eng::Affine::IDENTITY);
        SDL_RenderReadPixels(platform.renderer(), nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), w * 4);
    }
    Rgb At(int x, int y) const {
        const std::uint32_t p = pixels[std::size_t(y) * width + x];
        return Rgb{int((p >> 16) & 255), int((p >> 8) & 255), int(p & 255)};
    }
    // The window pixel over a design point.
    Rgb AtDesign(float x, float y) const {
        const eng::Vec2 w = renderer->designToWindow(eng::Vec2(x, y));
        return At(int(w.x), int(w.y));
    }

    eng::SdlPlatform platform;
    eng::SdlRenderer* renderer = nullptr;
    eng::Scene* scene = nullptr;
    fs::path dir;
    int width = 0;
    std::vector<std::uint32_t> pixels;
};

bool Near(Rgb c, Rgb want, int tolerance = 12) {
    return std::abs(c.r - want.r) <= tolerance && std::abs(c.g - want.g) <= tolerance &&
           std::abs(c.b - want.b) <= tolerance;
}

TEST_F(SdlBackendTest, TheDesignScreenIsFittedWholeWithBarsAndWindowPointsMapBack) {
    Open(400, 400);   // wider than 9:16: bars left and right
    scene->addChild(eng::ColorLayer::create(eng::Color4B(200, 30, 30, 255)));
    Frame();
    EXPECT_FLOAT_EQ(renderer->fitScale(), 400.0f / 1280.0f);
    EXPECT_TRUE(Near(At(200, 200), {200, 30, 30}));
    EXPECT_TRUE(Near(At(20, 200), {0, 0, 0}));    // the letterbox
    EXPECT_TRUE(Near(At(380, 200), {0, 0, 0}));
    const eng::Vec2 topLeft = renderer->windowToDesign(87.5f, 0);
    EXPECT_NEAR(topLeft.x, 0, 0.01);
    EXPECT_NEAR(topLeft.y, 1280, 0.01);
    const eng::Vec2 centre = renderer->windowToDesign(200, 200);
    EXPECT_NEAR(centre.x, 360, 0.01);
    EXPECT_NEAR(centre.y, 640, 0.01);
}

TEST_F(SdlBackendTest, APictureIsDrawnWhereItsTransformPutsItTintedAndFaded) {
    Open(360, 640);   // half the design size
    Picture("p.png", 200, 100, {0, 0, 255});
    eng::Sprite* upright = eng::Sprite::create("p.png");
    ASSERT_NE(upright, nullptr);
    upright->setPosition(200, 1000);
    scene->addChild(upright);
    // Turned a quarter clockwise: its white top half now lies on the right.
    eng::Sprite* turned = eng::Sprite::create("p.png");
    turned->setPosition(200, 400);
    turned->setRotation(90);
    scene->addChild(turned);
    // Flipped about its vertical axis and tinted red at half opacity over black.
    eng::Sprite* tinted = eng::Sprite::create("p.png");
    tinted->setPosition(550, 1000);
    tinted->setColor(eng::Color3B(255, 0, 0));
    tinted->setOpacity(128);
    scene->addChild(tinted);
    Frame();
    EXPECT_TRUE(Near(AtDesign(200, 1030), {255, 255, 255}));   // top half
    EXPECT_TRUE(Near(AtDesign(200, 970), {0, 0, 255}));        // bottom half
    EXPECT_TRUE(Near(AtDesign(200, 1070), {0, 0, 0}));         // above it
    EXPECT_TRUE(Near(AtDesign(230, 400), {255, 255, 255}));    // the turned top, right of centre
    EXPECT_TRUE(Near(AtDesign(170, 400), {0, 0, 255}));
    EXPECT_TRUE(Near(AtDesign(185, 470), {0, 0, 255})) << "100 wide once turned: 200 high";
    EXPECT_TRUE(Near(AtDesign(550, 1030), {128, 0, 0}, 16));   // white tinted red, half faded
    EXPECT_TRUE(Near(AtDesign(550, 970), {0, 0, 0}, 16));      // blue tinted red is black
}

TEST_F(SdlBackendTest, AMissingPictureShowsAFramedBoxNeverNothing) {
    Open(360, 640);
    eng::Sprite* ghost = eng::Sprite::createStandIn("menu/gone.webp", eng::Size(400, 120));
    ghost->setOpacity(0);   // as the game hides its holders
    ghost->setName("ghost");
    ghost->setPosition(360, 640);
    scene->addChild(ghost);
    Frame();
    EXPECT_EQ(renderer->standInsLastFrame(), 1u);
    const Rgb frame = AtDesign(161, 640);   // on its left edge
    EXPECT_GT(frame.r, 150);
    EXPECT_FALSE(Near(AtDesign(200, 690), {0, 0, 0}, 4)) << "the box's ground";
    // Its name is written across the middle: some pixels there are light.
    int light = 0;
    for (float x = 300; x < 420; x += 1)
        for (float y = 630; y < 650; y += 1) light += AtDesign(x, y).r > 200 ? 1 : 0;
    EXPECT_GT(light, 20);
}

TEST_F(SdlBackendTest, LabelsComeFromTheGlyphCacheAfterTheirFirstFrame) {
    Open(360, 640);
    eng::Label* label = eng::Label::createWithTTF("BINGO 한국어 日本語", "fonts/arial.ttf", 40);
    label->setPosition(360, 640);
    scene->addChild(label);
    Frame();
    const std::size_t glyphs = renderer->glyphsCached();
    EXPECT_GE(glyphs, 10u);
    int light = 0;
    const eng::Rect box = label->getWorldBoundingBox();
    for (float x = box.getMinX(); x < box.getMaxX(); x += 1)
        for (float y = box.getMinY(); y < box.getMaxY(); y += 1) light += AtDesign(x, y).r > 128 ? 1 : 0;
    EXPECT_GT(light, 100) << "the text was not drawn";
    label->setString("BINGO 日本");   // only glyphs seen before
    Frame();
    Frame();
    EXPECT_EQ(renderer->glyphsCached(), glyphs);
}

TEST_F(SdlBackendTest, ARadialTimerShowsItsSectorClockwiseFromTwelve) {
    Open(360, 640);
    Picture("ring.png", 200, 200, {0, 255, 0});
    eng::ProgressTimer* timer = eng::ProgressTimer::create(eng::Sprite::create("ring.png"));
    ASSERT_NE(timer, nullptr);
    timer->setPercentage(25);
    timer->setPosition(360, 640);
    scene->addChild(timer);
    Frame();
    EXPECT_TRUE(Near(AtDesign(410, 690), {255, 255, 255}));   // top right: shown
    EXPECT_TRUE(Near(AtDesign(310, 690), {0, 0, 0}));         // top left: not yet
    EXPECT_TRUE(Near(AtDesign(410, 590), {0, 0, 0}));         // bottom right: not yet
    timer->setPercentage(75);
    Frame();
    EXPECT_TRUE(Near(AtDesign(300, 600), {0, 255, 0}));       // bottom left: shown
    EXPECT_TRUE(Near(AtDesign(320, 580), {0, 255, 0}));
    EXPECT_TRUE(Near(AtDesign(310, 690), {0, 0, 0}));         // top left: still not
}

TEST_F(SdlBackendTest, TheMouseIsOneFingerEscapeTheBackKeyMinimisingTheBackgroundClosingTheEnd) {
    Open(400, 400);
    eng::Node* pad = eng::Node::create();
    scene->addChild(pad);
    std::vector<std::pair<char, eng::Vec2>> touches;
    int backs = 0;
    auto* touch = eng::TouchListener::create();
    touch->onTouchBegan = [&](const eng::Touch& t) { touches.emplace_back('b', t.getLocation()); return true; };
    touch->onTouchMoved = [&](const eng::Touch& t) { touches.emplace_back('m', t.getLocation()); };
    touch->onTouchEnded = [&](const eng::Touch& t) { touches.emplace_back('e', t.getLocation()); };
    pad->addTouchListener(touch);
    auto* keys = eng::KeyListener::create();
    keys->onKeyReleased = [&](eng::KeyCode k) { backs += k == eng::KeyCode::Back ? 1 : 0; };
    pad->addKeyListener(keys);
    eng::Engine::instance().tick(1.0f / 60);   // the scene enters

    auto push = [](Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        SDL_PushEvent(&e);
    };
    auto key = [](Uint32 type, SDL_Keycode code) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = code;
        SDL_PushEvent(&e);
    };
    push(SDL_MOUSEBUTTONDOWN, 10, 200);   // in the letterbox: no touch
    push(SDL_MOUSEBUTTONUP, 10, 200);
    push(SDL_MOUSEBUTTONDOWN, 200, 200);
    push(SDL_MOUSEMOTION, 250, 100);
    push(SDL_MOUSEBUTTONUP, 250, 100);
    key(SDL_KEYDOWN, SDLK_ESCAPE);
    key(SDL_KEYUP, SDLK_ESCAPE);
    key(SDL_KEYDOWN, SDLK_BACKSPACE);
    key(SDL_KEYUP, SDLK_BACKSPACE);
    const auto toDesign = [this](float x, float y) { return renderer->windowToDesign(x, y); };
    const eng::SdlPlatform::Events ev = platform.pump(eng::Engine::instance().input(), toDesign);
    EXPECT_TRUE(touches.empty()) << "handlers ran inside the pump";
    eng::Engine::instance().tick(1.0f / 60);
    EXPECT_EQ(ev.clicks, 1);
    ASSERT_EQ(touches.size(), 3u);
    EXPECT_EQ(touches[0].first, 'b');
    EXPECT_NEAR(touches[0].second.x, 360, 0.5);
    EXPECT_NEAR(touches[0].second.y, 640, 0.5);
    EXPECT_EQ(touches[1].first, 'm');
    EXPECT_NEAR(touches[2].second.x, 360 + 50 * 3.2, 0.5);
    EXPECT_NEAR(touches[2].second.y, 640 + 100 * 3.2, 0.5);
    EXPECT_EQ(backs, 2);

    // Minimising is going to the background, restoring coming back (once).
    auto window = [](Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        SDL_PushEvent(&e);
    };
    window(SDL_WINDOWEVENT_MINIMIZED);
    eng::SdlPlatform::Events away = platform.pump(eng::Engine::instance().input(), toDesign);
    EXPECT_TRUE(away.background);
    EXPECT_FALSE(away.foreground);
    window(SDL_WINDOWEVENT_RESTORED);
    window(SDL_WINDOWEVENT_RESTORED);
    eng::SdlPlatform::Events back = platform.pump(eng::Engine::instance().input(), toDesign);
    EXPECT_TRUE(back.foreground);
    EXPECT_FALSE(back.background);
    window(SDL_WINDOWEVENT_RESTORED);
    EXPECT_FALSE(platform.pump(eng::Engine::instance().input(), toDesign).foreground);

    SDL_Event close{};
    close.type = SDL_QUIT;
    SDL_PushEvent(&close);
    EXPECT_TRUE(platform.pump(eng::Engine::instance().input(), toDesign).quit);
    EXPECT_TRUE(eng::Engine::instance().isEnded()) << "closing the window ends the application";
}

}  // namespace

#endif
