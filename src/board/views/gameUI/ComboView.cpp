#include "board/views/gameUI/ComboView.h"

#include <algorithm>
#include <cmath>

#include "data/Config.h"
#include "data/GameAsset.h"
#include "pages/PageView.h"
#include "pages/ScreenParts.h"

namespace {

constexpr double FIRE_SCALE = 2.0 / 3;
constexpr double PULSE_SCALE = 0.72;

std::string petIcon(int pet) {
    // Pets 0 to 6 map to "magicMon0001" to "magicMon0007"; an index outside that range takes the
    // nearest end.
    return "magicMon000" + std::to_string(std::clamp(pet, 0, 6) + 1);
}

}  // namespace

ComboView::ComboView(engine::Container& hud, double x, double y, std::shared_ptr<engine::Image> lightBar)
    : bg(std::move(lightBar)) {
    monsterBlock = parts::image(hud, parts::gameRegion(petIcon(0)), x, y, 0.6);
    const auto frames = GameAsset::_ins().getMovieTexturesFromAtlas(GameAsset::ATLAS_GAME, "perLight");
    if (!frames->empty()) {
        perImage = std::make_shared<engine::FrameClip>(*frames, 24);
        perImage->stop();
        perImage->setScale(0.6);
        perImage->setPosition(x, y);
        perImage->setTouchable(false);
        hud.addChild(perImage);
    }

    fireSprite = std::make_shared<engine::Container>();
    fireSprite->setScale(FIRE_SCALE);
    fireSprite->setTouchable(false);
    fireImg = std::make_shared<engine::Image>(parts::gameRegion("fire2"));
    const double w = fireImg->texture() ? fireImg->texture()->width() : 0;
    const double h = fireImg->texture() ? fireImg->texture()->height() : 0;
    fireImg->setPivotX(w / 2);
    fireImg->setPivotY(h / 2);
    fireSprite->addChild(fireImg);
    fireShownY_ = Config::BOARD_START_Y - 181 + h * FIRE_SCALE / 2;
    fireParkedY_ = -144 + h * FIRE_SCALE / 2;
    fireSprite->setX(108 + w * FIRE_SCALE / 2);
    hud.addChild(fireSprite);

    fire.gamming = [] { return Config::GAMMING; };
    fire.onCount = [this](int frame) { bg->setY(barUpY() + BAR_SINK * frame / FireTimer::FIRE_FRAMES); };
    fire.onRunOut = [] { Config::_ins().endComboMode(); };
    init();
}

double ComboView::barUpY() const {
    return Config::mStageHeight - 480;
}

double ComboView::barParkedY() const {
    return Config::mStageHeight + 10;
}

int ComboView::gaugeFrame(double share) {
    // One frame stands for 5 percent: a share of 0.52 gives frame 10. A full share would give 20,
    // so the clamp holds it at the last frame, 19.
    return std::clamp(static_cast<int>(std::floor(share * 100 / 5)), 0, 19);
}

void ComboView::init() {
    fire.reset();
    fireSprite->setY(fireParkedY_);
    fireSprite->setVisible(false);
    PageView::tweens().killTweensOf(bg);
    bg->setY(barParkedY());
    monsterBlock->setTexture(parts::gameRegion(petIcon(Config::_ins().monsterIndex)));
}

void ComboView::updateScore(double, double share, double) {
    if (perImage) perImage->setCurrentFrame(gaugeFrame(share));
    // Scoring while the fire burns gives some of its time back.
    if (fire.running()) addComboTime();
}

void ComboView::addComboTime() {
    fire.giveBack();
}

void ComboView::startFireView(int fireLevel) {
    const int level = std::clamp(fireLevel, 1, FIRE_PICTURES);
    fireImg->setTexture(parts::gameRegion("fire" + std::to_string(level + 1)));
    fireSprite->setY(fireShownY_);
    engine::TweenEngine& tweens = PageView::tweens();
    if (motionFire.active()) {
        tweens.resume(motionFire);
    } else {
        fireSprite->setScale(FIRE_SCALE);
        motionFire =
            tweens.to(fireSprite, {.scale = PULSE_SCALE},
                      {.durationMs = 300, .ease = engine::Ease::OutQuart, .repeatCount = -1, .yoyo = true});
    }
    fire.start(level);
    fireSprite->setVisible(true);
    tweens.killTweensOf(bg);
    bg->setY(barUpY());
}

void ComboView::endFireView() {
    fire.end();
    fireSprite->setY(fireParkedY_);
    fireSprite->setVisible(false);
    engine::TweenEngine& tweens = PageView::tweens();
    tweens.pause(motionFire);
    tweens.killTweensOf(bg);
    tweens.to(bg, {.y = barParkedY()}, {.durationMs = 200, .ease = engine::Ease::OutQuart});
}

void ComboView::endEvent() {
    engine::TweenEngine& tweens = PageView::tweens();
    // The timer must be asked before reset() changes its state. The fire picture is left as it is;
    // only its pulse stops and the bar is parked.
    if (fire.running()) tweens.pause(motionFire);
    fire.reset();
    tweens.killTweensOf(bg);
    bg->setY(barParkedY());
}
