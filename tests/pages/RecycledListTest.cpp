#include "pages/list/RecycledList.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "engine/runtime/Runtime.h"

namespace {

constexpr ListScroll::Shape SHAPE{.pitch = 72, .pageRows = 5, .recycledRows = 6, .homeY = 144};

class RecycledListTest : public ::testing::Test {
protected:
    std::shared_ptr<engine::ManualClock> clock = std::make_shared<engine::ManualClock>();
    engine::Runtime rt{clock};
    // The row each view was last handed; how many hand-outs in all.
    std::vector<std::optional<int>> shown = std::vector<std::optional<int>>(6);
    int handedOut = 0;
    std::vector<std::shared_ptr<engine::Container>> views;
    std::optional<RecycledList> list;

    void SetUp() override {
        list.emplace(rt, RecycledList::Layout{.shape = SHAPE, .rowX = 13, .clip = {13, 140, 427, 362}},
                     [this](int view, int row) {
                         shown[static_cast<std::size_t>(view)] = row;
                         ++handedOut;
                     });
        for (int k = 0; k < SHAPE.recycledRows; ++k) {
            views.push_back(std::make_shared<engine::Container>());
            list->addRow(views.back());
        }
    }

    void step() {
        clock->set(engine::Runtime::stepDueMs(rt.nextStepIndex()));
        rt.step();
    }

    bool touch(engine::TouchPhase phase, double y) {
        engine::TouchEvent e;
        e.phase = phase;
        e.stagePoint = {200, y};
        return list->drag(e);
    }

    void expectPlaced() {
        const ListScroll& scroll = list->scroll();
        for (int k = 0; k < SHAPE.recycledRows; ++k) {
            const ListScroll::Placement at = scroll.place(k);
            EXPECT_DOUBLE_EQ(views[static_cast<std::size_t>(k)]->y(), at.y) << k;
            EXPECT_EQ(shown[static_cast<std::size_t>(k)], at.row < scroll.rowCount() ? at.row : -1) << k;
        }
    }
};

TEST_F(RecycledListTest, TheViewsStartAtHomeAndRowsPastTheEndAreBlank) {
    for (int k = 0; k < SHAPE.recycledRows; ++k) {
        EXPECT_DOUBLE_EQ(views[static_cast<std::size_t>(k)]->x(), 13);
        EXPECT_DOUBLE_EQ(views[static_cast<std::size_t>(k)]->y(), 144 + 72 * k);
        EXPECT_EQ(views[static_cast<std::size_t>(k)]->parent(), list->layer().get());
    }
    list->scroll().reset(3);
    list->placeRows();
    EXPECT_EQ(shown, (std::vector<std::optional<int>>{0, 1, 2, -1, -1, -1}));
}

// The owner tells a tap from a drag by what the list makes of the release.
TEST_F(RecycledListTest, OnlyATouchThatBeganADragIsTakenAsOne) {
    list->scroll().reset(10);
    EXPECT_FALSE(touch(engine::TouchPhase::Moved, 400));
    EXPECT_FALSE(touch(engine::TouchPhase::Ended, 400));
    EXPECT_TRUE(touch(engine::TouchPhase::Began, 400));
    EXPECT_TRUE(touch(engine::TouchPhase::Moved, 380));
    EXPECT_TRUE(touch(engine::TouchPhase::Cancelled, 380));
    EXPECT_FALSE(touch(engine::TouchPhase::Ended, 380));
}

TEST_F(RecycledListTest, EveryFrameOfAFlingPlacesTheViewsUntilItSettles) {
    list->scroll().reset(10);
    list->placeRows();
    touch(engine::TouchPhase::Began, 500);
    for (int y = 480; y >= 300; y -= 20) {
        touch(engine::TouchPhase::Moved, y);
        step();
        expectPlaced();
    }
    touch(engine::TouchPhase::Ended, 300);
    for (int n = 0; n < 600 && list->scroll().running(); ++n) {
        step();
        expectPlaced();
    }
    ASSERT_FALSE(list->scroll().running());
    EXPECT_GT(list->scroll().shownRate(), 0);
    // Once settled the per-frame work is over.
    const int before = handedOut;
    step();
    step();
    EXPECT_EQ(handedOut, before);
}

TEST_F(RecycledListTest, AListGoneOrStoppedMidFlingTakesNoMoreFrames) {
    list->scroll().reset(10);
    touch(engine::TouchPhase::Began, 500);
    touch(engine::TouchPhase::Moved, 300);
    step();
    list->stop();
    const int before = handedOut;
    step();
    EXPECT_EQ(handedOut, before);

    touch(engine::TouchPhase::Began, 300);
    touch(engine::TouchPhase::Moved, 100);
    list.reset();
    step();
    EXPECT_EQ(handedOut, before);
}

}  // namespace
