#pragma once

#include <string>
#include <string_view>

namespace engine {

// Malformed bytes decode to U+FFFD each, never to nothing.
std::u32string decodeUtf8(std::string_view text);
std::string encodeUtf8(std::u32string_view text);

}  // namespace engine
