#pragma once
// The window's renderer: the engine's draw walk (Renderer.h) turned into SDL2
// calls on an SDL_Renderer that the platform part (SdlPlatform.h) made.
//
// What it guarantees
// - Design space in the window: the design size (720 x 1280 unless given) is
//   fitted whole into the renderer's output with one uniform scale, centred,
//   the rest letterboxed in the letterbox colour. windowToDesign() maps a
//   window pixel back to the design point under it (origin bottom-left, y
//   up), by the fit of the last frame begun; designToWindow() the other way.
// - Every node is drawn with its world transform as the engine composed it
//   (position, anchor, scale, rotation, the vertical-axis flip of rotationY),
//   its displayed opacity and its displayed colour as a tint (modulating the
//   picture's pixels), in the walk's order; alpha blending throughout.
// - Sprites: the picture file as the engine resolved it (Texture::getFullPath),
//   decoded with SDL2_image (PNG and WebP), only the texture rectangle, the x
//   and y flips. Each file is decoded once and kept until the renderer goes;
//   a file that fails to decode is not tried again.
// - A picture that is not there never draws nothing: a stand-in sprite
//   (Sprite::createStandIn) and a sprite whose file fails to decode show a
//   framed box with the node's name (the missing file's name when the node
//   has none). A blank sprite (Sprite::create without image) is the solid
//   rectangle of its colour.
// - Unrotated, unskewed nodes are blits (SDL_RenderCopy, cheap in the software
//   renderer); turned or skewed ones go through SDL_RenderGeometry. A picture
//   drawn upright at its own size is copied 1:1 from a copy made once at the
//   fit's scale (linear filtering; made again when the window's size changes).
// - Labels: the lines as the Label laid them out (getLines), in the TrueType
//   font of Options::fontFile (glyphs it lacks come from the first fallback
//   font that has them), at the label's size times the fit's scale, aligned
//   inside the content box, lines 1.25 x size apart. Glyphs are rasterised
//   once per (font, pixel size, code point) into shared atlas pages (1024 x
//   1024, at most eight; when they are full they start over) and copied from
//   there, so a frame costs no rasterising once its texts have been seen. No shaping: scripts that need
//   it (Thai, Devanagari) show their code points one by one.
// - Digit labels: the glyph columns of their sheet; a character without a
//   glyph keeps its slot blank. Progress timers: their sprite cut to the bar
//   rectangle or the radial sector. Colour layers: a filled rectangle.
// - endFrame presents the frame. A screenshot requested with
//   requestScreenshot(file) is read (SDL_RenderReadPixels) before the
//   present of the next endFrame and written as PNG (IMG_SavePNG);
//   screenshotWritten() then tells whether it worked.
// Threads: the engine's thread only (the one that made the SDL renderer).
// A font that cannot be opened is logged once; labels then draw nothing,
// everything else goes on.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_ttf.h>

#include "engine/Geometry.h"
#include "engine/Renderer.h"

namespace eng {

class SdlRenderer : public Renderer {
public:
    struct Options {
        std::string fontFile;                    // the labels' TrueType font (.ttf, .otf, .ttc)
        std::vector<std::string> fallbackFonts;  // tried, in order, for glyphs the font lacks
        Size design{720, 1280};
        Color4B letterbox{0, 0, 0, 255};
    };
    // Does not own `renderer`; it must outlive this object.
    SdlRenderer(SDL_Renderer* renderer, const Options& options);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    void beginFrame() override;
    void endFrame() override;
    void drawSprite(const Sprite&, const Affine&) override;
    void drawLabel(const Label&, const Affine&) override;
    void drawDigitLabel(const DigitLabel&, const Affine&) override;
    void drawProgress(const ProgressTimer&, const Affine&) override;
    void drawColorRect(const ColorLayer&, const Affine&) override;

    // The fit: window pixel = offset + design point * scale (y flipped).
    float fitScale() const { return scale_; }
    Vec2 windowToDesign(float x, float y) const;
    Vec2 designToWindow(const Vec2& p) const;

