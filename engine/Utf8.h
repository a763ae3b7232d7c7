#pragma once
// UTF-8 helpers shared by the property-list writer and the Java bridge.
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

}  // namespace eng
