#include <gtest/gtest.h>

#include <string>

#include "pages/alertWin/AlertBackAct.h"
#include "pages/main/MainPage.h"
#include "pages/selectMap/SelectMapView.h"
#include "tests/e2e/SideWindowsRun.h"

namespace {

class ClosingWindows : public e2e::SideWindowsRun {
protected:
    static engine::Rect onStage(const engine::DisplayObject& o) { return o.bounds(nullptr); }
    void openTutorialFromSettings() {
        openFromMenu(GameSubUI::SETUP);
        tapButton("settings", setupButton(SetupWindow::WAY));
    }
    static engine::Point centre(const engine::DisplayObject& o) {
        const engine::Rect r = o.bounds(nullptr);
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
    // Taps at one place, `times` taps 100 ms apart, as a hurried finger does.
    void tapsAt(engine::Point at, int times) {
        for (int i = 0; i < times; ++i) {
            if (i > 0) h->advance(100);
            h->tap(at);
        }
    }
};

// A double tap on the story's last Next or on Skip ends the story once: the second tap does not reach
// the bottom menu sliding in beneath, which would open the settings or the collection.
TEST_F(ClosingWindows, ADoubleTapEndingTheStoryOpensNothingBeneath) {
    createAccount("device-story-taps", "hurried");
    touchTitle();
    for (const char* last : {"nextStory", "stopStory"}) {
        SCOPED_TRACE(last);
        ASSERT_TRUE(story().shown());
        if (std::string(last) == "nextStory")
            for (int page = 1; page < StoryView::PAGE_NUM; ++page)
                tapButton("story", story().image("nextStory"));
        tapsAt(centre(*story().image(last)), 2);
        settle();
        EXPECT_FALSE(story().shown());
        expectLobby();
        EXPECT_FALSE(setup().shown());
        EXPECT_FALSE(collection().shown());
        // The settings replay the story, for the second round.
        if (std::string(last) == "nextStory") {
            openFromMenu(GameSubUI::SETUP);
            tapAndSettle("settings", setupButton(SetupWindow::STORY));
        }
    }
    // A tap at the same place once the menu is in opens what it should.
    tapButton("bottom menu", game().subUI->btRef[GameSubUI::COLLECTION]);
    settle();
    EXPECT_TRUE(collection().shown());
}

// A triple tap on the tutorial's close control starts the game once; the taps that follow while it
// rises away do not reach the game's pause control in the same corner.
TEST_F(ClosingWindows, ATripleTapClosingTheTutorialDoesNotPauseTheGame) {
    newPlayerInLobby("device-help-taps", "impatient");
    tapButton("lobby", game().mainPage->btStart);
    settle();
    tapButton("item screen", game().selectMap->btStart);
    settle();
    ASSERT_TRUE(help().shown());
    tapsAt(centre(*help().btClose), 3);
    settle();
    EXPECT_TRUE(game().gameRunning);
    EXPECT_FALSE(game().popBack->isOpen());
    EXPECT_FALSE(help().shown());
    h->screenshot(shotPath("tutorial-triple-tap.png"));
}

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
