/*
 * Tests the game clock under simulated device time: day and week numbering from a fixed local
 * noon, remaining-time records, and the repeating countdowns for the ranking week and for lives.
 * The fixture picks Config's start time so that adding the manual clock's milliseconds gives the
 * wanted game time, then hands the clock to Config, through which the attendance code reads the
 * day. Timers fire when a test runs the due ones, so device time and timers are stepped together.
 * The zone, the databases and Config are process-wide, so the fixture puts them back after a test.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "../DataDB/FakeGateway.h"
#include "DataDB/LM_UserDB.h"
#include "DataDB/amf/UserDB.h"
#include "data/Config.h"
#include "data/GameTimeManger.h"

namespace {

// Game times are doubles in milliseconds, so these spans add directly to an epoch value.
constexpr double SEC = 1000;
constexpr double MIN = 60 * SEC;
constexpr double HOUR = 60 * MIN;
constexpr double DAY = 24 * HOUR;
constexpr double WEEK = 7 * DAY;

// Local time through the C library's rules: every test names its zone.
struct ZoneGuard {
    explicit ZoneGuard(const char* zone) {
        // The pointer from getenv may stop being valid once setenv runs, so the old value is
        // copied first. A nested guard saves the outer guard's zone and gives it back on leaving
        // its scope.
        const char* old = std::getenv("TZ");
        if (old) saved_ = old;
        had_ = old != nullptr;
        setenv("TZ", zone, 1);
        // The C library may keep using the earlier zone until tzset reads TZ again.
        tzset();
    }
    ~ZoneGuard() {
        if (had_) {
            setenv("TZ", saved_.c_str(), 1);
        } else {
            // A variable that was absent has to be removed, since setting it to anything would not
            // restore the initial state.
            unsetenv("TZ");
        }
        tzset();
    }
    std::string saved_;
    bool had_ = false;
};

struct Clock : ::testing::Test {
    // Declared first, so the zone is in force before the other members are built and is restored
    // after they are gone.
    ZoneGuard zone{"Asia/Seoul"};
    std::shared_ptr<engine::ManualClock> ms = std::make_shared<engine::ManualClock>(0);
    engine::TimerSet timers{ms};
    std::shared_ptr<FakeServer> server = std::make_shared<FakeServer>();
    std::unique_ptr<GameTimeManger> clock;

    void SetUp() override { UserDB::_create(std::make_unique<FakeGateway>(server)); }
    void TearDown() override {
        // The clock goes first, while the databases and Config still exist.
        clock.reset();
        LM_UserDB::_destroy();
        UserDB::_destroy();
        Config::_destroy();
    }
    // A clock whose game time is `now` at the current device millisecond.
    GameTimeManger& start(double now) {
        // Game time is this offset plus the device milliseconds. Subtracting the current reading
        // makes the clock start at the wanted time even after earlier runs have moved the device
        // on.
        Config::GAME_START_TIME = now - static_cast<double>(ms->nowMs());
        // The old clock is destroyed before its successor is built, so two clocks never exist side
        // by side in the fixture.
        clock.reset();
        clock =
            std::make_unique<GameTimeManger>(ms, [this](std::int64_t period) { return timers.make(period); });
        // Config gets a plain pointer while the fixture keeps ownership, so it must be renewed
        // here whenever the clock is replaced.
        Config::_ins().gameTimeManger = clock.get();
        clock->inits();
        return *clock;
    }
    void setLife(const std::string& life) { UserDB::getInstance().setData("life", "life", life); }
    // Moves device time on in steps of 100 ms, running the timers due at each, as the frame loop does.
    void run(std::int64_t span) {
        for (std::int64_t t = 0; t < span; t += 100) {
            // The last step is cut to what is left of the span: run(250) advances 100, 100 and 50.
            ms->advance(std::min<std::int64_t>(100, span - t));
            timers.runDue();
        }
    }
};

RemainTime parts(double w, double d, double h, double m, double s, std::optional<double> gap) {
    return RemainTime{w, d, h, m, s, gap};
}

}  // namespace

TEST_F(Clock, TheEpochIsNoonOf18March2013InTheLocalZone) {
    EXPECT_EQ(GameTimeManger::epochMs(), 1363575600000.0);  // 03:00 UTC is noon in Seoul
    ZoneGuard utc("UTC");
    EXPECT_EQ(GameTimeManger::epochMs(), 1363608000000.0);
}

TEST_F(Clock, DayAndWeekIndexesCountFromTheEpoch) {
    const double epoch = GameTimeManger::epochMs();
    // Both indexes start at 1. At 270 days and 5 hours, 270 whole days give day 271 and 38 whole
    // weeks give week 39, which ends 39 weeks (273 days) after the epoch.
    struct Case {
        double now;
        int day;
        int week;
        double weekEnd;
    } cases[] = {
        {epoch, 1, 1, epoch + WEEK},
        {epoch + DAY - 1, 1, 1, epoch + WEEK},
        {epoch + DAY, 2, 1, epoch + WEEK},
        {epoch + WEEK - 1, 7, 1, epoch + WEEK},
        {epoch + WEEK, 8, 2, epoch + 2 * WEEK},  // exactly on a boundary: the next one is a week away
        {epoch + 270 * DAY + 5 * HOUR, 271, 39, epoch + 39 * WEEK},
    };
    for (const auto& c : cases) {
        GameTimeManger& t = start(c.now);
        EXPECT_EQ(t.dayIndex, c.day) << c.now - epoch;
        EXPECT_EQ(t.weekIndex, c.week) << c.now - epoch;
        EXPECT_EQ(t.nextEndDay, c.weekEnd) << c.now - epoch;
    }
    start(epoch);
    EXPECT_EQ(clock->getRemainRanking(), parts(1, 0, 0, 0, 0, 7 * 86400.0));
}

TEST_F(Clock, DaylightSavingMovesTheTurnByAnHour) {
    ZoneGuard berlin("Europe/Berlin");
    const double epoch = GameTimeManger::epochMs();  // 12:00 CET = 11:00 UTC
    EXPECT_EQ(epoch, 1363604400000.0);
    // 1 April 2013 12:30 CEST (10:30 UTC): the day has not turned yet, it turns at 13:00 summer time.
    EXPECT_EQ(start(1364812200000.0).dayIndex, 14);
    // The first moment lies 13 days 23.5 hours after the epoch, hence day 14; an hour later it is
    // 14 days 0.5 hours, hence day 15. Days are whole 24-hour spans, so summer time shifts the
    // local hour of the turn and not the count.
    EXPECT_EQ(start(1364812200000.0 + HOUR).dayIndex, 15);
}

TEST_F(Clock, RemainingTimeRecords) {
    start(GameTimeManger::epochMs() + 3 * DAY);
    const double now = clock->getNowTime();
    // The parts are whole units rounded down, while the gap keeps the milliseconds as a fraction
    // of seconds. A moment already past gives zero parts but a negative gap, which tells it apart
    // from one that is due right now.
    struct Case {
        double ahead;
        RemainTime want;
    } cases[] = {
        {DAY + HOUR + MIN + 1.5 * SEC, parts(0, 1, 1, 1, 1, 90061.5)},
        {-2.5 * SEC, parts(0, 0, 0, 0, 0, -2.5)},
        {0, parts(0, 0, 0, 0, 0, 0)},
        {0.9, parts(0, 0, 0, 0, 0, 0)},  // less than a millisecond: floored away
        {999, parts(0, 0, 0, 0, 0, 0.999)},
        {2 * WEEK + 6 * DAY + 23 * HOUR + 59 * MIN + 59 * SEC + 999, parts(2, 6, 23, 59, 59, 1814399.999)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(clock->getRemainTime(now + c.ahead), c.want) << c.ahead;
    EXPECT_EQ(clock->getNextLifeTime(), clock->getNowTime() + HOUR);
    // The next life time is worked out at each reading, so it stays an hour ahead as the device
    // moves on.
    ms->advance(1234);
    EXPECT_EQ(clock->getNextLifeTime(), clock->getNowTime() + HOUR);
}

TEST_F(Clock, GameTimeIsTheServerTimePlusTheDeviceMilliseconds) {
    ms->set(5000);
    Config::GAME_START_TIME = 1718000000125.0 - 5000;  // the reply's time, less the device ms at the reply
    // No inits call is needed here: reading the time takes just the start time and the device
    // clock.
    GameTimeManger t(ms, [this](std::int64_t p) { return timers.make(p); });
    EXPECT_EQ(t.getNowTime(), 1718000000125.0);
    ms->advance(61000);
    EXPECT_EQ(t.getNowTime(), 1718000061125.0);
}

TEST_F(Clock, TheDayIndexStaysAcrossNoonWhileTheAppRuns) {
    const double epoch = GameTimeManger::epochMs();
    start(epoch + 10 * DAY - MIN);  // 11:59
    EXPECT_EQ(clock->dayIndex, 10);
    run(static_cast<std::int64_t>(2 * MIN));  // 12:01
    // The index was set by inits, and passing noon with no countdown registered does not work it
    // out again.
    EXPECT_EQ(clock->dayIndex, 10);
    EXPECT_EQ(Config::_ins().readDayIndex(), 10);  // the attendance streak reads the clock
}

TEST_F(Clock, TheAttendanceStreakReadsTheStoredDayAndTheClock) {
    const double epoch = GameTimeManger::epochMs();
    // Today is day 271 and a stored record reads day:streak. Of these records only the one for day
    // 270 with a readable count extends the streak, from 4 to 5; the same day, an older day or an
    // unreadable count gives 1.
    struct Case {
        const char* day;
        int streak;
    } cases[] = {{"0", 1}, {"270:4", 5}, {"271:4", 1}, {"265:4", 1}, {"270:x", 1}};
    for (const auto& c : cases) {
        UserDB::getInstance().setData("item", "day", c.day);
        start(epoch + 270 * DAY + HOUR);
        Config::_ins().setDayEvent();
        EXPECT_EQ(Config::_ins().dayRelayCount, c.streak) << c.day;
        EXPECT_EQ(Config::_ins().getDayEventString(), "271:" + std::to_string(c.streak));
    }
}

TEST_F(Clock, RankingCountdownTicksEverySecondAndRollsTheWeekOver) {
    const double epoch = GameTimeManger::epochMs();
    start(epoch + WEEK - 2.5 * SEC);
    std::vector<RemainTime> seen;
    clock->addRankTimeReciever([&](const RemainTime& r) { seen.push_back(r); });
    ASSERT_EQ(seen.size(), 1u);  // at once
    EXPECT_EQ(seen[0].s, 2);
    run(1000);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].s, 1);
    run(1000);  // 0.5 s left: zeros, and inits still finds the same week
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[2].partSum(), 0);
    EXPECT_EQ(clock->weekIndex, 1);
    run(1000);  // past the boundary: zeros again, and the week moves on
    EXPECT_EQ(seen[3].partSum(), 0);
    EXPECT_EQ(clock->weekIndex, 2);
    EXPECT_EQ(clock->dayIndex, 8);
    run(1000);
    // This tick falls 1.5 s into the new week: 604800 - 1.5 = 604798.5 seconds, or 6 days 23:59:58
    // in whole units.
    EXPECT_EQ(seen[4], parts(0, 6, 23, 59, 58, 604798.5));

    clock->removeRankTimeReciever();
    run(3000);
    EXPECT_EQ(seen.size(), 5u);
    clock->removeRankTimeReciever();  // twice: nothing
}

TEST_F(Clock, LifeCountdownFollowsTheLifeField) {
    const double epoch = GameTimeManger::epochMs();
    const double now = epoch + 40 * DAY;
    setLife("5:0:0");
    start(now);
    std::vector<RemainTime> seen;
    clock->addEnergyTimeReciever([&](const RemainTime& r) { seen.push_back(r); });
    run(1000);
    // One call comes at registration and two from the timer, because this countdown ticks every
    // 500 ms where the ranking one takes 1000 ms.
    ASSERT_EQ(seen.size(), 3u);
    for (const auto& r : seen)
        EXPECT_EQ(r, parts(-1, -1, -1, -1, -1, std::nullopt));  // no life pending, no gap

    // A life spent: the countdown follows without registering again.
    LM_UserDB::getInstance().usePlayLife({});
    EXPECT_EQ(UserDB::getInstance().getDataByField("life").asText(),
              "4:0:" + ServerValue(now + 1000).asText());
    run(500);
    // A life takes 15 minutes from the moment stored when it was spent, so half a second later 900
    // - 0.5 = 899.5 seconds are left, shown as 14:59.
    EXPECT_EQ(seen.back(), parts(0, 0, 0, 14, 59, 899.5));
    run(500);
    EXPECT_EQ(seen.back(), parts(0, 0, 0, 14, 59, 899.0));
    EXPECT_EQ(seen.size(), 5u);
}

TEST_F(Clock, PauseStopsTheTicksAndResumeWaitsForTheNext) {
    // The last field is the moment the recovery counts from. It equals the start time here, so a
    // life is pending throughout and the receiver can expect time left on every tick.
    setLife("3:0:" + ServerValue(GameTimeManger::epochMs() + DAY).asText());
    start(GameTimeManger::epochMs() + DAY);
    int rank = 0;
    int energy = 0;
    clock->addRankTimeReciever([&](const RemainTime&) { ++rank; });
    clock->addEnergyTimeReciever([&](const RemainTime& r) {
        ++energy;
        EXPECT_GT(r.m + r.s, 0);
    });
    run(1000);
    EXPECT_EQ(rank, 2);
    EXPECT_EQ(energy, 3);
    clock->pauseGame();
    run(5000);
    EXPECT_EQ(rank, 2);
    EXPECT_EQ(energy, 3);
    clock->resumeGame();
    EXPECT_EQ(rank, 2);  // no call at once
    // The ticks missed during the pause are not made up: this second brings one ranking call and
    // two life calls, as any other would.
    run(1000);
    EXPECT_EQ(rank, 3);
    EXPECT_EQ(energy, 5);
    clock->resumeGame();  // never paused: changes nothing
    run(1000);
    EXPECT_EQ(rank, 4);
    EXPECT_EQ(energy, 7);
}

TEST_F(Clock, ARegisteredReceiverIsReplacedAndTicksComeOncePerPeriod) {
    start(GameTimeManger::epochMs() + DAY);
    int calls = 0;
    auto count = [&](const RemainTime&) { ++calls; };
    clock->addRankTimeReciever(count);
    clock->addRankTimeReciever(count);
    // Each registration calls its receiver at once, which makes 2. Three seconds then add 3 and
    // not 6, because the second registration took the place of the first.
    EXPECT_EQ(calls, 2);
    run(3000);
    EXPECT_EQ(calls, 5);
    // A stalled frame loop gets one late tick computed from the clock, never a drifted count.
    std::vector<RemainTime> seen;
    clock->addRankTimeReciever([&](const RemainTime& r) { seen.push_back(r); });
    ms->advance(10000);
    timers.runDue();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].gap.value() - seen[1].gap.value(), 10.0);
}

TEST_F(Clock, AReceiverMayRemoveItselfWhileItRuns) {
    setLife("4:0:" + ServerValue(GameTimeManger::epochMs() + DAY).asText());
    start(GameTimeManger::epochMs() + DAY);
    int calls = 0;
    std::string alive = "captured";
    clock->addEnergyTimeReciever([this, &calls, alive](const RemainTime&) {
        // The first call comes at registration and the second from the timer, so the removal
        // happens inside the tick itself. The captured string is read after it, which means the
        // function must stay alive until its call returns.
        if (++calls == 2) clock->removeEnergyTimeReciever();
        EXPECT_EQ(alive, "captured");
    });
    run(2000);
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(clock->energyTimeCheck->running());
}
