#pragma once

#include <memory>
#include <string>

#include "data/GameServices.h"
#include "engine/display/AnimationClock.h"
#include "pages/PageView.h"
#include "pages/gameLayer/BoardCells.h"
#include "pages/gameLayer/GameBackdrop.h"
#include "pages/gameLayer/GameHud.h"
#include "pages/gameLayer/GameLayers.h"
#include "pages/gameLayer/GameTouches.h"
#include "pages/gameLayer/StartSequence.h"

namespace engine {
class Runtime;
}

// The screen a game is played on: the board's drawing surface, and the start and end of every game.
// Built once after login and kept for the app's life; Game adds it to the content layer for each game.
// Make it with std::make_shared. Each of its jobs has a class of its own behind it:
//   GameLayers     its layers, bottom to top
//   BoardCells     the 80 cell holders and the clips of the cells and the items: the cell operations
//   GameHud        the HUD pieces, their entries in Config and their stops at the end of a game
//   StartSequence  the start of each game, with its payment on the server, and whether a game runs
//   GameBackdrop   the backgrounds in normal and fire-mode art, and the side bars of the last seconds
//   GameTouches    the touch that becomes a cell of the board, and the pause control
class GameLayerView : public PageView, public GameScreen {
public:
    // The runtime gives the clock and the tweens; the clock plays the frame clips. Both outlive it.
    GameLayerView(engine::Runtime& runtime, engine::AnimationClock& clips);
    ~GameLayerView() override;

    // GameScreen: the cell operations; the index names one of the board's 80 slots.
    void startFireView() override;
    void endFireView() override;
    SlotHolder& getImage(int slot) override;
    SlotBlockImage& getBlock(int slot) override;
    void changeImage(int slot, int frame, const std::string& kind = "block", bool visible = true) override;
    void setGuges(int slot, double ratio) override;
    void changeConnectedView(int slot, int frame, const std::string& code) override;
    void changeUnConnectedView(int slot, int frame, const std::string& code) override;
    void changeLightBlock(int slot, int frame) override;
    void changDarkBlock(int slot, int frame) override;
    void changThunderBlock(int slot, int frame) override;
    void viewEffect(int slot, double x, double y) override;
    void viewItemEffect(int kind, double x, double y) override;
    BloomView& bloomManager() override;

    // The game's start and end.
    void startGameAct();
    void viewOnEnd();
    // The time-over window's answer: 0 ends the game, other seconds go on playing. Ignored once the
    // game it answers has ended.
    void endGameOver(double seconds);
    void stopAll();
    void stopAllGameMotions();
    void updateBlooms();
    void viewAlertBg();

    // Whether a game runs on this screen: from startGameAct to the next stopAll.
    bool playing() const { return start_->gameRuns(); }

    const GameLayers& layers() const { return layers_; }
    BoardCells& cells() { return cells_; }
    GameHud& hud() { return hud_; }

private:
    // The end of the start sequence: the clock counts, with the start item's seconds, and the boss
    // greets.
    void clockStarts();

    engine::AnimationClock& clips_;
    GameLayers layers_;
    BoardCells cells_;
    GameHud hud_;
    GameBackdrop backdrop_;
    GameTouches touches_;
    std::shared_ptr<StartSequence> start_;
};
