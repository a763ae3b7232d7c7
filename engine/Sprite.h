#pragma once
// A picture node.
// - Sprite::create(file): null when the file is missing or undecodable (see
//   Texture.h). Content size = the image's pixel size (content scale 1).
// - Sprite::create(file, rect): only `rect` of the image, measured in pixels
//   from the image's top-left; content size = rect size.
// - Sprite::create(): a picture without image; give it a size with
//   setTextureRect(Rect(0,0,w,h)) and a colour with setColor; it draws a
//   solid rectangle (blank sprite). createBlank(size, colour) does both.
// - setTexture(file): changes the image and resets the texture rectangle to
//   the whole image (content size follows). Returns false and keeps the old
//   image when the new file cannot be loaded.
// - setTextureRect changes the rectangle; content size follows it.
// - Sprite::createStandIn(file, size, colour): the blank sprite that takes the
//   place of a picture that could not be loaded; it remembers the file
//   (getStandInFor) so a window shows what is missing instead of nothing.
//   Loading a picture into it (setTexture) makes it an ordinary sprite.
// Anchor (0.5, 0.5). No cascading of opacity or colour to children.
#include "engine/Node.h"
#include "engine/Texture.h"

namespace eng {

class Sprite : public Node {
public:
    static Sprite* create();
    static Sprite* create(const std::string& file);
    static Sprite* create(const std::string& file, const Rect& rectInPixels);
    static Sprite* createBlank(const Size& size, const Color3B& color = Color3B::WHITE);
    static Sprite* createStandIn(const std::string& missingFile, const Size& size,
                                 const Color3B& color = Color3B::WHITE);

    bool init() override;
    bool initWithFile(const std::string& file);
    bool initWithFile(const std::string& file, const Rect& rectInPixels);

    bool setTexture(const std::string& file);
    void setTexture(Texture* texture);     // nullptr: no image
    Texture* getTexture() const { return texture_.get(); }
    // The image's name as requested ("ingame/bg.webp"), empty without image.
    std::string getTextureFile() const;

    void setTextureRect(const Rect& rectInPixels);
    const Rect& getTextureRect() const { return textureRect_; }

    void setFlippedX(bool f) { flippedX_ = f; }
    void setFlippedY(bool f) { flippedY_ = f; }
    bool isFlippedX() const { return flippedX_; }
    bool isFlippedY() const { return flippedY_; }

    bool isStandIn() const { return !standInFor_.empty(); }
    const std::string& getStandInFor() const { return standInFor_; }

    void draw(Renderer& renderer, const Affine& world) const override;

protected:
    Sprite();

private:
    RefPtr<Texture> texture_;
    // The name as requested when it differs from the texture's own name
    // (empty otherwise, nearly always: no copy of the name per sprite).
    std::string file_;
    std::string standInFor_;
    Rect textureRect_;
    bool flippedX_ = false, flippedY_ = false;
};

}  // namespace eng