    void requestScreenshot(const std::string& pngFile);
    bool screenshotPending() const { return !screenshotFile_.empty(); }
    bool screenshotWritten() const { return screenshotOk_; }

    // What the last frame did: geometry calls made, and stand-in boxes drawn.
    std::size_t drawCallsLastFrame() const { return drawCalls_; }
    std::size_t standInsLastFrame() const { return standIns_; }
    std::size_t glyphsCached() const { return glyphs_.size(); }

private:
    struct Picture {
        SDL_Texture* texture = nullptr;   // null: could not decode
        int width = 0, height = 0;
        bool opaque = false;              // no pixel less than fully opaque
        SDL_Surface* pixels = nullptr;    // the decoded picture (ARGB8888), for scaled copies
        // A copy at the fit's scale, for nodes drawn at their own size: the
        // software renderer copies 1:1 far faster than it scales.
        SDL_Texture* scaled = nullptr;
        int scaledW = 0, scaledH = 0;
        float scaledFor = 0;
    };
    struct Glyph {
        int page = -1;                    // -1: nothing to draw (a space)
        int x = 0, y = 0, w = 0, h = 0;   // in the page, pixels
        int advance = 0;                  // pixels
    };
    struct Page {
        SDL_Texture* texture = nullptr;
        int shelfY = 0, shelfH = 0, penX = 0;
    };
    struct Quad {
        Rect node;                        // node-space rectangle (origin bottom-left)
        float u0, v0, u1, v1;             // texture coordinates of its top-left and bottom-right
    };

    Picture* picture(const std::string& fullPath);
    TTF_Font* font(int index, int pixelSize);
    const Glyph& glyph(std::uint32_t codePoint, int pixelSize);
    bool placeInAtlas(int w, int h, int& page, int& x, int& y);

    Vec2 toWindow(const Affine& world, const Vec2& nodePoint) const;
    void addQuad(std::vector<SDL_Vertex>& v, std::vector<int>& idx, const Affine& world, const Quad& q,
                 const Color4B& c) const;
    void submit(SDL_Texture* texture, const std::vector<SDL_Vertex>& v, const std::vector<int>& idx);
    // One textured quad (texture null: a filled one). An unrotated, unskewed
    // node takes SDL's blit (much cheaper in the software renderer); any
    // other goes through the geometry call.
    void blit(SDL_Texture* texture, int texW, int texH, const Affine& world, const Quad& q, const Color4B& c,
              bool opaque = false);
    // A picture's quad: through its copy at the fit's scale when the node is
    // drawn at its own size and upright, else as blit().
    void blitPicture(Picture& pic, const Affine& world, const Quad& q, const Color4B& c);
    void fillRect(const Affine& world, const Rect& r, const Color4B& c);
    // The text in `c`, starting at the node-space point (x, top) and `sizePx` pixels high.
    void drawText(const Affine& world, const std::string& utf8, float x, float top, float fontSize,
                  const Color4B& c);
    float textWidth(const std::string& utf8, float fontSize);
    void drawStandIn(const Node& node, const std::string& missingFile, const Affine& world, const Color4B& fill);

    SDL_Renderer* sdl_;
    Options options_;
    float scale_ = 1, offX_ = 0, offY_ = 0;

    std::map<std::string, Picture> pictures_;
    std::map<std::pair<int, int>, TTF_Font*> fonts_;   // (font index, pixel size)
    std::vector<bool> fontFailed_;
    std::map<std::uint64_t, Glyph> glyphs_;            // (pixel size << 32) | code point
    std::vector<Page> pages_;

    std::string screenshotFile_;
    bool screenshotOk_ = false;
    std::size_t drawCalls_ = 0;
    std::size_t standIns_ = 0;

    // Scratch buffers, kept between calls so a frame allocates nothing.
    std::vector<SDL_Vertex> verts_;
    std::vector<int> indices_;
    std::map<int, std::pair<std::vector<SDL_Vertex>, std::vector<int>>> byPage_;
};

}  // namespace eng
