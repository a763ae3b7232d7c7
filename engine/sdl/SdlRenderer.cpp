/*
 * Draws the engine's nodes through an SDL_Renderer, fitting a fixed design area into whatever size
 * the output has. beginFrame() computes scale_ and the offsets, which every later conversion from
 * node to window space uses, so it comes before the draw calls and endFrame() after them. Each
 * draw method turns its node into quads or a triangle fan; upright quads take SDL's copy and fill
 * calls, turned ones go out as geometry. Pictures, fonts and glyphs are loaded on first use and
 * kept in caches. A picture that can't be decoded is replaced by a labelled box.
 */
#include "engine/sdl/SdlRenderer.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "engine/DigitLabel.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/ProgressTimer.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "engine/Utf8.h"

namespace eng {
namespace {

constexpr int kPageSide = 1024;
// A page takes 4 MiB at four bytes a pixel, so the atlas holds at most 32 MiB. drawText() notices
// a restart by the page count falling, which needs a limit above 1.
constexpr int kMaxPages = 8;
constexpr float kLineHeight = 1.25f;   // the Label metric's line height, in font sizes


Color4B displayed(const Node& n) { return Color4B(n.getDisplayedColor(), n.getDisplayedOpacity()); }

// Strips the folders and the last extension: "ui/btn.play.png" gives "btn.play". A name whose only
// dot comes first, such as ".hidden", is kept whole.
std::string baseName(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::size_t dot = name.find_last_of('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, const Options& options) : sdl_(renderer), options_(options) {
    if (!TTF_WasInit() && TTF_Init() != 0) log("window: TTF_Init failed: %s", TTF_GetError());
    const int formats = IMG_INIT_PNG | IMG_INIT_WEBP;
    if ((IMG_Init(formats) & formats) != formats) log("window: SDL2_image lacks PNG or WebP: %s", IMG_GetError());
    // Slot 0 is the main font and slot k + 1 is fallback k, the same numbering font() takes.
    fontFailed_.assign(1 + options_.fallbackFonts.size(), false);
    // beginFrame() divides by these sizes, so neither may be zero.
    if (options_.design.width <= 0 || options_.design.height <= 0) options_.design = Size(720, 1280);
}

// The textures belong to the SDL_Renderer, which frees its own when destroyed, so this object has
// to go before that renderer does. The renderer itself is borrowed and left alone.
SdlRenderer::~SdlRenderer() {
    for (auto& p : pictures_) {
        if (p.second.texture) SDL_DestroyTexture(p.second.texture);
        if (p.second.scaled) SDL_DestroyTexture(p.second.scaled);
        if (p.second.pixels) SDL_FreeSurface(p.second.pixels);
    }
    // font() also stores null for a file it could not open, hence the test.
    for (auto& f : fonts_)
        if (f.second) TTF_CloseFont(f.second);
    for (Page& page : pages_) SDL_DestroyTexture(page.texture);
}

// --- the fit -------------------------------------------------------------------------

void SdlRenderer::beginFrame() {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(sdl_, &w, &h);
    // With no usable output size the previous fit is kept, so scale_ doesn't drop to 0 and break
    // the divisions elsewhere. For a 720x1280 design, a 1000x1280 output gives min(1.39, 1) = 1
    // and a 140 pixel bar on either side.
    if (w > 0 && h > 0) {
        scale_ = std::min(float(w) / options_.design.width, float(h) / options_.design.height);
        offX_ = (float(w) - options_.design.width * scale_) * 0.5f;
        offY_ = (float(h) - options_.design.height * scale_) * 0.5f;
    }
    drawCalls_ = 0;
    standIns_ = 0;
    const Color4B& lb = options_.letterbox;
    SDL_SetRenderDrawColor(sdl_, lb.r, lb.g, lb.b, lb.a);
    // The clear covers the whole output, so whatever the design area leaves free shows the
    // letterbox colour.
    SDL_RenderClear(sdl_);
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
}

void SdlRenderer::endFrame() {
    // The pixels are read before the present, because the back buffer's contents are undefined
    // after it.
    if (!screenshotFile_.empty()) {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(sdl_, &w, &h);
        screenshotOk_ = false;
        SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        if (shot && SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_RGBA32, shot->pixels, shot->pitch) == 0) {
            screenshotOk_ = IMG_SavePNG(shot, screenshotFile_.c_str()) == 0;
        }
        if (!screenshotOk_) log("window: screenshot %s failed: %s", screenshotFile_.c_str(), SDL_GetError());
        if (shot) SDL_FreeSurface(shot);
        // Cleared on failure too, so one request makes one attempt and not one each frame.
        screenshotFile_.clear();
    }
    SDL_RenderPresent(sdl_);
}

// Nothing is captured here; the next endFrame() writes the file. A second request before then
// replaces the first.
void SdlRenderer::requestScreenshot(const std::string& pngFile) {
    screenshotFile_ = pngFile;
    screenshotOk_ = false;
}

// The inverse of designToWindow(). Window y runs down and design y runs up: at scale 0.625 with no
// offset, window y 0 is design y 1280 and window y 800 is design y 0.
Vec2 SdlRenderer::windowToDesign(float x, float y) const {
    return Vec2((x - offX_) / scale_, options_.design.height - (y - offY_) / scale_);
}

Vec2 SdlRenderer::designToWindow(const Vec2& p) const {
    return Vec2(offX_ + p.x * scale_, offY_ + (options_.design.height - p.y) * scale_);
}

Vec2 SdlRenderer::toWindow(const Affine& world, const Vec2& p) const { return designToWindow(world.apply(p)); }

// --- geometry ------------------------------------------------------------------------

void SdlRenderer::addQuad(std::vector<SDL_Vertex>& v, std::vector<int>& idx, const Affine& world, const Quad& q,
                          const Color4B& c) const {
    // Indices count from the vertices already in the buffer, so several quads can share one pair
    // of vectors.
    const int base = static_cast<int>(v.size());
    const SDL_Color colour{c.r, c.g, c.b, c.a};
    const Rect& r = q.node;
    // Corners run from top left clockwise as the node sees them. v0 goes with the top edge because
    // picture rows are counted downwards.
    const Vec2 corners[4] = {Vec2(r.getMinX(), r.getMaxY()), Vec2(r.getMaxX(), r.getMaxY()),
                             Vec2(r.getMaxX(), r.getMinY()), Vec2(r.getMinX(), r.getMinY())};
    const float us[4] = {q.u0, q.u1, q.u1, q.u0};
    const float vs[4] = {q.v0, q.v0, q.v1, q.v1};
    for (int k = 0; k < 4; ++k) {
        const Vec2 w = toWindow(world, corners[k]);
        v.push_back(SDL_Vertex{SDL_FPoint{w.x, w.y}, colour, SDL_FPoint{us[k], vs[k]}});
    }
    // Two triangles that share the diagonal from top left to bottom right.
    for (int k : {0, 1, 2, 0, 2, 3}) idx.push_back(base + k);
}

void SdlRenderer::submit(SDL_Texture* texture, const std::vector<SDL_Vertex>& v, const std::vector<int>& idx) {
    if (v.empty()) return;
    // Geometry takes its blend mode from the texture, or from the renderer's draw state when there
    // is none. blit() may have left either one at no blending.
    if (texture) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    else SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(sdl_, texture, v.data(), static_cast<int>(v.size()), idx.data(), static_cast<int>(idx.size()));
    ++drawCalls_;
}

void SdlRenderer::blitPicture(Picture& pic, const Affine& world, const Quad& q, const Color4B& c) {
    // True when the node is drawn upright at its own size, mirrored or not, so that the fit's
    // scale_ is the only resizing. That is the case where one resampled copy serves every draw.
    const bool ownSize = std::fabs(world.b) < 1e-6f && std::fabs(world.c) < 1e-6f &&
                         std::fabs(std::fabs(world.a) - 1) < 1e-4f && std::fabs(std::fabs(world.d) - 1) < 1e-4f;
    if (ownSize && pic.pixels && std::fabs(scale_ - 1) > 1e-4f && c.a > 0) {
        // The copy is made once per scale and made again when the window's fit changes.
        if (pic.scaledFor != scale_) {
            if (pic.scaled) SDL_DestroyTexture(pic.scaled);
            pic.scaled = nullptr;
            // Recorded before the attempt, so a copy that fails is not tried again at each draw;
            // the picture's full-size texture is used until the scale changes.
            pic.scaledFor = scale_;
            // A picture 100 pixels wide at scale 0.625 gives 62.5, rounded to 63. The floor of 1
            // keeps a tiny picture from vanishing.
            const int w = std::max(1, int(std::lround(pic.width * scale_)));
            const int h = std::max(1, int(std::lround(pic.height * scale_)));
            // SDL's linear stretch wants both surfaces in the same 32-bit format, so this matches
            // the one picture() converts its pixels to.
            if (SDL_Surface* small = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888)) {
                if (SDL_SoftStretchLinear(pic.pixels, nullptr, small, nullptr) == 0)
                    pic.scaled = SDL_CreateTextureFromSurface(sdl_, small);
                SDL_FreeSurface(small);
            }
            pic.scaledW = w;
            pic.scaledH = h;
        }
        if (pic.scaled) {
            // The quad's texture coordinates are fractions, so they fit the scaled copy as well as
            // the original.
            blit(pic.scaled, pic.scaledW, pic.scaledH, world, q, c, pic.opaque);
            return;
        }
    }
    blit(pic.texture, pic.width, pic.height, world, q, c, pic.opaque);
}

void SdlRenderer::fillRect(const Affine& world, const Rect& r, const Color4B& c) {
    if (c.a == 0 || r.size.width <= 0 || r.size.height <= 0) return;
    // With no texture the coordinates and the 1 by 1 size go unread on the upright path, which
    // fills with the plain colour.
    blit(nullptr, 1, 1, world, Quad{r, 0, 0, 1, 1}, c);
}

void SdlRenderer::blit(SDL_Texture* texture, int texW, int texH, const Affine& world, const Quad& q,
                       const Color4B& c, bool opaque) {
    if (c.a == 0) return;
    // Without rotation or skew the quad stays a rectangle in the window, and two opposite corners
    // describe it.
    if (std::fabs(world.b) < 1e-6f && std::fabs(world.c) < 1e-6f) {
        const Vec2 p0 = toWindow(world, Vec2(q.node.getMinX(), q.node.getMaxY()));
        const Vec2 p1 = toWindow(world, Vec2(q.node.getMaxX(), q.node.getMinY()));
        // A negative scale swaps the corners, so the smaller coordinate is taken as the origin and
        // the size is made positive.
        SDL_FRect dst{std::min(p0.x, p1.x), std::min(p0.y, p1.y), std::fabs(p1.x - p0.x), std::fabs(p1.y - p0.y)};
        if (dst.w <= 0 || dst.h <= 0) return;
        ++drawCalls_;
        // Blending is skipped only when each pixel would fully replace what is below: full alpha,
        // and either a solid fill or a picture with no transparent pixel.
        const SDL_BlendMode mode = c.a == 255 && (opaque || !texture) ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
        if (!texture) {
            SDL_SetRenderDrawBlendMode(sdl_, mode);
            SDL_SetRenderDrawColor(sdl_, c.r, c.g, c.b, c.a);
            SDL_RenderFillRectF(sdl_, &dst);
            return;
        }
        SDL_SetTextureBlendMode(texture, mode);
        // Mirrored by the transform (a negative scale) or by the coordinates (a flip).
        const bool mirrorX = (p1.x < p0.x) != (q.u1 < q.u0);
        // As with x, a mirror in the transform and a flip in the coordinates cancel out, since the
        // test holds when exactly one of them is present.
        const bool mirrorY = (p1.y < p0.y) != (q.v1 < q.v0);
        // Fractions become source pixels: u from 0.25 to 0.5 on a texture 1024 wide gives x 256
        // and width 256.
        const float su = std::min(q.u0, q.u1) * texW, sv = std::min(q.v0, q.v1) * texH;
        SDL_Rect src{int(std::lround(su)), int(std::lround(sv)), int(std::lround(std::fabs(q.u1 - q.u0) * texW)),
                     int(std::lround(std::fabs(q.v1 - q.v0) * texH))};
        if (src.w <= 0 || src.h <= 0) return;
        // Within a pixel of the source's size: a 1:1 copy on whole pixels, which
        // the software renderer does without its (slow) scaling path.
        if (std::fabs(dst.w - float(src.w)) < 0.75f && std::fabs(dst.h - float(src.h)) < 0.75f) {
            // The 63 pixel copy of a picture that should cover 62.5 falls under this rule and is
            // drawn 63 wide, with no second resampling.
            dst = SDL_FRect{std::round(dst.x), std::round(dst.y), float(src.w), float(src.h)};
        }
        SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(texture, c.a);
        const int flip = (mirrorX ? SDL_FLIP_HORIZONTAL : 0) | (mirrorY ? SDL_FLIP_VERTICAL : 0);
        if (flip == 0) SDL_RenderCopyF(sdl_, texture, &src, &dst);
        else SDL_RenderCopyExF(sdl_, texture, &src, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
        return;
    }
    // Turned or skewed quads go out as two triangles. Their colour and alpha travel in the
    // vertices, so the modulation an upright draw left on the texture is set back to neutral.
    verts_.clear();
    indices_.clear();
    addQuad(verts_, indices_, world, q, c);
    if (texture) {
        SDL_SetTextureColorMod(texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture, 255);
    }
    submit(texture, verts_, indices_);
}

// --- pictures ------------------------------------------------------------------------

SdlRenderer::Picture* SdlRenderer::picture(const std::string& fullPath) {
    auto it = pictures_.find(fullPath);
    // Failures are cached as well, as an entry with a null texture, so a bad file is read and
    // logged once. Callers test the texture, not the returned pointer.
    if (it != pictures_.end()) return &it->second;
    Picture pic;
    if (SDL_Surface* surface = IMG_Load(fullPath.c_str())) {
        pic.texture = SDL_CreateTextureFromSurface(sdl_, surface);
        pic.width = surface->w;
        pic.height = surface->h;
        // An opaque picture drawn at full opacity needs no blending: a plain copy.
        pic.opaque = !SDL_ISPIXELFORMAT_ALPHA(surface->format->format);
        // A format with an alpha channel may still hold a fully opaque picture, so the pixels are
        // looked at. The search ends at the first alpha below 255.
        if (!pic.opaque) {
            if (SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0)) {
                pic.opaque = true;
                for (int y = 0; pic.opaque && y < rgba->h; ++y) {
                    // RGBA32 means red, green, blue, alpha in byte order on any machine, so the
                    // alpha of pixel x is byte 4 * x + 3. Rows are stepped by pitch, which may
                    // exceed the width.
                    const std::uint8_t* row = static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch;
                    for (int x = 0; x < rgba->w; ++x)
                        if (row[4 * x + 3] != 255) {
                            pic.opaque = false;
                            break;
                        }
                }
                SDL_FreeSurface(rgba);
            }
        }
        // Kept in memory for blitPicture(), which resamples from these pixels whenever the scale
        // changes.
        pic.pixels = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(surface);
    }
    if (!pic.texture) log("window: cannot decode %s: %s", fullPath.c_str(), IMG_GetError());
    return &pictures_.emplace(fullPath, pic).first->second;
}

void SdlRenderer::drawSprite(const Sprite& sprite, const Affine& world) {
    const Size& size = sprite.getContentSize();
    if (size.width <= 0 || size.height <= 0) return;
    const Color4B c = displayed(sprite);
    Texture* tex = sprite.getTexture();
    if (!tex) {
        if (sprite.isStandIn()) drawStandIn(sprite, sprite.getStandInFor(), world, c);
        else fillRect(world, Rect(0, 0, size.width, size.height), c);
        return;
    }
    Picture* pic = picture(tex->getFullPath());
    if (!pic->texture) {
        drawStandIn(sprite, tex->getName(), world, c);
        return;
    }
    if (c.a == 0) return;
    const Rect& tr = sprite.getTextureRect();
    // The texture rectangle becomes fractions of the picture: x from 64 to 128 in a picture 256
    // wide gives 0.25 to 0.5. Swapping a pair below is how a flip reaches blit().
    float u0 = tr.getMinX() / pic->width, u1 = tr.getMaxX() / pic->width;
    float v0 = tr.getMinY() / pic->height, v1 = tr.getMaxY() / pic->height;
    if (sprite.isFlippedX()) std::swap(u0, u1);
    if (sprite.isFlippedY()) std::swap(v0, v1);
    blitPicture(*pic, world, Quad{Rect(0, 0, size.width, size.height), u0, v0, u1, v1}, c);
}

void SdlRenderer::drawColorRect(const ColorLayer& layer, const Affine& world) {
    const Size& size = layer.getContentSize();
    fillRect(world, Rect(0, 0, size.width, size.height), displayed(layer));
}

void SdlRenderer::drawDigitLabel(const DigitLabel& label, const Affine& world) {
    Texture* tex = label.getTexture();
    if (!tex) return;
    Picture* pic = picture(tex->getFullPath());
    const Color4B c = displayed(label);
    if (!pic->texture) {
        drawStandIn(label, tex->getName(), world, c);
        return;
    }
    if (c.a == 0) return;
    const float gw = float(label.getGlyphWidth()), gh = float(label.getGlyphHeight());
    const std::string& text = label.getString();
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A character without a glyph draws nothing but keeps its place, since x comes from the
        // index i and not from a running pen.
        const int column = label.glyphIndex(text[i]);
        if (column < 0) continue;
        // Glyphs sit side by side in one row: with glyphs 20 wide in a picture 200 wide, column 3
        // spans u 0.3 to 0.4. The v limit holds at 1 when the glyph height exceeds the picture's.
        Quad q{Rect(float(i) * gw, 0, gw, gh), column * gw / pic->width, 0, (column + 1) * gw / pic->width,
               std::min(1.0f, gh / pic->height)};
        blitPicture(*pic, world, q, c);
    }
}

