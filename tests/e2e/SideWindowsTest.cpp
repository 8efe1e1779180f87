#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "pages/alertWin/AlertBackAct.h"
#include "tests/e2e/SideWindowsRun.h"

namespace {

using e2e::SideWindowsRun;

bool startsWith(const std::string& text, const std::string& head) {
    return text.rfind(head, 0) == 0;
}

class SideWindows : public SideWindowsRun {
protected:
    const std::vector<std::string>& sounds() { return h->fakes().audio->log(); }
    long effectsPlayed() {
        return std::count_if(sounds().begin(), sounds().end(),
                             [](const std::string& s) { return startsWith(s, "playEffect"); });
    }
    long musicStarts() {
        return std::count_if(sounds().begin(), sounds().end(),
                             [](const std::string& s) { return startsWith(s, "playMusic"); });
    }
    // The stage box of a window, in stage units.
    static engine::Rect onStage(const engine::DisplayObject& window) { return window.bounds(nullptr); }
};

// The first launch: the story flag is stored before the story shows, the story lies below the alert
// layer, Next turns the five pages and the fifth Next brings the lobby with both bars.
TEST_F(SideWindows, TheFirstLaunchTellsTheStoryAndNextLeadsToTheLobby) {
    createAccount("device-story", "이야기꾼");
    EXPECT_EQ(storedLocally("story"), "<absent>");
    touchTitle();
    ASSERT_TRUE(story().shown());
    EXPECT_EQ(storedLocally("story"), "true");
    EXPECT_EQ(story().storyCount, 0);
    EXPECT_FALSE(game().nowMain);
    EXPECT_FALSE(game().mainPage->shown());
    EXPECT_LT(game().getChildIndex(&story()), game().getChildIndex(game().alertLayer.get()));
    // The story keeps the touches from the title beneath it.
    engine::DisplayObject* hit = h->stage().hitTest({240, 400});
    ASSERT_TRUE(hit);
    EXPECT_TRUE(story().contains(hit));
    h->screenshot(shotPath("story-page1.png"));

    for (int page = 1; page < StoryView::PAGE_NUM; ++page) {
        tapButton("story", story().image("nextStory"));
        EXPECT_EQ(story().storyCount, page);
        EXPECT_TRUE(story().shown());
    }
    EXPECT_TRUE(story().image("story5")->visible());
    EXPECT_FALSE(story().image("story4")->visible());
    h->screenshot(shotPath("story-page5.png"));
    tapButton("story", story().image("nextStory"));
    EXPECT_FALSE(story().shown());
    EXPECT_EQ(story().numChildren(), 0);
    settle();
    expectLobby();
}

// Skip on the first page goes to the lobby at once; a launch that ends during the story goes to the
// lobby the next time, without the story.
TEST_F(SideWindows, SkipEndsTheStoryAndALaunchEndedInTheStoryDoesNotTellItAgain) {
    createAccount("device-skip", "skipper");
    touchTitle();
    ASSERT_TRUE(story().shown());
    tapButton("story", story().image("stopStory"));
    EXPECT_FALSE(story().shown());
    EXPECT_TRUE(game().nowMain);
    EXPECT_TRUE(game().mainPage->shown());

    createAccount("device-quit", "quitter");
    touchTitle();
    ASSERT_TRUE(story().shown());
    returnToLobby("device-quit");
    EXPECT_FALSE(story().shown());
    expectLobby();
}

// The settings' story button: the settings slide down and away without their callback, the story
// starts at page 1 with the same pictures as on the first launch, the pause overlay shows above it,
// and its end brings back the lobby, the bottom menu and the top bar.
TEST_F(SideWindows, TheSettingsReplayTheStoryBelowThePauseOverlay) {
    createAccount("device-replay", "replayer");
    touchTitle();
    const auto firstPicture = story().image("story2")->texture();
    tapButton("story", story().image("stopStory"));
    settle();

    openFromMenu(GameSubUI::SETUP);
    ASSERT_TRUE(setup().shown());
    tapButton("settings", setupButton(SetupWindow::STORY));
    ASSERT_TRUE(story().shown());
    EXPECT_EQ(story().storyCount, 0);
    EXPECT_TRUE(game().nowMain);
    EXPECT_FALSE(game().mainPage->shown());  // no close callback: the lobby waits for the story
    h->advance(300);
    EXPECT_GT(setup().y(), 0);  // sliding down
    h->advance(400);
    EXPECT_FALSE(setup().shown());
    EXPECT_FALSE(game().mainPage->shown());

    tapButton("story", story().image("nextStory"));
    EXPECT_EQ(story().image("story2")->texture(), firstPicture);
    h->backKey();
    h->step();
    ASSERT_TRUE(game().popBack->isOpen());
    EXPECT_LT(game().getChildIndex(&story()), game().getChildIndex(game().alertLayer.get()));
    h->tap(game().popBack->choice("pauseWinResume"));
    EXPECT_FALSE(game().popBack->isOpen());
    tapButton("story", story().image("stopStory"));
    settle();
    EXPECT_FALSE(story().shown());
    expectLobby();
}

// The two switches: stored on the device at once, obeyed at once and at the next start; the support
// text ends with the player's id; the server hears nothing.
TEST_F(SideWindows, TheSoundSwitchesAreStoredAndObeyedAtTheNextStart) {
    newPlayerInLobby("device-sound", "소리꾼");
    const auto before = server->player("소리꾼");
    EXPECT_EQ(musicStarts(), 1);
    EXPECT_EQ(storedLocally("playBG"), "<absent>");

    openFromMenu(GameSubUI::SETUP);
    ASSERT_TRUE(setup().shown());
    EXPECT_DOUBLE_EQ(setup().y(), 0);
    EXPECT_FALSE(game().mainPage->shown());
    EXPECT_FALSE(game().subUI->added);
    EXPECT_EQ(setup().bgmIcon->textureName(), "setup_souundOn");  // nothing stored: both on
    EXPECT_EQ(setup().effectIcon->textureName(), "setup_souundOn");
    EXPECT_TRUE(setup().infoText->text().ends_with("\r소리꾼"));
    h->screenshot(shotPath("settings.png"));

    const int flushes = store->flushCount();
    tapButton("settings", setupButton(SetupWindow::BGM));
    EXPECT_EQ(storedLocally("playBG"), "-1");
    EXPECT_EQ(store->flushCount(), flushes + 1);
    EXPECT_EQ(sounds().back(), "stopMusic");
    EXPECT_EQ(setup().bgmIcon->textureName(), "setup_souundOff");
    EXPECT_EQ(setup().effectIcon->textureName(), "setup_souundOn");

    const std::size_t logged = sounds().size();
    tapButton("settings", setupButton(SetupWindow::EFFECT));
    EXPECT_EQ(storedLocally("playEffect"), "-1");
    EXPECT_EQ(store->flushCount(), flushes + 2);
    EXPECT_EQ(sounds().size(), logged);  // the music is left alone
    EXPECT_EQ(setup().effectIcon->textureName(), "setup_souundOff");
    const long effects = effectsPlayed();
    Config::_ins().playSound("snBad");
    EXPECT_EQ(effectsPlayed(), effects);

    tapAndSettle("settings", setupButton(SetupWindow::OK));
    EXPECT_FALSE(setup().shown());
    expectLobby();
    EXPECT_EQ(server->player("소리꾼"), before);

    // The next start: silent, both icons off; music on again starts the track from its beginning.
    returnToLobby("device-sound");
    EXPECT_EQ(musicStarts(), 0);
    Config::_ins().playSound("snBad");
    EXPECT_EQ(effectsPlayed(), 0);
    openFromMenu(GameSubUI::SETUP);
    EXPECT_EQ(setup().bgmIcon->textureName(), "setup_souundOff");
    EXPECT_EQ(setup().effectIcon->textureName(), "setup_souundOff");
    tapButton("settings", setupButton(SetupWindow::BGM));
    EXPECT_EQ(storedLocally("playBG"), "1");
    EXPECT_TRUE(startsWith(sounds().back(), "playMusic"));
    tapButton("settings", setupButton(SetupWindow::EFFECT));
    Config::_ins().playSound("snBad");
    EXPECT_EQ(effectsPlayed(), 1);
    EXPECT_EQ(setup().bgmIcon->textureName(), "setup_souundOn");
}

// OK and close both close the settings with the callback once; a second touch during the slide-out
// does nothing, and the lobby and the menu come back.
TEST_F(SideWindows, OkAndCloseCloseTheSettingsOnce) {
    newPlayerInLobby("device-close", "closer");
    for (const std::string& button : {SetupWindow::OK, SetupWindow::CLOSE}) {
        SCOPED_TRACE(button);
        openFromMenu(GameSubUI::SETUP);
        ASSERT_TRUE(setup().shown());
        tapButton("settings", setupButton(button));
        EXPECT_TRUE(game().mainPage->shown());  // the callback runs as the rise starts
        EXPECT_TRUE(setup().shown());
        EXPECT_FALSE(setupButton(button)->enabled());
        tapButton("settings", setupButton(SetupWindow::STORY));  // during the rise
        EXPECT_FALSE(story().shown());
        settle();
        EXPECT_FALSE(setup().shown());
        expectLobby();
    }
}

// How to play from the settings: the settings slide down, the tutorial drops in after 0.1 s, its
// video button opens the video page, its last OK brings back the lobby and the menu, and no game starts.
TEST_F(SideWindows, TheTutorialFromTheSettingsClosesToTheLobby) {
    newPlayerInLobby("device-way", "learner");
    const auto before = server->player("learner");
    openFromMenu(GameSubUI::SETUP);
    tapButton("settings", setupButton(SetupWindow::WAY));
    ASSERT_TRUE(help().shown());
    EXPECT_DOUBLE_EQ(help().y(), PageView::hiddenY());
    h->advance(80);
    EXPECT_DOUBLE_EQ(help().y(), PageView::hiddenY());  // the drop waits 0.1 s
    h->advance(420);
    EXPECT_DOUBLE_EQ(help().y(), 0);
    EXPECT_TRUE(setup().shown());  // still sliding down, for 0.6 s
    h->advance(200);
    EXPECT_FALSE(setup().shown());
    EXPECT_TRUE(game().nowMain);
    EXPECT_FALSE(game().mainPage->shown());
    EXPECT_EQ(help().pageImage->textureName(), "magic9");
    h->screenshot(shotPath("tutorial-page1.png"));

    tapButton("tutorial", help().btMovie);
    ASSERT_FALSE(h->fakes().urls->opened.empty());
    EXPECT_EQ(h->fakes().urls->opened.back(), Config::YOUTUBE);
    EXPECT_TRUE(help().shown());
    EXPECT_EQ(help().pageIndex, 0);
    for (int page = 1; page < HelpWindow::PAGE_NUM; ++page)
        tapButton("tutorial", help().btOk);
    EXPECT_EQ(help().pageImage->textureName(), "magic5");
    h->screenshot(shotPath("tutorial-page7.png"));
    tapButton("tutorial", help().btOk);
    settle();
    EXPECT_FALSE(help().shown());
    expectLobby();
    EXPECT_FALSE(game().gameRunning);
    EXPECT_FALSE(onScreen(*game().gameLayer));
    EXPECT_EQ(server->player("learner"), before);
}

// The tutorial before the first game: the first-play flag is cleared when read, the video page leaves
// the tutorial open, its close starts the game at once while it rises; the next game has no tutorial
// until a result under 1000 points sets the flag again.
TEST_F(SideWindows, TheTutorialComesBeforeTheFirstGame) {
    newPlayerInLobby("device-first", "rookie");
    EXPECT_EQ(storedLocally("isFirst"), "<absent>");
    auto toItemStart = [this] {
        tapButton("lobby", game().mainPage->btStart);
        settle();  // the lobby slides out and the item screen in
        tapButton("item screen", game().selectMap->btStart);
    };
    toItemStart();
    ASSERT_TRUE(help().shown());
    EXPECT_EQ(storedLocally("isFirst"), "false");
    EXPECT_FALSE(game().topUI->shown());
    EXPECT_FALSE(game().gameRunning);
    settle();
    tapButton("tutorial", help().btMovie);
    EXPECT_EQ(h->fakes().urls->opened.back(), Config::YOUTUBE);
    EXPECT_TRUE(help().shown());
    EXPECT_FALSE(game().gameRunning);

    tapButton("tutorial", help().btClose);  // on page 1
    EXPECT_TRUE(game().gameRunning);
    EXPECT_TRUE(onScreen(*game().gameLayer));
    EXPECT_TRUE(help().sliding());
    EXPECT_FALSE(help().btClose->enabled());
    settle();
    EXPECT_FALSE(help().shown());

    // A game of 1000 points: its result leaves the first-play flag as it is.
    auto finishGame = [this] {
        // Once the start sequence has spent the life, as the server must see a game start before it
        // takes the game's settlement.
        ASSERT_TRUE(until([] { return Config::GAMMING && UserDB::getInstance().amf->stack.empty(); }));
        Config::_ins().gamePlayData->score = 1000;
        game().endGame();  // as the end of the time-over window does
        ASSERT_TRUE(until([&] { return game().resultWindow->state() == ResultWindow::State::Result; }));
        tapButton("result", game().resultWindow->closeBt);
        // After a level-up the close opens the reward page, whose own close leads to the lobby.
        if (game().resultWindow->shown()) {
            ASSERT_TRUE(
                until([&] { return game().resultWindow->state() == ResultWindow::State::RewardDone; }));
            tapButton("result", game().resultWindow->closeBt);
        }
        settle();
    };
    finishGame();
    toItemStart();
    EXPECT_FALSE(help().shown());
    EXPECT_TRUE(game().gameRunning);

    local().setFirst(true);  // what a result under 1000 points does
    finishGame();
    toItemStart();
    EXPECT_TRUE(help().shown());
    EXPECT_FALSE(game().gameRunning);
}

// The collection as the server keeps the best clear count, and its close back to the lobby.
TEST_F(SideWindows, TheCollectionShowsTheStoredBestAndClosesToTheLobby) {
    createAccount("device-best", "collector");
    touchTitle();
    tapButton("story", story().image("stopStory"));
    ASSERT_TRUE(server->setField("collector", "collection", "60"));
    returnToLobby("device-best");

    openFromMenu(GameSubUI::COLLECTION);
    ASSERT_TRUE(collection().shown());
    EXPECT_DOUBLE_EQ(collection().y(), 0);
    EXPECT_DOUBLE_EQ(collection().page->y(), 80);  // (800 - 640) / 2
    EXPECT_FALSE(game().mainPage->shown());
    for (int i = 0; i < ColectionView::RING_NUM; ++i) {
        const engine::Image& slot = *collection().fViews[i];
        EXPECT_EQ(slot.textureName().back(), i < 3 ? 'x' : 'o') << "slot " << i + 1;
        EXPECT_DOUBLE_EQ(slot.scaleX(), i == 3 ? 0.7 : 0.5) << "slot " << i + 1;
    }
    EXPECT_EQ(collection().stageText->text(), "STAGE 4");
    EXPECT_EQ(collection().boss->textureName(), "mon21x");
    EXPECT_EQ(collection().infoText->text(), "클리어한 타일몹 : 60");
    EXPECT_DOUBLE_EQ(collection().fill->clipRect()->y, 120.0 * 16 / 19);
    h->screenshot(shotPath("collection.png"));

    tapButton("collection", collection().btOk);
    EXPECT_TRUE(game().mainPage->shown());  // the callback runs as the rise starts
    EXPECT_TRUE(game().subUI->added);
    EXPECT_TRUE(collection().shown());
    tapButton("collection", collection().btClose);  // disarmed
    settle();
    EXPECT_FALSE(collection().shown());
    expectLobby();
    EXPECT_EQ(server.stored("collector", "collection"), "60");
}

// A window opened again while its last rise is still running stays open: the old slide's end never
// hides it.
TEST_F(SideWindows, AWindowReopenedDuringItsRiseStaysOpen) {
    newPlayerInLobby("device-quick", "quickster");
    struct Case {
        int menu;
        std::function<PageView&()> window;
        std::function<std::shared_ptr<engine::Button>()> close;
    };
    const Case cases[] = {
        {GameSubUI::COLLECTION, [this]() -> PageView& { return collection(); },
         [this] { return collection().btOk; }},
        {GameSubUI::SETUP, [this]() -> PageView& { return setup(); },
         [this] { return setupButton(SetupWindow::CLOSE); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.menu);
        openFromMenu(c.menu);
        tapButton("window", c.close());
        h->advance(100);
        pressMenu(c.menu);  // the menu is still sliding in
        settle();
        EXPECT_TRUE(c.window().visible());
        EXPECT_TRUE(c.window().parent());
        EXPECT_DOUBLE_EQ(c.window().y(), 0);
        EXPECT_TRUE(c.close()->enabled());
        EXPECT_FALSE(game().mainPage->shown());
        tapAndSettle("window", c.close());
        expectLobby();
    }

    // The tutorial, closed to the lobby and opened again through the settings as fast as a finger can.
    openFromMenu(GameSubUI::SETUP);
    tapButton("settings", setupButton(SetupWindow::WAY));
    settle();
    tapButton("tutorial", help().btClose);
    h->advance(50);
    pressMenu(GameSubUI::SETUP);
    h->advance(100);  // the settings are partly down: the button can be touched where it is
    tapButton("settings", setupButton(SetupWindow::WAY));
    settle();
    EXPECT_TRUE(help().shown());
    EXPECT_DOUBLE_EQ(help().y(), 0);
    EXPECT_TRUE(help().btOk->enabled());
}

// A tall stage: every side window waits entirely above it, the tutorial's page is centred with its
// dimmer covering all of it, and the story's pictures cover it; so too after the window grows taller.
TEST_F(SideWindows, TheWindowsLeaveATallStageEntirely) {
    newDevice();
    launch("device-tall", 480, 1040);
    ASSERT_TRUE(until([&] { return entry->login() != nullptr; }));
    typeName("longfellow");
    ASSERT_TRUE(until([&] { return entry->isGameStart; }));
    ASSERT_DOUBLE_EQ(Config::mStageHeight, 1040);
    touchTitle();
    ASSERT_TRUE(story().shown());
    for (const char* full : {"storyBg", "story5"}) {
        const engine::Rect r = onStage(*story().image(full));
        EXPECT_LE(r.y, 0) << full;
        EXPECT_GE(r.y + r.height, 1040) << full;
        EXPECT_LE(r.x, 0) << full;
        EXPECT_GE(r.x + r.width, 480) << full;
    }
    EXPECT_DOUBLE_EQ(story().image("nextStory")->y(), 1040 - 68);
    const engine::Rect caption = onStage(*story().image("stotyText1"));
    EXPECT_LE(caption.y + caption.height, 1040 - 68);
    EXPECT_GE(onStage(*story().image("story1")).y, 0);
    h->screenshot(shotPath("story-tall.png"));
    tapButton("story", story().image("stopStory"));
    settle();

    for (const int menu : {GameSubUI::COLLECTION, GameSubUI::SETUP}) {
        SCOPED_TRACE(menu);
        openFromMenu(menu);
        PageView& window = menu == GameSubUI::COLLECTION ? static_cast<PageView&>(collection()) : setup();
        const engine::Rect open = onStage(window);
        EXPECT_DOUBLE_EQ(open.y, 200);  // the 640-unit page at (1040 - 640) / 2
        // Where it waits before its drop and ends its rise, nothing of it shows.
        EXPECT_LE(open.y + open.height + PageView::hiddenY(), 0);
        if (&window == &collection()) tapAndSettle("collection", collection().btClose);
    }
    tapButton("settings", setupButton(SetupWindow::WAY));
    const engine::Rect parked = onStage(help());
    EXPECT_LE(parked.y + parked.height, 0);
    h->advance(700);
    EXPECT_DOUBLE_EQ(help().page->y(), 136);  // (1040 - 768) / 2
    engine::Rect dim = onStage(*help().dimmer);
    EXPECT_LE(dim.y, 0);
    EXPECT_GE(dim.y + dim.height, 1040);
    h->screenshot(shotPath("tutorial-tall.png"));
    tapAndSettle("tutorial", help().btClose);

    h->resize(480, 1200);
    h->step();
    ASSERT_DOUBLE_EQ(Config::mStageHeight, 1200);
    openFromMenu(GameSubUI::SETUP);
    EXPECT_DOUBLE_EQ(onStage(setup()).y, 280);
    EXPECT_LE(onStage(setup()).y + onStage(setup()).height + PageView::hiddenY(), 0);
    tapButton("settings", setupButton(SetupWindow::WAY));
    EXPECT_LE(onStage(help()).y + onStage(help()).height, 0);
    settle();
    EXPECT_DOUBLE_EQ(help().page->y(), 216);  // (1200 - 768) / 2
    dim = onStage(*help().dimmer);
    EXPECT_GE(dim.y + dim.height, 1200);
}

}  // namespace
