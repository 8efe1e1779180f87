#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/runtime/Runtime.h"

namespace engine {
namespace {

class RuntimeTest : public ::testing::Test {
protected:
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    Runtime rt{clock};
    std::vector<std::string> log;

    std::function<void()> note(std::string what) {
        return [this, what] { log.push_back(what); };
    }
    // Runs the next step with the clock where the harness puts it.
    void step() {
        // Moving the clock to the due time keeps timers in line with the step index: step 0 runs
        // at 0 ms, step 1 at 16 ms.
        clock->set(Runtime::stepDueMs(rt.nextStepIndex()));
        rt.step();
    }
};

TEST_F(RuntimeTest, OneStepRunsItsPartsInOrder) {
    auto poller = rt.addPoller(note("poll"));
    auto key = rt.onKeyDown([this](KeyEvent&) { log.push_back("key"); });
    auto frame = rt.onFrame(note("frame"));
    rt.setAnimationClock([this](std::int64_t) { log.push_back("clips"); });
    rt.setRenderer(note("render"));
    auto timer = rt.makeTimer(10);
    timer->setOnTick(note("timer"));
    timer->start();
    rt.tweens().delayedCall(0, note("tween"));
    rt.post([this] {
        log.push_back("task");
        rt.post(note("task posted during a step"));
    });
    rt.pushInput(KeyInput{SDLK_a, false});

    step();  // step 0 at 0 ms: the timer is not due yet
    step();  // step 1 at 16 ms
    // Step 0 ends at the first "frame". The task posted during it waits for step 1, where the 10
    // ms timer is also due because the clock reads 16. No "render" appears, since step() does not
    // draw; turn() does.
    EXPECT_EQ(log, (std::vector<std::string>{"poll", "key", "task", "tween", "clips", "frame", "poll",
                                             "task posted during a step", "timer", "clips", "frame"}));
}

TEST_F(RuntimeTest, FrameSubscriptionsMayChangeDuringDispatch) {
    Subscription a;
    Subscription b;
    Subscription c;
    Subscription late;
    a = rt.onFrame([&] {
        log.push_back("a");
        a.reset();  // itself
        c.reset();  // another, later in this pass
        if (!late.active()) late = rt.onFrame(note("late"));
    });
    b = rt.onFrame(note("b"));
    c = rt.onFrame(note("c"));
    step();
    // c is dropped before its turn comes, and late, added during the pass, first runs in the next
    // step.
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
    step();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "b", "late"}));
    { Subscription dropped = rt.onFrame(note("dropped")); }
    b.reset();
    late.reset();
    step();
    EXPECT_EQ(log.size(), 4u);
}

TEST_F(RuntimeTest, BackKeyListenersPreventDefaultAndStopPropagation) {
    struct Case {
        bool prevent;
        bool stop;
        std::vector<std::string> expectedLog;
        bool quits;
    };
    // The two flags act independently: prevent decides whether Escape quits, stop decides whether
    // the second listener hears it. With stop alone, the second listener is skipped and the quit
    // is still requested.
    const Case cases[] = {
        {false, false, {"first", "second"}, true},
        {true, false, {"first", "second"}, false},
        {true, true, {"first"}, false},
        {false, true, {"first"}, true},
    };
    for (const auto& c : cases) {
        // A fresh runtime for each case, as a quit requested in one would stay in force in the
        // next.
        Runtime r(clock);
        std::vector<std::string> seen;
        auto first = r.onKeyDown([&](KeyEvent& e) {
            seen.push_back("first");
            if (c.prevent) e.preventDefault();
            if (c.stop) e.stopPropagation();
        });
        auto second = r.onKeyDown([&](KeyEvent&) { seen.push_back("second"); });
        r.pushInput(KeyInput{SDLK_ESCAPE, true});
        r.step();
        EXPECT_EQ(seen, c.expectedLog);
        EXPECT_EQ(r.quitRequested(), c.quits);
        EXPECT_EQ(r.exitCode(), 0);
    }
}

TEST_F(RuntimeTest, EscapeBelongsToAnActiveComposition) {
    int keys = 0;
    auto k = rt.onKeyDown([&](KeyEvent&) { ++keys; });
    rt.pushInput(TextEditing{"\xE3\x84\xB1", 0, 1});
    rt.pushInput(KeyInput{SDLK_ESCAPE, true});
    step();
    EXPECT_EQ(keys, 0);
    EXPECT_FALSE(rt.quitRequested());
    rt.pushInput(TextEditing{"", 0, 0});
    rt.pushInput(KeyInput{SDLK_ESCAPE, true});
    step();
    EXPECT_EQ(keys, 1);
    EXPECT_TRUE(rt.quitRequested());
}

TEST_F(RuntimeTest, ActivationIsDeduplicatedAndDeactivationDropsTouches) {
    auto on = rt.onActivate(note("activate"));
    auto off = rt.onDeactivate(note("deactivate"));
    rt.setTouchCanceller(note("cancel touches"));
    // The runtime starts active, so the first Activate changes nothing. The second Deactivate and
    // the repeated Activate are dropped in the same way, which leaves three changes from six
    // events.
    for (auto kind : {Lifecycle::Activate, Lifecycle::Deactivate, Lifecycle::Deactivate, Lifecycle::Activate,
                      Lifecycle::Activate, Lifecycle::Deactivate}) {
        rt.pushInput(LifecycleInput{kind});
    }
    step();
    // Touches are cancelled before the listeners hear of the deactivation.
    EXPECT_EQ(log, (std::vector<std::string>{"cancel touches", "deactivate", "activate", "cancel touches",
                                             "deactivate"}));
    EXPECT_FALSE(rt.active());
}

