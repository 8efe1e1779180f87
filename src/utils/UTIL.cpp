#include "utils/UTIL.h"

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
