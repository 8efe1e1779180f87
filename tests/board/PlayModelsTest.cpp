#include <gtest/gtest.h>

#include "ManualTime.h"
#include "board/controller/GameLoopManager.h"
#include "board/play/CoinFlights.h"
#include "board/play/FireTimer.h"
#include "board/play/GameClock.h"
#include "board/play/WaveChange.h"

namespace {

// Integer division drops the fraction: frames 1, 2 and 3 fall at 16, 33 and 50 ms, and frame 3600
// at exactly 60000.
std::int64_t frameMs(std::int64_t f) {
    return f * 1000 / 60;
}

class PlayModelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameLoopManager::_ins().init();
        GameLoopManager::_ins().playGame();
    }
    void TearDown() override { GameLoopManager::destroy(); }
    // Runs frame f at its integer time, then the calls due by then.
    void runFrame(std::int64_t f) {
        // setNow moves the time without firing delayed calls, so the loop sees the frame's time
        // first; advanceTo to the same moment then fires what is due.
        time.setNow(frameMs(f));
        GameLoopManager::_ins().frame();
        time.advanceTo(frameMs(f));
    }
    ManualTime time;
};

TEST_F(PlayModelsTest, ClockRunsOutOnItsFrame3600) {
    for (std::int64_t f0 : {0, 7, 125}) {
        GameClock clock(time);
        std::int64_t overAt = -1;
        time.setNow(frameMs(f0));
        clock.startTimer();
        EXPECT_TRUE(GameClock::gamming());
        clock.onTimeOver = [&] { overAt = clock.loopCalls(); };
        for (std::int64_t f = f0 + 1; f <= f0 + 3700 && overAt < 0; ++f)
            runFrame(f);
        EXPECT_EQ(overAt, 3600) << f0;
        EXPECT_FALSE(GameClock::gamming());
        EXPECT_FALSE(GameLoopManager::_ins().hasUnit(&clock));
    }
}

TEST_F(PlayModelsTest, PausesAndWaitsAreNotCounted) {
    GameClock clock(time);
    clock.startTimer();
    for (int f = 1; f <= 60; ++f)
        runFrame(f);
    // Frame 60 is at 1000 ms and frame 660 at 11000, so the pause takes 10000 ms.
    GameLoopManager::_ins().pause();
    time.advanceTo(frameMs(660));
    GameLoopManager::_ins().resume();
    runFrame(661);
    EXPECT_EQ(clock.pausedMs(), frameMs(660) - frameMs(60));
    // The wait lasts from 11016 to 11666 ms, which is 650. Counted time is 11666 - 10000 - 650 =
    // 1016: the 1000 before the pause and the 16 between resume and wait.
    clock.waitStart();
    EXPECT_FALSE(GameLoopManager::_ins().hasUnit(&clock));
    time.advanceTo(frameMs(700));
    clock.waitEnd();
    EXPECT_TRUE(GameLoopManager::_ins().hasUnit(&clock));
    EXPECT_EQ(clock.countedMs(), frameMs(700) - clock.pausedMs() - clock.waitedMs());
    EXPECT_EQ(clock.countedMs(), frameMs(60) + frameMs(661) - frameMs(660));
}

TEST_F(PlayModelsTest, BonusSeconds) {
    struct Case {
        double startAdd;
        std::int64_t elapsed;
        int lvtime;
        // Level 0 adds 1100 ms and level 19 adds 3000. Above 60500 ms left the result is 60000
        // instead: with 5 extra seconds, 4499 ms elapsed leaves 60501 and ends at 60000, while
        // 4500 leaves 60500 and becomes 61600.
        std::int64_t remainingAfter;
    } cases[] = {
        {0, 10000, 0, 51100}, {0, 10000, 19, 53000}, {5, 4000, 0, 60000}, {5, 4500, 0, 61600},
        {5, 4499, 0, 60000},  {5, 4501, 0, 61599},   {0, 0, 0, 61100},    {0, 30000, 19, 33000},
    };
    for (const Case& c : cases) {
        GameClock clock(time);
        time.setNow(0);
        clock.startTimer(c.startAdd);
        time.setNow(c.elapsed);
        clock.addClearBossTime(c.lvtime);
        EXPECT_EQ(clock.remainingMs(), c.remainingAfter) << c.startAdd << " " << c.elapsed;
    }
}

