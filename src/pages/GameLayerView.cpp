/*
 * Builds the playing screen once as a fixed stack of nodes, then redraws it by swapping textures
 * and restarting clips. Layers are built first, because the cells, clips and HUD pieces hang on
 * them. Board code drives the cell operations by slot number; in the other direction, a press
 * becomes a column and a row for Config::boardCheck. The HUD pieces belong to this screen, but
 * other code reaches them through raw pointers in Config, which the destructor withdraws.
 */
#include "pages/GameLayerView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "board/controller/GameLoopManager.h"
#include "board/views/gameUI/ClearView.h"
#include "board/views/gameUI/CoinViews.h"
#include "board/views/gameUI/ComboView.h"
#include "board/views/gameUI/GameOver.h"
#include "board/views/gameUI/GameScore.h"
#include "board/views/gameUI/GameTimer.h"
#include "board/views/gameUI/LifeGauge.h"
#include "board/views/gameUI/MagicSlot.h"
#include "board/views/gameUI/NowScore.h"
#include "board/views/gameUI/NowScoreView.h"
#include "board/views/gameUI/ShieldItemWin.h"
#include "board/views/gameUI/items/BloomEffect.h"
#include "data/Config.h"
#include "engine/runtime/Runtime.h"
#include "pages/alertWin/AlertBackAct.h"
#include "utils/Random.h"

namespace {

constexpr double HOLDER_SIZE = 60;
constexpr double PET_BLOCK_SIZE = 62;
constexpr int PET_BLOCK_FRAME = 11;
// Monster frames run from 1 to 18, one above the kind number used by the monster rows.
constexpr int MONSTER_KINDS = 18;
constexpr double POP_SHIFT = 24;
constexpr double ITEM_SHIFT = 96.5;

std::shared_ptr<engine::SubTexture> picture(const std::string& atlas, const std::string& region) {
    return GameAsset::_ins().getTextureFromAtlas(atlas, region);
}

std::shared_ptr<engine::SubTexture> gamePicture(const std::string& region) {
    return picture(GameAsset::ATLAS_GAME, region);
}

std::shared_ptr<engine::Image> image(std::shared_ptr<engine::SubTexture> texture, bool touchable = false) {
    auto i = std::make_shared<engine::Image>(std::move(texture));
    i->setTouchable(touchable);
    return i;
}

// Layers refuse touches, so a press over the cells or the HUD can reach the background pictures
// below, which accept them.
std::shared_ptr<engine::Container> layer(engine::Container& parent, double x = 0, double y = 0) {
    auto c = std::make_shared<engine::Container>();
    c->setPosition(x, y);
    c->setTouchable(false);
    parent.addChild(c);
    return c;
}

bool validSlot(int slot) {
    return slot >= 0 && slot < GameLayerView::CELLS;
}

// Frames 1 to 5 are the plain blocks; 6 to 10 are item blocks and 11 is the pet's block.
bool basicFrame(int frame) {
    return frame >= 1 && frame <= 5;
}

}  // namespace

// Holders and blocks

void GameLayerView::Block::setSize(double width, double height) {
    setWidth(width);
    setHeight(height);
}

// Keeps the drawn size across a change of picture: the size is read before setTexture and put back
// at the end, as the new texture may have other dimensions. The pivot is taken from the new
// texture for the same reason. A null texture leaves the old picture standing.
void GameLayerView::Block::show(std::shared_ptr<engine::SubTexture> texture) {
    if (!texture) return;
    const double w = width(), h = height();
    setTexture(std::move(texture));
    setPivotX(this->texture()->width() / 2);
    setPivotY(this->texture()->height() / 2);
    setSize(w, h);
}

// Building

