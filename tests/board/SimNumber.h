#pragma once

#include <charconv>
#include <cmath>
#include <string>

// A number as the event logs and turn records write it: what an ostream shows by default (printf's
// "%g", six significant digits), without a stream per number.
inline std::string simNumber(double v) {
    char buf[32];
    // Whole numbers of up to six digits, most of what the logs show, print as integers under "%g" too.
    if (v == std::trunc(v) && std::abs(v) < 1e6 && !(v == 0 && std::signbit(v))) {
        return std::string(buf, std::to_chars(buf, buf + sizeof buf, static_cast<long>(v)).ptr);
    }
    return std::string(buf, std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 6).ptr);
}
