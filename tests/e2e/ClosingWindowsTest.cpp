#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/SideWindowsRun.h"

namespace {

class ClosingWindows : public e2e::SideWindowsRun {
protected:
    static engine::Rect onStage(const engine::DisplayObject& o) { return o.bounds(nullptr); }
    void openTutorialFromSettings() {
        openFromMenu(GameSubUI::SETUP);
        tapButton("settings", setupButton(SetupWindow::WAY));
    }
};

// While the tutorial waits to drop in, none of it shows, its dimmer included, whatever the stage's
// height; once in, the dimmer covers the stage.
TEST_F(ClosingWindows, TheTutorialShowsNothingBeforeItsDrop) {
    for (const int height : {800, 853, 1040}) {
        SCOPED_TRACE(height);
        newPlayerInLobby("device-dim-" + std::to_string(height), "dim" + std::to_string(height));
        if (height != 800) {
            // The first launch was on the default screen; this one is on the screen under test.
            launch("device-dim-" + std::to_string(height), 480, height);
            ASSERT_TRUE(until([&] { return entry->isGameStart; }));
            touchTitle();
            settle();
        }
        ASSERT_DOUBLE_EQ(Config::mStageHeight, height);
        openTutorialFromSettings();
        h->advance(50);
        ASSERT_TRUE(help().shown());
        EXPECT_LE(onStage(*help().dimmer).bottom(), 0);
        EXPECT_LE(onStage(help()).bottom(), 0);
        settle();
        const engine::Rect dim = onStage(*help().dimmer);
        EXPECT_LE(dim.y, 0);
        EXPECT_GE(dim.bottom(), height);
        EXPECT_GE(dim.right(), 480);
        tapAndSettle("tutorial", help().btClose);
    }
}

}  // namespace