GameLayerView::GameLayerView(engine::Runtime& runtime, engine::AnimationClock& clips)
    : playTime(runtime, PageView::tweens()),
      runtime_(runtime),
      clips_(clips),
      boardTop_(Config::BOARD_START_Y) {
    Config::gameTarget = this;
    buildLayers();
    buildCells();
    buildClips();
    buildHud();
    addTouchListener([this](const engine::TouchEvent& e) { touched(e); });
    monsterbgClose->addTouchListener([this](const engine::TouchEvent& e) { pauseTouched(e); });
    setVisible(false);
}

// The pieces are still alive while this body runs, so their addresses can be compared. A pointer
// is cleared only if it is this screen's own; one that another screen has registered since then
// stays.
GameLayerView::~GameLayerView() {
    Config& config = Config::_ins();
    if (Config::gameTarget == this) Config::gameTarget = nullptr;
    auto drop = [](auto*& registered, const auto* piece) {
        if (registered == piece) registered = nullptr;
    };
    drop(config.timeViewRef, timer.get());
    drop(config.magicViewRef, magicSlot.get());
    drop(config.comboView, comboView.get());
    drop(config.scoreView, gameScoreView.get());
    drop(config.clearWin, clearWin.get());
    drop(config.coinView, coinView.get());
    drop(config.nowScoreView, nowScoreView.get());
    drop(config.nowScore, nowScore.get());
}

// Weak, so that a delayed step holding it does not keep the screen alive. It cannot be used in the
// constructor, where no shared_ptr owns the screen yet.
std::weak_ptr<GameLayerView> GameLayerView::self() {
    return std::static_pointer_cast<GameLayerView>(shared_from_this());
}

// The order of the addChild calls is the drawing order, so moving one changes what covers what.
void GameLayerView::buildLayers() {
    const double B = boardTop_;
    const double H = Config::mStageHeight;
    monsterbgNightUp = image(gamePicture("monsterbgNightUp"), true);
    addChild(monsterbgNightUp);
    bgImageNight = image(gamePicture("monsterbgNight"), true);
    bgImageNight->setY(B - 42);
    addChild(bgImageNight);
    monsterbgClose = image(gamePicture("monsterbgNightUpClose"), true);
    monsterbgClose->setScale(2.0 / 3);
    // The width is read after scaling, which puts the right edge of the smaller picture at 480.
    monsterbgClose->setX(480 - monsterbgClose->width());
    addChild(monsterbgClose);
    sp = layer(*this, Config::BOARD_START_X, B);
    lightBg = image(gamePicture("firebg"));
    lightBg->setWidth(480);
    lightBg->setHeight(500);
    // Waits 10 units below the stage, out of sight; buildHud hands this image to the combo view.
    lightBg->setY(H + 10);
    addChild(lightBg);
    gameUI = layer(*this);
    clearWinLayer = layer(*this);
    coinLayer = layer(*this);
    nowScoreLayer = layer(*this);
    pointsLayer = layer(*this);
    shieldLayer = layer(*this);
    // layer() switches touches off, but the shield window placed in here needs them.
    shieldLayer->setTouchable(true);
    bloomSprite = layer(*this, Config::BOARD_START_X, B);
    alertLeft = image(gamePicture("alertBg1"));
    alertRight = image(gamePicture("alertBg2"));
    addChild(alertLeft);
    addChild(alertRight);
    parkSideBars();
    // ef and efItem share the origin of sp, so board positions can be used for their clips without
    // conversion.
    ef = layer(*this, Config::BOARD_START_X, B);
    efItem = layer(*this, Config::BOARD_START_X, B);
    startImgBG = image(picture(GameAsset::ATLAS_UI, "ending0"), true);
    startImgBG->setScale(2.0 / 3);
    startImgBG->setPosition((480 - startImgBG->width()) / 2, START_DROP_Y);
    startImgBG->setVisible(false);
    addChild(startImgBG);
    startImg = image(picture(GameAsset::ATLAS_SELECT_MONSTER, startPicture(0, 1)), true);
    startImg->setVisible(false);
    addChild(startImg);
    // Made without layer(), which would switch off touches for the time-over window inside.
    gameOverSp = std::make_shared<engine::Container>();
    addChild(gameOverSp);
}

