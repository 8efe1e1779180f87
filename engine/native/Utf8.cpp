/*
 * Adapts the display code's UTF-8 decoder and encoder to string views of code points, and counts
 * UTF-16 units by testing each code point against U+FFFF.
 */
#include "engine/native/Utf8.h"

#include "engine/display/Utf8.h"

namespace engine {

std::u32string toCodePoints(std::string_view utf8) {
    return decodeUtf8(utf8, InvalidUtf8::Skip);
}

std::string toUtf8(std::u32string_view codePoints) {
    return encodeUtf8(codePoints);
}

std::size_t utf16Length(std::u32string_view codePoints) {
    std::size_t units = 0;
    for (char32_t cp : codePoints)
        units += cp > 0xffff ? 2 : 1;
    return units;
}

}  // namespace engine
