#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "engine/runtime/Clock.h"
#include "engine/runtime/Timer.h"

// Time left until a moment. The parts are 0 once the moment has passed; `gap` keeps the signed span
// in seconds. The life countdown sends -1 in every part and no gap while no life is pending.
struct RemainTime {
    double w = 0;
    double d = 0;
    double h = 0;
    double m = 0;
    double s = 0;
    std::optional<double> gap;

    double partSum() const { return w + d + h + m + s; }
    bool operator==(const RemainTime&) const = default;
};

// The game's clock: server time (the login reply's time plus the device's milliseconds since), the
// day and ranking-week indexes counted from the epoch in local time, and the lobby's two countdowns.
// Countdown ticks come from main-thread timers, between frames.
class GameTimeManger {
public:
    using Reciever = std::function<void(const RemainTime&)>;
    // Makes a repeating main-thread timer of the given period (the runtime's makeTimer).
    using TimerFactory = std::function<std::shared_ptr<engine::Timer>(std::int64_t periodMs)>;

    static constexpr std::int64_t weekToSec = 7 * 60 * 60 * 24;
    static constexpr std::int64_t dayToSec = 60 * 60 * 24;
    static constexpr std::int64_t hourToSec = 60 * 60;
    static constexpr std::int64_t minToSec = 60;
    static constexpr std::int64_t min7ToMs = 15 * 60 * 1000;       // one life regenerates every 15 minutes
    static constexpr std::int64_t hour7ToMs = 1 * 60 * 60 * 1000;  // a friend gets at most a life an hour

    static constexpr std::int64_t RANK_PERIOD_MS = 1000;
    static constexpr std::int64_t ENERGY_PERIOD_MS = 500;

    // `clock` is the runtime's milliseconds since the program started, the same clock from which
    // Config::GAME_START_TIME was set. Feeds Config's day-index seam while it lives.
    GameTimeManger(std::shared_ptr<const engine::Clock> clock, TimerFactory timers);
    ~GameTimeManger();
    GameTimeManger(const GameTimeManger&) = delete;
    GameTimeManger& operator=(const GameTimeManger&) = delete;

    // 18 March 2013, 12:00:00 in the local time zone (the C library's rules, so TZ applies), in ms.
    static double epochMs();
    // The time left for a span of milliseconds (negative: passed).
    static RemainTime remainFor(double spanMs);

    const double startGameWeek;

    int weekIndex = 0;
    int dayIndex = 0;
    double nextEndDay = 0;
    double nextEnergyTime = 0;  // 0: no life pending

    void inits();
    double getNowTime() const;
    RemainTime getRemainTime(double moment) const;
    void checkNextEnergyTime();
    double getNextLifeTime() const { return getNowTime() + static_cast<double>(hour7ToMs); }
    RemainTime getRemainRanking();
    RemainTime getRemainEnergy() const;

    void addRankTimeReciever(Reciever reciever);
    void removeRankTimeReciever();
    void addEnergyTimeReciever(Reciever reciever);
    void removeEnergyTimeReciever();
    void pauseGame();
    void resumeGame();

    Reciever rankTimeReciever;
    Reciever energyTimeReciever;
    std::shared_ptr<engine::Timer> timeCheck;
    std::shared_ptr<engine::Timer> energyTimeCheck;

private:
    void attach(std::shared_ptr<engine::Timer>& timer, std::int64_t periodMs, std::function<void()> tick);
    static void detach(const std::shared_ptr<engine::Timer>& timer);
    void onRankTick();
    void onEnergyTick();

    std::shared_ptr<const engine::Clock> clock_;
    TimerFactory timers_;
};