// Builds the cells row by row, eight to a row, so slot 19 is column 3 of row 2. The four lists
// grow together and index i means the same cell in each. Within a holder the glow is added first,
// then the block, then the gauge, so the glow lies behind and the gauge in front.
void GameLayerView::buildCells() {
    const auto glow = GameAsset::_ins().getMovieTexturesFromAtlas(GameAsset::ATLAS_GAME, "effLight");
    for (int i = 0; i < CELLS; ++i) {
        auto holder = std::make_shared<Holder>();
        holder->setTouchable(false);
        holder->Holder::setPosition(Config::GAP_X * (i % 8), Config::GAP_Y * (i / 8));
        sp->addChild(holder);
        imgs.push_back(holder);

        std::shared_ptr<engine::FrameClip> clip;
        if (!glow->empty()) {
            clip = std::make_shared<engine::FrameClip>(*glow, 24);
            clip->setLoop(false);
            clip->stop();
            // The glow reaches 11 units past the 60-unit cell on each side: 11 + 60 + 11 = 82.
            clip->setWidth(82);
            clip->setHeight(82);
            clip->setPosition(-11, -11);
            clip->setVisible(false);
            clip->setTouchable(false);
            holder->addChild(clip);
        }
        // Pushed even when null, to keep the indexes in step with the other lists; changeImage
        // tests for null.
        effClips.push_back(clip);

        // Just a first picture, until changeImage sets the real one. A draw of 0.5 gives 1 + 2, so
        // block3.
        const int basic = 1 + static_cast<int>(Random::cosmetic().next() * 5);
        auto block = std::make_shared<Block>(gamePicture("block" + std::to_string(basic)));
        block->setTouchable(false);
        if (block->texture()) {
            block->setPivotX(block->texture()->width() / 2);
            block->setPivotY(block->texture()->height() / 2);
            block->setSize(HOLDER_SIZE, HOLDER_SIZE);
        }
        // The pivot is the middle of the picture, so the point (30, 30) makes the block fill its
        // holder.
        block->setPosition(HOLDER_SIZE / 2, HOLDER_SIZE / 2);
        holder->addChild(block);
        blockImgs.push_back(block);

        auto gauge = image(gamePicture(lifeGaugePicture(1)));
        gauge->setScale(0.35);
        gauge->setPosition(15, 52);
        holder->addChild(gauge);
        gauges.push_back(gauge);
    }
}

// Makes a hidden clip that can be restarted at will and that leaves the clock and hides itself
// when it ends. Returns null when the atlas has no frames for the prefix, so users of the clip
// must test it.
std::shared_ptr<engine::FrameClip> GameLayerView::oneShot(const std::string& atlas, const std::string& prefix,
                                                          double fps, double scale, engine::Container& into,
                                                          bool stopAtEnd) {
    const auto frames = GameAsset::_ins().getMovieTexturesFromAtlas(atlas, prefix);
    if (frames->empty()) return nullptr;
    auto clip = std::make_shared<engine::FrameClip>(*frames, fps);
    clip->setLoop(false);
    clip->stop();
    clip->setScale(scale);
    clip->setVisible(false);
    clip->setTouchable(false);
    // The callback is stored in the clip itself; a shared_ptr captured there would make the clip
    // own itself and never be freed.
    engine::FrameClip* raw = clip.get();
    clip->setOnComplete([this, raw, stopAtEnd] {
        if (stopAtEnd) raw->stop();
        clips_.remove(raw);
        raw->setVisible(false);
    });
    into.addChild(clip);
    return clip;
}

