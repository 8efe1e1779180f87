#include "server/Printable.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cstdio>

namespace gameserver {

namespace {

bool shown(UChar32 c) {
    switch (u_charType(c)) {
        case U_CONTROL_CHAR:
        case U_FORMAT_CHAR:
        case U_LINE_SEPARATOR:
        case U_PARAGRAPH_SEPARATOR:
        case U_PRIVATE_USE_CHAR:
        case U_SURROGATE:
        case U_UNASSIGNED:
            return false;
        default:
            return true;
    }
}

void escape(std::string& out, const char* format, unsigned value) {
    char text[16];
    std::snprintf(text, sizeof text, format, value);
    out += text;
}

}  // namespace

std::string printable(std::string_view text, std::size_t maxBytes) {
    if (text.size() > maxBytes) {
        std::size_t cut = maxBytes;
        // Back to the start of the character that the limit falls in (at most three continuation bytes).
        for (int i = 0; i < 3 && cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80; ++i)
            --cut;
        text = text.substr(0, cut);
    }
    std::string out;
    out.reserve(text.size());
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    auto length = static_cast<std::int32_t>(text.size());
    for (std::int32_t i = 0; i < length;) {
        std::int32_t start = i;
        UChar32 c = 0;
        U8_NEXT(bytes, i, length, c);
        if (c < 0) {
            for (std::int32_t b = start; b < i; ++b)
                escape(out, "\\x%02X", bytes[b]);
        } else if (c == '\\') {
            out += "\\\\";
        } else if (!shown(c)) {
            escape(out, c > 0xFFFF ? "\\U%08X" : "\\u%04X", static_cast<unsigned>(c));
        } else {
            out.append(text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(i - start)));
        }
    }
    return out;
}

}  // namespace gameserver