TEST_F(PlayModelsTest, ExtraTimeAfterTimeOver) {
    GameClock clock(time);
    clock.startTimer();
    for (int f = 1; f <= 3600; ++f)
        runFrame(f);
    ASSERT_TRUE(clock.timeOver());
    // Frame 3600 falls at exactly 60000 ms, so nothing is left and nothing is overdrawn; the
    // bought 15 seconds show up as 15000.
    clock.addExtraTime(15);
    EXPECT_EQ(clock.remainingMs(), 15000);
    EXPECT_TRUE(GameLoopManager::_ins().hasUnit(&clock));
    EXPECT_FALSE(clock.timeOver());
}

// The board takes taps while a game's clock runs, also while a wave change holds it; a clock that goes
// away while it runs leaves no game running behind it.
TEST_F(PlayModelsTest, TheGameRunsWhileItsClockRuns) {
    {
        GameClock clock(time);
        EXPECT_FALSE(GameClock::gamming());
        clock.startTimer();
        clock.waitStart();
        EXPECT_TRUE(GameClock::gamming());
        clock.waitEnd();
        for (int f = 1; f <= 3600; ++f)
            runFrame(f);
        ASSERT_TRUE(clock.timeOver());
        EXPECT_FALSE(GameClock::gamming());
        clock.addExtraTime(15);
        EXPECT_TRUE(GameClock::gamming());
        clock.stopTimer();
        EXPECT_FALSE(GameClock::gamming());
        clock.startTimer();
    }
    EXPECT_FALSE(GameClock::gamming());
}

TEST_F(PlayModelsTest, WaveChangeAfterTimeOverDoesNotRestartTheClock) {
    GameClock clock(time);
    clock.startTimer();
    for (int f = 1; f <= 3600; ++f)
        runFrame(f);
    ASSERT_TRUE(clock.timeOver());
    // Once time is over, a wait that starts and ends must not put the clock back into the loop.
    clock.waitStart();
    time.advanceTo(frameMs(3640));
    clock.waitEnd();
    EXPECT_FALSE(GameLoopManager::_ins().hasUnit(&clock));
    EXPECT_FALSE(clock.running());
}

// A second wait before the first ends takes the new moment: the span between them counts as played.
TEST_F(PlayModelsTest, ASecondWaitTakesTheNewMoment) {
    GameClock clock(time);
    clock.startTimer();
    time.setNow(1000);
    clock.waitStart();
    time.setNow(1300);
    clock.waitStart();
    time.setNow(1700);
    clock.waitEnd();
    // The wait is measured from 1300 to 1700, giving 400; the 300 ms after the first waitStart
    // join the 1000 before it.
    EXPECT_EQ(clock.waitedMs(), 400);
    EXPECT_EQ(clock.countedMs(), 1300);
    EXPECT_EQ(clock.state(), GameClock::State::Counting);
}