// Each cell has its own pop clip, so pops in several cells can overlap. Item clips exist once per
// kind, so a second effect of the same kind cuts the first one short.
void GameLayerView::buildClips() {
    for (int i = 0; i < CELLS; ++i)
        effects.push_back(oneShot(GameAsset::ATLAS_GAME, "movieData2", 20, 2.0 / 3, *ef, true));
    // The position in this list is the kind passed to viewItemEffect, so fireBall must stay at
    // FIREBALL. The last two kinds share their frames but have separate clips.
    const char* kinds[ITEM_KINDS] = {"item1Effect", "item2Effect", "item3Effect", "item4Effect",
                                     "item5Effect", "fireBall",    "shield00",    "shield00"};
    for (int k = 0; k < ITEM_KINDS; ++k) {
        const bool ball = k == FIREBALL;
        itemEffects[static_cast<size_t>(k)] =
            oneShot(GameAsset::ATLAS_GAME0, kinds[k], ball ? 30 : 24, ball ? 1 : 1.4, *efItem, false);
    }
}

void GameLayerView::buildHud() {
    Config& config = Config::_ins();
    timer = std::make_unique<GameTimer>(
        *gameUI, -1, boardTop_, playTime,
        GameTimer::Hooks{.warning = [this] { viewAlertBg(); }, .timeOver = [this] { viewOnEnd(); }});
    magicSlot = std::make_unique<MagicSlot>(*gameUI, 74, boardTop_ - 83, clips_);
    comboView = std::make_unique<ComboView>(*gameUI, 12, boardTop_ - 103, lightBg);
    gameScoreView = std::make_unique<GameScore>(*gameUI);

    // The hooks give the clear view control over the clock and over the position of the whole
    // screen, which it moves to shake it.
    clearWin = std::make_shared<ClearView>(
        playTime, ClearView::Hooks{.waitStart = [this] { timer->waitStart(); },
                                   .waitEnd = [this] { timer->waitEnd(); },
                                   .shake = [this](double x, double y) { setPosition(x, y); }});
    clearWinLayer->addChild(clearWin);
    coinView = std::make_shared<CoinViews>(playTime, clips_);
    coinLayer->addChild(coinView);
    nowScoreView = std::make_shared<NowScoreView>();
    nowScoreLayer->addChild(nowScoreView);
    nowScore = std::make_shared<NowScore>();
    pointsLayer->addChild(nowScore);
    shieldWin = std::make_shared<ShieldItemWin>();
    shieldLayer->addChild(shieldWin);
    shieldWin->init();

    for (int i = 0; i < FLOWERS; ++i) {
        auto flower = image(gamePicture(flowerPicture(0)));
        flower->setPivotX(50);
        flower->setPivotY(50);
        flower->setVisible(false);
        bloomSprite->addChild(flower);
        flowers.push_back(flower);
    }
    blooms = std::make_unique<BloomEffect>(flowers, bloomSprite->x(), bloomSprite->y());

    gameOver = std::make_shared<GameOver>();
    gameOver->init([this](double seconds) { endGameOver(seconds); }, gameOverSp);

    // Registered only once all the pieces exist. Config gets plain pointers and no ownership, so a
    // piece added here also needs a drop() in the destructor.
    config.timeViewRef = timer.get();
    config.magicViewRef = magicSlot.get();
    config.comboView = comboView.get();
    config.scoreView = gameScoreView.get();
    config.clearWin = clearWin.get();
    config.coinView = coinView.get();
    config.nowScoreView = nowScoreView.get();
    config.nowScore = nowScore.get();
}

// Picture tables

std::string GameLayerView::startPicture(int pet, int level) {
    // The picture changes at levels 2 and 5: pet 2 at level 4 gives selmon31, and at level 5
    // selmon32. A pet outside 0 to 6 is held at the nearest end.
    const std::string base = "selmon" + std::to_string(std::clamp(pet, 0, 6) + 1);
    if (level >= 5) return base + "2";
    if (level >= 2) return base + "1";
    return base;
}

