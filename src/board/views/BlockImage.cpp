/*
 * Binds one sprite holder to a changing board cell and keeps three things in step: the logical
 * cell and code, the picture drawn through the game screen, and the slot grid's index. Cell and
 * code changes go through retrack, so grid searches find the slot where it now stands. movePos
 * claims the target cell at once and leaves the sprite to catch up in loop, so the logical cell
 * runs ahead of the drawn position during a move.
 */
#include "board/views/BlockImage.h"

#include <cmath>
#include <stdexcept>

#include "board/controller/GameLoopManager.h"
#include "data/Config.h"
#include "data/GamePlayData.h"

namespace {
constexpr double GAP = Config::GAP_X;

bool isBasic(const std::string& code) {
    return code.size() == 1 && code[0] >= 'A' && code[0] <= 'E';
}
}  // namespace

BlockImage::BlockImage(int index) : index_(index) {
    base = &screen().getImage(index);
    base->setPosition(0, 0);
}

BlockImage::~BlockImage() {
    GameLoopManager::_ins().removeUnit(this);
    // This writes to the tracked grid, so the grid must outlive the slot or be detached before.
    trackIn(nullptr);
}

void BlockImage::trackIn(SlotGrid* grid) {
    if (grid_) grid_->remove(index_, PX, PY, isFree());
    grid_ = grid;
    if (grid_) grid_->add(index_, PX, PY, isFree());
}

void BlockImage::retrack(int oldX, int oldY, bool wasFree) {
    if (!grid_) return;
    // The grid files a slot either as free or under its cell, so removal needs the values it was
    // added with. With the new ones the old bit would stay set and searches would return a slot
    // that has left.
    grid_->remove(index_, oldX, oldY, wasFree);
    grid_->add(index_, PX, PY, isFree());
}

GameScreen& BlockImage::screen() const {
    if (!Config::gameTarget) throw std::logic_error("cell slots need the game screen");
    return *Config::gameTarget;
}

void BlockImage::setPos(int x, int y) {
    const int oldX = PX, oldY = PY;
    PX = x;
    PY = y;
    retrack(oldX, oldY, isFree());
    base->setPosition(GAP * x, GAP * y);
}

void BlockImage::setPosOut(int x, int /*y*/, int k) {
    isMoving = false;
    // Only the sprite moves; PX and PY keep the cell, so the grid needs no update.
    base->setPosition(GAP * x, GAP * (10 + k));
}

void BlockImage::movePos(int x, int y, double speed) {
    isMoving = false;
    speed_ = speed;
    position = {GAP * x, GAP * y, x, y};
    const int oldX = PX, oldY = PY;
    PX = x;
    PY = y;
    retrack(oldX, oldY, isFree());
    loopCount_ = 0.1;
    moveFrames_ = 0;
    GameLoopManager::_ins().addUnit(this);
}

void BlockImage::loop() {
    ++moveFrames_;
    // The factor is cubed, so the rise starts slowly and speeds up. At speed 1 the first call uses
    // 0.25 and covers about 1.6% of the distance, the second uses 0.4 and covers 6.4% of what is
    // left.
    loopCount_ += 0.15;
    double y = base->y();
    double ny = y + (position.y - y) * speed_ * loopCount_ * loopCount_ * loopCount_;
    // Within 2 pixels the sprite snaps to its target. Only this step sets x, as the frames before
    // change y alone.
    if (std::abs(position.y - ny) < 2) {
        GameLoopManager::_ins().removeUnit(this);
        base->setPosition(position.x, position.y);
        isMoving = true;
    } else {
        base->setPosition(base->x(), ny);
    }
}

void BlockImage::stopMove() {
    GameLoopManager::_ins().removeUnit(this);
}

void BlockImage::setType(const std::string& code) {
    const bool wasFree = isFree();
    type = code;
    retrack(PX, PY, wasFree);
    isBlock = isBasic(code);
}

void BlockImage::setView(const std::string& code) {
    const bool wasFree = isFree();
    type = code;
    retrack(PX, PY, wasFree);
    typeInternal_ = code;
    if (!cellcode::isMonster(code)) {
        life = -1;
        originLife = 0;
        screen().setGuges(index_, 0);
        const auto& table = cellcode::isItem(code) ? Config::BLOCK_ITEMFRAME : Config::BLOCK_FRAME;
        auto it = table.find(code);
        frame_ = it == table.end() ? 0 : it->second;
        screen().changeImage(index_, frame_, "block", true);
    } else {
        auto it = Config::EBLOCK_FRAME.find(code);
        // An unknown monster code falls back to frame 1, not 0, because the rival lookup below
        // uses frame_ - 1 as its index.
        frame_ = it == Config::EBLOCK_FRAME.end() ? 1 : it->second;
        life = Config::_ins().rivalData->getRivalData(frame_ - 1).life;
        originLife = life;
        const GamePlayData* play = Config::_ins().gamePlayData;
        if (play && play->clearBoss) {
            // Monsters gain 100 life for each full 19 of clearCount: at 40 the bonus is 200. Both
            // life values get it, so the gauge starts full.
            double bonus = 100 * std::floor(play->clearCount / 19);
            life += bonus;
            originLife += bonus;
        }
        isBossPos_ = isBossCell(PX, PY);
        screen().changeImage(index_, frame_, "em", !isBossPos_);
    }
    // Runs after life, originLife and isBossPos_ are set for a monster, as the gauge depends on
    // all three. A block or item has life -1 here, which gives an empty gauge.
    setEnergy(life);
    isBlock = isBasic(code);
    isMoving = true;
}

void BlockImage::setEnergy(double value) {
    double ratio = value > 0 && originLife != 0 ? value / originLife : 0;
    screen().setGuges(index_, isBossPos_ ? 0 : ratio);
}

void BlockImage::setBadView() {
    screen().changeImage(index_, frame_, "emX", !isBossPos_);
}

void BlockImage::setViewUnconnected() {
    screen().changeUnConnectedView(index_, frame_, type);
}

void BlockImage::setViewConnected() {
    screen().changeConnectedView(index_, frame_, type);
}

void BlockImage::setLightView() {
    // Tests the code last drawn by setView, since setType can change type while the old picture is
    // still shown.
    if (frame_ >= 1 && frame_ <= 5 && isBasic(typeInternal_)) screen().changeLightBlock(index_, frame_);
}

void BlockImage::setDarkView() {
    if (frame_ >= 1 && frame_ <= 5 && isBasic(typeInternal_)) screen().changDarkBlock(index_, frame_);
}

void BlockImage::changThunderBlock() {
    if (frame_ >= 1 && frame_ <= 5 && isBasic(typeInternal_)) screen().changThunderBlock(index_, frame_);
}

void BlockImage::clear(bool pop) {
    isMoving = false;
    const bool plain = !cellcode::isItem(typeInternal_) && !cellcode::isMonster(typeInternal_);
    if (plain && pop) screen().viewEffect(index_, base->x(), base->y());
    base->setPosition(base->x(), OUT_Y);
}

std::pair<double, double> BlockImage::getPosition() const {
    return {base->x(), base->y()};
}
