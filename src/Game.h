#pragma once

#include <functional>
#include <memory>

#include "engine/display/Container.h"
#include "utils/LateAnswers.h"

namespace engine {
class AnimationClock;
class Runtime;
}  // namespace engine

class AlertBackAct;
class AlertPop;
class ColectionView;
class DayWindow;
class GameLayerView;
class GameSubUI;
class GameTopUI;
class HelpWindow;
class MainPage;
class MessageWindow;
class ResultWindow;
class SelectMapView;
class SetupWindow;
class ShopLM;
class StoryView;
class bgLayerView;
class viewSelectMonster;

// The root of the display list and the switchboard of the screen flow. Once the textures are ready it
// builds its five layers with the title background and the alert box; at the end of start-up every
// screen and window, once, and shows the title. Every screen reports its end through a close callback
// given here, or calls one of the flow operations, and Game decides what comes next.
//
// Layers, bottom to top (the story adds itself to the root when it shows; the alert layer is kept
// above it, so the pause overlay covers the story too):
//   bgLayerSp      the title background, the menu background behind the lobby
//   contentsLayer  lobby, item screen, pet screen, collection, the game, the result screen
//   contentsLayer2 shop, settings, messages, daily bonus
//   uiLayer        top bar, bottom menu, tutorial, alert box
//   alertLayer     pause overlay
// The back key goes to the pause overlay once start-up has finished, whatever shows.
class Game : public engine::Container {
public:
    // The runtime gives the per-frame event and quitting; the clock plays frame clips. Both outlive it.
    Game(engine::Runtime& runtime, engine::AnimationClock& clips);
    ~Game() override;

    void startGameAct();
    void viewMain();
    void viewSelectMap();
    void endSelectedMap();
    void viewSelectPet();
    void viewDay();
    void viewStory();
    void viewGame();
    void endGame();
    void endGameAlert();
    void viewResult();
    void resultWindowClosed();
    void initGameData();
    void quitApp();

    bool nowMain = false;
    bool initedBoardManager = false;
    // A game is being played: set by viewGame, cleared by the first end of that game.
    bool gameRunning = false;

    std::shared_ptr<engine::Container> bgLayerSp;
    std::shared_ptr<engine::Container> contentsLayer;
    std::shared_ptr<engine::Container> contentsLayer2;
    std::shared_ptr<engine::Container> uiLayer;
    std::shared_ptr<engine::Container> alertLayer;
    std::shared_ptr<bgLayerView> bgLayer;

    std::shared_ptr<MainPage> mainPage;
    std::shared_ptr<SelectMapView> selectMap;
    std::shared_ptr<viewSelectMonster> selectMonster;
    std::shared_ptr<ColectionView> collectionView;
    std::shared_ptr<GameLayerView> gameLayer;
    std::shared_ptr<GameTopUI> topUI;
    std::shared_ptr<GameSubUI> subUI;
    std::shared_ptr<AlertBackAct> popBack;
    std::shared_ptr<ResultWindow> resultWindow;
    std::shared_ptr<ShopLM> shopWindow;
    std::shared_ptr<HelpWindow> helpWindow;
    std::shared_ptr<SetupWindow> setupWindow;
    std::shared_ptr<MessageWindow> messageWindow;
    std::shared_ptr<DayWindow> dayWindow;
    std::shared_ptr<AlertPop> alert;
    std::shared_ptr<StoryView> storyView;

private:
    void loadedGameAssets();
    void touchAndStart();
    void startPage();
    void endStory();
    void endMain();
    void selectedPet();
    void closeDayWindow();
    void helpWindowClosed();
    void shopWindowClosed();
    void messageWindowClosed();
    void sideWindowClosed();
    void popbackClosed() {}
    void buildScreens();
    void buildSideWindows();
    void keepAlertLayerOnTop();
    // A callback that runs `step` only while this object lives.
    std::function<void()> later(void (Game::*step)());

    engine::Runtime& runtime_;
    engine::AnimationClock& clips_;
    engine::ListenerId titleTouch_ = 0;
    RunGuard lifetime_;  // its one run, as long as this object: late callbacks check it
};
