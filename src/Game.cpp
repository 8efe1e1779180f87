#include "Game.h"

#include "DataDB/DBManager.h"
#include "DataDB/MonsterDB.h"
#include "board/BoardManager.h"
#include "board/controller/GameLoopManager.h"
#include "data/Config.h"
#include "data/GameAsset.h"
#include "data/GamePlayData.h"
#include "data/UserLocalDataManager.h"
#include "engine/runtime/Runtime.h"
#include "pages/GameLayerView.h"
#include "pages/alertWin/AlertBackAct.h"
#include "pages/alertWin/AlertPop.h"
#include "pages/bgLayerView.h"
#include "pages/dailyBonus/DayWindow.h"
#include "pages/help/HelpWindow.h"
#include "pages/main/MainPage.h"
#include "pages/message/MessageWindow.h"
#include "pages/resultGame/ResultWindow.h"
#include "pages/selectMap/SelectMapView.h"
#include "pages/selectMonster/viewSelectMonster.h"
#include "pages/setup/SetupWindow.h"
#include "pages/shop/ShopLM.h"
#include "pages/story/StoryView.h"
#include "pages/uiGame/GameSubUI.h"
#include "pages/uiGame/GameTopUI.h"
#include "pages/viewCollection/ColectionView.h"

namespace {

// Callers use the result without a check, so localDB must be set before the title leads on to
// startPage().
UserLocalDataManager* local() {
    return Config::_ins().localDB;
}

}  // namespace

Game::Game(engine::Runtime& runtime, engine::AnimationClock& clips) : runtime_(runtime), clips_(clips) {
    Config::_ins().game = this;
    // Registered before the entry object's notice, so the layers exist when start-up goes on.
    GameAsset::_ins().addLoadedNotice(lifetime_.owner(), later(&Game::loadedGameAssets));
    initedBoardManager = false;
}

// Config holds plain pointers, so they are cleared here, before the members owning the objects are
// destroyed. The first three are cleared only if they still point to this Game's objects, which
// leaves a newer registration alone.
Game::~Game() {
    Config& config = Config::_ins();
    if (config.game == this) config.game = nullptr;
    if (popBack && config.popBack == popBack.get()) config.popBack = nullptr;
    if (alert && config.alert == alert.get()) config.alert = nullptr;
    for (PageView* Config::*screen : {&Config::main, &Config::collection, &Config::shopWindow,
                                      &Config::helpWindow, &Config::setupWindow, &Config::messageWindow})
        config.*screen = nullptr;
}

std::function<void()> Game::later(void (Game::*step)()) {
    return [run = lifetime_.run(), this, step] {
        if (run.current()) (this->*step)();
    };
}

void Game::quitApp() {
    runtime_.quit(0);
}

// Start-up

void Game::loadedGameAssets() {
    if (bgLayerSp) return;
    for (auto* layer : {&bgLayerSp, &contentsLayer, &contentsLayer2, &uiLayer, &alertLayer}) {
        *layer = std::make_shared<engine::Container>();
        addChild(*layer);
    }
    bgLayerSp->setName("bgLayerSp");
    contentsLayer->setName("contentsLayer");
    contentsLayer2->setName("contentsLayer2");
    uiLayer->setName("uiLayer");
    alertLayer->setName("alertLayer");
    bgLayer = bgLayerView::create(bgLayerSp, later(&Game::startPage), runtime_, clips_);
    bgLayer->onLoadingView();
    // The alert box exists from here on: start-up shows the server-error alert when a read fails.
    alert = std::make_shared<AlertPop>();
    alert->init(uiLayer, [&rt = runtime_](std::int64_t periodMs) { return rt.makeTimer(periodMs); });
    Config::_ins().alert = alert.get();
}

void Game::startGameAct() {
    nowMain = false;
    bgLayer->offLoadingView();
    bgLayer->setOnMirel();
    buildScreens();
    titleTouch_ = bgLayer->addTouchListener([run = lifetime_.run(), this](const engine::TouchEvent& e) {
        if (run.current() && e.phase == engine::TouchPhase::Ended) touchAndStart();
    });
}

void Game::touchAndStart() {
    bgLayer->removeTouchListener(titleTouch_);
    bgLayer->setOffMirel();
}

void Game::startPage() {
    // -1 stands for a story not yet viewed. The mark is set before the story starts, not in
    // endStory(), so it does not depend on the story reaching its end.
    if (local()->getStoryViewed() == -1) {
        local()->setStoryViewed();
        viewStory();
    } else {
        viewMain();
    }
}

