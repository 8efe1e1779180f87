/*
 * Converts between bytes and readable text, so a test can write a packet as hex and a failed
 * comparison prints legibly. hex reads back what toHex writes.
 */
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace amftest {

// "0A 0B 01" -> bytes; spaces are ignored.
inline std::vector<std::byte> hex(std::string_view text) {
    std::vector<std::byte> out;
    // High half of the byte being built, or -1 between bytes: for 1F it holds 1, then 1 * 16 + 15
    // = 31 is stored.
    int nibble = -1;
    for (char c : text) {
        int v = -1;
        if (c >= '0' && c <= '9') v = c - '0';
        if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
        if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
        if (v < 0) continue;
        if (nibble < 0) {
            nibble = v;
        } else {
            out.push_back(static_cast<std::byte>(nibble * 16 + v));
            nibble = -1;
        }
    }
    return out;
}

inline std::string toHex(const std::vector<std::byte>& bytes) {
    std::string out;
    char buf[4];
    for (auto b : bytes) {
        // Two digits, a space and the terminating zero fill the four characters of buf exactly.
        std::snprintf(buf, sizeof buf, "%02X ", static_cast<unsigned>(b));
        out += buf;
    }
    if (!out.empty()) out.pop_back();
    return out;
}

inline std::vector<std::byte> bytesOf(std::string_view s) {
    std::vector<std::byte> out;
    for (char c : s)
        out.push_back(static_cast<std::byte>(c));
    return out;
}

}  // namespace amftest
