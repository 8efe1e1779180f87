#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

// What the rules and the global context call on the pieces that register themselves with Config once
// they are built: the game screen, its HUD pieces and the sound manager. Each real piece implements
// its interface; rule tests put recorders in their place. Grouped by the piece that provides them.

// Game screen (Config::gameTarget)

// A slot's holder sprite as the board moves it, in board pixels (59 per cell).
class SlotHolder {
public:
    virtual ~SlotHolder() = default;
    virtual double x() const = 0;
    virtual double y() const = 0;
    virtual void setPosition(double x, double y) = 0;
};

// A slot's block image as the removal animation sizes it (60 by 60 at rest).
class SlotBlockImage {
public:
    virtual ~SlotBlockImage() = default;
    virtual void setSize(double width, double height) = 0;
};

// The ten flowers of the board layer (BloomEffect).
class BloomView {
public:
    virtual ~BloomView() = default;
    // The flowers converge from a circle of radius 350 on (tx, ty), board pixels.
    virtual void startView(double tx, double ty) = 0;
    // min(n, 10) flowers fly from the last touch point to the boss; nothing when hits is empty.
    virtual void attackTarget(const std::vector<std::pair<int, int>>& hits, int n) = 0;
};

// The in-game screen as the board and the glue draw on it. Slots are numbered 0 to 79.
class GameScreen {
public:
    virtual ~GameScreen() = default;

    // Switch the two backgrounds and the clock's view to their fire-mode pictures and back.
    virtual void startFireView() = 0;
    virtual void endFireView() = 0;

    virtual SlotHolder& getImage(int slot) = 0;
    virtual SlotBlockImage& getBlock(int slot) = 0;
    // kind "block" (frames 1 to 11), "em" (monster frames 1 to 18) or "emX" (hurt picture).
    virtual void changeImage(int slot, int frame, const std::string& kind, bool visible) = 0;
    // 0 or -1 hides the slot's life gauge.
    virtual void setGuges(int slot, double ratio) = 0;
    virtual void changeConnectedView(int slot, int frame, const std::string& code) = 0;
    virtual void changeUnConnectedView(int slot, int frame, const std::string& code) = 0;
    virtual void changeLightBlock(int slot, int frame) = 0;
    virtual void changDarkBlock(int slot, int frame) = 0;
    virtual void changThunderBlock(int slot, int frame) = 0;
    // The slot's pop clip at board point (x, y).
    virtual void viewEffect(int slot, double x, double y) = 0;
    // Item clip kinds 0 to 4 (items A to E), 5 (the fireball: x 0, y the monster row), 6 and 7 (shields).
    virtual void viewItemEffect(int kind, double x, double y) = 0;
    virtual BloomView& bloomManager() = 0;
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
    // Shows the count, hidden at 0 and in fire mode.
    virtual void viewNowScore(double count) = 0;
};

// The boss view (ClearView).
class BossView {
public:
    virtual ~BossView() = default;
    virtual void missed() = 0;
    virtual void attacked() = 0;
    // 0 or -1 hides the boss life gauge.
    virtual void setGuges(double ratio) = 0;
    // The wave change: the clock waits, the board shifts (BoardView::moveDownBlocks) and the board opens.
    virtual void showIn() = 0;
};

// The game clock (GameTimer).
class TimeView {
public:
    virtual ~TimeView() = default;
    // The bonus seconds of a combo threshold, by the stored "lvtime".
    virtual void addClearBossTime() = 0;
};

// The item gauges (MagicSlot).
class ItemGauges {
public:
    virtual ~ItemGauges() = default;
    // Fill 0 to 1 by letter "A" to "E"; -1: the letter has no gauge.
    virtual void updateView(const std::map<std::string, double>& fill) = 0;
    virtual void updateOnView(const std::string& letter) = 0;
};

// The in-game coin counter and its flying coins (CoinViews).
class CoinCounter {
public:
    virtual ~CoinCounter() = default;
    virtual void updateCoin(double coins) = 0;
    // A coin of the value flies from stage point (x, y) after the delay; credited when it lands.
    virtual void viewCoin(double x, double y, double value, double delaySeconds) = 0;
    // The coins of a beaten boss, by the wave counters as they stand.
    virtual void viewBossCoin(double x, double y) = 0;
};

// The points of a turn floating at the touch point (NowScore).
class FloatingPoints {
public:
    virtual ~FloatingPoints() = default;
    virtual void viewNowScore(double points) = 0;
};

// The row of shield icons (ShieldItemWin).
class ShieldRow {
public:
    virtual ~ShieldRow() = default;
    virtual void updateItem() = 0;
};

// The lobby's top bar (GameTopUI): coins, diamonds, level and the experience gauge.
class TopBar {
public:
    virtual ~TopBar() = default;
    // Redraws from the player-data cache; callers write the cache first.
    virtual void updateView() = 0;
    // Shows the coins left after the chosen start items, negative when they cost more than is held.
    virtual void updateCoinUseItem(double remainCoin) = 0;
};

// Add-friend form (Config::friendAddWindow)

// The add-friend form on the native layer, as the bottom menu opens it.
class FriendAddForm {
public:
    virtual ~FriendAddForm() = default;
    // Opens it with the name field prefilled; `closed` runs with true each time the form closes.
    virtual void show(std::function<void(bool)> closed, const std::string& prefillId) = 0;
};

// Bottom menu (Config::subUI)

// The lobby's bottom menu (GameSubUI): refreshes its buttons and badges, the message badge through the
// message box's cleaning read.
class BottomMenu {
public:
    virtual ~BottomMenu() = default;
    virtual void updateView() = 0;
    // Slides in (refreshing first) or out; either does nothing when the bar already is that way.
    virtual void startEvent() = 0;
    virtual void endEvent() = 0;
};

// Main lobby (Config::main, a PageView that also implements this)

// What the windows over the lobby (MainPage) call on it.
class MainLobby {
public:
    virtual ~MainLobby() = default;
    // Reads the friend list from the server again and redraws the ranking.
    virtual void reloadData() = 0;
    // Redraws the lives from the cache.
    virtual void updateLife() = 0;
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
    // The settings window's switches: -1 off, any other value on.
    virtual void setBg(double value) = 0;
    virtual void setEffect(double value) = 0;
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
