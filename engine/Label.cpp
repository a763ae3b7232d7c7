/*
 * Makes text labels and breaks their text into lines using a fixed advance per code point rather
 * than a font's glyphs. Both creators share one setup, which stores the properties and lays the
 * text out. Setters that change the text, font size or wrap width lay it out again, so the lines
 * and content size match the properties when the label is drawn.
 */
#include "engine/Label.h"

#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Utf8.h"

#include <algorithm>
#include <set>

namespace eng {
namespace {

// Looks for a TrueType font file only while that can still change what is
// logged: a font logged missing is not looked for again (it is logged once
// anyway), and one found is not looked for again until the search paths or
// the writable directory change. Every label used to stat the file, and a
// missing font every search path and the writable directory.
void checkFont(const std::string& font) {
    static std::set<std::string> warned;
    static std::set<std::string> found;
    static std::uint64_t foundGeneration = 0;
    // Tested before the path generation, so a font once logged stays quiet even after the search
    // paths change.
    if (warned.count(font) != 0) return;
    const std::uint64_t generation = Files::instance().pathsGeneration();
    if (generation != foundGeneration) {
        found.clear();
        foundGeneration = generation;
    }
    if (found.count(font) != 0) return;
    if (Files::instance().exists(font)) {
        found.insert(font);
        return;
    }
    warned.insert(font);
    log("label: font not found %s", font.c_str());
}

}  // namespace

Label::Label() { setAnchorPoint(Vec2::ANCHOR_MIDDLE); }

bool Label::init() { return true; }

float Label::advanceOf(char32_t cp, float size) { return cp < 0x80 ? size * 0.5f : size; }

float Label::measureWidth(const std::string& s, float size) {
    float w = 0;
    // There is no increment because nextCodePoint moves i past what it reads. At size 20, "Hi"
    // followed by one accented letter measures 10 + 10 + 20 = 40.
    for (std::size_t i = 0; i < s.size();) w += advanceOf(nextCodePoint(s, i), size);
    return w;
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float size, const Size& dims,
                            TextHAlign h, TextVAlign v) {
    auto* l = new Label();
    if (!l->setUp(text, fontFile, size, dims, h, v, false)) {
        // Deleted directly, which is possible because autorelease() is called only after setup has
        // succeeded.
        delete l;
        return nullptr;
    }
    l->autorelease();
    return l;
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& fontName, float size,
                                   const Size& dims, TextHAlign h, TextVAlign v) {
    auto* l = new Label();
    if (!l->setUp(text, fontName, size, dims, h, v, true)) {
        delete l;
        return nullptr;
    }
    l->autorelease();
    return l;
}

bool Label::setUp(const std::string& text, const std::string& font, float size, const Size& dims, TextHAlign h,
                  TextVAlign v, bool system) {
    if (!init()) return false;
    // Only a TrueType label names a file; a system font name is not looked up.
    if (!system) checkFont(font);
    text_ = text;
    fontName_ = font;
    // A size of zero or less becomes 1, which keeps advances and line height positive.
    fontSize_ = size > 0 ? size : 1;
    systemFont_ = system;
    dimensions_ = dims;
    hAlign_ = h;
    vAlign_ = v;
    relayout();
    return true;
}

void Label::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    relayout();
}

void Label::setFontSize(float size) {
    fontSize_ = size > 0 ? size : 1;
    relayout();
}

void Label::setDimensions(float width, float height) {
    dimensions_ = Size(width, height);
    relayout();
}

void Label::setMaxLineWidth(float width) {
    // A negative width becomes 0, which relayout() takes as no limit.
    maxLineWidth_ = width < 0 ? 0 : width;
    relayout();
}

void Label::relayout() {
    lines_.clear();
    // An explicit box width wins over the maximum line width.
    const float wrap = dimensions_.width > 0 ? dimensions_.width : maxLineWidth_;
    std::size_t start = 0;
    while (true) {
        // Each newline ends a paragraph and each paragraph gives at least one line, so "a\n\nb"
        // gives "a", "" and "b", and a final newline adds an empty line.
        std::size_t nl = text_.find('\n', start);
        std::string para = text_.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        if (wrap <= 0) {
            lines_.push_back(para);
        } else {
            // Greedy wrapping at spaces; over-long words break between characters.
            std::string line;
            float lineW = 0;
            std::size_t i = 0;
            while (i < para.size()) {
                // Two spaces in a row give an empty word, which still adds its space in mid-line;
                // at the start of a line it adds nothing.
                std::size_t sp = para.find(' ', i);
                std::string word = para.substr(i, sp == std::string::npos ? std::string::npos : sp - i);
                float wordW = measureWidth(word, fontSize_);
                float spaceW = line.empty() ? 0 : advanceOf(' ', fontSize_);
                // At size 20 with a wrap width of 50, "ab cd" takes 20 + 10 + 20 = 50 and stays
                // whole, while "ab cde" takes 60 and breaks before "cde".
                if (!line.empty() && lineW + spaceW + wordW > wrap) {
                    lines_.push_back(line);
                    line.clear();
                    lineW = 0;
                    spaceW = 0;
                }
                // Such a word begins on a fresh line, since the test above has already pushed any
                // text before it. At size 20 and width 50, "abcdefg" becomes "abcde" and "fg", and
                // the next word may still join "fg".
                if (wordW > wrap) {
                    for (std::size_t k = 0; k < word.size();) {
                        std::size_t from = k;
                        float cw = advanceOf(nextCodePoint(word, k), fontSize_);
                        // The empty test lets a character wider than the wrap width take a line of
                        // its own instead of pushing empty ones.
                        if (!line.empty() && lineW + cw > wrap) {
                            lines_.push_back(line);
                            line.clear();
                            lineW = 0;
                        }
                        // Copies all bytes of the code point, so a multi-byte character is never
                        // split.
                        line += word.substr(from, k - from);
                        lineW += cw;
                    }
                } else {
                    if (!line.empty()) line += ' ';
                    line += word;
                    lineW += spaceW + wordW;
                }
                if (sp == std::string::npos) break;
                i = sp + 1;
            }
            lines_.push_back(line);
        }
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    float widest = 0;
    for (const auto& l : lines_) widest = std::max(widest, measureWidth(l, fontSize_));
    float w = dimensions_.width > 0 ? dimensions_.width : widest;
    // At size 20 a line is 25 high, so three lines give 75, and an empty text, having one empty
    // line, gives 25.
    float h = dimensions_.height > 0 ? dimensions_.height : lineHeightOf(fontSize_) * float(lines_.size());
    setContentSize(Size(w, h));
}

void Label::draw(Renderer& r, const Affine& world) const { r.drawLabel(*this, world); }

}  // namespace eng
