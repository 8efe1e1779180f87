#include <gtest/gtest.h>

#include "DataDB/amf/AmfConfig.h"
#include "data/GameTimeManger.h"
#include "data/Top100.h"
#include "data/UserLocalDataManager.h"
#include "pages/alertWin/AlertBackAct.h"
#include "pages/alertWin/AlertPop.h"
#include "pages/alertWin/AlertText.h"
#include "pages/bgLayerView.h"
#include "pages/help/HelpWindow.h"
#include "pages/resultGame/ResultWindow.h"
#include "pages/story/StoryView.h"
#include "tests/e2e/GameRun.h"

namespace {

using e2e::GameRun;

bool hasCall(const engine::RecordingTracker& tracker, const std::string& kind,
             const std::string& first = "") {
    for (const auto& call : tracker.calls)
        if (call.kind == kind && (first.empty() || (!call.args.empty() && call.args[0] == first)))
            return true;
    return false;
}

TEST(StageFit, TheLogicalStageFollowsTheScreen) {
    struct Case {
        double w, h;
        startGame::Fit fit;
    };
    const Case cases[] = {
        {480, 800, {0, 480, 800, 206}},      // r = 1.667: the whole stage, the board 4 units above the bottom
        {768, 1024, {77, 614, 800, 206}},    // a tablet: a narrower centred viewport
        {640, 960, {0, 640, 720, 189}},      // r = 1.5 exactly: the tenth row below the visible area
        {600, 960, {0, 600, 768, 237}},      // r = 1.6
        {1080, 1620, {0, 1080, 720, 189}},   // r = 1.5 at another size
        {1000, 1000, {200, 600, 800, 206}},  // square: 480 x 1000 / 800 = 600 wide
        {800, 1327, {0, 800, 796.2, 796.2 - 531}},  // just below 1.66
        {800, 1330, {0, 800, 798, 798 - 594}},      // just above
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        EXPECT_EQ(startGame::fitStage(c.w, c.h), c.fit);
    }
    const startGame::Fit tall = startGame::fitStage(540, 960);  // r = 1.778: not rounded
    EXPECT_DOUBLE_EQ(tall.stageHeight, 960.0 * 480 / 540);
    EXPECT_DOUBLE_EQ(tall.boardStartY, 960.0 * 480 / 540 - 594);
}

TEST(GatewaySetting, AWholeAddressOrAHostNamesTheGateway) {
    const std::string before = AmfConfig::AMF_PATH;
    EXPECT_EQ(AmfConfig::setGateway("http://127.0.0.1:40123/php/service.php"), "");
    EXPECT_EQ(AmfConfig::AMF_PATH, "http://127.0.0.1:40123/php/service.php");
    EXPECT_EQ(AmfConfig::setGateway("games.example:8443"), "");
    EXPECT_EQ(AmfConfig::AMF_PATH, "http://games.example:8443/php/service.php");
    EXPECT_EQ(AmfConfig::setGateway("https://games.example"), "");
    EXPECT_EQ(AmfConfig::AMF_PATH, "https://games.example/php/service.php");
    for (const char* bad :
         {"ftp://host/php/service.php", "http://host/other.php", "host:0", "host:99999", "ho st",
          "http://user@host/php/service.php", "host:", "http:///php/service.php"}) {
        SCOPED_TRACE(bad);
        EXPECT_NE(AmfConfig::setGateway(bad), "");
        EXPECT_EQ(AmfConfig::AMF_PATH, "https://games.example/php/service.php");
    }
    AmfConfig::AMF_PATH = before;
}

// A new player on a fresh device: the logo, the nine textures, the login form, the account created and
// bound to this device, the all-data read, the clock, the streak, the ranking, the top 100, the gifts,
// then the title; its touch leads to the intro story and on to the lobby.
TEST_F(GameRun, ANewPlayerGoesFromTheFirstFrameToTheTitle) {
    launch("device-new");
    h->step();
    ASSERT_TRUE(entry->logo());
    EXPECT_TRUE(entry->nativeLayer().contains(entry->logo()));
    EXPECT_EQ(Config::deviceId, "device-new");
    EXPECT_TRUE(hasCall(*h->fakes().tracker, "startSession"));
    h->screenshot(shotPath("startup-logo.png"));

    ASSERT_TRUE(until([&] { return entry->login() != nullptr; }));
    EXPECT_FALSE(entry->logo());
    ASSERT_EQ(game().numChildren(), 5);
    EXPECT_TRUE(game().bgLayer->loadingView->visible());
    h->step(10);
    h->screenshot(shotPath("startup-login.png"));

    typeName("새로운 용사");
    ASSERT_TRUE(until([&] { return entry->isGameStart; }));
    EXPECT_EQ(server.stored("새로운용사", "uniqid"), "device-new");
    EXPECT_EQ(entry->localDB().getUserID(), "새로운용사");
    EXPECT_FALSE(entry->login());
    EXPECT_GT(Config::GAME_START_TIME, 0);
    ASSERT_NE(Config::_ins().gameTimeManger, nullptr);
    EXPECT_GT(Config::_ins().gameTimeManger->dayIndex, 0);
    EXPECT_EQ(Config::_ins().dayRelayCount, 1);
    EXPECT_FALSE(UserDB::getInstance().isStartingUp());
    EXPECT_FALSE(game().bgLayer->loadingView->visible());
    EXPECT_EQ(entry->retries, 0);

    h->advance(1000);  // the heroine has arrived and the petals fall
    EXPECT_DOUBLE_EQ(game().bgLayer->bgMirel->x(), bgLayerView::bgMirelStratX);
    EXPECT_TRUE(game().bgLayer->petalsFalling());
    h->screenshot(shotPath("startup-title.png"));

    h->tap(*game().bgLayer->bgMirel);
    h->advance(400);
    EXPECT_FALSE(game().bgLayer->bgMirel);
    ASSERT_TRUE(game().storyView->shown());  // the first launch tells the story
    tapButton("story", game().storyView->image("stopStory"));
    EXPECT_TRUE(game().mainPage->shown());
    EXPECT_TRUE(game().subUI->added);
    EXPECT_TRUE(game().nowMain);
}

TEST_F(GameRun, AReturningPlayerGoesStraightToTheTitleAndTheLobby) {
    createAccount("device-home", "단골손님");
    h->tap(*game().bgLayer->bgMirel);
    h->advance(400);
    tapButton("story", game().storyView->image("stopStory"));

    launch("device-home");
    bool sawLogin = false;
    ASSERT_TRUE(until([&] {
        sawLogin = sawLogin || entry->login() != nullptr;
        return entry->isGameStart;
    }));
    EXPECT_FALSE(sawLogin);
    EXPECT_FALSE(entry->isNew);
    // A touch while the heroine is still sliding in: the title leaves all the same, once.
    h->advance(400);
    h->tap(*game().bgLayer->bgMirel);
    h->advance(1000);
    EXPECT_FALSE(game().bgLayer->bgMirel);
    EXPECT_FALSE(game().bgLayer->petalsFalling());
    EXPECT_FALSE(game().storyView->shown());
    EXPECT_TRUE(game().mainPage->shown());
}

// The server's version and video id as the login read brings them: an app below the server's version
// is told to update; without a video id the default video page is used.
TEST_F(GameRun, TheLoginReadSetsTheVersionCheckAndTheVideoPage) {
    createAccount("device-version", "version");
    EXPECT_DOUBLE_EQ(Config::SERVER_VERSION, Config::VERSION);
    EXPECT_FALSE(Config::UPDATE);
    const ShareSettings& share = Config::_ins().share;
    EXPECT_EQ(Config::YOUTUBE, share.videoPageUrl + share.defaultVideoId);

    struct Case {
        std::string version;
        double serverVersion;
        bool update;
    };
    const Case cases[] = {{std::to_string(Config::VERSION + 1), Config::VERSION + 1.0, true},
                          {std::to_string(Config::VERSION - 1), Config::VERSION - 1.0, false},
                          {"soon", 0, false}};
    server->setSetting("youtube", "promo42");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        server->setSetting("version", c.version);
        launch("device-version");
        ASSERT_TRUE(until([&] { return entry->isGameStart; }));
        EXPECT_DOUBLE_EQ(Config::SERVER_VERSION, c.serverVersion);
        EXPECT_EQ(Config::UPDATE, c.update);
        EXPECT_EQ(Config::YOUTUBE, Config::_ins().share.videoPageUrl + "promo42");
    }
}

