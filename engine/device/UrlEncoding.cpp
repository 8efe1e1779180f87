#include "engine/device/UrlEncoding.h"

namespace engine {

namespace {

bool unreserved(unsigned char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
    return std::string_view("-_.!~*'()").find(static_cast<char>(c)) != std::string_view::npos;
}

bool reserved(unsigned char c) {
    return std::string_view(";,/?:@&=+$#").find(static_cast<char>(c)) != std::string_view::npos;
}

template <typename Keep>
std::string encode(std::string_view utf8, Keep keep) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    // Three output characters per byte is the worst case, so the string does not grow inside the
    // loop.
    out.reserve(utf8.size() * 3);
    for (char ch : utf8) {
        auto c = static_cast<unsigned char>(ch);
        if (c != 0 && keep(c)) {
            out.push_back(ch);
        } else {
            out.push_back('%');
            // The high nibble goes first: byte 0xED gives E, then D.
            out.push_back(kDigits[c >> 4]);
            out.push_back(kDigits[c & 15]);
        }
    }
    return out;
}

}  // namespace

std::string encodeURI(std::string_view utf8) {
    return encode(utf8, [](unsigned char c) { return unreserved(c) || reserved(c); });
}

std::string encodeURIComponent(std::string_view utf8) {
    return encode(utf8, unreserved);
}

std::string queryString(std::initializer_list<std::pair<std::string_view, std::string_view>> parameters) {
    std::string out;
    for (const auto& [key, value] : parameters) {
        if (!out.empty()) out += '&';
        out += encodeURIComponent(key) + '=' + encodeURIComponent(value);
    }
    return out;
}

}  // namespace engine