void SdlRenderer::drawProgress(const ProgressTimer& progress, const Affine& world) {
    Sprite* sprite = progress.getSprite();
    const Size& size = progress.getContentSize();
    if (!sprite || size.width <= 0 || size.height <= 0) return;
    Color4B c = displayed(progress);
    const Color3B& own = sprite->getColor();
    // The timer draws its sprite's picture itself, so the sprite's own colour and opacity are
    // combined with the timer's here.
    c = Color4B(mul255(c.r, own.r), mul255(c.g, own.g), mul255(c.b, own.b), mul255(c.a, sprite->getOpacity()));
    if (c.a == 0 || progress.getPercentage() <= 0) return;

    SDL_Texture* texture = nullptr;
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    if (Texture* tex = sprite->getTexture()) {
        Picture* pic = picture(tex->getFullPath());
        if (!pic->texture) {
            drawStandIn(progress, tex->getName(), world, c);
            return;
        }
        texture = pic->texture;
        const Rect& tr = sprite->getTextureRect();
        u0 = tr.getMinX() / pic->width;
        u1 = tr.getMaxX() / pic->width;
        v0 = tr.getMinY() / pic->height;
        v1 = tr.getMaxY() / pic->height;
    }
    // Texture coordinates of a node-space point of the content box.
    // (SDL refuses coordinates outside 0 to 1, even by a rounding error.)
    auto uv = [&](const Vec2& p) {
        // Node y 0 is the bottom edge and maps to v1, the full height maps to v0.
        return SDL_FPoint{std::clamp(u0 + (u1 - u0) * p.x / size.width, 0.0f, 1.0f),
                          std::clamp(v1 + (v0 - v1) * p.y / size.height, 0.0f, 1.0f)};
    };
    const SDL_Color colour{c.r, c.g, c.b, c.a};
    verts_.clear();
    indices_.clear();
    auto vertex = [&](const Vec2& p) {
        const Vec2 w = toWindow(world, p);
        verts_.push_back(SDL_Vertex{SDL_FPoint{w.x, w.y}, colour, uv(p)});
        return static_cast<int>(verts_.size()) - 1;
    };

    if (progress.getType() == ProgressType::Bar) {
        // Coordinates are worked out from each corner's place in the whole box, so a partly filled
        // bar crops the picture and does not squeeze it.
        const Rect r = progress.barVisibleRect();
        const int a = vertex(Vec2(r.getMinX(), r.getMaxY())), b = vertex(Vec2(r.getMaxX(), r.getMaxY()));
        const int d = vertex(Vec2(r.getMaxX(), r.getMinY())), e = vertex(Vec2(r.getMinX(), r.getMinY()));
        for (int k : {a, b, d, a, d, e}) indices_.push_back(k);
    } else {
        // A fan from the centre over the box's edge, from 12 o'clock clockwise
        // (counter-clockwise reversed) through the corners it passes.
        const float hw = size.width * 0.5f, hh = size.height * 0.5f;
        // The angle covered so far: 25 percent gives a quarter turn, pi / 2.
        const float sweep = progress.getPercentage() / 100.0f * 2.0f * float(M_PI);
        const float corner = std::atan2(hw, hh);   // angle of the top-right corner from 12 o'clock
        std::vector<float> angles{0.0f};
        // Without the corners a triangle would cut straight across them. A square box at 50
        // percent has a sweep of pi and passes pi / 4 and 3 pi / 4, which makes three triangles.
        for (float k : {corner, float(M_PI) - corner, float(M_PI) + corner, 2.0f * float(M_PI) - corner})
            if (k < sweep) angles.push_back(k);
        angles.push_back(sweep);
        const float dir = progress.isReverseDirection() ? -1.0f : 1.0f;
        auto edge = [&](float angle) {
            const float sx = dir * std::sin(angle), cy = std::cos(angle);
            // The ray from the centre stops at whichever side it meets first. The large value
            // stands for a side it runs parallel to and avoids a division by zero: at angle 0 only
            // hh counts, giving the middle of the top edge.
            const float t = std::min(std::fabs(sx) > 1e-6f ? hw / std::fabs(sx) : 1e9f,
                                     std::fabs(cy) > 1e-6f ? hh / std::fabs(cy) : 1e9f);
            return Vec2(hw + sx * t, hh + cy * t);
        };
        const int centre = vertex(Vec2(hw, hh));
        int previous = vertex(edge(angles[0]));
        for (std::size_t k = 1; k < angles.size(); ++k) {
            const int next = vertex(edge(angles[k]));
            for (int i : {centre, previous, next}) indices_.push_back(i);
            previous = next;
        }
    }
    if (texture) {
        SDL_SetTextureColorMod(texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture, 255);
    }
    submit(texture, verts_, indices_);
}

