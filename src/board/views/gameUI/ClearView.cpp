#include "board/views/gameUI/ClearView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "DataDB/ClearCount.h"
#include "DataDB/DBManager.h"
#include "board/BoardManager.h"
#include "board/views/BoardView.h"
#include "board/views/gameUI/LifeGauge.h"
#include "data/Config.h"
#include "data/GameAsset.h"
#include "data/GamePlayData.h"
#include "pages/PageView.h"
#include "pages/ScreenParts.h"
#include "utils/Random.h"

namespace {

constexpr double PORTRAIT_SCALE = 0.75;
constexpr double BUBBLE_X = 190.75;
constexpr double PREVIEW_X = 380;
constexpr double WITCH_X = 435;

std::shared_ptr<engine::Image> piece(const std::string& region, double pivotX, double pivotY, double x,
                                     double y, double scale) {
    auto image = std::make_shared<engine::Image>(parts::gameRegion(region));
    image->setPivotX(pivotX);
    image->setPivotY(pivotY);
    image->setPosition(x, y);
    image->setScale(scale);
    image->setTouchable(false);
    return image;
}

const char* suffix(ClearView::Face face) {
    switch (face) {
        case ClearView::Face::Hurt:
            return "x";
        case ClearView::Face::Gloat:
            return "o";
        default:
            return "";
    }
}

// Picture numbers start at 1 while indexes start at 0, so index 18 with Face::Hurt gives "mon19x".
// Clamping to 0..20 keeps the number at two digits, which also keeps the name well inside the
// buffer.
std::string region(ClearView::Face face, int index) {
    char name[16];
    std::snprintf(name, sizeof name, "mon%02d%s", std::clamp(index, 0, 20) + 1, suffix(face));
    return name;
}

// Counts as zero while there is no game, so the pictures can be chosen before one starts.
int gameClearCount() {
    const GamePlayData* play = Config::_ins().gamePlayData;
    return play ? static_cast<int>(play->clearCount) : 0;
}

int gameLine() {
    const GamePlayData* play = Config::_ins().gamePlayData;
    return play ? std::clamp(static_cast<int>(play->clearLineNum), 0, ClearView::LAST_LINE) : 0;
}

BoardView* board() {
    return BoardManager::_ins().boardView.get();
}

}  // namespace

// The callbacks capture only this and look up hooks_ when they run. That matters because wave is
// declared before hooks_ and so is constructed first, when hooks_ does not exist yet. The anchor
// comes to x = 177 + 12 + 51.75 = 240.75 and y = 89.4 below the board's start; the reactions and
// the wave change bring the boss back to it.
ClearView::ClearView(PlayTime& time, Hooks hooks)
    : wave(time, {.waitStart =
                      [this] {
                          if (hooks_.waitStart) hooks_.waitStart();
                      },
                  .moveDownBlocks = [this] { shift(); },
                  .flyIn = [this] { flyIn(); },
                  .end = [this] { endWave(); }}),
      hooks_(std::move(hooks)),
      boardTop_(Config::BOARD_START_Y),
      anchorX_(59 * 3 + 12 + 69 * PORTRAIT_SCALE),
      anchorY_(Config::BOARD_START_Y + 8 + 69 * PORTRAIT_SCALE * 0.8 + 40) {
    setTouchable(false);
    const double B = boardTop_;
    monBg = piece("bossmonBg", 100, 100, 240, B + 58, 0.65);
    // The pivot moves to the real centre of the picture, so that the scale tweens of the wave
    // change shrink and grow it in place.
    if (monBg->texture()) {
        monBg->setPivotX(monBg->texture()->width() / 2);
        monBg->setPivotY(monBg->texture()->height() / 2);
    }
    monIamge = piece("mon01", 69, 120, anchorX_, anchorY_, PORTRAIT_SCALE);
    popImage = piece("popSmile", 66, 81, BUBBLE_X, anchorY_ - 80, 0);
    popImage->setVisible(false);
    readyMonIamge = piece("mon01", 69, 69, PREVIEW_X, B - 72, 0.45);
    nextIcon = piece("popNext", 0, 0, 320, B - 117, 0.4);
    readyWitchIamge = piece("mon19", 69, 69, WITCH_X, B - 85, 0.65);
    gauge = piece(lifeGaugePicture(1), 0, 0, 207.2, B + 100.3, 0.8);
    for (const auto& p : {monBg, monIamge, popImage, readyMonIamge, nextIcon, readyWitchIamge, gauge})
        addChild(p);
}