// The same name typed on another device: the creation is refused, the all-data read does not bind the
// account to this device, and a new login form asks for another name.
TEST_F(GameRun, TheSameNameOnAnotherDeviceIsRefusedAndTheFormComesBack) {
    createAccount("device-a", "alice");
    newDevice();
    launch("device-b");
    ASSERT_TRUE(until([&] { return entry->login() != nullptr; }));
    // Held, so the new form can never be allocated where this one was and pass for it.
    const std::shared_ptr<LoginBeta> first = entry->login();
    typeName("alice");
    ASSERT_TRUE(until([&] { return entry->login() && entry->login() != first; }));
    h->step(30);
    EXPECT_FALSE(entry->isGameStart);
    EXPECT_FALSE(entry->nativeLayer().contains(first->clip()));
    EXPECT_TRUE(entry->nativeLayer().contains(entry->login()->clip()));
    EXPECT_EQ(server.stored("alice", "uniqid"), "device-a");

    typeName("bob");
    ASSERT_TRUE(until([&] { return entry->isGameStart; }));
    EXPECT_EQ(server.stored("bob", "uniqid"), "device-b");
}

// A read that fails during start-up is not a refused account: the server-error alert shows, its OK
// reads again, and the player never sees a login form nor gets a second account.
TEST_F(GameRun, AFailedFirstReadShowsTheServerErrorAndReadsAgain) {
    createAccount("device-c", "carol");
    server->injectFailure("getUserAllData2", gameserver::Failure{gameserver::FailureKind::Http500});
    launch("device-c");
    ASSERT_TRUE(until([&] { return entry->retries > 0; }));
    AlertPop& alert = *game().alert;
    ASSERT_TRUE(alert.isOpen());
    EXPECT_EQ(alert.viewText->text(), AlertText::getInstance().getText(AlertPop::SERVERCONNECTERROR));
    EXPECT_FALSE(entry->login());
    h->step(60);
    EXPECT_FALSE(entry->isGameStart);
    // The top 100 fails next: the same alert, and its OK reads the top 100 again.
    server->injectFailure("getTop100", gameserver::Failure{gameserver::FailureKind::Drop});
    h->tap(*alert.btOk);
    bool sawLogin = false;
    ASSERT_TRUE(until([&] {
        sawLogin = sawLogin || entry->login() != nullptr;
        return entry->retries == 2;
    }));
    EXPECT_TRUE(alert.isOpen());
    EXPECT_FALSE(entry->isGameStart);
    h->tap(*alert.btOk);
    ASSERT_TRUE(until([&] {
        sawLogin = sawLogin || entry->login() != nullptr;
        return entry->isGameStart;
    }));
    EXPECT_FALSE(sawLogin);
    EXPECT_EQ(entry->retries, 2);
    EXPECT_EQ(entry->localDB().getUserID(), "carol");
    EXPECT_EQ(server.stored("carol", "uniqid"), "device-c");
}

