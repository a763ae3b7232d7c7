#pragma once
// Text labels.
// - createWithTTF(text, "fonts/arial.ttf", size): a TrueType label. A font
//   file that cannot be found is logged once ("label: font not found <file>")
//   and the label is still made (headless text needs no glyphs). A font file
//   that was found is not looked for again (no file system call) until the
//   search paths or the writable directory change, as with pictures.
// - createWithSystemFont(text, "Helvetica", size): a system-font label.
// - Text is UTF-8; "\n" starts a new line. With a wrap width (setMaxLineWidth
//   or dimensions.width > 0) lines break at spaces, and a word longer than
//   the width breaks between characters.
// - The metric is deterministic (the same on every machine, no font
//   rasteriser involved): a code point advances 0.5 x size when it is below
//   U+0080 and 1.0 x size otherwise; a line is 1.25 x size high.
// - Content size: width = dimensions.width when set, else the widest line;
//   height = dimensions.height when set, else lines x line height. An empty
//   text has width 0 and one line's height.
// - Colour via setColor (white by default); alignment applies inside the
//   content box. Anchor (0.5, 0.5).
#include "engine/Node.h"

namespace eng {

enum class TextHAlign { Left, Center, Right };
enum class TextVAlign { Top, Center, Bottom };

class Label : public Node {
public:
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float size,
                                const Size& dimensions = Size::ZERO,
                                TextHAlign h = TextHAlign::Left, TextVAlign v = TextVAlign::Top);
    static Label* createWithSystemFont(const std::string& text, const std::string& fontName, float size,
                                       const Size& dimensions = Size::ZERO,
                                       TextHAlign h = TextHAlign::Left, TextVAlign v = TextVAlign::Top);

    bool init() override;

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }

    void setFontSize(float size);
    float getFontSize() const { return fontSize_; }
    const std::string& getFontName() const { return fontName_; }   // file or system font name
    bool isSystemFont() const { return systemFont_; }

    void setHorizontalAlignment(TextHAlign h) { hAlign_ = h; }
    void setVerticalAlignment(TextVAlign v) { vAlign_ = v; }
    void setAlignment(TextHAlign h) { hAlign_ = h; }
    void setAlignment(TextHAlign h, TextVAlign v) { hAlign_ = h; vAlign_ = v; }
    TextHAlign getHorizontalAlignment() const { return hAlign_; }
    TextVAlign getVerticalAlignment() const { return vAlign_; }

    void setDimensions(float width, float height);
    const Size& getDimensions() const { return dimensions_; }
    void setMaxLineWidth(float width);   // 0: no wrapping (unless dimensions.width)
    float getMaxLineWidth() const { return maxLineWidth_; }

    // The text broken into lines as laid out, and their count.
    const std::vector<std::string>& getLines() const { return lines_; }
    std::size_t getLineCount() const { return lines_.size(); }

    // The metric (see above).
    static float advanceOf(char32_t codePoint, float fontSize);
    static float measureWidth(const std::string& utf8, float fontSize);
    static float lineHeightOf(float fontSize) { return fontSize * 1.25f; }

    void draw(Renderer& renderer, const Affine& world) const override;

protected:
    Label();

private:
    bool setUp(const std::string& text, const std::string& font, float size, const Size& dims,
               TextHAlign h, TextVAlign v, bool system);
    void relayout();

    std::string text_;
    std::string fontName_;
    float fontSize_ = 12;
    bool systemFont_ = false;
    TextHAlign hAlign_ = TextHAlign::Left;
    TextVAlign vAlign_ = TextVAlign::Top;
    Size dimensions_;
    float maxLineWidth_ = 0;
    std::vector<std::string> lines_;
};

}  // namespace eng
