// The HUD at the edges of its rules: upgrade levels of any stored size, warnings that follow each other,
// a gauge charged again while it rises, and the size of a burst's flowers along their flight.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "board/views/gameUI/MagicSlot.h"
#include "board/views/gameUI/items/BloomEffect.h"
#include "data/GamePlayData.h"
#include "tests/pages/GameScreenFixture.h"

namespace {

using pagetest::GameScreenFixture;

class HudEdges : public GameScreenFixture {
protected:
    void SetUp() override {
        GameScreenFixture::SetUp();
        Config::_ins().createUserData();
        Config::_ins().gamePlayData->startInit();
    }
    MagicSlot& gauges() { return *screen->hud().magicSlot; }
};

// The stored levels are outside input: any number, however large or small, counts as a level from 0 to
// 19 for the bonus seconds of a combo threshold and for the flowers' art.
TEST_F(HudEdges, AStoredUpgradeLevelOfAnySizeCountsAsALevelFrom0To19) {
    timer().startTimer();
    h().advance(10000);  // well under 60.5 s left, so every bonus is added in full
    struct Case {
        std::string stored;
        std::int64_t bonusMs;
        std::string flower;
    };
    for (const Case& c : std::vector<Case>{{"1e300", 3000, "f21"},
                                           {"-1e300", 1100, "f02"},
                                           {"19.9", 3000, "f21"},
                                           {"7", 1800, "f09"},
                                           {"3.5", 1400, "f05"}}) {
        SCOPED_TRACE(c.stored);
        fields["lvtime"] = fields["lvflower"] = c.stored;
        const std::int64_t before = timer().clock.remainingMs();
        timer().addClearBossTime();
        EXPECT_EQ(timer().clock.remainingMs() - before, c.bonusMs);
        screen->updateBlooms();
        EXPECT_EQ(screen->hud().blooms->flowers[0]->textureName(), c.flower);
    }
}

// Each warning of the clock slides the side bars in; one that comes while they are still on their way
// in takes them over, so they stay in until its own way back, not the earlier one's.
TEST_F(HudEdges, AWarningDuringTheSideBarsSlideTakesThemOver) {
    engine::Image& left = *screen->layers().alertLeft;
    engine::Image& right = *screen->layers().alertRight;
    timer().clock.onCheck(4999);
    h().advance(100);
    EXPECT_GT(left.x(), -36);
    EXPECT_LT(left.x(), 0);
    timer().clock.onCheck(3999);  // the next second, brought early by bonus seconds
    h().advance(350);             // the first warning's bars would be going back from 400 on
    EXPECT_DOUBLE_EQ(left.x(), 0);
    EXPECT_DOUBLE_EQ(right.x(), 447);
    h().advance(400);
    EXPECT_DOUBLE_EQ(left.x(), -36);
    EXPECT_DOUBLE_EQ(right.x(), 482);
    EXPECT_EQ(sound.count("effect2"), 2);
}

// A gauge still rising goes on to its target when a charge of another letter arrives, whether that
// charge moves its own gauge or not; the piece leaves the game loop once every gauge has arrived.
TEST_F(HudEdges, AGaugeKeepsRisingWhenAnotherLettersChargeArrives) {
    MagicSlot& slot = gauges();
    auto rates = [](double a, double b) {
        return std::map<std::string, double>{{"A", a}, {"B", b}, {"C", -1}, {"D", -1}, {"E", -1}};
    };
    slot.updateView(rates(0.85, 0));
    h().step(3);
    ASSERT_EQ(slot.frame(0), 3);
    slot.updateView(rates(0.85, 0));  // nothing new for either
    h().step(3);
    EXPECT_EQ(slot.frame(0), 6);
    slot.updateView(rates(0.85, 0.2));
    h().step(4);
    EXPECT_EQ(slot.frame(0), 10);
    EXPECT_EQ(slot.frame(1), 4);
    EXPECT_TRUE(GameLoopManager::_ins().hasUnit(&slot));
    h().step(7);
    EXPECT_EQ(slot.frame(0), 17);
    EXPECT_FALSE(GameLoopManager::_ins().hasUnit(&slot));
}

// A burst's flower leaves at size 0 and is at its size s when it passes its way point, halfway along
// its eased flight, and again at its end.
TEST_F(HudEdges, ABurstsFlowerHasItsSizeAtTheWayPointAndAtTheEnd) {
    Config::_ins().userPointX = 100;
    Config::_ins().userPointY = B() + 300;
    engine::Image& flower = *screen->hud().blooms->flowers[0];
    screen->hud().blooms->attackTarget({{3, 0}}, 1);
    const double s = BloomEffect::burstScale(1);
    EXPECT_DOUBLE_EQ(flower.scaleX(), 0);
    // The flight eases out with a sine: halfway along it at a third of its 250 ms, five frames.
    h().advance(84);
    EXPECT_NEAR(flower.scaleX(), s, 0.01 * s);
    EXPECT_DOUBLE_EQ(flower.scaleY(), flower.scaleX());
    h().advance(150);  // the last frame before the end
    EXPECT_NEAR(flower.scaleX(), s, 0.01 * s);
    EXPECT_TRUE(flower.visible());
    h().advance(17);
    EXPECT_FALSE(flower.visible());
}

}  // namespace
