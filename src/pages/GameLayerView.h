#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "board/play/TweenPlayTime.h"
#include "data/GameServices.h"
#include "engine/display/AnimationClock.h"
#include "engine/display/FrameClip.h"
#include "engine/display/Image.h"
#include "engine/tween/TweenEngine.h"
#include "pages/PageView.h"

namespace engine {
class Runtime;
}

class BloomEffect;
class ClearView;
class CoinViews;
class ComboView;
class GameOver;
class GameScore;
class GameTimer;
class MagicSlot;
struct MonsterAttData;
class NowScore;
class NowScoreView;
class ShieldItemWin;

// The screen a game is played on: the board's drawing surface (the cell operations), the HUD it builds
// and registers, the touch that becomes a column and a row of the board, the pause control, and the
// start and end of every game. Built once after login and kept for the app's life; Game adds it to the
// content layer for each game. Make it with std::make_shared.
//
// Layers, bottom to top (those marked * take touches):
//   monsterbgNightUp*, bgImageNight*, monsterbgClose* (the pause control), sp (the 80 cell holders),
//   lightBg, gameUI (clock, item gauges, combo view, score), clearWinLayer, coinLayer, nowScoreLayer,
//   pointsLayer, shieldLayer*, bloomSprite, alertLeft and alertRight, ef (pop clips), efItem (item
//   clips), startImgBG*, startImg*, gameOverSp (the time-over window).
class GameLayerView : public PageView, public GameScreen {
public:
    // A cell holder as the board's slot moves it.
    class Holder : public engine::Container, public SlotHolder {
    public:
        double x() const override { return engine::Container::x(); }
        double y() const override { return engine::Container::y(); }
        void setPosition(double x, double y) override { engine::Container::setPosition(x, y); }
    };
    // A cell's block image, drawn about its centre so that a resize keeps it on the cell.
    class Block : public engine::Image, public SlotBlockImage {
    public:
        using engine::Image::Image;
        void setSize(double width, double height) override;
        // A new picture, centred, at the size it had.
        void show(std::shared_ptr<engine::SubTexture> texture);
    };

    static constexpr int CELLS = 80;
    static constexpr int ITEM_KINDS = 8;
    static constexpr int FIREBALL = 5;
    static constexpr int FLOWERS = 10;
    static constexpr double START_DROP_Y = 224;
    static constexpr std::array<double, 7> PET_X = {134, 90, 114, 121, 109, 128, 83};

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
    bool playing() const { return gameOn_; }
    bool pauseArmed() const { return pauseArmed_; }
    // The pictures of the start sequence by pet (0 to 6) and pet level.
    static std::string startPicture(int pet, int level);
    // The item block of frame 6 to 10 at a weapon level.
    static std::string itemPicture(int frame, int weaponLevel);
    static std::string flowerPicture(int level);

    std::shared_ptr<engine::Image> monsterbgNightUp;
    std::shared_ptr<engine::Image> bgImageNight;
    std::shared_ptr<engine::Image> monsterbgClose;
    std::shared_ptr<engine::Container> sp;
    std::shared_ptr<engine::Image> lightBg;
    std::shared_ptr<engine::Container> gameUI;
    std::shared_ptr<engine::Container> clearWinLayer;
    std::shared_ptr<engine::Container> coinLayer;
    std::shared_ptr<engine::Container> nowScoreLayer;
    std::shared_ptr<engine::Container> pointsLayer;
    std::shared_ptr<engine::Container> shieldLayer;
    std::shared_ptr<engine::Container> bloomSprite;
    std::shared_ptr<engine::Image> alertLeft;
    std::shared_ptr<engine::Image> alertRight;
    std::shared_ptr<engine::Container> ef;
    std::shared_ptr<engine::Container> efItem;
    std::shared_ptr<engine::Image> startImgBG;
    std::shared_ptr<engine::Image> startImg;
    std::shared_ptr<engine::Container> gameOverSp;

    std::vector<std::shared_ptr<Holder>> imgs;
    std::vector<std::shared_ptr<engine::FrameClip>> effClips;  // the glows of the holders
    std::vector<std::shared_ptr<Block>> blockImgs;
    std::vector<std::shared_ptr<engine::Image>> gauges;
    std::vector<std::shared_ptr<engine::FrameClip>> effects;  // the pop clips
    std::array<std::shared_ptr<engine::FrameClip>, ITEM_KINDS> itemEffects{};
    std::vector<std::shared_ptr<engine::Image>> flowers;

    int nowMonsterIndex = 0;
    std::array<int, 5> magicImtemIndex{};  // the pet's weapon levels of A to E, 0 for none

    TweenPlayTime playTime;
    std::unique_ptr<GameTimer> timer;
    std::unique_ptr<MagicSlot> magicSlot;
    std::unique_ptr<ComboView> comboView;
    std::unique_ptr<GameScore> gameScoreView;
    std::shared_ptr<ClearView> clearWin;
    std::shared_ptr<CoinViews> coinView;
    std::shared_ptr<NowScoreView> nowScoreView;
    std::shared_ptr<NowScore> nowScore;
    std::shared_ptr<ShieldItemWin> shieldWin;
    std::unique_ptr<BloomEffect> blooms;
    std::shared_ptr<GameOver> gameOver;

private:
    struct StartRun {
        bool paid = false;
    };
    using Run = std::shared_ptr<StartRun>;

    void buildLayers();
    void buildCells();
    void buildClips();
    void buildHud();
    std::shared_ptr<engine::FrameClip> oneShot(const std::string& atlas, const std::string& prefix,
                                               double fps, double scale, engine::Container& layer,
                                               bool stopAtEnd);
    void play(engine::FrameClip& clip, const std::shared_ptr<engine::FrameClip>& shared);
    void touched(const engine::TouchEvent& e);
    void pauseTouched(const engine::TouchEvent& e);
    void parkSideBars();

    // The start sequence; every step checks that its game still runs.
    bool current(const Run& run) const { return gameOn_ && run == startRun_; }
    void startSequence(const MonsterAttData& pet);
    void pay(const Run& run, bool quiet);
    void lifeSpent(const Run& run, bool ok);
    void shrink(const Run& run);
    void startClock(const Run& run);
    std::weak_ptr<GameLayerView> self();

    engine::Runtime& runtime_;
    engine::AnimationClock& clips_;
    double boardTop_;
    Run startRun_;
    bool gameOn_ = false;
    bool pauseArmed_ = false;
};
