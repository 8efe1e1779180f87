#pragma once

#include <string>

// What the rules and the global context call on the pieces that register themselves with Config once
// they are built: the game screen, its HUD pieces and the sound manager. Each real piece implements
// its interface; rule tests put recorders in their place. Grouped by the piece that provides them.

// Game screen (Config::gameTarget)

// The in-game screen as the board and the glue draw on it.
class GameScreen {
public:
    virtual ~GameScreen() = default;

    // Switch the two backgrounds and the clock's view to their fire-mode pictures and back.
    virtual void startFireView() = 0;
    virtual void endFireView() = 0;
};

// HUD pieces (Config::scoreView, comboView, nowScoreView, clearWin)

// The score counter (GameScore): rolls the shown score toward the given total.
class ScoreCounter {
public:
    virtual ~ScoreCounter() = default;
    virtual void update(double score) = 0;
};

// The combo gauge with its fire bar (ComboView).
class ComboGauge {
public:
    virtual ~ComboGauge() = default;
    // level: the combo level; share: the way to the next level, 0 to 1; count: the combo count.
    virtual void updateScore(double level, double share, double count) = 0;
    virtual void startFireView(int fireLevel) = 0;
    virtual void endFireView() = 0;
};

// The combo count shown beside the board (NowScoreView).
class ComboCountView {
public:
    virtual ~ComboCountView() = default;
    virtual void startFireView() = 0;
    virtual void endFireView() = 0;
};

// The boss view (ClearView).
class BossView {
public:
    virtual ~BossView() = default;
    virtual void missed() = 0;
};

// Bottom menu (Config::subUI)

// The lobby's bottom menu (GameSubUI): refreshes its buttons and badges, the message badge through the
// message box's cleaning read.
class BottomMenu {
public:
    virtual ~BottomMenu() = default;
    virtual void updateView() = 0;
};

// Sound (Config::snd)

// The sound manager (SoundManager) as the game calls it.
class GameSound {
public:
    virtual ~GameSound() = default;
    virtual void playSound(const std::string& name) = 0;
    // count: the combo count after the step, at least 1.
    virtual void playNextComboSnd(double count) = 0;
    virtual void pauseBg() = 0;
    virtual void playBg() = 0;
};

// Play data (Config::gamePlayData)

// The per-game play data (GamePlayData) as the combo and score glue of Config drives it. Config keeps
// the class itself only declared, so the glue reaches it through this view of the same object.
class PlayDataGlue {
public:
    virtual ~PlayDataGlue() = default;
    virtual void addClearScore(double points) = 0;
    virtual double getScore() = 0;
    virtual void addCombo() = 0;
    virtual void clearCombo() = 0;
    virtual void calcComboRate() = 0;

    virtual double getComboCount() const = 0;
    virtual void setComboCount(double count) = 0;
    virtual double getComboScore() const = 0;
    virtual double getComboRate() const = 0;
    virtual double getComboRateNext() const = 0;
};
