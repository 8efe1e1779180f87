#include "board/views/gameUI/items/BloomEffect.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "data/Config.h"
#include "pages/PageView.h"
#include "utils/Random.h"
#include "utils/Round.h"

namespace {
constexpr int MAX_FLOWERS = 10;
}  // namespace

BloomEffect::BloomEffect(std::vector<std::shared_ptr<engine::Image>> images, double originX, double originY)
    : flowers(std::move(images)), originX_(originX), originY_(originY) {}

// Steps of 36 degrees spread ten flowers over the full circle. Flower 0 starts at (tx + 350, ty),
// flower 5 at (tx - 350, ty); the sine is subtracted because y grows downward.
std::pair<double, double> BloomEffect::ringStart(int i, double tx, double ty) {
    const double angle = i * 36 * std::numbers::pi / 180;
    return {tx + std::cos(angle) * RING_RADIUS, ty - std::sin(angle) * RING_RADIUS};
}

int BloomEffect::burstCount(int n) {
    return std::clamp(n, 0, MAX_FLOWERS);
}

// One flower has scale 0.43, ten have 0.7.
double BloomEffect::burstScale(int count) {
    return 0.4 + count * 0.03;
}

double BloomEffect::burstSizeAt(double size, double e) {
    return engine::curvePoint({0, 0}, {{size, 0}, {size, 0}}, e).x;
}

// Spreads the departures evenly over 0.2 seconds: five flowers leave at 0, 0.05, 0.1, 0.15 and
// 0.2. The test for fewer than two also avoids a division by zero.
double BloomEffect::burstDelaySeconds(int k, int count) {
    return k == 0 || count < 2 ? 0 : 0.2 * k / (count - 1);
}

void BloomEffect::park(const std::shared_ptr<engine::Image>& flower) {
    flower->setVisible(false);
    flower->setPosition(-100, -100);
}

void BloomEffect::startView(double tx, double ty) {
    engine::TweenEngine& tweens = PageView::tweens();
    for (int i = 0; i < static_cast<int>(flowers.size()); ++i) {
        const auto& flower = flowers[static_cast<size_t>(i)];
        tweens.killTweensOf(flower);
        auto [x, y] = ringStart(i, tx, ty);
        flower->setPosition(x, y);
        flower->setScale(1.2);
        flower->setVisible(true);
        std::weak_ptr<engine::Image> weak = flower;
        tweens.to(flower, {.x = tx, .y = ty, .scale = 0.4},
                  {.durationMs = RING_MS, .onComplete = [this, weak] {
                       if (auto f = weak.lock()) park(f);
                   }});
    }
}

void BloomEffect::attackTarget(const std::vector<std::pair<int, int>>& hits, int n) {
    if (hits.empty()) return;
    const Config& config = Config::_ins();
    const double sx = config.userPointX - originX_, sy = config.userPointY - originY_;
    const int count = std::min(burstCount(n), static_cast<int>(flowers.size()));
    const double size = burstScale(count);
    engine::TweenEngine& tweens = PageView::tweens();
    for (int k = 0; k < count; ++k) {
        const auto& flower = flowers[static_cast<size_t>(k)];
        tweens.killTweensOf(flower);
        flower->setPosition(sx, sy);
        flower->setScale(0);
        flower->setVisible(true);
        const double ex = (3.5 + Random::cosmetic().uniform(-0.5, 0.5)) * Config::GAP_X + 30;
        const double ey = (0.2 + Random::cosmetic().uniform(-0.15, 0.15)) * Config::GAP_Y + 30;
        const double wx = ex + std::floor(Random::cosmetic().uniform(-150, 150));
        const double wy = ey + std::floor(Random::cosmetic().uniform(0, 50));
        std::weak_ptr<engine::Image> weak = flower;
        const engine::TweenOptions flight{.durationMs = BURST_MS,
                                          .delayMs = secondsToMs(burstDelaySeconds(k, count)),
                                          .ease = engine::Ease::OutSine};
        // The size rides the same curve as the place: from 0 through s at the way point to s at the end.
        tweens.add(flower,
                   {engine::TweenProperty{.get = [] { return 0.0; },
                                          .set =
                                              [weak, size](double e) {
                                                  if (auto f = weak.lock()) f->setScale(burstSizeAt(size, e));
                                              },
                                          .to = 1}},
                   flight);
        engine::TweenOptions last = flight;
        last.onComplete = [this, weak] {
            if (auto f = weak.lock()) park(f);
        };
        tweens.to(flower, {.bezierThrough = {{wx, wy}, {ex, ey}}}, std::move(last));
    }
}

void BloomEffect::abort() {
    for (const auto& flower : flowers) {
        PageView::tweens().killTweensOf(flower);
        park(flower);
    }
}