// --- text ----------------------------------------------------------------------------

TTF_Font* SdlRenderer::font(int index, int pixelSize) {
    auto key = std::make_pair(index, pixelSize);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    const std::string& file = index == 0 ? options_.fontFile : options_.fallbackFonts[std::size_t(index - 1)];
    // A file that failed once is not opened again at any other size, and the null is cached under
    // this size too.
    TTF_Font* f = fontFailed_[std::size_t(index)] ? nullptr : TTF_OpenFontIndex(file.c_str(), pixelSize, 0);
    if (!f && !fontFailed_[std::size_t(index)]) {
        log("window: cannot open the font %s: %s", file.c_str(), TTF_GetError());
        fontFailed_[std::size_t(index)] = true;
    }
    fonts_[key] = f;
    return f;
}

bool SdlRenderer::placeInAtlas(int w, int h, int& page, int& x, int& y) {
    // Past this test a glyph is sure to fit on an empty page.
    if (w > kPageSide || h > kPageSide) return false;
    // The first round tries the newest page, the second the page added at the end of the first.
    // Older pages are not searched for gaps.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!pages_.empty()) {
            Page& p = pages_.back();
            // Glyphs are set in rows. After a 20x30 glyph on an empty page the pen is at 21 and
            // the row is 31 high, so the next row starts at y 31.
            if (p.penX + w > kPageSide) {   // next shelf
                p.shelfY += p.shelfH;
                p.shelfH = 0;
                p.penX = 0;
            }
            if (p.shelfY + h <= kPageSide) {
                page = static_cast<int>(pages_.size()) - 1;
                x = p.penX;
                y = p.shelfY;
                // The extra pixel keeps a neighbour's edge from showing when a glyph is drawn
                // scaled.
                p.penX += w + 1;
                p.shelfH = std::max(p.shelfH, h + 1);
                return true;
            }
        }
        if (static_cast<int>(pages_.size()) >= kMaxPages) {
            // Full: start over; the glyphs still in use come back on demand.
            for (Page& old : pages_) SDL_DestroyTexture(old.texture);
            pages_.clear();
            // Cached glyphs name places on the destroyed pages, so they have to go together with
            // them. Page numbers held by a caller go stale as well.
            glyphs_.clear();
        }
        SDL_Texture* t = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, kPageSide, kPageSide);
        if (!t) return false;
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        // A new texture's contents are undefined, so the page is filled with transparent pixels.
        std::vector<std::uint32_t> clear(std::size_t(kPageSide) * kPageSide, 0);
        SDL_UpdateTexture(t, nullptr, clear.data(), kPageSide * 4);
        pages_.push_back(Page{t, 0, 0, 0});
    }
    return false;
}