// Pictures

std::string ClearView::portrait(Face face, int line, int clearCount) {
    // A negative line falls back to the first boss. On the witch's line the picture depends on the
    // beaten bosses instead: 19 gives "mon19", 20 gives "mon20" and 39 gives "mon21".
    if (line < LAST_LINE) return region(face, std::max(line, 0));
    return region(face, clearCount < 20 ? 18 : clearCount < 39 ? 19 : 20);
}

std::string ClearView::witchPortrait(Face face, int clearCount) {
    // Each threshold is one lower than in portrait(), so the waiting witch changes one beaten boss
    // earlier: at 19 she is already "mon20" here.
    return region(face, clearCount < 19 ? 18 : clearCount < 38 ? 19 : 20);
}

std::string ClearView::badgePicture(int clearCount, int best) {
    // With a best of 10, the badge turns to "popNew" at 9 beaten bosses. With a best of 0 or 1 it
    // is "popNew" from the start.
    return clearCount >= best - 1 ? "popNew" : "popNext";
}

double ClearView::shakeAmplitude(int line) {
    return line < 10 ? 8 : line < 15 ? 10 : 12;
}

int ClearView::bestClearCount() {
    // The leading :: reaches the free function; the bare name would find this member, which takes
    // no argument.
    return ::bestClearCount(DBManager::_ins().getField("collection"));
}

void ClearView::setMonImage(Face face, int line) {
    clearCount = line;
    nowClearCountNum = gameClearCount();
    monIamge->setTexture(parts::gameRegion(portrait(face, line, nowClearCountNum)));
}

void ClearView::setWitch(Face face) {
    readyWitchIamge->setTexture(parts::gameRegion(witchPortrait(face, gameClearCount())));
}

void ClearView::showBadge() {
    nextIcon->setTexture(parts::gameRegion(badgePicture(gameClearCount(), bestClearCount())));
}

// Reactions

void ClearView::later(std::int64_t delayMs, void (ClearView::*step)()) {
    auto self = weakSelf(this);
    PageView::tweens().delayedCall(
        delayMs,
        [self, this, step] {
            if (!self.expired()) (this->*step)();
        },
        reactions_);
}

void ClearView::growBubble(const char* picture, double y, std::int64_t delayMs, std::int64_t durationMs) {
    engine::TweenEngine& tweens = PageView::tweens();
    tweens.killTweensOf(popImage);
    popImage->setTexture(parts::gameRegion(picture));
    popImage->setScale(0);
    popImage->setPosition(BUBBLE_X, y);
    popImage->setVisible(true);
    tweens.to(popImage, {.scale = 0.5}, {.durationMs = durationMs, .delayMs = delayMs});
}

// The gloating bounce: one axis springs back elastically, the other bounces, by the toss of a coin.
void ClearView::bounce() {
    const bool elasticAcross = Random::cosmetic().next() < 0.5;
    const engine::Ease across = elasticAcross ? engine::Ease::OutElastic : engine::Ease::OutBounce;
    const engine::Ease down = elasticAcross ? engine::Ease::OutBounce : engine::Ease::OutElastic;
    engine::TweenEngine& tweens = PageView::tweens();
    // An interrupted shake can leave the boss off its anchor. The scale runs from its present
    // value to 1 and stays there until reFace() brings it back to PORTRAIT_SCALE.
    monIamge->setPosition(anchorX_, anchorY_);
    tweens.to(monIamge, {.scaleX = 1}, {.durationMs = 300, .ease = across});
    tweens.to(monIamge, {.scaleY = 1}, {.durationMs = 300, .ease = down});
}

