#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/runtime/Timer.h"

namespace engine {
namespace {

class TimerTest : public ::testing::Test {
protected:
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(1000);
    TimerSet timers{clock};
    std::vector<std::string> log;

    void at(std::int64_t ms) {
        clock->set(ms);
        timers.runDue();
    }
};

TEST_F(TimerTest, TicksOnMultiplesOfThePeriodAndOnceAfterAStall) {
    auto t = timers.make(500);
    int ticks = 0;
    t->setOnTick([&] { ++ticks; });
    t->start();
    at(1499);
    EXPECT_EQ(ticks, 0);
    at(1500);
    EXPECT_EQ(ticks, 1);
    at(1500);
    EXPECT_EQ(ticks, 1);
    at(6200);  // a stall over nine periods: one tick, then the next future multiple (6500)
    EXPECT_EQ(ticks, 2);
    at(6499);
    EXPECT_EQ(ticks, 2);
    at(6500);
    EXPECT_EQ(ticks, 3);

    t->stop();
    at(8000);
    EXPECT_EQ(ticks, 3);
    t->start();  // a full period from the new start
    at(8499);
    EXPECT_EQ(ticks, 3);
    at(8500);
    EXPECT_EQ(ticks, 4);
}

TEST_F(TimerTest, HandlersMayStopRemoveAndClearDuringATick) {
    auto a = timers.make(100);
    auto b = timers.make(100);
    auto c = timers.make(50);
    a->setOnTick([&] {
        log.push_back("a");
        a->clearOnTick();  // removes itself while it runs
        b->clearOnTick();  // and the other timer's handler, due in the same step
    });
    b->setOnTick([&] { log.push_back("b"); });
    c->setOnTick([&] {
        log.push_back("c");
        c->stop();
    });
    a->start();
    b->start();
    c->start();
    at(1100);
    EXPECT_EQ(log, (std::vector<std::string>{"c", "a"}));  // c was due first (1050)
    at(1200);
    at(1300);
    EXPECT_EQ(log, (std::vector<std::string>{"c", "a"}));
    EXPECT_TRUE(a->running());
    EXPECT_FALSE(c->running());
}

TEST_F(TimerTest, ADroppedTimerIsGone) {
    int ticks = 0;
    {
        auto t = timers.make(10);
        t->setOnTick([&] { ++ticks; });
        t->start();
    }
    at(2000);
    EXPECT_EQ(ticks, 0);
}

}  // namespace
}  // namespace engine
