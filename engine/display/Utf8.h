#pragma once

#include <string>
#include <string_view>

namespace engine {

// What a malformed byte (a stray or cut-short sequence, an overlong form, a surrogate) becomes.
enum class InvalidUtf8 { Replace, Skip };

// Malformed bytes decode to U+FFFD each, never to nothing.
std::u32string decodeUtf8(std::string_view text);
// Malformed bytes give U+FFFD each (Replace) or nothing (Skip).
std::u32string decodeUtf8(std::string_view text, InvalidUtf8 invalid);
// Code points above U+10FFFF and surrogates are written as U+FFFD.
std::string encodeUtf8(std::u32string_view text);

}  // namespace engine
