#include <gtest/gtest.h>
#include <unistd.h>

#include <thread>

#include "engine/runtime/IoWait.h"
#include "engine/runtime/Runtime.h"

namespace engine {
namespace {

// A pipe as a source: readable once something is written to it.
struct PipeSource final : IoWaitSource {
    int fds[2] = {-1, -1};
    int ownTimeout = -1;  // >= 0: asks to be woken after this long
    PipeSource() {
        EXPECT_EQ(pipe(fds), 0);
        addIoWaitSource(this);
    }
    ~PipeSource() override {
        removeIoWaitSource(this);
        close(fds[0]);
        close(fds[1]);
    }
    void addWaitFds(std::vector<pollfd>& out, int& timeoutMs) override {
        out.push_back({fds[0], POLLIN, 0});
        if (ownTimeout >= 0 && ownTimeout < timeoutMs) timeoutMs = ownTimeout;
    }
    void write() { ASSERT_EQ(::write(fds[1], "x", 1), 1); }
};

TEST(IoWait, WakesForAReadySourceAndOnlyForOne) {
    EXPECT_FALSE(waitForIo(1));  // nothing to wait on: the time just passes
    PipeSource source;
    EXPECT_FALSE(waitForIo(1));
    std::thread writer([&] { source.write(); });
    // Generous: the wake comes with the byte, long before this.
    EXPECT_TRUE(waitForIo(60000));
    writer.join();
    source.ownTimeout = 0;
    char c;
    ASSERT_EQ(read(source.fds[0], &c, 1), 1);
    EXPECT_TRUE(waitForIo(60000));  // the source has work now
    source.ownTimeout = 1;
    EXPECT_TRUE(waitForIo(60000));  // its own timer ended the wait
}

TEST(IoWait, AThreadWaitsOnlyOnItsOwnSources) {
    PipeSource mine;
    mine.write();
    bool woke = true;
    std::thread other([&] { woke = waitForIo(1); });
    other.join();
    EXPECT_FALSE(woke);
    EXPECT_TRUE(waitForIo(60000));
}

TEST(IoWait, BetweenStepsOnlyThePollersRun) {
    auto clock = std::make_shared<ManualClock>();
    Runtime rt(clock);
    std::vector<std::string> log;
    auto poller = rt.addPoller([&] { log.push_back("poll"); });
    auto frame = rt.onFrame([&] { log.push_back("frame"); });
    rt.post([&] { log.push_back("task"); });
    rt.pollBetweenSteps();
    EXPECT_EQ(log, (std::vector<std::string>{"poll"}));
    EXPECT_EQ(rt.nextStepIndex(), 0);
    rt.quit(0);
    rt.pollBetweenSteps();
    EXPECT_EQ(log.size(), 1u);
}

}  // namespace
}  // namespace engine
