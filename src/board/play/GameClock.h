#pragma once

#include <cstdint>
#include <functional>

#include "board/controller/GameLoopUnit.h"
#include "board/play/PlayTime.h"

// The rules of the 60-second game clock: counted time is the time since the start less the paused
// spans and the waits of wave changes; the clock looks at it on every fifth frame it is called in
// and runs out at the first look that finds nothing left. The game timer of the HUD draws it.
class GameClock : public GameLoopUnit {
public:
    static constexpr std::int64_t GAME_MS = 60000;
    static constexpr int CHECK_EVERY = 5;

    explicit GameClock(PlayTime& time) : time_(time) {}
    ~GameClock() override;

    // Starts a game's clock with extra seconds; joins the game loop and lets the board take taps.
    void startTimer(double addSeconds = 0);
    // Leaves the game loop; the board takes no taps.
    void stopTimer();
    // After a time over: the clock goes on with this many more seconds.
    void addExtraTime(double seconds);
    // A beaten combo threshold: 1 + (lvtime + 1) * 0.1 s more, or exactly 60 s left when more than
    // 60.5 s are left.
    void addClearBossTime(int lvtime);
    void waitStart();
    void waitEnd();

    void loop() override;
    void pause() override;
    void resume() override;

    std::int64_t countedMs() const;
    std::int64_t remainingMs() const;
    bool running() const { return running_; }
    bool waiting() const { return waiting_; }
    bool timeOver() const { return timeOver_; }
    std::int64_t loopCalls() const { return loopCalls_; }
    std::int64_t pausedMs() const { return pausedMs_; }
    std::int64_t waitedMs() const;

    std::function<void(bool)> setGamming;  // the game's "clock runs" flag
    std::function<void()> onTimeOver;

private:
    PlayTime& time_;
    std::int64_t startMs_ = 0;
    std::int64_t limitMs_ = GAME_MS;
    std::int64_t pausedMs_ = 0;
    std::int64_t pauseAt_ = -1;
    std::int64_t waitedMs_ = 0;
    std::int64_t waitAt_ = -1;
    std::int64_t loopCalls_ = 0;
    bool running_ = false;
    bool waiting_ = false;
    bool timeOver_ = false;
};
