#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/GameTimeManger.h"
#include "pages/alertWin/AlertBackAct.h"
#include "pages/bgLayerView.h"
#include "pages/help/HelpWindow.h"
#include "pages/resultGame/ResultWindow.h"
#include "pages/story/StoryView.h"
#include "tests/e2e/GameRun.h"

namespace {

class TitleAndPause : public e2e::GameRun {
protected:
    AlertBackAct& overlay() { return *game().popBack; }
    engine::DisplayObject& part(const std::string& name) { return *overlay().views.at(name); }
    const std::vector<std::string>& music() { return h->fakes().audio->log(); }

    void toLobby() {
        touchTitle();
        tapButton("story", game().storyView->image("stopStory"));
        h->advance(700);  // the lobby has slid in
        ASSERT_TRUE(game().mainPage->shown());
    }
    void toGame() {
        toLobby();
        tapButton("lobby", game().mainPage->btStart);
        h->advance(700);
        tapButton("item screen", game().selectMap->btStart);
        h->advance(400);
        tapButton("tutorial", game().helpWindow->btClose);
        ASSERT_TRUE(onScreen(*game().gameLayer));
        h->advance(400);  // the tutorial rises away
        // The clock starts once the server has taken the life; only then is the game under way.
        ASSERT_TRUE(until([] { return Config::GAMMING; }));
    }
};

// The three modes of the overlay, and a choice a mode hides taking no touch.
TEST_F(TitleAndPause, EachModeShowsItsChoices) {
    createAccount("device-modes", "modes");
    AlertBackAct& o = overlay();
    EXPECT_EQ(o.sx, 41);
    EXPECT_EQ(o.sy, 250);  // (800 - 300) / 2

    struct Case {
        std::string mode;
        bool main, exit, frame;
        double resumeY, dimmer;
    };
    const Case cases[] = {
        {AlertBackAct::PAUSE, true, false, true, 250 + 75, 0.5},
        {AlertBackAct::BACK, false, true, true, 250 + 75, 0.5},
        {AlertBackAct::WAIT, false, false, false, 250 + 115, 0.8},
        {"other", false, false, false, 250 + 115, 0.8},
        {AlertBackAct::PAUSE, true, false, true, 250 + 75, 0.5},  // back from "wait"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        o.openAlert(c.mode);
        ASSERT_TRUE(o.isOpen());
        EXPECT_TRUE(o.choice("pauseWinResume").visible());
        EXPECT_EQ(o.choice("pauseWinMain").visible(), c.main);
        EXPECT_EQ(o.choice("pauseWinExit").visible(), c.exit);
        EXPECT_EQ(part("alertWinBg1").visible(), c.frame);
        EXPECT_DOUBLE_EQ(o.choice("pauseWinResume").y(), c.resumeY);
        EXPECT_DOUBLE_EQ(part("popBg").alpha(), c.dimmer);
    }
    o.openAlert();
    EXPECT_EQ(o.winType, AlertBackAct::BACK);

    // The back key over "pause": Exit takes the place Main shared with it, and a touch there quits.
    o.openAlert(AlertBackAct::PAUSE);
    h->backKey();
    h->step();
    EXPECT_EQ(o.winType, AlertBackAct::BACK);
    EXPECT_FALSE(o.choice("pauseWinMain").visible());
    h->tap(o.choice("pauseWinExit"));
    EXPECT_TRUE(h->runtime().quitRequested());
    EXPECT_TRUE(o.isOpen());  // Exit quits with the overlay still shown
    EXPECT_FALSE(game().resultWindow->shown());
}

// In the lobby: the dimmer keeps every touch from the screens; Resume brings the music back from its
// beginning and the lobby's clock timers run again; nothing else changes.
TEST_F(TitleAndPause, ResumeInTheLobbyRestartsTheMusicAndTheTimers) {
    createAccount("device-lobby", "lobby");
    toLobby();
    ASSERT_FALSE(music().empty());
    EXPECT_EQ(music().back().rfind("playMusic", 0), 0u);  // music is on from the start

    // The lobby's week countdown, as the lobby keeps it.
    GameTimeManger& clock = *Config::_ins().gameTimeManger;
    int ticks = 0;
    clock.addRankTimeReciever([&](const RemainTime&) { ++ticks; });
    h->advance(2100);
    EXPECT_GE(ticks, 3);

    h->deactivate();
    h->step();
    ASSERT_TRUE(overlay().isOpen());
    EXPECT_EQ(music().back(), "stopMusic");
    const int paused = ticks;
    h->advance(2100);
    EXPECT_EQ(ticks, paused);
    h->activate();
    h->step();
    h->screenshot(shotPath("startup-wait-lobby.png"));
    tapButton("lobby", game().mainPage->btStart);  // beneath the overlay
    EXPECT_TRUE(game().mainPage->shown());
    EXPECT_FALSE(game().selectMap->shown());

    h->tap(overlay().choice("pauseWinResume"));
    EXPECT_FALSE(overlay().isOpen());
    EXPECT_EQ(music().back().rfind("playMusic", 0), 0u);
    EXPECT_TRUE(game().mainPage->shown());
    EXPECT_TRUE(game().nowMain);
    h->advance(2100);
    EXPECT_GE(ticks, paused + 2);
    clock.removeRankTimeReciever();
    tapButton("lobby", game().mainPage->btStart);
    h->advance(700);
    EXPECT_TRUE(game().selectMap->shown());
}

// A window made taller after start-up: the overlay is centred on the new stage and its dimmer covers
// all of it, so the bottom menu at the new bottom edge takes no touch.
TEST_F(TitleAndPause, TheOverlayCoversAStageResizedAfterStartUp) {
    createAccount("device-resize", "resizer");
    toLobby();
    const double boardTop = Config::BOARD_START_Y;
    h->resize(480, 1000);
    h->step();
    ASSERT_DOUBLE_EQ(Config::mStageHeight, 1000);
    // The game screen was laid out around the board: coins and effects keep starting from its cells.
    EXPECT_DOUBLE_EQ(Config::BOARD_START_Y, boardTop);
    h->backKey();
    h->step();
    ASSERT_TRUE(overlay().isOpen());
    EXPECT_EQ(overlay().sy, 350);  // (1000 - 300) / 2
    EXPECT_DOUBLE_EQ(part("alertWinBg1").y(), 350);
    EXPECT_DOUBLE_EQ(overlay().choice("pauseWinResume").y(), 350 + 75);
    EXPECT_DOUBLE_EQ(overlay().choice("pauseWinExit").y(), 350 + 161);
    h->screenshot(shotPath("startup-pause-tall.png"));
    const engine::Rect back = game().bgLayer->bgImage->bounds(nullptr);
    EXPECT_GE(back.y + back.height, 1000);  // the menu background reaches the new bottom edge
    const engine::Rect dim = part("popBg").bounds(nullptr);
    EXPECT_GE(dim.y + dim.height, 1000);
    h->tap(engine::Point{240, 995});
    EXPECT_TRUE(overlay().isOpen());
    EXPECT_TRUE(game().mainPage->shown());
}

// The in-game pause control: the loop pauses and the music stops; Main resumes the tweens and the
// music and ends the game through the result screen, with the background back.
TEST_F(TitleAndPause, MainEndsThePausedGameThroughTheResult) {
    createAccount("device-main", "mainer");
    toGame();
    EXPECT_FALSE(game().bgLayer->bgImage->visible());
    EXPECT_FALSE(game().bgLayer->parent());
    h->tap(*game().gameLayer->layers().monsterbgClose);
    ASSERT_TRUE(overlay().isOpen());
    EXPECT_EQ(GameLoopManager::_ins().isPlay, GameLoopManager::PAUSE);
    EXPECT_EQ(music().back(), "stopMusic");
    h->tap(overlay().choice("pauseWinMain"));
    EXPECT_FALSE(overlay().isOpen());
    EXPECT_EQ(music().back().rfind("playMusic", 0), 0u);
    EXPECT_TRUE(game().resultWindow->shown());
    EXPECT_FALSE(onScreen(*game().gameLayer));
    EXPECT_EQ(GameLoopManager::_ins().isPlay, GameLoopManager::STOPED);
    EXPECT_TRUE(game().bgLayer->bgImage->visible());
    EXPECT_TRUE(game().bgLayer->parent());
}

// The title: the heroine slides in, the pet rises; the petals stay hidden nine frames, show on the
// tenth, fall from the eleventh, and a petal past 900 comes back above the stage with a new size.
TEST_F(TitleAndPause, PetalsShowOnTheTenthFrameAndFallFromTheEleventh) {
    createAccount("device-petals", "petals");
    bgLayerView& title = *game().bgLayer;
    EXPECT_GE(title.petIndex, 0);
    EXPECT_LT(title.petIndex, 7);
    ASSERT_TRUE(until([&] { return title.petalsFalling(); }));
    EXPECT_DOUBLE_EQ(title.bgMirel->x(), bgLayerView::bgMirelStratX);
    EXPECT_DOUBLE_EQ(title.bgMon->x(), bgLayerView::monX);
    EXPECT_DOUBLE_EQ(title.bgMon->y(), title.monY);
    EXPECT_DOUBLE_EQ(title.monY, (800.0 - 662) / 2 + 286);
    ASSERT_EQ(title.flowers.size(), 21u);

    ASSERT_TRUE(until([&] { return title.loopDelayCount >= 9; }));
    ASSERT_EQ(title.loopDelayCount, 9);
    EXPECT_TRUE(
        std::none_of(title.flowers.begin(), title.flowers.end(), [](const auto& f) { return f->visible(); }));
    const double x = title.flowers[3]->x(), y = title.flowers[3]->y(), turn = title.flowers[3]->rotation();
    const double speed = title.flowerSpeed[3];
    h->step();
    EXPECT_EQ(title.loopDelayCount, 10);
    EXPECT_TRUE(
        std::all_of(title.flowers.begin(), title.flowers.end(), [](const auto& f) { return f->visible(); }));
    EXPECT_DOUBLE_EQ(title.flowers[3]->y(), y);
    h->step();
    EXPECT_EQ(title.loopDelayCount, 11);
    EXPECT_DOUBLE_EQ(title.flowers[3]->y(), y + speed);
    EXPECT_DOUBLE_EQ(title.flowers[3]->x(), x + speed * 0.25);
    EXPECT_DOUBLE_EQ(title.flowers[3]->rotation(), turn + 0.01);

    title.flowers[5]->setY(900);
    h->step();
    const engine::Image& back = *title.flowers[5];
    EXPECT_LE(back.y(), 0);
    EXPECT_GT(back.y(), -100);
    EXPECT_GE(back.scaleX(), 0.6);
    EXPECT_LT(back.scaleX(), 1.0);
    EXPECT_DOUBLE_EQ(title.flowerSpeed[5], back.scaleX());
}

// The start page view follows what the device says it is.
TEST_F(TitleAndPause, TheStartPageViewFollowsTheDevice) {
    struct Case {
        std::string maker, page;
    };
    const Case cases[] = {{"Android", "/android/start"}, {"iOS", "/ios/start"}, {"Linux", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maker);
        manufacturer = c.maker;
        newDevice();
        launch("device-page");
        ASSERT_TRUE(until([&] { return entry->login() != nullptr; }));
        std::vector<std::string> pages;
        for (const auto& call : h->fakes().tracker->calls)
            if (call.kind == "pageView") pages.push_back(call.args.at(0));
        EXPECT_EQ(pages, c.page.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.page});
    }
}

}  // namespace
