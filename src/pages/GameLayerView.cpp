#include "pages/GameLayerView.h"

#include "data/Config.h"

GameLayerView::GameLayerView(engine::Runtime& runtime, engine::AnimationClock& clips)
    : clips_(clips),
      layers_(*this, Config::BOARD_START_Y),
      cells_(*layers_.sp, *layers_.ef, *layers_.efItem, clips),
      hud_(layers_, runtime, clips, Config::BOARD_START_Y,
           GameHud::Hooks{.warning = [this] { viewAlertBg(); },
                          .timeOver = [this] { viewOnEnd(); },
                          .choice = [this](double seconds) { endGameOver(seconds); },
                          .shake = [this](double x, double y) { setPosition(x, y); }}),
      backdrop_(layers_.monsterbgNightUp, layers_.bgImageNight, layers_.alertLeft, layers_.alertRight,
                Config::BOARD_START_Y),
      touches_(*this, *layers_.sp, *layers_.monsterbgClose),
      start_(std::make_shared<StartSequence>(layers_.startImg, layers_.startImgBG, Config::BOARD_START_Y,
                                             [this] { clockStarts(); })) {
    Config::gameTarget = this;
    setVisible(false);
}

GameLayerView::~GameLayerView() {
    if (Config::gameTarget == this) Config::gameTarget = nullptr;
}

// Cell operations

SlotHolder& GameLayerView::getImage(int slot) {
    return cells_.getImage(slot);
}

SlotBlockImage& GameLayerView::getBlock(int slot) {
    return cells_.getBlock(slot);
}

void GameLayerView::changeImage(int slot, int frame, const std::string& kind, bool visible) {
    cells_.changeImage(slot, frame, kind, visible);
}

void GameLayerView::setGuges(int slot, double ratio) {
    cells_.setGuges(slot, ratio);
}

// The hint view and back; the code is not used.
void GameLayerView::changeConnectedView(int slot, int frame, const std::string&) {
    cells_.changeConnectedView(slot, frame);
}

void GameLayerView::changeUnConnectedView(int slot, int frame, const std::string&) {
    cells_.changDarkBlock(slot, frame);
}

void GameLayerView::changeLightBlock(int slot, int frame) {
    cells_.changeLightBlock(slot, frame);
}

void GameLayerView::changDarkBlock(int slot, int frame) {
    cells_.changDarkBlock(slot, frame);
}

void GameLayerView::changThunderBlock(int slot, int frame) {
    cells_.changThunderBlock(slot, frame);
}

void GameLayerView::viewEffect(int slot, double x, double y) {
    cells_.viewEffect(slot, x, y);
}

void GameLayerView::viewItemEffect(int kind, double x, double y) {
    cells_.viewItemEffect(kind, x, y);
}

BloomView& GameLayerView::bloomManager() {
    return *hud_.blooms;
}
