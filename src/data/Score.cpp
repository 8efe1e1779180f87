/*
 * Looks up damage and points in fixed tables and scales them by the pet. The static functions hold
 * the rules and take their inputs as arguments, while the getters feed them the current game
 * state, so the same n can give a different damage after the combo, pet or power item changes.
 */
#include "data/Score.h"

#include <algorithm>
#include <cmath>

#include "DataDB/DBManager.h"
#include "data/Config.h"
#include "utils/Round.h"

namespace {
std::array<double, 56> makeAttackPower() {
    std::array<double, 56> t{0, 3, 4, 6, 9, 12, 15, 20, 30, 40, 60};
    for (size_t n = 11; n <= 50; ++n)
        t[n] = 30;
    const double tail[] = {33.5, 34.15, 34.8, 35.45, 36.1};
    for (size_t n = 51; n <= 55; ++n)
        t[n] = tail[n - 51];
    return t;
}

std::array<double, 81> makeAttackClearScore() {
    std::array<double, 81> t{};
    // Linear in life: 1 gives 10, 2 gives 25 and 80 gives 1195. Entry 0 stays 0.
    for (size_t life = 1; life <= 80; ++life)
        t[life] = 10 + 15 * static_cast<double>(life - 1);
    return t;
}
}  // namespace

const std::array<double, 56> Score::attackPower = makeAttackPower();

const std::array<double, 81> Score::attackScore = {
    0,    1,    3,    5,    7,    11,   17,   23,   30,   43,   58,   74,   93,   114,  137,  161,  188,
    217,  248,  280,  315,  352,  391,  431,  474,  519,  566,  614,  665,  718,  773,  829,  888,  949,
    1012, 1076, 1143, 1212, 1283, 1355, 1430, 1507, 1586, 1666, 1749, 1834, 1921, 2009, 2100, 2193, 2288,
    2384, 2483, 2584, 2687, 2791, 2898, 3007, 3118, 3230, 3345, 3462, 3581, 3701, 3824, 3949, 4076, 4204,
    4335, 4468, 4603, 4739, 4878, 5019, 5162, 5306, 5453, 5602, 5753, 5905, 6060};

const std::array<double, 81> Score::attackClearScore = makeAttackClearScore();

const std::array<double, 7> Score::monPower = {1.25, 1, 1, 1, 1.25, 1.25, 1.25};

size_t Score::capIndex(double v, int cap) {
    // Written as a negation so that NaN also lands on entry 0. The cap is applied before the cast,
    // which keeps huge values inside the table.
    if (!(v > 0)) return 0;
    return static_cast<size_t>(std::min(std::floor(v), static_cast<double>(cap)));
}

double Score::petFactor(int pet) {
    // An index outside the table takes the nearest end, so 9 uses the factor of pet 6.
    return monPower[static_cast<size_t>(std::clamp(pet, 0, 6))];
}

double Score::attackPowerOf(double n, int pet, double lvflower, double comboRate, double powerRate) {
    double bonus = (lvflower + 1) * 0.1;
    double base = attackPower[capIndex(n, maxAttackNum)] * (petFactor(pet) + bonus);
    // With n 5, pet 1, lvflower 2, comboRate 1 and powerRate 0.5, base is 12 * 1.3 = 15.6, p
    // rounds from 31.2 to 31 and the result is 46.5.
    double p = roundHalfUp((comboRate + 1) * base);
    // The limit comes before the power item, so a powerRate of 0.5 can still lift the damage to
    // 300.
    if (p > 200) p = 200;
    return p + p * powerRate;
}

double Score::attackClearScoreOf(double life, int pet) {
    // Not rounded: life 2 with pet 0 gives 25 * 1.25 = 31.25.
    return attackClearScore[capIndex(life, maxAttackClearScoreNum)] * petFactor(pet);
}

double Score::getAttackScore(double n) const {
    return attackScore[capIndex(n, maxAttackScoreNum)];
}

double Score::getAttackPower(double n) const {
    Config& cfg = Config::_ins();
    return attackPowerOf(n, cfg.monsterIndex, DBManager::_ins().getNumberField("lvflower"),
                         cfg.getComboRate(), cfg.powerRate);
}

double Score::getAttackClearScore(double life) const {
    return attackClearScoreOf(life, Config::_ins().monsterIndex);
}
