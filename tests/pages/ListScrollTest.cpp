#include "pages/list/ListScroll.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

const ListScroll::Shape RANKING{.pitch = 72, .pageRows = 5, .recycledRows = 6, .homeY = 144};
const ListScroll::Shape MESSAGES{.pitch = 58, .pageRows = 7, .recycledRows = 8, .homeY = 79};

std::vector<int> rowsShown(const ListScroll& list, double rate) {
    std::vector<int> rows;
    for (int k = 0; k < list.shape().recycledRows; ++k)
        rows.push_back(list.placeFor(k, rate).row);
    return rows;
}

// Runs frames until the updates stop, at most a few seconds' worth.
int settle(ListScroll& list) {
    int frames = 0;
    // The cap ends the loop without reporting anything, so a test that depends on the list being
    // at rest has to check that itself.
    while (list.frame() && frames < 600)
        ++frames;
    return frames;
}

// A finger from y0 moving by `step` per frame for `moves` frames, then lifted.
void drag(ListScroll& list, double y0, double step, int moves) {
    list.touchBegan(y0);
    double y = y0;
    for (int i = 0; i < moves; ++i) {
        y += step;
        list.touchMoved(y);
        list.frame();
    }
    // No frame runs after the lift, so callers read the release speed before friction has reduced
    // it.
    list.touchEnded();
}

TEST(ListScroll, RangeAndRowsByTheNumberOfRows) {
    struct Case {
        ListScroll::Shape shape;
        int rows;
        double range;
        bool scrolls;
    };
    // Once the rows outnumber a page, the range is the surplus times the pitch: 7 ranking rows
    // give (7 - 5) * 72 = 144. Otherwise it is one full page, 5 * 72 = 360, rather than zero.
    for (const Case& c : std::vector<Case>{{RANKING, 4, 360, false},
                                           {RANKING, 5, 360, false},
                                           {RANKING, 7, 144, true},
                                           {MESSAGES, 7, 406, false},
                                           {MESSAGES, 10, 174, true}}) {
        ListScroll list(c.shape);
        list.reset(c.rows);
        EXPECT_EQ(list.range(), c.range) << c.rows;
        EXPECT_EQ(list.scrolls(), c.scrolls) << c.rows;
    }
}

TEST(ListScroll, AListThatFitsStandsStill) {
    ListScroll list(RANKING);
    list.reset(4);
    drag(list, 400, -30, 5);
    settle(list);
    EXPECT_EQ(list.offset(), 0);
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(list.place(k).y, 144 + 72 * k);
        EXPECT_EQ(list.place(k).row, k);
    }
}

TEST(ListScroll, AtTheBottomOfSevenRowsTheFirstViewShowsTheLastRow) {
    ListScroll list(RANKING);
    list.reset(7);
    // Row 7 is one past the last of the seven rows: a view's row index is not limited to the row
    // count.
    EXPECT_EQ(rowsShown(list, 1), (std::vector<int>{6, 7, 2, 3, 4, 5}));
    EXPECT_EQ(list.placeFor(0, 1).y, 432);
    EXPECT_EQ(list.placeFor(2, 1).y, 144);
}

TEST(ListScroll, ARowMovesDownOnlyOnceItIsSeventyTwoUnitsAboveTheFirstPlace) {
    ListScroll list(MESSAGES);
    list.reset(10);
    const double justBefore = 71.0 / 174;  // row 0 at y 8: still at the top, a strip left at the foot
    EXPECT_EQ(list.placeFor(0, justBefore).y, 8);
    EXPECT_EQ(list.placeFor(0, justBefore).row, 0);
    EXPECT_EQ(list.placeFor(7, justBefore).y, 79 + 406 - 71);
    const double moved = 72.0 / 174;
    // At offset 72 row 0 would stand at 79 - 72 = 7, so its view drops by all eight recycled rows,
    // 8 * 58 = 464, and takes row 0 + 8. The limit stays 72 although the pitch here is 58.
    EXPECT_EQ(list.placeFor(0, moved).y, 7 + 464);
    EXPECT_EQ(list.placeFor(0, moved).row, 8);
}

TEST(ListScroll, PagesFurtherDownShowLaterRows) {
    ListScroll list(RANKING);
    list.reset(30);  // range 1800: five pages
    const double rate = (360.0 + 100) / list.range();
    // Page 1, 100 units in: view 0 has gone below and shows row 11, the rest rows 6 to 10.
    EXPECT_EQ(rowsShown(list, rate), (std::vector<int>{11, 6, 7, 8, 9, 10}));
    EXPECT_EQ(list.placeFor(0, rate).y, 144 - 100 + 432);
    EXPECT_EQ(list.placeFor(1, rate).y, 216 - 100);
}