// Frame 6 has one picture for all levels, frame 10 has two and the others three. Level 0, meaning
// no weapon, draws as level 1. Frame 8 at level 2 gives item3_2. Callers must keep frame within 6
// to 10.
std::string GameLayerView::itemPicture(int frame, int weaponLevel) {
    const int level = std::clamp(weaponLevel, 1, 3);
    switch (frame) {
        case 6:
            return "item1_3";
        case 10:
            return level == 1 ? "item5_1" : "item5_3";
        default:
            return "item" + std::to_string(frame - 5) + "_" + std::to_string(level);
    }
}

// The number is the level plus 2: level 0 gives f02, and level 19 or more gives f21.
std::string GameLayerView::flowerPicture(int level) {
    char name[16];
    std::snprintf(name, sizeof name, "f%02d", std::clamp(level, 0, 19) + 2);
    return name;
}

// Cell operations

SlotHolder& GameLayerView::getImage(int slot) {
    // A reference has no empty value to return, so a bad slot throws here, while the drawing
    // operations ignore it. A slot of -1 throws too, as it becomes a huge unsigned index.
    return *imgs.at(static_cast<size_t>(slot));
}

SlotBlockImage& GameLayerView::getBlock(int slot) {
    return *blockImgs.at(static_cast<size_t>(slot));
}

// The clock moves the frames on, so a clip must be added to it as well as played. Both arguments
// must name the same clip.
void GameLayerView::play(engine::FrameClip& clip, const std::shared_ptr<engine::FrameClip>& shared) {
    clip.play();
    clips_.add(shared);
}

// Any kind other than "block" is drawn as a monster, and "emX" selects its "_att" picture. A frame
// that fits no case leaves the texture null: the old picture stays, but size, glow and visibility
// are still updated.
void GameLayerView::changeImage(int slot, int frame, const std::string& kind, bool visible) {
    if (!validSlot(slot)) return;
    Block& block = *blockImgs[static_cast<size_t>(slot)];
    const auto& glow = effClips[static_cast<size_t>(slot)];
    std::shared_ptr<engine::SubTexture> texture;
    if (kind == "block") {
        if (basicFrame(frame)) {
            texture = gamePicture("block" + std::to_string(frame));
        } else if (frame >= 6 && frame <= 10) {
            // Frame 6 reads the level of weapon A and frame 10 that of weapon E.
            texture = gamePicture(itemPicture(frame, magicImtemIndex[static_cast<size_t>(frame - 6)]));
        } else if (frame == PET_BLOCK_FRAME) {
            texture = gamePicture("magicMon000" + std::to_string(nowMonsterIndex + 1));
        }
    } else if (frame >= 1 && frame <= MONSTER_KINDS) {
        texture = gamePicture("e" + std::to_string(frame) + (kind == "emX" ? "_att" : ""));
    }
    const bool item = kind == "block" && frame >= 6;
    if (glow) {
        if (item) {
            // A glow that has run stays on its last frame while the item stays.
            glow->setVisible(true);
            play(*glow, glow);
        } else {
            glow->setVisible(false);
            glow->stop();
            // Taken off the clock as well as hidden, so that the clock does not go on advancing a
            // glow nobody sees.
            clips_.remove(glow.get());
        }
    }
    block.show(texture);
    // Must follow show(), which restores the previous size. A cell that held the pet's block at 62
    // has to return to 60 for its next content.
    const double size = item && frame == PET_BLOCK_FRAME ? PET_BLOCK_SIZE : HOLDER_SIZE;
    block.setSize(size, size);
    block.setVisible(visible);
}

void GameLayerView::setGuges(int slot, double ratio) {
    if (validSlot(slot)) showLifeGauge(*gauges[static_cast<size_t>(slot)], ratio);
}

// Frames outside 1 to 5 are ignored, so item and pet blocks keep their pictures when connections
// are redrawn.
void GameLayerView::changeConnectedView(int slot, int frame, const std::string&) {
    if (validSlot(slot) && basicFrame(frame))
        blockImgs[static_cast<size_t>(slot)]->show(gamePicture("block" + std::to_string(frame)));
}

void GameLayerView::changeUnConnectedView(int slot, int frame, const std::string&) {
    changDarkBlock(slot, frame);
}

