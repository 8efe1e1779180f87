#include <gtest/gtest.h>

#include <cstdint>

#include "pages/alertWin/AlertBackAct.h"
#include "pages/story/StoryView.h"
#include "tests/e2e/GameRun.h"

namespace {

class UnfocusedWindow : public e2e::GameRun {
protected:
    // The sum of a device pixel's colour channels.
    int brightness(int x, int y) {
        const std::uint32_t p = h->pixel(x, y);
        return static_cast<int>((p >> 24) + ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF));
    }
};

// Losing focus stops the frames, but what the window shows is the paused screen, the overlay over
// the lobby, and the window system's requests for the picture are answered with it.
TEST_F(UnfocusedWindow, TheWindowShowsThePausedScreen) {
    createAccount("device-focus", "drifter");
    touchTitle();
    h->tap(*game().storyView->image("stopStory"));
    h->advance(700);
    ASSERT_TRUE(game().mainPage->shown());
    const int lit = brightness(20, 400);

    h->deactivate();
    h->step(3);
    ASSERT_TRUE(game().popBack->isOpen());
    const int paused = brightness(20, 400);
    EXPECT_LT(paused, lit / 2);  // beneath the overlay's dimmer
    h->screenshot(shotPath("unfocused-paused.png"));

    // Something changes beneath while no frame is drawn; an exposure draws it.
    game().popBack->views.at("popBg")->setVisible(false);
    h->step(3);
    EXPECT_EQ(brightness(20, 400), paused);
    h->expose();
    h->step();
    EXPECT_GT(brightness(20, 400), paused);
}

}  // namespace
