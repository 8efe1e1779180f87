#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace engine {
class Timer;
}

// The runtime's timers, as the screens that wait for the game server take them.
using MakeTimer = std::function<std::shared_ptr<engine::Timer>(std::int64_t periodMs)>;

// A wait for the game server that gives up after AmfConfig::WAIT_MS of the runtime's clock: `gaveUp` runs
// once then, unless the timer returned has been dropped because the wait is over. Nothing without timers.
std::shared_ptr<engine::Timer> startServerWait(const MakeTimer& makeTimer, std::function<void()> gaveUp);
