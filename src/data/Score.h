#pragma once

#include <array>
#include <cstddef>

// Damage and points of what a turn did to a monster tile. The tables never change.
class Score {
public:
    static constexpr int maxAttackNum = 55;
    static constexpr int maxAttackScoreNum = 80;
    static constexpr int maxAttackClearScoreNum = 80;

    static const std::array<double, 56> attackPower;
    static const std::array<double, 81> attackScore;
    static const std::array<double, 81> attackClearScore;
    static const std::array<double, 7> monPower;

    // Read the pet, the combo level, the power item and the stored "lvflower" as they stand.
    double getAttackPower(double n) const;
    double getAttackScore(double n) const;
    double getAttackClearScore(double life) const;

    // The same rules with every input given.
    static double attackPowerOf(double n, int pet, double lvflower, double comboRate, double powerRate);
    static double attackClearScoreOf(double life, int pet);

private:
    static std::size_t capIndex(double v, int cap);
    static double petFactor(int pet);
};