const SdlRenderer::Glyph& SdlRenderer::glyph(std::uint32_t cp, int px) {
    // Pixel size in the upper 32 bits, code point in the lower, so each size of a character has
    // its own entry.
    const std::uint64_t key = (std::uint64_t(px) << 32) | cp;
    auto it = glyphs_.find(key);
    if (it != glyphs_.end()) return it->second;
    Glyph g;
    TTF_Font* f = font(0, px);
    // Looks through the fallbacks in order and stops at the first that has the character, since f
    // then passes the loop's test. If none has it, the main font stays in use.
    for (std::size_t k = 0; f && k < options_.fallbackFonts.size() && !TTF_GlyphIsProvided32(f, cp); ++k) {
        if (TTF_Font* other = font(int(k) + 1, px)) {
            if (TTF_GlyphIsProvided32(other, cp)) f = other;
        }
    }
    if (f) {
        int minx, maxx, miny, maxy, advance = 0;
        if (TTF_GlyphMetrics32(f, cp, &minx, &maxx, &miny, &maxy, &advance) == 0) g.advance = advance;
        // Blanks need only their advance and take no room in the atlas.
        if (cp != ' ' && cp != '\t') {
            // Rendered in white, so that colour modulation can give the one cached picture any
            // text colour.
            SDL_Surface* rendered = TTF_RenderGlyph32_Blended(f, cp, SDL_Color{255, 255, 255, 255});
            SDL_Surface* argb = rendered ? SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
            int page, x, y;
            if (argb && argb->w > 0 && argb->h > 0 && placeInAtlas(argb->w, argb->h, page, x, y)) {
                SDL_Rect where{x, y, argb->w, argb->h};
                SDL_UpdateTexture(pages_[std::size_t(page)].texture, &where, argb->pixels, argb->pitch);
                g.page = page;
                g.x = x;
                g.y = y;
                g.w = argb->w;
                g.h = argb->h;
            }
            if (argb) SDL_FreeSurface(argb);
            if (rendered) SDL_FreeSurface(rendered);
        }
    }
    // Stored last, because placeInAtlas() may have emptied glyphs_ on the way. A glyph that found
    // no room is stored with just its advance. The reference holds until the atlas starts over.
    return glyphs_.emplace(key, g).first->second;
}

