/*
 * Takes one raw reading at construction and subtracts it from each later one, so nowMs() starts
 * near 0 however long the device has been up.
 */
#include "engine/runtime/Clock.h"

#if defined(__linux__)
#include <time.h>
#else
#include <SDL.h>
#endif

namespace engine {
namespace {

std::int64_t rawMs() {
#if defined(__linux__)
    timespec ts{};
    clock_gettime(CLOCK_BOOTTIME, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1'000'000;
#else
    return static_cast<std::int64_t>(SDL_GetTicks64());
#endif
}

}  // namespace

BootClock::BootClock() : origin_(rawMs()) {}

std::int64_t BootClock::nowMs() const {
    return rawMs() - origin_;
}

}  // namespace engine
