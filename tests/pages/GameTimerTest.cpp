#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/device/Analytics.h"
#include "tests/pages/GameScreenFixture.h"

namespace {

using pagetest::GameScreenFixture;

struct RecordedBoss : BossView {
    int misses = 0;
    void missed() override { ++misses; }
    void attacked() override {}
    void setGuges(double) override {}
    void showIn() override {}
};

class GameTimerTest : public GameScreenFixture {
protected:
    void SetUp() override {
        GameScreenFixture::SetUp();
        Config::_ins().clearWin = &boss;
    }
    void TearDown() override {
        Config::_ins().clearWin = nullptr;
        GameScreenFixture::TearDown();
    }
    std::string shown() {
        std::string s;
        for (const auto& d : timer().digits)
            s += d->textureName().substr(6);
        return s;
    }
    RecordedBoss boss;
};

// The shown number is the whole seconds left plus one; each change at 5 or less warns with a sound
// and the side bars, also when bonus seconds move it.
TEST_F(GameTimerTest, TheLastSecondsWarnAtEveryChangeOfTheShownNumber) {
    struct Step {
        std::int64_t remaining;
        std::string digits;
        int warnings;
    };
    const Step steps[] = {{59999, "60", 0}, {59000, "60", 0}, {58999, "59", 0}, {5000, "06", 0},
                          {4999, "05", 1},  {4001, "05", 1},  {4000, "05", 1},  {3999, "04", 2},
                          {9500, "10", 2},  {4500, "05", 3},  {1, "01", 4},     {0, "00", 5}};
    EXPECT_EQ(shown(), "60");
    for (const Step& s : steps) {
        timer().clock.onCheck(s.remaining);
        EXPECT_EQ(shown(), s.digits) << s.remaining;
        EXPECT_EQ(sound.count("effect2"), s.warnings) << s.remaining;
    }
    EXPECT_EQ(timer().nowTimeString, "0");
}

// The side bars slide in and out; a warning that comes while they move starts them again from there.
TEST_F(GameTimerTest, TheSideBarsSlideInAndBackAndAStartOverStopsTheEarlierSlide) {
    engine::Image& left = *screen->layers().alertLeft;
    engine::Image& right = *screen->layers().alertRight;
    EXPECT_DOUBLE_EQ(left.x(), -36);
    EXPECT_DOUBLE_EQ(right.x(), 482);
    EXPECT_DOUBLE_EQ(left.y(), B() - 4);
    screen->viewAlertBg();
    h().advance(200);
    EXPECT_DOUBLE_EQ(left.x(), 0);
    EXPECT_DOUBLE_EQ(right.x(), 447);
    h().advance(300);
    EXPECT_LT(left.x(), 0);
    screen->viewAlertBg();  // before the first slide is back
    h().advance(200);
    EXPECT_DOUBLE_EQ(left.x(), 0);
    EXPECT_DOUBLE_EQ(right.x(), 447);
    h().advance(199);
    EXPECT_DOUBLE_EQ(left.x(), 0);  // the earlier slide's way back is gone
    h().advance(400);
    EXPECT_DOUBLE_EQ(left.x(), -36);
    EXPECT_DOUBLE_EQ(right.x(), 482);
}

// The bar shifts left with the time gone and the digits ride on its right end once it has moved 40.
TEST_F(GameTimerTest, TheBarAndTheDigitsFollowTheTimeLeft) {
    struct Case {
        std::int64_t remaining;
        double shift, digitsX;
    };
    const Case cases[] = {{65000, 1, 418},   {60000, 1, 418}, {57000, 23.1, 418},
                          {30000, 231, 227}, {59, 462, -4},   {-20, 462, -4}};
    for (const Case& c : cases) {
        timer().clock.onCheck(c.remaining);
        EXPECT_NEAR(GameTimer::barShift(c.remaining), c.shift, 1e-9) << c.remaining;
        EXPECT_NEAR(timer().overView->x(), 8 - c.shift, 1e-9) << c.remaining;
        EXPECT_NEAR(timer().numBase->x(), c.digitsX, 1e-9) << c.remaining;
    }
    EXPECT_DOUBLE_EQ(timer().overView->y(), B() - 34);
    EXPECT_DOUBLE_EQ(timer().overViewCover->y(), B() - 41);
    EXPECT_DOUBLE_EQ(timer().numBase->y(), B() - 32);
}

// From the start to time over on the game loop: the start item's seconds show, GAME_START goes out,
// and at zero the boss gloats once, the taps stop and the digits read 00.
TEST_F(GameTimerTest, TheClockRunsOnTheLoopToTimeOver) {
    auto tracker = std::make_shared<engine::RecordingTracker>();
    Config::_ins().useTracker(tracker);
    Config::_ins().readUserID = [] { return std::string("player"); };
    timer().startTimer();
    timer().addTime(5);
    EXPECT_TRUE(Config::GAMMING);
    ASSERT_EQ(tracker->calls.size(), 1u);
    EXPECT_EQ(tracker->calls[0].args[0], "GAME_START");
    EXPECT_EQ(tracker->calls[0].args[1], "player");
    EXPECT_EQ(tracker->calls[0].args[2].substr(0, 5), "1646-");
    h().step(5);
    EXPECT_EQ(shown(), "65");
    EXPECT_EQ(timer().nowTimeString, "65");

    h().advance(64000);
    EXPECT_EQ(shown(), "01");
    EXPECT_EQ(boss.misses, 0);
    h().advance(1100);
    EXPECT_EQ(shown(), "00");
    EXPECT_EQ(boss.misses, 1);
    EXPECT_FALSE(Config::GAMMING);
    EXPECT_TRUE(timer().clock.timeOver());
    EXPECT_FALSE(GameLoopManager::_ins().hasUnit(&timer().clock));
    EXPECT_EQ(sound.count("effect2"), 6);  // 5, 4, 3, 2, 1 and 0
    h().advance(2000);
    EXPECT_EQ(boss.misses, 1);
    EXPECT_EQ(sound.count("effect2"), 6);

    timer().initView();
    EXPECT_EQ(shown(), "60");
    EXPECT_EQ(timer().clock.state(), GameClock::State::Idle);
    Config::_ins().useTracker(nullptr);
    Config::_ins().readUserID = nullptr;
}

TEST_F(GameTimerTest, FireModeSwapsTheBackgroundsAndTheCover) {
    screen->startFireView();
    EXPECT_EQ(screen->layers().bgImageNight->textureName(), "monsterbgNight20000");
    EXPECT_EQ(screen->layers().monsterbgNightUp->textureName(), "monsterbgNightUp20000");
    EXPECT_EQ(timer().overViewCover->textureName(), "monsterbgNightCover20000");
    screen->endFireView();
    EXPECT_EQ(screen->layers().bgImageNight->textureName(), "monsterbgNight");
    EXPECT_EQ(screen->layers().monsterbgNightUp->textureName(), "monsterbgNightUp");
    EXPECT_EQ(timer().overViewCover->textureName(), "monsterbgNightCover");
}

}  // namespace