void ClearView::setGuges(double ratio) {
    showLifeGauge(*gauge, ratio);
}

void ClearView::attacked() {
    if (isMoving || attackView) return;
    attackView = true;
    shakeCount_ = 0;
    setMonImage(Face::Hurt, clearCount);
    monIamge->setScale(0.8);
    monIamge->setPosition(anchorX_, anchorY_);
    setWitch(Face::Hurt);
    growBubble("popBad", anchorY_ - 60, 100, 100);
    auto self = weakSelf(this);
    auto shakeStep = [self, this] {
        if (self.expired()) return;
        ++shakeCount_;
        if (shakeCount_ % 2 == 0) monIamge->setX(std::trunc(anchorX_ + Random::cosmetic().uniform(-4, 4)));
        if (shakeCount_ % 3 == 0) {
            monIamge->setScaleX(0.7 + Random::cosmetic().uniform(0, 0.3));
            monIamge->setScaleY(0.7 + Random::cosmetic().uniform(0, 0.3));
        }
        monIamge->setY(std::trunc(anchorY_ + Random::cosmetic().uniform(-4, 4)) - 10 - 3 * shakeCount_);
    };
    PageView::tweens().add(
        reactions_, {},
        {.durationMs = 250, .delayMs = 200, .onUpdate = shakeStep, .onComplete = [self, this] {
             if (!self.expired()) monIamge->setPosition(anchorX_, anchorY_);
         }});
    later(500, &ClearView::reFace);
}

void ClearView::missed() {
    if (isMoving || missView) return;
    missView = true;
    bounce();
    growBubble("popSmile", anchorY_ - 80, 0, 150);
    setMonImage(Face::Gloat, clearCount);
    setWitch(Face::Gloat);
    // Slightly longer than the 300 ms bounce, so its tweens have finished before the resting scale
    // is set.
    later(310, &ClearView::reFace);
}

void ClearView::viewSmilePop() {
    // Unlike missed(), this sets no flag and schedules no return, so the gloat stays until
    // something else changes the face.
    setMonImage(Face::Gloat, clearCount);
    growBubble("popSmile", anchorY_ - 80, 0, 150);
    bounce();
}

void ClearView::reFace() {
    if (isMoving) return;
    attackView = missView = false;
    monIamge->setPosition(anchorX_, anchorY_);
    monIamge->setScale(PORTRAIT_SCALE);
    const int line = gameLine();
    const bool preview = line < LAST_LINE - 1;
    nextIcon->setVisible(preview);
    readyMonIamge->setVisible(preview);
    if (preview)
        readyMonIamge->setTexture(parts::gameRegion(portrait(Face::Normal, line + 1, gameClearCount())));
    setMonImage(Face::Normal, line);
    PageView::tweens().killTweensOf(popImage);
    popImage->setScale(0);
    popImage->setVisible(false);
    setWitch(Face::Normal);
    readyWitchIamge->setVisible(line != LAST_LINE);
    showBadge();
}

// The wave change

void ClearView::stopMotions() {
    engine::TweenEngine& tweens = PageView::tweens();
    for (const auto& p : {monBg, monIamge, popImage, readyMonIamge})
        tweens.killTweensOf(p);
    tweens.killTweensOf(reactions_);
    // The shake runs inside the tween of monBg, so killing that tween can leave the screen and the
    // boss at their last random offset and tilt.
    if (hooks_.shake) hooks_.shake(0, 0);
    monIamge->setRotation(0);
}

