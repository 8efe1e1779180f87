/*
 * Compares the easing curves with values worked out by hand, then checks that the curves in the
 * enum's range start at exactly 0 and end at exactly 1.
 */
#include <gtest/gtest.h>

#include "engine/tween/Ease.h"

namespace engine {
namespace {

TEST(Ease, EndsAndKnownPoints) {
    struct Case {
        Ease curve;
        double t;
        double expected;
    };
    // For example, InOutQuart at 0.25 is 8 * 0.25^4 = 0.03125. The two OutBounce rows fall on
    // different arcs: 0.2 gives 7.5625 * 0.04 = 0.3025, while 0.5 is already past the first arc.
    const Case cases[] = {
        {Ease::Linear, 0.3, 0.3},          {Ease::InQuad, 0.5, 0.25},
        {Ease::OutQuad, 0.5, 0.75},        {Ease::InOutQuad, 0.25, 0.125},
        {Ease::InOutQuad, 0.75, 0.875},    {Ease::InQuart, 0.5, 0.0625},
        {Ease::OutQuart, 0.5, 0.9375},     {Ease::InOutQuart, 0.25, 0.03125},
        {Ease::InSine, 0.5, 0.2928932188}, {Ease::OutSine, 0.5, 0.7071067812},
        {Ease::InOutSine, 0.5, 0.5},       {Ease::OutBounce, 0.5, 0.765625},
        {Ease::OutBounce, 0.2, 0.3025},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(ease(c.curve, c.t), c.expected, 1e-9) << static_cast<int>(c.curve) << " at " << c.t;
    }
    // Elastic out: 2^(-10t) sin((t - 0.075) 2pi / 0.3) + 1, so at t = 0.075 the sine is 0 and it is 1.
    EXPECT_NEAR(ease(Ease::OutElastic, 0.075), 1.0, 1e-12);
    // Here the sine is at its peak of 1, so the value is 1 + 2^(-1.5), about 1.354.
    EXPECT_GT(ease(Ease::OutElastic, 0.15), 1.0);  // it overshoots

    // Walks the enum by number, which relies on the values having no gaps and on OutBounce being
    // last; a curve added after it would be skipped.
    for (int i = 0; i <= static_cast<int>(Ease::OutBounce); ++i) {
        const auto curve = static_cast<Ease>(i);
        EXPECT_EQ(ease(curve, 0.0), 0.0) << i;
        EXPECT_EQ(ease(curve, 1.0), 1.0) << i;
    }
}

}  // namespace
}  // namespace engine
