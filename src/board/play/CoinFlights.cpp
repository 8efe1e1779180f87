#include "board/play/CoinFlights.h"

#include <algorithm>

#include "utils/Random.h"
#include "utils/Round.h"

CoinFlights::CoinFlights(PlayTime& time, std::function<void(double)> credit)
    : time_(time), credit_(std::move(credit)) {}

std::pair<int, int> CoinFlights::bossCoins(int clearCount, int clearLineNum) {
    if (clearCount == 18) return {2, 10};
    if (clearCount == 36) return {2, 20};
    if (clearCount == 54 || clearCount == 72 || clearCount == 90) return {3, 30};
    static const int k[18] = {2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 4, 4, 5, 5, 5, 5, 5, 5};
    return {k[std::clamp(clearLineNum, 0, 17)], 5};
}

std::vector<CoinFlights::BossCoin> CoinFlights::bossPlan(int clearCount, int clearLineNum) {
    // The value separates the special waves from the rest, as both can give 2 or 3 coins. With
    // clearLineNum 2 the pair is {3, 5}, so the last branch spreads the delays as 0, 0.1 and 0.2
    // s.
    auto [k, value] = bossCoins(clearCount, clearLineNum);
    std::vector<BossCoin> plan;
    if (k == 2 && value > 5) {
        plan = {{double(value), 0.2}, {double(value), 0.25}};
    } else if (k == 3 && value > 5) {
        plan = {{double(value), 0.25}, {double(value), 0.2}, {double(value), 0.25}};
    } else {
        for (int j = 0; j < k; ++j)
            plan.push_back({double(value), 0.3 * j / k});
    }
    return plan;
}

std::optional<CoinFlights::Launch> CoinFlights::viewCoin(double value, double delaySeconds) {
    launched_ += value;
    auto it = std::find(value_.begin(), value_.end(), 0.0);
    if (it == value_.end()) {
        credited_ += value;
        if (credit_) credit_(value);
        return std::nullopt;
    }
    int sprite = static_cast<int>(it - value_.begin());
    *it = value;
    RunGuard& guard = flight_[static_cast<size_t>(sprite)];
    guard.next();
    const double flight = (value > 1 ? 0.3 : 0.2) + Random::cosmetic().next() * 0.4;
    const Launch launch{sprite, secondsToMs(std::max(0.0, delaySeconds)), secondsToMs(flight)};
    time_.after(launch.delayMs + launch.flightMs, [this, run = guard.run(), sprite] {
        if (run.current()) land(sprite);
    });
    return launch;
}

void CoinFlights::viewBossCoin(int clearCount, int clearLineNum) {
    for (const BossCoin& c : bossPlan(clearCount, clearLineNum))
        viewCoin(c.value, c.delaySeconds);
}

void CoinFlights::land(int sprite) {
    double v = value_[static_cast<size_t>(sprite)];
    value_[static_cast<size_t>(sprite)] = 0;
    flight_[static_cast<size_t>(sprite)].next();
    if (v == 0) return;
    credited_ += v;
    if (credit_) credit_(v);
}

void CoinFlights::flush() {
    for (int s = 0; s < SPRITES; ++s)
        land(s);
}

int CoinFlights::inFlight() const {
    return static_cast<int>(std::count_if(value_.begin(), value_.end(), [](double v) { return v != 0; }));
}
