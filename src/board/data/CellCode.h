#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "data/Config.h"

// Tests on cell codes ("A" to "E", "Z", "itemA", "em_3_1"), which the board's searches make for every
// cell they visit: inline, and without a substring search where the code is too short to hold one.
namespace cellcode {

inline bool same(const std::string& a, const std::string& b) {
    const std::size_t n = a.size();
    if (n != b.size()) return false;
    for (std::size_t i = 0; i < n; ++i) {
        if (a[i] != b[i]) return false;
    }
    return true;
}

// Whether `part` appears in the code; codes are a few characters, so a plain walk beats a search call.
inline bool holds(const std::string& code, std::string_view part) {
    const std::size_t n = code.size(), m = part.size();
    for (std::size_t at = 0; at + m <= n; ++at) {
        std::size_t i = 0;
        while (i < m && code[at + i] == part[i])
            ++i;
        if (i == m) return true;
    }
    return false;
}

inline bool isBlank(const std::string& code) {
    return same(code, Config::TYPE_UNENABLE);
}
inline bool isMonster(const std::string& code) {
    return holds(code, "em_");
}
inline bool isItem(const std::string& code) {
    return holds(code, "item");
}
// A block that groups and clears: neither blank, nor a monster, nor an item.
inline bool isBasicCell(const std::string& code) {
    return !isBlank(code) && !isMonster(code) && !isItem(code);
}

}  // namespace cellcode
