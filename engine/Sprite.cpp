/*
 * Creates picture nodes and keeps the texture, the shown rectangle and the node's content size in
 * step. Setting an image resets the rectangle to the whole picture through setTextureRect, which
 * passes the size on to the node. Drawing is left to the renderer, which gets the sprite itself.
 */
#include "engine/Sprite.h"

#include "engine/Renderer.h"

namespace eng {

Sprite::Sprite() { setAnchorPoint(Vec2::ANCHOR_MIDDLE); }

Sprite* Sprite::create() {
    auto* s = new Sprite();
    return finishCreate(s, s->init());
}

Sprite* Sprite::create(const std::string& file) {
    auto* s = new Sprite();
    // Until autorelease() below, this function alone owns the sprite, so a failed load can delete
    // it directly.
    if (!s->initWithFile(file)) {
        delete s;
        return nullptr;
    }
    s->autorelease();
    return s;
}

Sprite* Sprite::create(const std::string& file, const Rect& rect) {
    auto* s = new Sprite();
    if (!s->initWithFile(file, rect)) {
        delete s;
        return nullptr;
    }
    s->autorelease();
    return s;
}

Sprite* Sprite::createBlank(const Size& size, const Color3B& color) {
    Sprite* s = create();
    s->setTextureRect(Rect(0, 0, size.width, size.height));
    s->setColor(color);
    return s;
}

Sprite* Sprite::createStandIn(const std::string& missingFile, const Size& size, const Color3B& color) {
    Sprite* s = createBlank(size, color);
    // The "?" keeps isStandIn() true for an empty name, since it tests for non-empty text.
    s->standInFor_ = missingFile.empty() ? std::string("?") : missingFile;
    return s;
}

bool Sprite::init() { return true; }

bool Sprite::initWithFile(const std::string& file) { return setTexture(file); }

bool Sprite::initWithFile(const std::string& file, const Rect& rect) {
    if (!setTexture(file)) return false;
    // Must follow setTexture, which would overwrite the rectangle.
    setTextureRect(rect);
    return true;
}

bool Sprite::setTexture(const std::string& file) {
    Texture* t = TextureCache::instance().load(file);
    if (!t) return false;
    texture_ = t;
    // The names differ when the file was first loaded under another name, because the cached
    // texture keeps that first one.
    if (file == t->getName()) file_.clear();
    else file_ = file;
    standInFor_.clear();
    setTextureRect(Rect(0, 0, float(t->getPixelWidth()), float(t->getPixelHeight())));
    return true;
}

void Sprite::setTexture(Texture* t) {
    texture_ = t;
    file_.clear();   // the texture's own name
    if (t) standInFor_.clear();
    // With null, the rectangle and content size stay, leaving a blank sprite of the same size.
    if (t) setTextureRect(Rect(0, 0, float(t->getPixelWidth()), float(t->getPixelHeight())));
}

std::string Sprite::getTextureFile() const {
    if (!texture_) return std::string();
    return file_.empty() ? texture_->getName() : file_;
}

void Sprite::setTextureRect(const Rect& rect) {
    textureRect_ = rect;
    setContentSize(rect.size);
}

void Sprite::draw(Renderer& r, const Affine& world) const { r.drawSprite(*this, world); }

}  // namespace eng
