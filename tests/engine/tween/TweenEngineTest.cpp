/*
 * Drives the tween engine by hand: time moves only through advance(ms), so results are exact and
 * need no real clock. Targets are plain Box objects, reached through getters and setters that hold
 * weak pointers. Callbacks add words to a shared log, and comparing the log with an expected list
 * checks both which callbacks ran and in what order.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/tween/TweenEngine.h"

namespace engine {
namespace {

struct Box {
    double x = 0;
    double y = 0;
};

// A strong pointer in these lambdas would let the engine keep the box alive, and no test could
// destroy a target. The result of lock() is used unchecked, so the engine must not call them once
// the box is gone.
TweenProperty px(const std::shared_ptr<Box>& b, double to) {
    std::weak_ptr<Box> w = b;
    return {[w] { return w.lock()->x; }, [w](double v) { w.lock()->x = v; }, to};
}

// The point counterpart of px: one getter and one setter move x and y together, and the last point
// of the list is the end of the path.
TweenCurve curveOf(const std::shared_ptr<Box>& b, std::vector<TweenPoint> through) {
    std::weak_ptr<Box> w = b;
    return {[w] {
                return TweenPoint{w.lock()->x, w.lock()->y};
            },
            [w](TweenPoint p) {
                w.lock()->x = p.x;
                w.lock()->y = p.y;
            },
            std::move(through)};
}

class TweenEngineTest : public ::testing::Test {
protected:
    TweenEngine tweens;
    std::shared_ptr<Box> box = std::make_shared<Box>();
    std::vector<std::string> log;

    // The text is copied into the callback, while the log is reached through the fixture, which
    // also owns the engine and so is still there when the callback runs.
    std::function<void()> note(std::string what) {
        return [this, what] { log.push_back(what); };
    }
};

TEST_F(TweenEngineTest, ValuesFollowTheEaseAndCompleteInTheTickOfTheFinalValue) {
    double seenAtComplete = -1;
    tweens.add(box, {px(box, 100)}, {.durationMs = 250, .onComplete = [&] { seenAtComplete = box->x; }});
    tweens.advance(100);
    // No ease was given, so this also fixes OutQuad as the default: 100 of 250 ms is 0.4, which
    // gives 1 - 0.6^2 = 0.64 and x = 64.
    EXPECT_DOUBLE_EQ(box->x, 100 * ease(Ease::OutQuad, 0.4));
    tweens.advance(150);
    EXPECT_EQ(box->x, 100);
    // The final value must be in place before onComplete runs, so the callback already sees 100.
    EXPECT_EQ(seenAtComplete, 100);
    EXPECT_EQ(tweens.size(), 0u);
}

TEST_F(TweenEngineTest, StartValuesAreReadAfterTheDelayAndCallbacksComeInOrder) {
    tweens.add(box, {px(box, 100)},
               {.durationMs = 100,
                .delayMs = 50,
                .ease = Ease::Linear,
                .onStart = note("start"),
                .onUpdate = [this] { log.push_back("update " + std::to_string(static_cast<int>(box->x))); },
                .onComplete = note("complete")});
    tweens.advance(20);
    box->x = 40;  // changed during the delay: the tween starts from here
    // Total time is now 100 ms, of which 50 came after the delay. Halfway from 40 to 100 is 70,
    // the first logged update.
    tweens.advance(80);
    tweens.advance(100);
    EXPECT_EQ(log, (std::vector<std::string>{"start", "update 70", "update 100", "complete"}));
}

TEST_F(TweenEngineTest, KilledTweensRunNoCallbacks) {
    auto other = std::make_shared<Box>();
    // Due at 150 ms, but killed at 100 ms inside the same advance(400), so not even its update may
    // run.
    TweenHandle victim = tweens.add(
        other, {px(other, 10)},
        {.durationMs = 150, .onUpdate = note("victim update"), .onComplete = note("victim complete")});
    // Killed by another tween's completion earlier in the same advance.
    tweens.add(box, {px(box, 10)}, {.durationMs = 100, .onComplete = [&] {
                                        log.push_back("killer complete");
                                        tweens.kill(victim);
                                    }});
    // Killed from its own first update.
    TweenHandle self;
    // The handle is declared first so that the lambda can capture it by reference. It is filled in
    // by the time the callback runs, because callbacks run during advance and not during add.
    self = tweens.add(box, {px(box, 20)},
                      {.durationMs = 100,
                       .onUpdate =
                           [&] {
                               log.push_back("self update");
                               tweens.kill(self);
                           },
                       .onComplete = note("self complete")});
    // killTweensOf from a callback, for a tween and a delayed call of the same object.
    auto third = std::make_shared<Box>();
    tweens.delayedCall(120, note("third call"), third);
    tweens.add(third, {px(third, 5)}, {.durationMs = 300, .onComplete = note("third complete")});
    // At 110 ms this comes ahead of the call due at 120 and the tween due at 300, so both are
    // dropped. The call was tied to the object by its third argument.
    tweens.delayedCall(110, [&] { tweens.killTweensOf(third); });

    tweens.advance(400);
    EXPECT_EQ(log, (std::vector<std::string>{"killer complete", "self update"}));
    EXPECT_FALSE(victim.active());
    EXPECT_FALSE(tweens.isTweening(third));
    EXPECT_EQ(tweens.size(), 0u);
}

TEST_F(TweenEngineTest, ATweenMadeInACallbackStartsInTheNextAdvance) {
    tweens.delayedCall(10, [&] {
        log.push_back("first");
        // A zero delay makes this call due at once, yet it waits for the next advance, even one of
        // 0 ms. Otherwise a callback that keeps scheduling new calls could hold a single advance
        // for ever.
        tweens.delayedCall(0, note("made in callback"));
    });
    tweens.advance(1000);
    EXPECT_EQ(log, (std::vector<std::string>{"first"}));
    tweens.advance(0);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "made in callback"}));
}

TEST_F(TweenEngineTest, OneLargeAdvanceRunsEverythingDueInTimeOrder) {
    auto schedule = [&] {
        tweens.delayedCall(300, note("call 300"));
        tweens.delayedCall(100, note("call 100"));
        tweens.add(box, {px(box, 1)},
                   {.durationMs = 100,
                    .delayMs = 150,
                    .onStart = note("start 150"),
                    .onComplete = note("complete 250")});
        tweens.delayedCall(200, note("call 200 a"));
        tweens.delayedCall(200, note("call 200 b"));
        tweens.delayedCall(250, note("call 250"));
    };
    // Items due at the same moment run in the order they were added: a before b at 200, and the
    // tween's completion before the call at 250.
    const std::vector<std::string> expected{"call 100",     "start 150", "call 200 a", "call 200 b",
                                            "complete 250", "call 250",  "call 300"};
    schedule();
    tweens.advance(10'000);
    EXPECT_EQ(log, expected);

    log.clear();
    // The same schedule in 40 steps of 17 ms, 680 ms in total, must give the same order as one big
    // jump. Several due times fall inside a step, not on its edge.
    schedule();
    for (int i = 0; i < 40; ++i)
        tweens.advance(17);
    EXPECT_EQ(log, expected);
}

TEST_F(TweenEngineTest, PauseAllTable) {
    // Existing tweens and delayed calls freeze; later ones run; self-paused stay paused; no nesting.
    TweenHandle existing = tweens.add(box, {px(box, 100)}, {.durationMs = 100, .ease = Ease::Linear});
    TweenHandle frozenCall = tweens.delayedCall(50, note("frozen call"));
    auto pulse = std::make_shared<Box>();
    TweenHandle selfPaused = tweens.add(pulse, {px(pulse, 100)}, {.durationMs = 100, .ease = Ease::Linear});
    tweens.advance(20);
    tweens.pause(selfPaused);

    tweens.pauseAll();
    tweens.pauseAll();
    auto later = std::make_shared<Box>();
    tweens.add(later, {px(later, 100)}, {.durationMs = 100, .ease = Ease::Linear});
    // Only the tween made after the pause moves. The others stay at 20, the value they reached in
    // the first 20 ms.
    tweens.advance(60);
    EXPECT_DOUBLE_EQ(box->x, 20);
    EXPECT_DOUBLE_EQ(pulse->x, 20);
    EXPECT_DOUBLE_EQ(later->x, 60);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(existing.paused());
    EXPECT_TRUE(frozenCall.active());

    tweens.resumeAll();  // one resume undoes both pauses
    // box goes from 20 to 60. The frozen call had used 20 of its 50 ms, so it fires 30 ms into
    // this step.
    tweens.advance(40);
    EXPECT_DOUBLE_EQ(box->x, 60);
    EXPECT_EQ(log, (std::vector<std::string>{"frozen call"}));
    EXPECT_DOUBLE_EQ(pulse->x, 20);  // paused on its own: resumeAll leaves it
    EXPECT_TRUE(selfPaused.paused());

    tweens.resume(selfPaused);
    // pulse still has 80 of its 100 ms to run, so this step finishes it exactly.
    tweens.advance(80);
    EXPECT_DOUBLE_EQ(pulse->x, 100);
    EXPECT_FALSE(selfPaused.active());
}

TEST_F(TweenEngineTest, PauseAllFromACallbackFreezesTheRestOfTheStep) {
    // The pause comes at 50 ms, inside an advance of 200. The call due at 80 must freeze there
    // with 30 ms left, even though the advance would have covered it.
    tweens.delayedCall(50, [&] { tweens.pauseAll(); });
    tweens.delayedCall(80, note("after pause"));
    tweens.advance(200);
    EXPECT_TRUE(log.empty());
    tweens.resumeAll();
    tweens.advance(29);
    EXPECT_TRUE(log.empty());
    tweens.advance(1);  // 30 ms of its own time were left at the pause
    EXPECT_EQ(log, (std::vector<std::string>{"after pause"}));
}

TEST_F(TweenEngineTest, YoyoGoesThereAndBack) {
    int completions = 0;
    tweens.add(box, {px(box, 100)},
               {.durationMs = 100, .ease = Ease::Linear, .repeatCount = 1, .yoyo = true, .onComplete = [&] {
                    ++completions;
                }});
    // One repeat with yoyo is one way out and one way back, 200 ms in all. The steps reach 50,
    // 100, 150 and 175 ms, giving 50, 100, 50 and 25; the turn at 100 ms does not count as a
    // completion.
    const std::pair<int, double> expected[] = {{50, 50}, {50, 100}, {50, 50}, {25, 25}};
    for (auto [step, x] : expected) {
        tweens.advance(step);
        EXPECT_DOUBLE_EQ(box->x, x);
    }
    EXPECT_EQ(completions, 0);
    tweens.advance(25);
    EXPECT_DOUBLE_EQ(box->x, 0);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenEngineTest, RepeatForeverWrapsAndNeverCompletes) {
    bool completed = false;
    tweens.add(box, {px(box, 100)},
               {.durationMs = 100, .ease = Ease::Linear, .repeatCount = -1, .onComplete = [&] {
                    completed = true;
                }});
    // 1030 ms is ten full passes and 30 ms of the next, so x is 30 and the tween stays in the
    // engine.
    tweens.advance(1030);
    EXPECT_DOUBLE_EQ(box->x, 30);
    EXPECT_FALSE(completed);
    EXPECT_EQ(tweens.size(), 1u);
}

TEST_F(TweenEngineTest, ADestroyedTargetEndsItsTweensSilently) {
    tweens.add(box, {px(box, 100)}, {.durationMs = 100, .onComplete = note("complete")});
    tweens.delayedCall(50, note("call"), box);
    tweens.advance(10);
    // The fixture holds the only strong reference, so this destroys the box. The tween and the
    // delayed call tied to it must both vanish without running their callbacks.
    box.reset();
    tweens.advance(200);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(tweens.size(), 0u);
}

TEST_F(TweenEngineTest, BezierThroughOneWayPointPassesItHalfway) {
    box->x = 0;
    box->y = 0;
    tweens.add(box, {}, {.durationMs = 100, .ease = Ease::Linear}, curveOf(box, {{50, -100}, {100, 0}}));
    tweens.advance(50);
    EXPECT_NEAR(box->x, 50, 1e-9);
    // The curve goes through the way point itself. Were it used as a quadratic control point, y
    // would only reach -50 here.
    EXPECT_NEAR(box->y, -100, 1e-9);
    tweens.advance(50);
    EXPECT_DOUBLE_EQ(box->x, 100);
    EXPECT_DOUBLE_EQ(box->y, 0);

    // Several way points: every one is on the curve.
    const std::vector<TweenPoint> pts{{10, 10}, {20, 0}, {30, 10}};
    for (std::size_t i = 0; i < pts.size(); ++i) {
        // With three points, the i-th is reached at (i + 1) / 3 of the path, the last one at
        // exactly 1.
        const TweenPoint p = curvePoint({0, 0}, pts, static_cast<double>(i + 1) / 3.0);
        EXPECT_NEAR(p.x, pts[i].x, 1e-9);
        EXPECT_NEAR(p.y, pts[i].y, 1e-9);
    }
}

TEST_F(TweenEngineTest, TwoTweensOnOnePropertyBothRun) {
    auto other = std::make_shared<Box>();
    tweens.add(box, {px(box, 100)}, {.durationMs = 100, .onComplete = note("a")});
    tweens.add(box, {px(box, 50)}, {.durationMs = 200, .onComplete = note("b")});
    tweens.advance(300);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
    // Neither tween replaces the other. The first ends at 100 ms with 100, the second runs on to
    // 200 ms and writes last, leaving 50.
    EXPECT_DOUBLE_EQ(box->x, 50);
}

}  // namespace
}  // namespace engine
