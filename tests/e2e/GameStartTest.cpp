// The start of a game on the screen: what each start draws anew, and the sequence's hold and shrink.
#include <gtest/gtest.h>

#include <string>

#include "board/views/gameUI/ShieldItemWin.h"
#include "tests/e2e/GameScreenRun.h"

namespace {

class GameStart : public e2e::GameScreenRun {
protected:
    int shieldsShown() {
        int n = 0;
        for (const auto& icon : screen().hud().shieldWin->icons)
            n += icon->visible();
        return n;
    }
    // The first game ends at once through the pause overlay's Main, and the result closes.
    void endAtOnce() {
        game().endGameAlert();
        ASSERT_TRUE(game().resultWindow->shown());
        game().resultWindowClosed();
    }
};

// Each start draws what changed since the last game: the pet's picture by its level, the flowers by the
// flower upgrade and the row of this game's shields.
TEST_F(GameStart, EachStartDrawsThePetsLevelTheFlowersAndTheShieldsAnew) {
    newPlayer("device-start", "starter", {{"pet", "1500000"}, {"lvflower", "3"}});
    startGame({.pet = 1, .items = {true}});  // the shields item
    EXPECT_EQ(screen().layers().startImg->textureName(), "selmon22");
    EXPECT_EQ(screen().hud().blooms->flowers[0]->textureName(), "f05");
    EXPECT_EQ(shieldsShown(), 10);
    endAtOnce();

    // Between the games the pet was upgraded, the flowers too, and no item is chosen.
    setCached("pet", "1200000");
    setCached("lvflower", "11");
    startGame({.pet = 1});
    EXPECT_EQ(screen().layers().startImg->textureName(), "selmon21");
    for (const auto& flower : screen().hud().blooms->flowers) {
        EXPECT_EQ(flower->textureName(), "f13");
        EXPECT_FALSE(flower->visible());
    }
    EXPECT_EQ(shieldsShown(), 3);
    endAtOnce();

    setCached("pet", "1100000");
    startGame({.pet = 1});
    EXPECT_EQ(screen().layers().startImg->textureName(), "selmon2");
}

// Once the life is spent the pet's picture holds its place for a second, then shrinks in 0.25 s onto the
// pet icon of the combo gauge, where the clock starts and the picture goes.
TEST_F(GameStart, ThePictureHoldsASecondThenShrinksOntoThePetIcon) {
    newPlayer("device-hold", "holder");
    startGame({.pet = 3});
    ASSERT_TRUE(until([&] { return count("snStart") == 1; }));
    engine::Image& picture = *screen().layers().startImg;
    const double x = StartSequence::PET_X[3];
    for (int frame = 0; frame < 58; ++frame) {  // 58 frames: 967 ms of the 1000
        h->step();
        ASSERT_DOUBLE_EQ(picture.x(), x) << frame;
        ASSERT_DOUBLE_EQ(picture.y(), GameLayers::START_DROP_Y) << frame;
        ASSERT_DOUBLE_EQ(picture.scaleX(), 0.8) << frame;
        ASSERT_TRUE(screen().layers().startImgBG->visible()) << frame;
    }
    EXPECT_FALSE(Config::GAMMING);
    h->advance(100);  // the hold is over and the shrink under way
    EXPECT_LT(picture.scaleX(), 0.8);
    EXPECT_FALSE(screen().layers().startImgBG->visible());
    ASSERT_TRUE(h->runUntil([] { return Config::GAMMING; }, 30));
    EXPECT_DOUBLE_EQ(picture.x(), 32);
    EXPECT_DOUBLE_EQ(picture.y(), boardTop() - 83);
    EXPECT_DOUBLE_EQ(picture.scaleX(), 0.2);
    EXPECT_FALSE(picture.visible());
}

}  // namespace
