#include "board/views/gameUI/CoinViews.h"

#include "data/Config.h"
#include "data/GameAsset.h"
#include "data/GamePlayData.h"
#include "pages/PageView.h"
#include "pages/ScreenParts.h"
#include "utils/Random.h"
#include "utils/Round.h"

CoinViews::CoinViews(PlayTime& time, engine::AnimationClock& clips)
    : flights(time,
              [](double value) {
                  if (GamePlayData* play = Config::_ins().gamePlayData) play->addCoin(value);
              }),
      clips_(clips) {
    setTouchable(false);
    const auto coin = parts::gameRegion("coinAct");
    for (auto& image : coins) {
        image = std::make_shared<engine::Image>(coin);
        if (coin) {
            image->setPivotX(coin->width() / 2);
            image->setPivotY(coin->height() / 2);
        }
        image->setVisible(false);
        image->setTouchable(false);
        addChild(image);
    }
    const auto frames = GameAsset::_ins().getMovieTexturesFromAtlas(GameAsset::ATLAS_GAME, "coinMov");
    if (!frames->empty()) {
        coinIcon = std::make_shared<engine::FrameClip>(*frames, 24);
        coinIcon->setLoop(false);
        coinIcon->stop();
        coinIcon->setPosition(8, 12);
        coinIcon->setTouchable(false);
        engine::FrameClip* icon = coinIcon.get();
        coinIcon->setOnComplete([this, icon] {
            icon->stop();
            clips_.remove(icon);
        });
        addChild(coinIcon);
    }
    counter = std::make_shared<NumUnit>();
    counter->createNum(4, 18);
    counter->setPosition(50, 20);
    counter->setNum(0);
    addChild(counter);
}

bool CoinViews::iconPlaying() const {
    return coinIcon && clips_.contains(coinIcon.get());
}

void CoinViews::updateCoin(double total) {
    counter->setNum(static_cast<long long>(roundHalfUp(total)));
    // An icon already turning finishes its round, so a burst of coins does not keep throwing it
    // back to the first frame.
    if (!coinIcon || iconPlaying()) return;
    coinIcon->restart();
    clips_.add(coinIcon);
}

void CoinViews::viewCoin(double x, double y, double value, double delaySeconds) {
    const auto launch = flights.viewCoin(value, delaySeconds);
    // No launch means there is nothing to draw.
    if (!launch) return;
    const auto& coin = coins[static_cast<size_t>(launch->sprite)];
    engine::TweenEngine& tweens = PageView::tweens();
    // The sprite may still carry an earlier flight, whose end would hide the new coin.
    tweens.killTweensOf(coin);
    coin->setPosition(x, y);
    coin->setScale(value > 1 ? 1.5 : 2.0 / 3);
    coin->setVisible(true);
    // Bends each path differently: from x = 200 the middle point lies between 100 and 300, 50
    // above the start.
    const double r2 = Random::cosmetic().next();
    std::weak_ptr<engine::Image> weak = coin;
    tweens.to(coin, {.bezierThrough = {{x * (0.5 + r2), y - 50}, {TARGET_X, TARGET_Y}}},
              {.durationMs = launch->flightMs,
               .delayMs = launch->delayMs,
               .ease = engine::Ease::InSine,
               .onComplete = [weak] {
                   if (auto c = weak.lock()) c->setVisible(false);
               }});
}

void CoinViews::viewBossCoin(double x, double y) {
    const GamePlayData* play = Config::_ins().gamePlayData;
    if (!play) return;
    for (const CoinFlights::BossCoin& c :
         CoinFlights::bossPlan(static_cast<int>(play->clearCount), static_cast<int>(play->clearLineNum)))
        viewCoin(x, y, c.value, c.delaySeconds);
}

void CoinViews::flushAll() {
    // Crediting comes first; the sprites are then hidden by hand, since their flights are cut
    // short.
    flights.flush();
    engine::TweenEngine& tweens = PageView::tweens();
    for (const auto& coin : coins) {
        tweens.killTweensOf(coin);
        coin->setVisible(false);
    }
}