// A clock that joins the loop while the loop is paused (the start sequence ending behind the pause
// overlay, a wave change ending then) counts only from the loop's resume; a pause that began while it
// was out of the loop is not taken for its own.
TEST_F(PlayModelsTest, JoiningAPausedLoopCountsFromItsResume) {
    GameLoopManager& loop = GameLoopManager::_ins();
    {
        GameClock clock(time);
        time.setNow(500);
        loop.pause();
        time.setNow(1000);
        // The clock joins at 1000, inside a pause that began at 500. Nothing counts until the
        // resume at 61000, so 62000 shows 1000 ms.
        clock.startTimer();
        time.setNow(61000);
        loop.resume();
        EXPECT_EQ(clock.countedMs(), 0);
        time.setNow(62000);
        EXPECT_EQ(clock.countedMs(), 1000);
    }
    {
        GameClock clock(time);
        time.setNow(0);
        clock.startTimer();
        time.setNow(2000);
        clock.waitStart();
        loop.pause();
        time.setNow(3000);
        // 2000 ms were counted before the wait. The wait ends at 3000 inside the pause, so
        // counting goes on from the resume at 9000 and gives 3000 at 10000.
        clock.waitEnd();
        time.setNow(9000);
        loop.resume();
        time.setNow(10000);
        EXPECT_EQ(clock.countedMs(), 3000);
    }
    {
        GameClock clock(time);
        time.setNow(0);
        clock.startTimer();
        time.setNow(2000);
        loop.pause();
        time.setNow(2500);
        clock.waitStart();  // out of the loop while it is paused
        time.setNow(4000);
        loop.resume();
        time.setNow(4500);
        // The resume at 4000 comes while the clock is out of the loop, so counting restarts here:
        // 2000 before the pause plus 500 after 4500. The last check fixes only the sum of paused
        // and waited time, not how it is split.
        clock.waitEnd();
        time.setNow(5000);
        EXPECT_EQ(clock.countedMs(), 2500);
        EXPECT_EQ(clock.pausedMs() + clock.waitedMs(), 2500);
    }
}

// From time over to the bought seconds the clock stands: wave changes neither hold nor resume it, bonus
// seconds are still added, and the game goes on with the time left at time over plus both.
TEST_F(PlayModelsTest, AnOverClockStandsUntilTheBoughtSeconds) {
    GameClock clock(time);
    std::vector<std::int64_t> looks;
    clock.onCheck = [&](std::int64_t remaining) { looks.push_back(remaining); };
    clock.startTimer();
    int f = 1;
    for (; !clock.timeOver(); ++f)
        runFrame(f);
    // Starting at time 0 this is exactly 0; later sums build on atOver, so they would also hold
    // for an overshoot.
    const std::int64_t atOver = clock.remainingMs();
    EXPECT_LE(atOver, 0);
    EXPECT_EQ(looks.back(), atOver);
    EXPECT_EQ(clock.state(), GameClock::State::Over);
    // These frames move the time on by more than a second and a half, yet must take nothing from
    // the time left.
    for (int k = 0; k < 100; ++k)
        runFrame(f++);
    clock.waitStart();
    runFrame(f++);
    clock.waitEnd();
    EXPECT_FALSE(GameLoopManager::_ins().hasUnit(&clock));
    // Bonus seconds add to the time left but do not restart the clock; the bought seconds below
    // do.
    clock.addClearBossTime(0);
    EXPECT_EQ(clock.remainingMs(), atOver + 1100);
    clock.addExtraTime(15);
    EXPECT_EQ(clock.remainingMs(), atOver + 1100 + 15000);
    EXPECT_EQ(clock.state(), GameClock::State::Counting);
    EXPECT_TRUE(GameLoopManager::_ins().hasUnit(&clock));
    clock.addExtraTime(15);  // only an over clock takes bought seconds
    EXPECT_EQ(clock.remainingMs(), atOver + 1100 + 15000);
}

TEST_F(PlayModelsTest, FireRunsOutAfter240CountedFrames) {
    FireTimer fire;
    bool gamming = true;
    int runOuts = 0;
    fire.gamming = [&] { return gamming; };
    fire.onRunOut = [&] { ++runOuts; };
    fire.start(1);
    int f = 1;
    for (; f <= 100; ++f)
        runFrame(f);
    gamming = false;
    // Frames 101 to 150 run with gamming false and are not counted, so the timer still reads 100.
    // Frames 151 to 289 add 139, which makes 239, and frame 290 is the 240th.
    for (; f <= 150; ++f)
        runFrame(f);
    EXPECT_EQ(fire.frame(), 100);
    gamming = true;
    for (; f <= 289; ++f)
        runFrame(f);
    EXPECT_TRUE(fire.running());
    EXPECT_EQ(fire.frame(), 239);
    runFrame(f);
    EXPECT_FALSE(fire.running());
    EXPECT_EQ(runOuts, 1);
    EXPECT_FALSE(GameLoopManager::_ins().hasUnit(&fire));
}

