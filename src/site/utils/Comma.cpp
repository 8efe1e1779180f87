#include "site/utils/Comma.h"

#include <vector>

std::string Comma::getComma(std::string_view text) {
    // Characters, not bytes, so a text that is not pure ASCII still groups by what a reader sees.
    std::vector<std::string_view> chars;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t next = i + 1;
        while (next < text.size() && (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80)
            ++next;
        chars.push_back(text.substr(i, next - i));
        i = next;
    }
    std::string out;
    out.reserve(text.size() + text.size() / 3);
    for (std::size_t i = 0; i < chars.size(); ++i) {
        if (i > 0 && (chars.size() - i) % 3 == 0) out += ',';
        out += chars[i];
    }
    return out;
}
