#pragma once

#include <cstdarg>
#include <cstdio>

namespace engine {

// Diagnostics of the platform layer: printed to stderr in debug builds, compiled to nothing in release
// builds, so ids, account names and addresses never reach a player's terminal or a log collector.
#ifdef NDEBUG
[[gnu::format(printf, 1, 2)]] inline void debugLog(const char*, ...) {}
#else
[[gnu::format(printf, 1, 2)]] inline void debugLog(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    std::fputs("[engine] ", stderr);
    std::vfprintf(stderr, format, args);
    std::fputc('\n', stderr);
    va_end(args);
}
#endif

}  // namespace engine