TEST_F(PlayModelsTest, FireGivesBackOnlyAboveTwenty) {
    FireTimer fire;
    fire.start(2);
    for (int f = 1; f <= 20; ++f)
        runFrame(f);
    // At 20 frames giveBack changes nothing; at 21 it takes 20 off and leaves 1. After end it has
    // no effect, so the count stays at 1.
    fire.giveBack();
    EXPECT_EQ(fire.frame(), 20);
    runFrame(21);
    fire.giveBack();
    EXPECT_EQ(fire.frame(), 1);
    fire.end();
    fire.giveBack();
    EXPECT_EQ(fire.frame(), 1);
}

TEST_F(PlayModelsTest, WaveChangeTiming) {
    std::vector<std::pair<std::string, std::int64_t>> log;
    // Each step logs its name with the time at which it fires, so one comparison covers both order
    // and delays.
    auto note = [&](const char* what) { return [&log, what, this] { log.push_back({what, time.nowMs()}); }; };
    WaveChange wave(time, {note("wait"), note("shift"), note("fly"), note("end")});
    time.setNow(1000);
    wave.showIn();
    EXPECT_TRUE(wave.running());
    time.advanceTo(5000);
    EXPECT_FALSE(wave.running());
    using L = std::vector<std::pair<std::string, std::int64_t>>;
    // From the start at 1000 the steps come after 0, 150, 350 and 650 ms.
    EXPECT_EQ(log, (L{{"wait", 1000}, {"shift", 1150}, {"fly", 1350}, {"end", 1650}}));

    log.clear();
    wave.showIn();
    time.advanceTo(5200);
    // The cancel at 5200 falls between shift (5150) and fly (5350), so the last two steps must
    // never arrive.
    wave.cancel();
    time.advanceTo(9000);
    EXPECT_EQ(log, (L{{"wait", 5000}, {"shift", 5150}}));
    EXPECT_FALSE(wave.running());
}

TEST_F(PlayModelsTest, CoinsAreCreditedOnceEach) {
    double credited = 0;
    CoinFlights coins(time, [&](double v) { credited += v; });
    // 48 coins can fly at once; coins 49 and 50 find no free sprite. None has landed by 200 ms,
    // and all have by 850.
    for (int i = 0; i < 50; ++i)
        coins.viewCoin();
    EXPECT_EQ(coins.inFlight(), 48);
    EXPECT_EQ(credited, 2);  // no free sprite: credited at once
    time.advanceTo(200);
    EXPECT_EQ(credited, 2);
    time.advanceTo(850);
    EXPECT_EQ(credited, 50);
    EXPECT_EQ(coins.inFlight(), 0);

    // This boss gives 2 coins worth 10 each, so with the single coin 3 are in flight, worth 21
    // together.
    coins.viewBossCoin(18, 0);
    coins.viewCoin(1, 0);
    EXPECT_EQ(coins.inFlight(), 3);
    // flush credits what is still flying. Advancing far past the landing times then proves that no
    // coin is credited a second time.
    coins.flush();
    EXPECT_EQ(credited, 50 + 20 + 1);
    time.advanceTo(5000);
    EXPECT_EQ(credited, 71);
    EXPECT_EQ(coins.launched(), coins.credited());
}

TEST_F(PlayModelsTest, BossCoinTable) {
    using P = std::pair<int, int>;
    EXPECT_EQ(CoinFlights::bossCoins(18, 0), (P{2, 10}));
    EXPECT_EQ(CoinFlights::bossCoins(36, 0), (P{2, 20}));
    EXPECT_EQ(CoinFlights::bossCoins(72, 3), (P{3, 30}));
    EXPECT_EQ(CoinFlights::bossCoins(1, 0), (P{2, 5}));
    EXPECT_EQ(CoinFlights::bossCoins(3, 2), (P{3, 5}));
    EXPECT_EQ(CoinFlights::bossCoins(13, 12), (P{5, 5}));
    EXPECT_EQ(CoinFlights::bossCoins(40, 30), (P{5, 5}));
}

}  // namespace