void ClearView::showIn() {
    stopMotions();
    popImage->setVisible(false);
    nextIcon->setVisible(false);
    isMoving = true;
    setMonImage(Face::Hurt, clearCount);
    setWitch(Face::Gloat);
    newLine_ = gameLine();
    gauge->setVisible(false);
    monIamge->setVisible(true);
    monIamge->setPosition(anchorX_, anchorY_);
    monIamge->setScale(PORTRAIT_SCALE);
    monBg->setScale(0.65);
    const double a = shakeAmplitude(newLine_);
    auto self = weakSelf(this);
    PageView::tweens().to(
        monBg, {.scale = 0.6},
        {.durationMs = WaveChange::SHIFT_MS, .onUpdate = [self, this, a] {
             if (self.expired()) return;
             if (hooks_.shake)
                 hooks_.shake(Random::cosmetic().uniform(-a / 2, a / 2),
                              Random::cosmetic().uniform(-a / 2, a / 2));
             monIamge->setRotation(Random::cosmetic().uniform(-5, 5) * std::numbers::pi / 180);
         }});
    wave.showIn();
}

void ClearView::shift() {
    // The last shake update left a random offset and tilt, which nothing else would undo before
    // the jump.
    if (hooks_.shake) hooks_.shake(0, 0);
    monIamge->setRotation(0);
    engine::TweenEngine& tweens = PageView::tweens();
    tweens.to(monBg, {.scale = 0.65}, {.durationMs = 100, .delayMs = 150});
    tweens.to(monIamge, {.y = anchorY_ - 60, .scale = 1.2},
              {.durationMs = WaveChange::JUMP_MS, .ease = engine::Ease::OutQuart});
    // The board takes the new wave as the boss jumps, and its taps count again.
    if (BoardView* b = board()) b->moveDownBlocks();
}

void ClearView::flyIn() {
    setMonImage(Face::Gloat, newLine_);
    monIamge->setPosition(PREVIEW_X, boardTop_ - 72);
    monIamge->setScale(0.45);
    if (newLine_ < LAST_LINE - 1)
        readyMonIamge->setTexture(parts::gameRegion(portrait(Face::Normal, newLine_ + 1, gameClearCount())));
    readyMonIamge->setVisible(false);
    readyWitchIamge->setVisible(newLine_ != LAST_LINE);
    Config::_ins().playSound("effect4");
    PageView::tweens().to(
        monIamge, {.scale = 1.5, .bezierThrough = {{anchorX_ + 50, boardTop_ - 267}, {anchorX_, anchorY_}}},
        {.durationMs = WaveChange::FLY_MS, .ease = engine::Ease::OutQuart});
}

void ClearView::endWave() {
    // The flight ends at scale 1.5; the drop to PORTRAIT_SCALE is immediate.
    monIamge->setScale(PORTRAIT_SCALE);
    monIamge->setPosition(anchorX_, anchorY_);
    showBadge();
    const bool preview = newLine_ < LAST_LINE - 1;
    nextIcon->setVisible(preview);
    readyMonIamge->setVisible(preview);
    if (preview) {
        // The next monster slides in from the witch's place, from x 435 to 380.
        readyMonIamge->setX(WITCH_X);
        PageView::tweens().to(readyMonIamge, {.x = PREVIEW_X}, {.durationMs = 200});
    }
    setGuges(1);
    // Cleared before the board and the clock are told, so that a hit or miss following at once
    // gets its reaction.
    isMoving = attackView = missView = false;
    if (BoardView* b = board()) b->waveChangeEnded();
    if (hooks_.waitEnd) hooks_.waitEnd();
}

void ClearView::abort() {
    // Cancelled first, so that no further step starts new tweens. Killed tweens leave the pictures
    // halfway, hence the resets below. Neither waitEnd nor the board is called, and the portrait
    // waits for the next reFace() to be redrawn.
    wave.cancel();
    stopMotions();
    monBg->setScale(0.65);
    monIamge->setPosition(anchorX_, anchorY_);
    monIamge->setScale(PORTRAIT_SCALE);
    readyMonIamge->setX(PREVIEW_X);
    setGuges(1);  // the next game's boss starts with its whole life
    isMoving = attackView = missView = false;
}
