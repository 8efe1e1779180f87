#include "pages/gameLayer/GameHud.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <type_traits>

#include "DataDB/DBManager.h"
#include "data/Config.h"
#include "pages/PageView.h"
#include "pages/ScreenParts.h"
#include "pages/gameLayer/GameLayers.h"

using parts::image;

namespace {

// The flowers' art for a flower upgrade level: "f02" to "f21".
std::string flowerPicture(int level) {
    char name[16];
    std::snprintf(name, sizeof name, "f%02d", std::clamp(level, 0, 19) + 2);
    return name;
}

}  // namespace

template <class Piece, class Stop>
Piece GameHud::joined(Piece piece, Stop stop) {
    if constexpr (!std::is_null_pointer_v<Stop>) {
        stops_.push_back([p = piece.get(), stop] { std::invoke(stop, p); });
    }
    return piece;
}

template <class Piece, class Service, class Stop>
Piece GameHud::joined(Piece piece, Service* Config::*entry, Stop stop) {
    Service* registered = piece.get();
    Config::_ins().*entry = registered;
    unregisters_.push_back([entry, registered] {
        Service*& field = Config::_ins().*entry;
        if (field == registered) field = nullptr;
    });
    return joined(std::move(piece), stop);
}

GameHud::GameHud(const GameLayers& layers, engine::Runtime& runtime, engine::AnimationClock& clips,
                 double boardTop, Hooks hooks)
    : playTime(runtime, PageView::tweens()) {
    // The clock, the item gauges, the pet icon with the combo gauge and the score, in that order.
    engine::Container& hud = *layers.gameUI;
    timer = joined(std::make_unique<GameTimer>(hud, -1, boardTop, playTime,
                                               GameTimer::Hooks{.warning = std::move(hooks.warning),
                                                                .timeOver = std::move(hooks.timeOver)}),
                   &Config::timeViewRef, &GameTimer::stopTimer);
    magicSlot = joined(std::make_unique<MagicSlot>(hud, 74, boardTop - 83, clips), &Config::magicViewRef,
                       &MagicSlot::initView);
    comboView = joined(std::make_unique<ComboView>(hud, 12, boardTop - 103, layers.lightBg),
                       &Config::comboView, &ComboView::endEvent);
    gameScoreView = joined(std::make_unique<GameScore>(hud), &Config::scoreView, &GameScore::stopRoll);

    clearWin = joined(
        std::make_shared<ClearView>(playTime, ClearView::Hooks{.waitStart = [this] { timer->waitStart(); },
                                                               .waitEnd = [this] { timer->waitEnd(); },
                                                               .shake = std::move(hooks.shake)}),
        &Config::clearWin, &ClearView::abort);
    layers.clearWinLayer->addChild(clearWin);
    coinView = joined(std::make_shared<CoinViews>(playTime, clips), &Config::coinView, &CoinViews::flushAll);
    layers.coinLayer->addChild(coinView);
    nowScoreView = joined(std::make_shared<NowScoreView>(), &Config::nowScoreView, NOTHING_TO_STOP);
    layers.nowScoreLayer->addChild(nowScoreView);
    nowScore = joined(std::make_shared<NowScore>(), &Config::nowScore, &NowScore::abort);
    layers.pointsLayer->addChild(nowScore);
    shieldWin = joined(std::make_shared<ShieldItemWin>(), NOTHING_TO_STOP);  // it registers itself
    layers.shieldLayer->addChild(shieldWin);
    shieldWin->init();

    std::vector<std::shared_ptr<engine::Image>> flowers;
    for (int i = 0; i < FLOWERS; ++i) {
        auto flower = image(parts::gameRegion(flowerPicture(0)));
        flower->setPivotX(50);
        flower->setPivotY(50);
        flower->setVisible(false);
        layers.bloomSprite->addChild(flower);
        flowers.push_back(flower);
    }
    blooms = joined(std::make_unique<BloomEffect>(flowers, layers.bloomSprite->x(), layers.bloomSprite->y()),
                    &BloomEffect::abort);

    gameOver = joined(std::make_shared<GameOver>(), &GameOver::abort);
    gameOver->init(std::move(hooks.choice), layers.gameOverSp);
}

GameHud::~GameHud() {
    for (const auto& unregister : unregisters_)
        unregister();
}

void GameHud::reset() {
    magicSlot->initView();
    comboView->init();
    Config::_ins().updateNowGameCombo();
    gameScoreView->initView();
    coinView->updateCoin(0);
    timer->initView();
    clearWin->reFace();
}

void GameHud::stopAll() {
    for (const auto& stop : stops_)
        stop();
}

void GameHud::updateBlooms() {
    const auto texture = parts::gameRegion(flowerPicture(DBManager::_ins().getUpgradeLevel("lvflower")));
    for (const auto& flower : blooms->flowers) {
        flower->setTexture(texture);
        flower->setVisible(false);
    }
}
