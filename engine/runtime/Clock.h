#pragma once

#include <cstdint>

namespace engine {

// Milliseconds since the program started: monotonic, counting the time the device sleeps, never the wall
// clock. Nothing in the engine reads the system clock except through this seam.
class Clock {
public:
    virtual ~Clock() = default;
    virtual std::int64_t nowMs() const = 0;
    // True for a clock that moves only when told: time stands still while anything waits.
    virtual bool manual() const { return false; }
};

// The tests' clock: time moves only when told.
class ManualClock final : public Clock {
public:
    explicit ManualClock(std::int64_t startMs = 0) : now_(startMs) {}
    std::int64_t nowMs() const override { return now_; }
    bool manual() const override { return true; }
    void set(std::int64_t ms) { now_ = ms; }
    void advance(std::int64_t ms) { now_ += ms; }

private:
    std::int64_t now_;
};

// CLOCK_BOOTTIME on Linux (keeps counting through suspend), SDL_GetTicks64 elsewhere.
class BootClock final : public Clock {
public:
    BootClock();
    std::int64_t nowMs() const override;

private:
    std::int64_t origin_;
};

}  // namespace engine