void GameLayerView::changeLightBlock(int slot, int frame) {
    if (validSlot(slot) && basicFrame(frame))
        blockImgs[static_cast<size_t>(slot)]->show(gamePicture("block" + std::to_string(frame) + "_light"));
}

void GameLayerView::changDarkBlock(int slot, int frame) {
    if (validSlot(slot) && basicFrame(frame))
        blockImgs[static_cast<size_t>(slot)]->show(gamePicture("drakBlock" + std::to_string(frame)));
}

// The frame only decides whether the cell changes; plain blocks of all five kinds get the same
// picture.
void GameLayerView::changThunderBlock(int slot, int frame) {
    if (validSlot(slot) && basicFrame(frame))
        blockImgs[static_cast<size_t>(slot)]->show(gamePicture("block2_light"));
}

// The slot chooses the clip and the point places it; the two are not checked against each other.
// restart() lets a pop that is still running begin again.
void GameLayerView::viewEffect(int slot, double x, double y) {
    if (!validSlot(slot)) return;
    const auto& clip = effects[static_cast<size_t>(slot)];
    if (!clip) return;
    clip->setPosition(x - POP_SHIFT, y - POP_SHIFT);
    clip->setVisible(true);
    clip->restart();
    clips_.add(clip);
}

// The point is in board units, except for FIREBALL, where x is unused and y is a row number.
void GameLayerView::viewItemEffect(int kind, double x, double y) {
    if (kind < 0 || kind >= ITEM_KINDS) return;
    const auto& clip = itemEffects[static_cast<size_t>(kind)];
    if (!clip) return;
    engine::TweenEngine& tweens = PageView::tweens();
    if (kind == FIREBALL) {
        // y is the monster row the row-clear item swept; the ball crosses all of it.
        tweens.killTweensOf(clip);
        // Starts left of the board; row 2 gives a y of 2 * GAP_Y - 55.5. Any earlier tween has to
        // be gone by now, or it would keep pulling the clip along.
        clip->setPosition(-100, Config::GAP_Y * y - 85 + 29.5);
        tweens.to(clip, {.x = 420}, {.durationMs = 400, .ease = engine::Ease::InOutQuad});
    } else {
        clip->setPosition(x - ITEM_SHIFT, y - ITEM_SHIFT);
    }
    clip->setVisible(true);
    clip->restart();
    clips_.add(clip);
}

BloomView& GameLayerView::bloomManager() {
    return *blooms;
}

// Touches

void GameLayerView::touched(const engine::TouchEvent& e) {
    // Only the press counts, so dragging a finger across the board does not report more cells.
    if (e.phase != engine::TouchPhase::Began) return;
    // The screen's own units, so that the shake of a wave change does not move the cells.
    const engine::Point p = e.location(*this);
    // floor, since a plain cast rounds towards zero: a touch at -0.3 of a column would count as
    // column 0 instead of -1. The results are not limited to the board, so the receiver must check
    // them.
    const int column = static_cast<int>(std::floor((p.x - sp->x()) / Config::GAP_X));
    const int row = static_cast<int>(std::floor((p.y - sp->y()) / Config::GAP_Y));
    Config& config = Config::_ins();
    // Stored before boardCheck is called, so its handler can read where the current touch was.
    config.userPointX = p.x;
    config.userPointY = p.y;
    if (Config::boardCheck) Config::boardCheck(column, row);
}

// Does nothing until pauseArmed_ is set. The loop and the game are paused before the window opens,
// and they are paused even if there is no popBack to show it.
void GameLayerView::pauseTouched(const engine::TouchEvent& e) {
    if (e.phase != engine::TouchPhase::Began || !pauseArmed_) return;
    GameLoopManager::_ins().pause();
    Config& config = Config::_ins();
    config.pauseGame();
    if (config.popBack) config.popBack->openAlert(AlertBackAct::PAUSE);
}
