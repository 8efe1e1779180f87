#include "utils/UTIL.h"

#include <algorithm>

std::string UTIL::removeSpecialStr(std::string_view text) {
    // Every byte of a multi-byte UTF-8 character is 0x80 or above, so dropping ASCII bytes never
    // splits a character.
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (!isSpecial(c)) out += c;
    }
    return out;
}

std::vector<std::string> UTIL::split(std::string_view text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        std::size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            parts.emplace_back(text.substr(start));
            return parts;
        }
        parts.emplace_back(text.substr(start, at - start));
        start = at + 1;
    }
}

std::string UTIL::whole(double n) {
    return std::to_string(static_cast<long long>(n));
}

bool UTIL::isUid(std::string_view text) {
    return !text.empty() && text.size() <= 20 && text != "0" &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}