TEST_F(GameRun, TheBackKeyQuitsDuringStartUp) {
    launch("device-d");
    ASSERT_TRUE(until([&] { return entry->login() != nullptr; }));
    h->deactivate();  // during start-up only the drawing stops
    h->step();
    EXPECT_FALSE(h->runtime().rendering());
    EXPECT_FALSE(Config::_ins().popBack);
    h->activate();
    h->step();
    EXPECT_TRUE(h->runtime().rendering());
    h->backKey();
    h->step();
    EXPECT_TRUE(h->runtime().quitRequested());
    EXPECT_EQ(h->runtime().exitCode(), 0);
}

// Deactivated before the textures are in: the drawing stops, the uploads, the form and the server's
// replies go on, and the title is reached without an overlay; the back key then quits from the form's
// focused field too.
TEST_F(GameRun, DeactivationDuringStartUpStopsOnlyTheDrawing) {
    newDevice();
    launch("device-asleep");
    h->step();
    h->deactivate();
    ASSERT_TRUE(until([&] { return entry->login() != nullptr; }));
    EXPECT_FALSE(h->runtime().rendering());
    typeName("잠꾸러기");
    ASSERT_TRUE(until([&] { return entry->isGameStart; }));
    EXPECT_FALSE(h->runtime().rendering());
    EXPECT_FALSE(game().popBack->isOpen());
    EXPECT_EQ(server.stored("잠꾸러기", "uniqid"), "device-asleep");
    h->activate();
    h->step();
    EXPECT_TRUE(h->runtime().rendering());
    EXPECT_FALSE(game().popBack->isOpen());

    newDevice();
    launch("device-focus");
    ASSERT_TRUE(until([&] { return entry->login() != nullptr; }));
    tapNative(*entry->login()->clip(), "idFld");
    h->textInput("ab");
    h->step();
    h->backKey();
    h->step();
    EXPECT_TRUE(h->runtime().quitRequested());
    EXPECT_EQ(h->runtime().exitCode(), 0);
}

