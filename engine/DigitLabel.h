#pragma once
// A number drawn from a glyph picture: the picture is a row of glyphs of a
// fixed width x height (in pixels), the first being `firstChar` ("0" unless
// given), the next firstChar+1 and so on. create(text, "ingame/num_end.webp",
// 29, 38) shows "12" as the glyphs of '1' and '2'.
// - Null when the glyph picture is missing or undecodable, or the glyph size
//   is not positive.
// - Content size = (characters x glyph width, glyph height). A character the
//   picture has no glyph for keeps its slot and draws nothing.
// - setString / getString read and write the text. Anchor (0.5, 0.5).
#include "engine/Node.h"
#include "engine/Texture.h"

namespace eng {

class DigitLabel : public Node {
public:
    static DigitLabel* create(const std::string& text, const std::string& glyphFile,
                              int glyphWidth, int glyphHeight, char firstChar = '0');
    bool init() override;
    bool initWith(const std::string& text, const std::string& glyphFile, int glyphWidth,
                  int glyphHeight, char firstChar);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }

    Texture* getTexture() const { return texture_.get(); }
    std::string getTextureFile() const;
    int getGlyphWidth() const { return glyphW_; }
    int getGlyphHeight() const { return glyphH_; }
    char getFirstChar() const { return first_; }
    // Glyph column of `c` in the picture, or -1 when the picture has none.
    int glyphIndex(char c) const;

    void draw(Renderer& renderer, const Affine& world) const override;

protected:
    DigitLabel();

private:
    std::string text_;
    RefPtr<Texture> texture_;
    int glyphW_ = 0, glyphH_ = 0;
    char first_ = '0';
};

}  // namespace eng