TEST(ListScroll, TheFingerMovesTheListAndTheReleaseFlingsIt) {
    ListScroll list(RANKING);
    list.reset(30);
    list.touchBegan(500);
    list.touchMoved(480);  // up 20: later rows come into view
    EXPECT_TRUE(list.frame());
    EXPECT_EQ(list.offset(), 20);
    EXPECT_DOUBLE_EQ(list.shownRate(), list.rate());
    list.touchMoved(470);
    list.touchMoved(455);
    list.frame();
    EXPECT_EQ(list.offset(), 45);
    list.touchEnded();
    // The release speed averages the touchMoved() steps, not the frames: the last two moves shared
    // one frame but count separately.
    EXPECT_DOUBLE_EQ(list.speed(), (20 + 10 + 15) / 3.0);
    EXPECT_DOUBLE_EQ(list.friction(), 0.15);
    list.frame();
    EXPECT_DOUBLE_EQ(list.speed(), 15 * 0.85);
    // Friction comes off before the step is taken, so the first frame of the fling moves 12.75,
    // not 15.
    EXPECT_DOUBLE_EQ(list.offset(), 45 + 15 * 0.85);
    EXPECT_LT(list.shownRate(), list.rate());  // the shown place eases after the target
    settle(list);
    EXPECT_FALSE(list.running());
    EXPECT_EQ(list.shownRate(), list.rate());
    EXPECT_EQ(list.speed(), 0);
}

TEST(ListScroll, FrictionByTheReleaseSpeed) {
    struct Case {
        double step;
        double friction;
    };
    for (const Case& c : std::vector<Case>{{-25, 0.08}, {-20, 0.15}, {-10, 0.15}, {-9, 0.2}, {30, 0.08}}) {
        ListScroll list(RANKING);
        // Starting halfway leaves room to scroll both ways, as the cases drag in both directions.
        list.reset(30, 0.5);
        drag(list, 400, c.step, 5);
        EXPECT_DOUBLE_EQ(list.speed(), -c.step) << c.step;
        EXPECT_DOUBLE_EQ(list.friction(), c.friction) << c.step;
    }
}

TEST(ListScroll, AReleaseWithoutAMoveStopsTheList) {
    ListScroll list(RANKING);
    list.reset(30);
    drag(list, 400, -20, 4);
    list.frame();
    ASSERT_GT(list.speed(), 1);
    list.touchBegan(300);
    // This frame passes with the finger resting, and the release still drops the earlier fling's
    // speed because no move followed the touch.
    list.frame();
    list.touchEnded();
    EXPECT_EQ(list.speed(), 0);
    const double at = list.offset();
    settle(list);
    EXPECT_EQ(list.offset(), at);
}

TEST(ListScroll, ASecondFlingAddsTheSpeedLeftByTheFirst) {
    ListScroll list(RANKING);
    list.reset(60);
    drag(list, 600, -10, 3);
    ASSERT_DOUBLE_EQ(list.speed(), 10);
    list.frame();
    const double left = list.speed();  // 10 less the friction of one frame
    drag(list, 600, -10, 3);
    // The leftover joins the sum but not the divisor: (8.5 + 30) / 3 is about 12.83, faster than
    // either drag alone.
    EXPECT_DOUBLE_EQ(list.speed(), (left + 30) / 3);
    EXPECT_GT(list.speed(), 10);
}

TEST(ListScroll, AFlingIntoTheEndStopsThereAndKeepsItsSpeedForTheNextRelease) {
    ListScroll list(RANKING);
    list.reset(7);  // range 144
    drag(list, 500, -40, 3);
    settle(list);
    EXPECT_EQ(list.offset(), 144);
    EXPECT_EQ(list.rate(), 1);
    EXPECT_FALSE(list.running());
    const double left = list.speed();
    // Stopping at the end leaves the speed in place, so running() being false does not mean that
    // speed() is zero.
    EXPECT_GE(left, 1);
    drag(list, 500, 5, 2);  // a small pull back down
    // Pulling down counts as negative, so the two moves of 5 take 10 off the leftover before the
    // division by two.
    EXPECT_DOUBLE_EQ(list.speed(), (left - 10) / 2);
}

TEST(ListScroll, ANewRowCountKeepsTheShareOrGoesBackToTheTop) {
    ListScroll list(MESSAGES);
    list.reset(17, 0.5);  // range 580
    EXPECT_EQ(list.offset(), 290);
    list.setRowCount(12);  // range 290
    EXPECT_EQ(list.rate(), 0.5);
    EXPECT_EQ(list.offset(), 145);
    // Seven rows fit on one page, so the share of one half is dropped and both rates return to the
    // top at once, without easing.
    list.setRowCount(7);
    EXPECT_EQ(list.rate(), 0);
    EXPECT_EQ(list.shownRate(), 0);
    EXPECT_EQ(list.range(), 406);
    EXPECT_EQ(rowsShown(list, list.rate()), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
}

}  // namespace