float SdlRenderer::textWidth(const std::string& utf8, float fontSize) {
    // Glyphs are made at the size they will have in the window: font size 24 at scale 0.625 gives
    // 15 pixels. The sum of advances is divided by scale_ again to return design units.
    const int px = std::max(4, int(std::lround(fontSize * scale_)));
    int width = 0;
    for (std::size_t i = 0; i < utf8.size();) width += glyph(nextCodePoint(utf8, i), px).advance;
    return float(width) / scale_;
}

void SdlRenderer::drawText(const Affine& world, const std::string& utf8, float x, float top, float fontSize,
                           const Color4B& c) {
    // Has to match the rounding in textWidth(), or centred and right-aligned lines would drift
    // from their measured place.
    const int px = std::max(4, int(std::lround(fontSize * scale_)));
    TTF_Font* f = font(0, px);
    if (!f) return;
    // The font's cell is centred in the metric's line height.
    const float cellTop = top - (fontSize * kLineHeight - float(TTF_FontHeight(f)) / scale_) * 0.5f;
    float pen = x;
    // Unrotated text is blitted glyph by glyph; turned text is one geometry call per atlas page.
    const bool aligned = std::fabs(world.b) < 1e-6f && std::fabs(world.c) < 1e-6f;
    // Emptied but not erased, so the vectors keep their memory for the next text.
    for (auto& entry : byPage_) {
        entry.second.first.clear();
        entry.second.second.clear();
    }
    for (std::size_t i = 0; i < utf8.size();) {
        const std::uint32_t cp = nextCodePoint(utf8, i);
        const std::size_t pagesBefore = pages_.size();
        // Copied, because the reference glyph() returns does not outlive a restart of the atlas.
        const Glyph g = glyph(cp, px);
        if (pages_.size() < pagesBefore) {   // the atlas started over: what was batched is gone
            for (auto& entry : byPage_) {
                entry.second.first.clear();
                entry.second.second.clear();
            }
        }
        if (g.page >= 0) {
            // The rectangle starts at its bottom edge, so the height is taken off the cell's top.
            // Dividing by scale_ gives back the glyph's exact pixel size in the window when the
            // node is unscaled, which lets blit() copy it 1:1.
            Quad q{Rect(pen, cellTop - float(g.h) / scale_, float(g.w) / scale_, float(g.h) / scale_),
                   float(g.x) / kPageSide, float(g.y) / kPageSide, float(g.x + g.w) / kPageSide,
                   float(g.y + g.h) / kPageSide};
            if (aligned) {
                blit(pages_[std::size_t(g.page)].texture, kPageSide, kPageSide, world, q, c);
            } else {
                auto& batch = byPage_[g.page];
                addQuad(batch.first, batch.second, world, q, c);
            }
        }
        pen += float(g.advance) / scale_;
    }
    for (auto& entry : byPage_) {
        // Entries remain from earlier texts and may name a page that no longer exists.
        if (entry.second.first.empty() || entry.first >= static_cast<int>(pages_.size())) continue;
        SDL_Texture* page = pages_[std::size_t(entry.first)].texture;
        SDL_SetTextureColorMod(page, 255, 255, 255);
        SDL_SetTextureAlphaMod(page, 255);
        submit(page, entry.second.first, entry.second.second);
    }
}