void Game::buildScreens() {
    Config& config = Config::_ins();

    mainPage = std::make_shared<MainPage>(runtime_);
    mainPage->init(later(&Game::endMain), contentsLayer);

    selectMap = std::make_shared<SelectMapView>();
    selectMap->init([start = later(&Game::endSelectedMap)](int) { start(); }, contentsLayer);

    selectMonster = std::make_shared<viewSelectMonster>(clips_);
    selectMonster->init([chosen = later(&Game::selectedPet)](int) { chosen(); }, contentsLayer);

    collectionView = std::make_shared<ColectionView>();
    collectionView->init(later(&Game::sideWindowClosed), contentsLayer);

    gameLayer = std::make_shared<GameLayerView>(runtime_, clips_);

    topUI = std::make_shared<GameTopUI>();
    topUI->init(uiLayer);

    subUI = std::make_shared<GameSubUI>();
    subUI->init(uiLayer);

    popBack = std::make_shared<AlertBackAct>([this] { quitApp(); });
    popBack->init(later(&Game::popbackClosed), alertLayer);
    config.popBack = popBack.get();

    resultWindow = std::make_shared<ResultWindow>(
        clips_, [&rt = runtime_](std::int64_t periodMs) { return rt.makeTimer(periodMs); });
    resultWindow->init(later(&Game::resultWindowClosed), contentsLayer);

    config.shopIndex = 0;
    shopWindow = std::make_shared<ShopLM>();
    shopWindow->init(later(&Game::shopWindowClosed), contentsLayer2);

    helpWindow = std::make_shared<HelpWindow>();
    helpWindow->init(later(&Game::helpWindowClosed), uiLayer);

    setupWindow = std::make_shared<SetupWindow>();
    setupWindow->init(later(&Game::sideWindowClosed), contentsLayer2);

    messageWindow = std::make_shared<MessageWindow>(runtime_);
    messageWindow->init(later(&Game::messageWindowClosed), contentsLayer2);

    dayWindow = std::make_shared<DayWindow>();
    dayWindow->init(later(&Game::closeDayWindow), contentsLayer2);

    storyView = std::make_shared<StoryView>();
    storyView->init(later(&Game::endStory), std::static_pointer_cast<engine::Container>(shared_from_this()));

    config.shopWindow = shopWindow.get();
    config.setupWindow = setupWindow.get();
    config.messageWindow = messageWindow.get();
}

// Flow

void Game::viewMain() {
    nowMain = true;
    mainPage->startEvent();
    subUI->startEvent();
    topUI->startEvent();
}

// nowMain is cleared first, so a window closing from here on does not restart the lobby.
void Game::endMain() {
    nowMain = false;
    if (GamePlayData* play = Config::_ins().gamePlayData) play->startInit();
    mainPage->endEvent();
    viewSelectMap();
}

void Game::viewSelectMap() {
    const int pet = local()->getUserPetIndex();
    // -1 means no pet is stored and falls back to index 0; a stored 3 stays 3. The index is
    // written before the calls below so that they run with the new value in place.
    Config::_ins().monsterIndex = pet == -1 ? 0 : pet;
    DBManager::_ins().monsterDB->updateMonsters();
    if (GamePlayData* play = Config::_ins().gamePlayData) play->selectedMonster();
    selectMap->startEvent();
}

void Game::viewSelectPet() {
    selectMonster->startEvent();
}

// The map screen is started again through viewSelectMap(), which reads the pet index from the
// local data and overwrites monsterIndex. A choice must therefore be stored there before this
// callback runs.
void Game::selectedPet() {
    selectMonster->endEvent();
    if (GamePlayData* play = Config::_ins().gamePlayData) play->selectedMonster();
    viewSelectMap();
}

void Game::viewDay() {
    dayWindow->startEvent();
}

void Game::closeDayWindow() {
    viewMain();
}

void Game::endSelectedMap() {
    selectMap->endEvent();
    topUI->endEvent();
    // When the tutorial is shown, the game waits for it: helpWindowClosed() finds nowMain false
    // and calls viewGame().
    if (local()->getFirst()) {
        helpWindow->startEvent();
    } else {
        viewGame();
    }
}

// The same window serves the lobby and the first game, and nowMain tells which one to go on with.
void Game::helpWindowClosed() {
    if (nowMain) {
        subUI->startEvent();
        mainPage->startEvent();
    } else {
        viewGame();
    }
}

void Game::shopWindowClosed() {
    sideWindowClosed();
}

void Game::messageWindowClosed() {
    sideWindowClosed();
}

void Game::sideWindowClosed() {
    // Outside the lobby a closing window must not bring the lobby back over the current screen.
    if (!nowMain) return;
    subUI->startEvent();
    mainPage->startEvent();
}

// The board is prepared first and the loop starts last, so the first frame finds the layer
// attached and visible. gameRunning is set before play starts because endGame() ignores calls
// while it is false.
void Game::viewGame() {
    initGameData();
    gameRunning = true;
    gameLayer->startGameAct();
    contentsLayer->addChild(gameLayer);
    bgLayer->setBg(bgLayerView::OFF);
    gameLayer->setVisible(true);
    GameLoopManager::_ins().playGame();
}

void Game::initGameData() {
    // The board draws on the game screen, which registers itself when it is built.
    if (initedBoardManager || Config::gameTarget == nullptr) return;
    initedBoardManager = true;
    BoardManager::_ins().init();
}

void Game::endGame() {
    // The settlement runs once per game: a second end of the same game is ignored.
    if (!gameRunning) return;
    gameRunning = false;
    // Stopping the loop first also ends the current frame when a unit's loop() led here: frame()
    // checks the subscription before each unit, so no other unit runs on a game being taken down.
    GameLoopManager::_ins().stopPlay();
    gameLayer->setVisible(false);
    gameLayer->stopAll();
    gameLayer->stopAllGameMotions();
    gameLayer->removeFromParent();
    bgLayer->setBg(bgLayerView::ON);
    viewResult();
}

// Takes the same route as a normal end, result screen included, and likewise does nothing when no
// game is running.
void Game::endGameAlert() {
    endGame();
}

void Game::viewResult() {
    resultWindow->startEvent();
}

void Game::resultWindowClosed() {
    resultWindow->endEvent();
    viewMain();
}

void Game::viewStory() {
    storyView->startEvent();
    keepAlertLayerOnTop();
}

void Game::endStory() {
    storyView->endEvent();
    viewMain();
}

// Relies on addChild() moving a layer that is already a child to the top. Before the layers exist
// there is nothing to move.
void Game::keepAlertLayerOnTop() {
    if (alertLayer) addChild(alertLayer);
}
