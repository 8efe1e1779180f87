/*
 * Runs tweens on real display objects, using the property names of the display API and moving time
 * by explicit advance calls. The first test follows values to their ends; the second ends tweens
 * by killing them or destroying their object.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/display/Container.h"
#include "engine/tween/TweenEngine.h"

namespace engine {
namespace {

TEST(DisplayTween, MovesEveryNamedPropertyToItsEndValue) {
    TweenEngine tweens;
    auto obj = std::make_shared<Container>();
    obj->setAlpha(0);
    bool done = false;
    tweens.to(obj, {.x = 100, .y = -50, .scale = 2, .alpha = 1, .rotation = M_PI},
              {.durationMs = 300, .ease = Ease::OutQuart, .onComplete = [&] { done = true; }});
    tweens.advance(150);
    // 150 of 300 ms is t = 0.5, where OutQuart gives 0.9375. So x is 93.75, and scaleY, which
    // starts at 1 and heads for 2, is 1.9375.
    EXPECT_DOUBLE_EQ(obj->x(), 100 * ease(Ease::OutQuart, 0.5));
    EXPECT_DOUBLE_EQ(obj->scaleY(), 1 + ease(Ease::OutQuart, 0.5));
    tweens.advance(150);
    EXPECT_TRUE(done);
    EXPECT_EQ(obj->x(), 100);
    EXPECT_EQ(obj->y(), -50);
    EXPECT_EQ(obj->scaleX(), 2);
    EXPECT_EQ(obj->scaleY(), 2);
    EXPECT_EQ(obj->alpha(), 1);
    EXPECT_EQ(obj->rotation(), M_PI);
}

TEST(DisplayTween, KillTweensOfAnObjectAndItsDestruction) {
    TweenEngine tweens;
    auto a = std::make_shared<Container>();
    auto b = std::make_shared<Container>();
    int completions = 0;
    tweens.to(a, {.x = 10}, {.durationMs = 100, .onComplete = [&] { ++completions; }});
    tweens.to(a, {.y = 10}, {.durationMs = 100, .onComplete = [&] { ++completions; }});
    tweens.to(b, {.bezierThrough = {{50, 50}, {100, 0}}},
              {.durationMs = 100, .onComplete = [&] { ++completions; }});
    EXPECT_TRUE(tweens.isTweening(a));
    tweens.killTweensOf(a);
    EXPECT_FALSE(tweens.isTweening(a));
    tweens.advance(50);
    EXPECT_GT(b->x(), 0);
    // Drops the last strong reference, so the engine must not keep the object alive. Its tween
    // disappears without a completion although its 100 ms have passed.
    b.reset();
    tweens.advance(100);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(a->x(), 0);
    EXPECT_EQ(tweens.size(), 0u);
}

}  // namespace
}  // namespace engine