void SdlRenderer::drawLabel(const Label& label, const Affine& world) {
    const Color4B c = displayed(label);
    if (c.a == 0) return;
    const Size& box = label.getContentSize();
    const float size = label.getFontSize();
    const float lineH = Label::lineHeightOf(size);
    const auto& lines = label.getLines();
    const float total = lineH * float(lines.size());
    float top = box.height;
    // Two lines of 30 in a box 100 high: total is 60 and the text starts at y 80, with 20 left
    // above and below. Text taller than the box overflows evenly at both ends.
    if (label.getVerticalAlignment() == TextVAlign::Center) top = (box.height + total) * 0.5f;
    else if (label.getVerticalAlignment() == TextVAlign::Bottom) top = total;
    for (const std::string& line : lines) {
        // An empty line draws nothing but still moves top down by one line.
        if (!line.empty()) {
            float x = 0;
            if (label.getHorizontalAlignment() != TextHAlign::Left) {
                const float w = textWidth(line, size);
                x = label.getHorizontalAlignment() == TextHAlign::Center ? (box.width - w) * 0.5f : box.width - w;
            }
            drawText(world, line, x, top, size, c);
        }
        top -= lineH;
    }
}

// --- missing pictures ----------------------------------------------------------------

void SdlRenderer::drawStandIn(const Node& node, const std::string& missingFile, const Affine& world,
                              const Color4B& fill) {
    const Size& size = node.getContentSize();
    if (size.width <= 0 || size.height <= 0) return;
    ++standIns_;
    const Rect box(0, 0, size.width, size.height);
    // A stand-in the game hid (opacity 0) still shows its frame and name, on a
    // faint ground. A visible one is tinted by its name, so stand-ins on
    // stand-ins stay apart.
    const std::string name = node.getName().empty() ? baseName(missingFile) : node.getName();
    Color4B ground(40, 40, 60, 110);
    if (fill.a > 0) {
        // A hash over the name's bytes, so the same name has the same tint in every frame. The
        // three values below lie between 130 and 255.
        std::uint32_t h = 2166136261u;
        for (char ch : name) h = (h ^ static_cast<unsigned char>(ch)) * 16777619u;
        const std::uint8_t tint[3] = {std::uint8_t(130 + h % 126), std::uint8_t(130 + (h >> 8) % 126),
                                      std::uint8_t(130 + (h >> 16) % 126)};
        // Three parts of the node's colour to two of the tint: a white channel of 255 with a tint
        // of 130 gives 205.
        ground = Color4B(std::uint8_t((fill.r * 3 + tint[0] * 2) / 5), std::uint8_t((fill.g * 3 + tint[1] * 2) / 5),
                         std::uint8_t((fill.b * 3 + tint[2] * 2) / 5), fill.a);
    }
    fillRect(world, box, ground);
    // A frame about two window pixels thick whatever the node's scale.
    const float det = std::fabs(world.a * world.d - world.b * world.c);
    // The root of the determinant is the node's average scale. With node scale 2 and scale_ 0.625
    // the frame is 1.6 units, or 2 pixels. Half the shorter side is the limit, so the side strips
    // never get a negative height.
    const float t = std::min(std::min(size.width, size.height) * 0.5f,
                             2.0f / (scale_ * std::sqrt(std::max(det, 1e-6f))));
    const Color4B frame(255, 210, 60, 230);
    fillRect(world, Rect(0, size.height - t, size.width, t), frame);
    fillRect(world, Rect(0, 0, size.width, t), frame);
    // The sides run between the top and bottom strips. An overlap would show, as the frame colour
    // is slightly transparent.
    fillRect(world, Rect(0, t, t, size.height - 2 * t), frame);
    fillRect(world, Rect(size.width - t, t, t, size.height - 2 * t), frame);

    if (name.empty()) return;
    float fontSize = std::min(size.height * 0.45f, 24.0f);
    const float w = textWidth(name, fontSize);
    // Shrinks a name that is too wide: 184 units at size 24 on a node 100 wide gives 24 * 92 / 184
    // = 12.
    if (w > size.width * 0.92f) fontSize *= size.width * 0.92f / w;
    if (fontSize * std::sqrt(det) * scale_ < 5.0f) return;   // too small to read
    // Measured again at the final size, because glyph sizes are whole pixels and widths do not
    // shrink in exact proportion.
    const float textW = textWidth(name, fontSize);
    // Dark letters on a light ground, light ones on a dark or hidden ground.
    const bool light = ground.a > 120 && (ground.r * 3 + ground.g * 6 + ground.b) / 10 > 140;
    drawText(world, name, (size.width - textW) * 0.5f, (size.height + fontSize * kLineHeight) * 0.5f, fontSize,
             light ? Color4B(30, 30, 40, 255) : Color4B(255, 255, 255, 255));
}

}  // namespace eng