TEST_F(RuntimeTest, ContextIsCreatedOnceAndRestoredAfterAReset) {
    auto created = rt.onContextCreated(note("created"));
    auto restored = rt.onContextRestored(note("restored"));
    rt.setDeviceResetHandler(note("textures recreated"));
    rt.pushInput(LifecycleInput{Lifecycle::DeviceReset});  // before the renderer exists: nothing
    rt.pushInput(LifecycleInput{Lifecycle::ContextCreated});
    rt.pushInput(LifecycleInput{Lifecycle::DeviceReset});
    rt.pushInput(LifecycleInput{Lifecycle::ContextCreated});
    step();
    // The reset handler recreates the textures before the restored listeners run, so those can
    // already use them. The second ContextCreated adds nothing.
    EXPECT_EQ(log, (std::vector<std::string>{"created", "textures recreated", "restored"}));
}

TEST_F(RuntimeTest, QuitEndsTheStepAndRunsTheShutdownHooksOnce) {
    rt.post([this] {
        log.push_back("task");
        // quit() returns normally, so this handler finishes; the later task and the frame listener
        // are then skipped.
        rt.quit(3);
        log.push_back("handler returns");
    });
    rt.post(note("later task"));
    auto frame = rt.onFrame(note("frame"));
    rt.addShutdownHook(note("flush store"));
    rt.addShutdownHook(note("close audio"));
    step();
    step();
    EXPECT_EQ(rt.turn(), 0);
    EXPECT_EQ(rt.shutdown(), 3);
    // A repeated shutdown returns the same code without running the hooks again.
    EXPECT_EQ(rt.shutdown(), 3);
    EXPECT_EQ(log, (std::vector<std::string>{"task", "handler returns", "flush store", "close audio"}));
}

TEST_F(RuntimeTest, TheWindowLoopRunsFixedStepsAndDropsABacklog) {
    int frames = 0;
    auto f = rt.onFrame([&] { ++frames; });
    int renders = 0;
    rt.setRenderer([&] { ++renders; });
    std::int64_t clipTime = 0;
    rt.setAnimationClock([&](std::int64_t ms) { clipTime += ms; });

    // Polling every millisecond for one second: steps 0..60, due at floor(k * 1000 / 60).
    for (int ms = 0; ms <= 1000; ++ms) {
        clock->set(ms);
        rt.turn();
    }
    EXPECT_EQ(frames, 61);
    EXPECT_EQ(renders, 61);
    EXPECT_EQ(rt.tweens().now(), 1000);
    EXPECT_EQ(clipTime, 1000);

    // A 10 s stall: five steps, one render, and no minutes of catching up for tweens and clips.
    clock->set(11'000);
    // Step 61 is next and about 600 steps are overdue. turn() runs five, draws once and skips the
    // rest, so another turn() at the same time finds nothing due.
    EXPECT_EQ(rt.turn(), 5);
    EXPECT_EQ(renders, 62);
    // Due times lie 16 or 17 ms apart, so five steps add at most 85 ms.
    EXPECT_LE(rt.tweens().now(), 1000 + 5 * 17);
    EXPECT_EQ(rt.msUntilNextStep(), Runtime::stepDueMs(rt.nextStepIndex()) - 11'000);
    EXPECT_EQ(rt.turn(), 0);

    rt.setRendering(false);  // steps go on, drawing stops
    clock->set(11'017);
    EXPECT_EQ(rt.turn(), 1);
    EXPECT_EQ(renders, 62);
}

// With rendering stopped the window still gets a picture where it would otherwise show a stale one:
// once after a deactivation (drawn after its handlers), a resize or an exposure; no other step draws.
TEST_F(RuntimeTest, StoppedRenderingStillAnswersForAStalePicture) {
    auto off = rt.onDeactivate([this] {
        rt.setRendering(false);
        log.push_back("overlay");
    });
    rt.setRenderer(note("render"));
    auto drawnAfter = [&](std::optional<InputEvent> input) {
        log.clear();
        if (input) rt.pushInput(*input);
        step();
        rt.render();
        step();
        rt.render();
        return log;
    };
    EXPECT_EQ(drawnAfter(LifecycleInput{Lifecycle::Deactivate}),
              (std::vector<std::string>{"overlay", "render"}));
    EXPECT_TRUE(drawnAfter(std::nullopt).empty());
    EXPECT_EQ(drawnAfter(LifecycleInput{Lifecycle::Exposed}), std::vector<std::string>{"render"});
    EXPECT_EQ(drawnAfter(ResizeInput{300, 500}), std::vector<std::string>{"render"});
    rt.setRendering(true);
    EXPECT_EQ(drawnAfter(LifecycleInput{Lifecycle::Exposed}), (std::vector<std::string>{"render", "render"}));
}

TEST_F(RuntimeTest, TimersSeeTheRealClockAfterAStall) {
    auto timer = rt.makeTimer(1000);
    int ticks = 0;
    timer->setOnTick([&] { ++ticks; });
    timer->start();
    clock->set(60'000);
    rt.turn();
    // Sixty periods have passed but give a single tick. The next period counts from 60000, so the
    // second tick comes at 61000.
    EXPECT_EQ(ticks, 1);
    clock->set(60'999);
    rt.turn();
    EXPECT_EQ(ticks, 1);
    clock->set(61'000);
    rt.turn();
    EXPECT_EQ(ticks, 2);
}

TEST_F(RuntimeTest, ManufacturerIsASetting) {
    Runtime android(clock, {.manufacturer = "Android"});
    EXPECT_EQ(android.manufacturer(), "Android");
    EXPECT_EQ(rt.manufacturer(), SDL_GetPlatform());
}

}  // namespace
}  // namespace engine
