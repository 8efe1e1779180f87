#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "tests/pages/GameScreenFixture.h"

namespace {

using pagetest::GameScreenFixture;

class GameScreen : public GameScreenFixture {
protected:
    // The cells the board is asked for, one touch each.
    std::vector<std::pair<int, int>> touchAt(const std::vector<engine::Point>& points) {
        std::vector<std::pair<int, int>> asked;
        Config::boardCheck = [&](int column, int row) { asked.push_back({column, row}); };
        for (const engine::Point& p : points) {
            h().touch(1, engine::TouchPhase::Began, p);
            h().step();
            h().touch(1, engine::TouchPhase::Ended, p);
            h().step();
        }
        Config::boardCheck = nullptr;
        return asked;
    }
    std::string block(int slot) const {
        return screen->cells().blockImgs[static_cast<size_t>(slot)]->textureName();
    }
};

// Floor on the screen's own units: the left and top edges of a cell belong to it, a point beside or
// above the board gives a column or row outside it; a shaken screen still hits the cells as drawn.
TEST_F(GameScreen, ATouchBecomesTheCellUnderItInTheScreensOwnUnits) {
    const double b = B();
    const std::vector<engine::Point> points = {{4, b},          {62.99, b + 58.99}, {63, b + 59},
                                               {3, b + 10},     {200, b - 1},       {200, b + 590},
                                               {475.99, b + 1}, {476, b + 1}};
    const std::vector<std::pair<int, int>> cells = {{0, 0},  {0, 0},  {1, 1}, {-1, 0},
                                                    {3, -1}, {3, 10}, {7, 0}, {8, 0}};
    EXPECT_EQ(touchAt(points), cells);
    EXPECT_DOUBLE_EQ(Config::_ins().userPointX, 476);
    EXPECT_DOUBLE_EQ(Config::_ins().userPointY, b + 1);

    screen->setPosition(3, -2);  // a wave change's shake
    std::vector<engine::Point> shaken;
    for (const engine::Point& p : points)
        shaken.push_back({p.x + 3, p.y - 2});
    EXPECT_EQ(touchAt(shaken), cells);
    EXPECT_DOUBLE_EQ(Config::_ins().userPointX, 476);  // the point in the screen's units
}

// The picture a cell shows for each frame and kind, by the pet's weapon levels.
TEST_F(GameScreen, CellsShowTheirPictureByFrameKindAndWeaponLevel) {
    screen->cells().nowMonsterIndex = 3;
    struct Case {
        int frame;
        std::string kind;
        std::array<int, 5> levels;
        std::string picture;
        double size;
    };
    const Case cases[] = {
        {3, "block", {}, "block3", 60},
        {6, "block", {0, 0, 0, 0, 0}, "item1_3", 60},
        {7, "block", {0, 2, 0, 0, 0}, "item2_2", 60},
        {7, "block", {0, 0, 0, 0, 0}, "item2_1", 60},  // no level counts as 1
        {8, "block", {0, 0, 5, 0, 0}, "item3_3", 60},
        {9, "block", {0, 0, 0, 3, 0}, "item4_3", 60},
        {10, "block", {0, 0, 0, 0, 1}, "item5_1", 60},
        {10, "block", {0, 0, 0, 0, 2}, "item5_3", 60},
        {11, "block", {}, "magicMon0004", 62},
        {1, "em", {}, "e1", 60},
        {18, "emX", {}, "e18_att", 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        screen->cells().magicImtemIndex = c.levels;
        screen->changeImage(5, c.frame, c.kind, true);
        EXPECT_EQ(block(5), c.picture);
        EXPECT_NEAR(screen->cells().blockImgs[5]->width(), c.size, 1e-9);
        EXPECT_TRUE(screen->cells().blockImgs[5]->visible());
    }
    screen->changeImage(5, 4, "em", false);  // a boss cell: the boss view covers it
    EXPECT_EQ(block(5), "e4");
    EXPECT_FALSE(screen->cells().blockImgs[5]->visible());
    // Sizes the removal animation sets keep the block centred on its cell.
    screen->getBlock(5).setSize(72, 72);
    const engine::Rect r = screen->cells().blockImgs[5]->bounds(screen->cells().imgs[5].get());
    EXPECT_DOUBLE_EQ(r.x + r.width / 2, 30);
    EXPECT_DOUBLE_EQ(r.y + r.height / 2, 30);

    // Pictures, frames, kinds and slots without a table entry change nothing and do not fail.
    screen->changeImage(5, 2, "block", true);
    for (int slot : {-1, 80})
        screen->changeImage(slot, 2, "block", true);
    screen->changeLightBlock(5, 0);
    screen->changDarkBlock(5, 6);
    screen->changThunderBlock(5, 11);
    screen->viewEffect(80, 0, 0);
    screen->viewItemEffect(8, 0, 0);
    screen->viewItemEffect(-1, 0, 0);
    screen->setGuges(99, 1);
    EXPECT_EQ(block(5), "block2");
    screen->changeLightBlock(5, 2);
    EXPECT_EQ(block(5), "block2_light");
    screen->changDarkBlock(5, 2);
    EXPECT_EQ(block(5), "drakBlock2");
    screen->changeConnectedView(5, 2, "B");
    EXPECT_EQ(block(5), "block2");
    screen->changeUnConnectedView(5, 2, "B");
    EXPECT_EQ(block(5), "drakBlock2");
    screen->changThunderBlock(5, 4);
    EXPECT_EQ(block(5), "block2_light");  // whatever the block
}

// The glow plays once each time a cell turns into an item and holds its last frame while the item
// stays, also through a redraw of every cell.
TEST_F(GameScreen, AnItemsGlowPlaysOnceAndHoldsThroughRedraws) {
    const auto& glow = screen->cells().effClips[9];
    screen->changeImage(9, 7, "block", true);
    EXPECT_TRUE(glow->visible());
    EXPECT_TRUE(clips().contains(glow.get()));
    EXPECT_EQ(glow->currentFrame(), 0);
    h().advance(500);
    const int last = glow->numFrames() - 1;
    EXPECT_EQ(glow->currentFrame(), last);
    screen->changeImage(9, 7, "block", true);  // the board redraws it
    h().advance(100);
    EXPECT_EQ(glow->currentFrame(), last);
    screen->changeImage(9, 3, "block", true);
    EXPECT_FALSE(glow->visible());
    EXPECT_EQ(glow->currentFrame(), 0);
    EXPECT_FALSE(clips().contains(glow.get()));
    screen->changeImage(9, 9, "block", true);
    h().advance(50);
    EXPECT_GT(glow->currentFrame(), 0);
    EXPECT_LT(glow->currentFrame(), last);
}

TEST_F(GameScreen, LifeGaugesShowTheirShareAndHideAtNone) {
    const std::vector<std::pair<double, std::string>> cases = {
        {1, "gaugeBar0000"}, {37.0 / 80, "gaugeBar0011"}, {0.01, "gaugeBar0019"}, {1.2, "gaugeBar0000"}};
    for (const auto& [ratio, picture] : cases) {
        screen->setGuges(2, ratio);
        EXPECT_TRUE(screen->cells().gauges[2]->visible()) << ratio;
        EXPECT_EQ(screen->cells().gauges[2]->textureName(), picture) << ratio;
    }
    for (double hidden : {0.0, -1.0, -0.5}) {
        screen->setGuges(2, 1);
        screen->setGuges(2, hidden);
        EXPECT_FALSE(screen->cells().gauges[2]->visible()) << hidden;
    }
}

// A pop asked for again while it plays starts over at the new place; at its end it hides and leaves
// the clock. The fireball crosses its row; the plain shield has a clip of its own.
TEST_F(GameScreen, EffectClipsRestartInPlaceAndHideAtTheirEnd) {
    const auto& pop = screen->cells().effects[4];
    screen->viewEffect(4, 59, 118);
    h().advance(200);
    EXPECT_GT(pop->currentFrame(), 0);
    screen->viewEffect(4, 177, 0);
    EXPECT_EQ(pop->currentFrame(), 0);
    EXPECT_DOUBLE_EQ(pop->x(), 177 - 24);
    EXPECT_DOUBLE_EQ(pop->y(), -24);
    EXPECT_TRUE(pop->visible());
    h().advance(1000);
    EXPECT_FALSE(pop->visible());
    EXPECT_FALSE(clips().contains(pop.get()));

    const auto& ball = screen->cells().itemEffects[BoardCells::FIREBALL];
    screen->viewItemEffect(BoardCells::FIREBALL, 0, 2);
    EXPECT_DOUBLE_EQ(ball->x(), -100);
    EXPECT_DOUBLE_EQ(ball->y(), 62.5);
    h().advance(450);
    EXPECT_DOUBLE_EQ(ball->x(), 420);

    screen->viewItemEffect(6, 118, 59);
    screen->viewItemEffect(7, 0, 0);
    const auto &boomShield = screen->cells().itemEffects[6], &plainShield = screen->cells().itemEffects[7];
    ASSERT_NE(boomShield, plainShield);
    EXPECT_DOUBLE_EQ(boomShield->x(), 118 - 96.5);
    EXPECT_DOUBLE_EQ(plainShield->x(), -96.5);
    EXPECT_TRUE(boomShield->visible() && plainShield->visible());
    EXPECT_EQ(plainShield->currentFrame(), 0);
}

// The pictures of the start sequence and of the flowers.
TEST_F(GameScreen, StartAndFlowerPicturesFollowThePetAndTheUpgrade) {
    EXPECT_EQ(StartSequence::startPicture(0, 1), "selmon1");
    EXPECT_EQ(StartSequence::startPicture(0, 5), "selmon12");
    EXPECT_EQ(StartSequence::startPicture(3, 3), "selmon41");
    EXPECT_EQ(StartSequence::startPicture(6, 2), "selmon71");
    for (auto [level, picture] : std::vector<std::pair<std::string, std::string>>{
             {"0", "f02"}, {"19", "f21"}, {"", "f02"}, {"25", "f21"}, {"x", "f02"}}) {
        fields["lvflower"] = level;
        screen->updateBlooms();
        EXPECT_EQ(screen->hud().blooms->flowers[9]->textureName(), picture) << level;
        EXPECT_FALSE(screen->hud().blooms->flowers[9]->visible());
    }
}

}  // namespace
