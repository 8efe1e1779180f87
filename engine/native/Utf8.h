#pragma once

#include <string>
#include <string_view>

namespace engine {

// Code points of UTF-8 text; malformed bytes, overlong forms and surrogates are skipped.
std::u32string toCodePoints(std::string_view utf8);
std::string toUtf8(std::u32string_view codePoints);
// UTF-16 units: one per code point, two above U+FFFF.
std::size_t utf16Length(std::u32string_view codePoints);

}  // namespace engine
