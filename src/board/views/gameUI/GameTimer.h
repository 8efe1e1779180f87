#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "board/play/GameClock.h"
#include "data/GameServices.h"
#include "engine/display/Container.h"
#include "engine/display/Image.h"

// The game clock on the HUD: two digits riding on the time bar under its cover, the warning of the
// last seconds, bonus seconds, the waits of the wave changes and time over. The rules are GameClock's;
// this draws them into the HUD container it is given.
class GameTimer : public TimeView {
public:
    struct Hooks {
        std::function<void()> warning;   // each change of the shown seconds at 5 or less
        std::function<void()> timeOver;  // once the clock has run out
    };

    static constexpr int LIMIT_TIME = 60;
    static constexpr double BAR_LENGTH = 462;
    static constexpr double DIGITS_X = 418;  // 462 - 44
    static constexpr double DIGIT_GAP = 14;
    static constexpr double DIGIT_SCALE = 0.6;

    // left: the clock's left edge; top: the board's top edge, the clock sitting just above it.
    GameTimer(engine::Container& hud, double left, double top, PlayTime& time, Hooks hooks);

    // Not counting, showing 60 with the bar at rest.
    void initView();
    // Counts from now; the board takes taps; "GAME_START" goes to analytics.
    void startTimer();
    void addTime(double seconds);
    void addClearBossTime() override;
    void waitStart();
    void waitEnd();
    // The seconds bought at time over: the clock counts on from where it stopped.
    void extend(double seconds);
    void stopTimer();
    void startFireView();
    void endFireView();

    // Where the bar stands left of its rest for the time left, and the digits for that bar.
    static double barShift(std::int64_t remainingMs);
    static double digitsX(double barShift);
    // The seconds the digits show for the time left: 60 until a second has passed, 0 at time over.
    static int shownSeconds(std::int64_t remainingMs);

    GameClock clock;
    std::string nowTimeString;
    std::shared_ptr<engine::Container> numBase;
    std::array<std::shared_ptr<engine::Image>, 2> digits;
    std::shared_ptr<engine::Image> overView;
    std::shared_ptr<engine::Image> overViewCover;

private:
    void check(std::int64_t remainingMs);
    void endTimer();
    void drawSeconds(int seconds);
    void drawBar(std::int64_t remainingMs);

    Hooks hooks_;
    double barRestX_;
};
