#pragma once
// UTF-8 helpers shared by the property-list writer, the Java bridge and the
// labels' measuring and drawing.
// Every function here is total: malformed input never throws or stops early,
// each bad sequence becomes U+FFFD (the replacement character).
#include <string>
#include <string_view>

namespace eng {

// True when `text` is well-formed UTF-8 (no overlongs, no surrogates, nothing above U+10FFFF).
bool isValidUtf8(std::string_view text);

// `text` with every malformed sequence replaced by U+FFFD; valid text comes back unchanged.
std::string sanitizeUtf8(std::string_view text);

// UTF-8 -> UTF-16 (supplementary characters as surrogate pairs; malformed input as U+FFFD).
std::u16string utf8ToUtf16(std::string_view text);

// UTF-16 -> UTF-8 (a lone surrogate becomes U+FFFD).
std::string utf16ToUtf8(std::u16string_view text);

// The code point that starts at byte `i` of `text`, moving `i` past it. A
// malformed or cut sequence counts as one character: U+FFFD, one byte on.
// Call only with i < text.size().
char32_t nextCodePoint(std::string_view text, std::size_t& i);

}  // namespace eng
