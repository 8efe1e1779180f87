#pragma once

#include <cstdint>
#include <functional>

#include "board/controller/GameLoopUnit.h"
#include "board/play/PlayTime.h"

// The rules of the 60-second game clock, in whole milliseconds: counted time is the time since the
// start less the paused spans, the waits of wave changes and the span from a time over to the bought
// seconds. It looks at the time on every fifth frame it is called in and runs out at the first look
// that finds nothing left. The game timer of the HUD draws it.
//
//   Idle      not started, or stopped: not a unit of the game loop
//   Counting  a unit of the game loop
//   Waiting   a wave change holds it: not a unit
//   Over      run out, until bought seconds extend it or the game ends: not a unit; waits of wave
//             changes neither hold nor resume it, bonus seconds are still added
class GameClock : public GameLoopUnit {
public:
    static constexpr std::int64_t GAME_MS = 60000;
    // Bonus seconds earned while more than this is left set the clock back to exactly GAME_MS.
    static constexpr std::int64_t RESET_ABOVE_MS = 60500;
    static constexpr int CHECK_EVERY = 5;

    enum class State { Idle, Counting, Waiting, Over };

    explicit GameClock(PlayTime& time) : time_(time) {}
    ~GameClock() override;

    // Starts a game's clock, with extra seconds added at once; joins the game loop and lets the board
    // take taps.
    void startTimer(double addSeconds = 0);
    // Leaves the game loop, from any state; the board takes no taps.
    void stopTimer();
    // Adds time left, or sets exactly GAME_MS left when more than RESET_ABOVE_MS are left.
    void addTime(std::int64_t ms);
    // A beaten combo threshold: 1 + (lvtime + 1) * 0.1 s by the bonus-time upgrade level.
    void addClearBossTime(int lvtime);
    // After a time over: the clock goes on with this many more seconds; nothing in any other state.
    void addExtraTime(double seconds);
    // The waits of a wave change. A second waitStart before the waitEnd takes the new moment, so the
    // span between the two counts as played.
    void waitStart();
    void waitEnd();

    void loop() override;
    void pause() override;
    void resume() override;

    State state() const { return state_; }
    std::int64_t countedMs() const;
    std::int64_t remainingMs() const;
    // Started and not yet over or stopped (counting or waiting).
    bool running() const { return state_ == State::Counting || state_ == State::Waiting; }
    bool waiting() const { return state_ == State::Waiting; }
    bool timeOver() const { return state_ == State::Over; }
    std::int64_t loopCalls() const { return loopCalls_; }
    std::int64_t pausedMs() const;
    std::int64_t waitedMs() const;

    // Whether a game's clock runs (counting or held by a wave change): the board takes taps only
    // then. Only the clocks write it, at their changes of state, so it is the state of the clock that
    // last started, stopped, ran out or went away; the rest of the game reads it as Config::GAMMING.
    static constexpr const bool& gamming() { return gamming_; }

    std::function<void()> onTimeOver;
    // Every look, after a time over it found: the time left then.
    std::function<void(std::int64_t remainingMs)> onCheck;

private:
    // Joins the game loop; a loop that is paused now counts this clock's time only from its resume.
    void join();
    void leave();

    inline static bool gamming_ = false;

    PlayTime& time_;
    State state_ = State::Idle;
    std::int64_t startMs_ = 0;
    std::int64_t limitMs_ = GAME_MS;
    std::int64_t pausedMs_ = 0;
    std::int64_t pauseAt_ = -1;
    std::int64_t waitedMs_ = 0;
    std::int64_t waitAt_ = -1;
    std::int64_t overMs_ = 0;  // from time overs to the bought seconds
    std::int64_t overAt_ = -1;
    std::int64_t loopCalls_ = 0;
};