// After start-up the back key opens the pause overlay (Resume, Exit), deactivation the overlay with
// Resume alone; Exit closes the analytics session and quits.
TEST_F(GameRun, AfterStartUpTheBackKeyAndDeactivationOpenThePauseOverlay) {
    createAccount("device-e", "erin");
    AlertBackAct& overlay = *game().popBack;
    h->backKey();
    h->step();
    EXPECT_FALSE(h->runtime().quitRequested());
    ASSERT_TRUE(overlay.isOpen());
    EXPECT_EQ(overlay.winType, AlertBackAct::BACK);
    EXPECT_TRUE(overlay.choice("pauseWinExit").visible());
    EXPECT_FALSE(overlay.choice("pauseWinMain").visible());
    const double heroineX = game().bgLayer->bgMirel->x();
    h->advance(500);  // the tweens are frozen: the title's slide-in does not move on
    EXPECT_DOUBLE_EQ(game().bgLayer->bgMirel->x(), heroineX);
    h->screenshot(shotPath("startup-pause.png"));

    h->tap(overlay.choice("pauseWinResume"));
    EXPECT_FALSE(overlay.isOpen());
    h->advance(1000);
    EXPECT_DOUBLE_EQ(game().bgLayer->bgMirel->x(), bgLayerView::bgMirelStratX);

    h->deactivate();
    h->step();
    EXPECT_FALSE(h->runtime().rendering());
    ASSERT_TRUE(overlay.isOpen());
    EXPECT_EQ(overlay.winType, AlertBackAct::WAIT);
    EXPECT_FALSE(overlay.choice("pauseWinExit").visible());
    h->activate();
    h->step();
    EXPECT_TRUE(h->runtime().rendering());
    EXPECT_TRUE(overlay.isOpen());  // activation only draws again

    h->backKey();
    h->step();
    EXPECT_EQ(overlay.winType, AlertBackAct::BACK);
    h->tap(overlay.choice("pauseWinExit"));
    EXPECT_TRUE(h->runtime().quitRequested());
    EXPECT_TRUE(hasCall(*h->fakes().tracker, "endSession"));
}

// A lost display reported again re-fits the stage and keeps the one set of layers and screens.
TEST_F(GameRun, ALostContextOnlyFitsTheStageAgain) {
    createAccount("device-f", "frank");
    const auto* main = game().mainPage.get();
    h->resize(768, 1024);
    h->deviceReset();
    h->step();
    EXPECT_EQ(game().numChildren(), 5);
    EXPECT_EQ(game().mainPage.get(), main);
    ASSERT_TRUE(h->stage().viewport());
    EXPECT_DOUBLE_EQ(h->stage().viewport()->x, 77);
    EXPECT_DOUBLE_EQ(h->stage().viewport()->width, 614);
    EXPECT_DOUBLE_EQ(Config::mStageHeight, 800);
    h->advance(1000);
    h->screenshot(shotPath("startup-title-tablet.png"));
}

// The flow with its stand-ins, from the lobby through a game to the result, which settles once.
TEST_F(GameRun, TheFlowWalksThroughAGameAndEndsItOnce) {
    createAccount("device-g", "gina");
    touchTitle();
    ASSERT_TRUE(game().storyView->shown());
    // The pause overlay lies above the story.
    h->backKey();
    h->step();
    EXPECT_EQ(game().getChildAt(game().numChildren() - 1), game().alertLayer);
    h->tap(game().popBack->choice("pauseWinResume"));
    tapButton("story", game().storyView->image("stopStory"));

    EXPECT_FALSE(BoardManager::_ins().boardData);  // not prepared at start-up
    h->advance(700);                               // the lobby has slid in
    tapButton("lobby", game().mainPage->btStart);
    h->advance(700);
    ASSERT_TRUE(game().selectMap->shown());
    EXPECT_FALSE(game().nowMain);
    EXPECT_EQ(Config::_ins().monsterIndex, 0);  // no pet stored yet
    tapButton("item screen", game().selectMap->btStart);
    ASSERT_TRUE(game().helpWindow->shown());  // the first game comes after the tutorial
    h->advance(400);
    tapButton("tutorial", game().helpWindow->btClose);
    ASSERT_TRUE(onScreen(*game().gameLayer));
    h->advance(400);  // the tutorial rises away
    EXPECT_TRUE(game().gameRunning);
    EXPECT_FALSE(game().bgLayer->parent());
    EXPECT_TRUE(game().initedBoardManager);  // made at the first game, on the game screen
    EXPECT_EQ(GameLoopManager::_ins().isPlay, GameLoopManager::PLAY);

    game().endGame();  // as the end of the time-over window does
    ASSERT_TRUE(game().resultWindow->shown());
    EXPECT_EQ(GameLoopManager::_ins().isPlay, GameLoopManager::STOPED);
    EXPECT_TRUE(game().bgLayer->parent());
    ASSERT_TRUE(until([&] { return game().resultWindow->state() == ResultWindow::State::Result; }));
    tapButton("result", game().resultWindow->closeBt);
    EXPECT_TRUE(game().mainPage->shown());
    game().endGameAlert();  // a second end of the same game
    EXPECT_FALSE(game().resultWindow->shown());
    EXPECT_TRUE(game().mainPage->shown());

    // The second game: the tutorial again, since the first result was under 1000 points, and the end
    // of this game settles again.
    h->advance(700);
    tapButton("lobby", game().mainPage->btStart);
    h->advance(700);
    tapButton("item screen", game().selectMap->btStart);
    ASSERT_TRUE(game().helpWindow->shown());
    h->advance(400);
    tapButton("tutorial", game().helpWindow->btClose);
    ASSERT_TRUE(onScreen(*game().gameLayer));
    game().endGame();
    EXPECT_TRUE(game().resultWindow->shown());
}

}  // namespace
