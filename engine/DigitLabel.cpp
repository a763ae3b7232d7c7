/*
 * Shows text as fixed-width cells cut from a single glyph picture. initWith() loads the picture
 * and sets the cell size, glyphIndex() maps a character to its column, and draw() passes the label
 * to the renderer.
 */
#include "engine/DigitLabel.h"

#include "engine/Renderer.h"

namespace eng {

DigitLabel::DigitLabel() { setAnchorPoint(Vec2::ANCHOR_MIDDLE); }

DigitLabel* DigitLabel::create(const std::string& text, const std::string& glyphFile, int w, int h, char first) {
    auto* l = new DigitLabel();
    if (!l->initWith(text, glyphFile, w, h, first)) {
        delete l;
        return nullptr;
    }
    l->autorelease();
    return l;
}

bool DigitLabel::init() { return true; }

bool DigitLabel::initWith(const std::string& text, const std::string& glyphFile, int w, int h, char first) {
    if (w <= 0 || h <= 0) return false;
    Texture* t = TextureCache::instance().load(glyphFile);
    if (!t) return false;
    // Fields are set after both checks, so a failed call leaves the label as it was.
    texture_ = t;
    glyphW_ = w;
    glyphH_ = h;
    first_ = first;
    text_ = text;
    setContentSize(Size(float(text_.size()) * float(w), float(h)));
    return true;
}

void DigitLabel::setString(const std::string& text) {
    text_ = text;
    // Width follows the byte count: "123" with 29 x 38 glyphs gives 87 x 38.
    setContentSize(Size(float(text_.size()) * float(glyphW_), float(glyphH_)));
}

std::string DigitLabel::getTextureFile() const { return texture_ ? texture_->getName() : std::string(); }

int DigitLabel::glyphIndex(char c) const {
    if (!texture_ || glyphW_ <= 0) return -1;
    int idx = static_cast<unsigned char>(c) - static_cast<unsigned char>(first_);
    // A 290 pixel wide picture with 29 pixel glyphs has 10 columns, so counting from '0', '7'
    // gives 7 and ':' gives -1.
    int columns = texture_->getPixelWidth() / glyphW_;
    if (idx < 0 || idx >= columns) return -1;
    return idx;
}

void DigitLabel::draw(Renderer& r, const Affine& world) const { r.drawDigitLabel(*this, world); }

}  // namespace eng
