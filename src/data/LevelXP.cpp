/*
 * Maps experience to levels through a table whose entry L is the highest experience still in level
 * L. The level is read from the stored experience once and then carried in the object, while
 * addXP() moves it and refreshes both gauge values.
 */
#include "data/LevelXP.h"

#include <algorithm>
#include <cmath>

#include "DataDB/DBManager.h"
#include "utils/Round.h"

const std::array<double, 52> LevelXP::xpTable = {
    0,      1,      10,     20,     30,     130,    250,    450,    660,    970,    1520,   3610,   6620,
    10620,  15620,  21620,  28620,  36620,  45620,  55620,  66620,  78620,  91620,  105620, 120620, 136120,
    152120, 168620, 185620, 203120, 221120, 239620, 258620, 278120, 298120, 318620, 339620, 361120, 383120,
    405620, 428620, 452120, 476120, 500620, 525620, 551620, 578620, 606620, 635620, 665620, 696620, 728620};

int LevelXP::levelOf(double xp) {
    for (int i = 0; i < static_cast<int>(xpTable.size()); ++i) {
        // The bound is inclusive: 20 is still level 3 and 21 is level 4. An experience of 0
        // matches entry 0 and is clamped to level 1.
        if (xp <= xpTable[static_cast<size_t>(i)]) return std::clamp(i, 1, MAX_LEVEL);
    }
    return MAX_LEVEL;
}

double LevelXP::addXP(double award) {
    double x = DBManager::_ins().getNumberField("xp");
    if (level == 0) level = levelOf(x);
    double v = roundHalfUp(x + award);
    const double top = xpTable[static_cast<size_t>(level)];
    if (v > top) {
        // The surplus is dropped: at level 3, 15 plus an award of 100 becomes 21, the first point
        // of level 4.
        v = top + 1;
        level = std::min(level + 1, MAX_LEVEL);
        rateNextLevel = 20;
        if (level == MAX_LEVEL) rateNextXP = 100;
        return v;
    }
    const double low = xpTable[static_cast<size_t>(level - 1)];
    const double span = top - low;
    const double into = v - low;
    // At level 5 (30 to 130), an experience of 81 gives rateNextLevel 10 and rateNextXP 50.
    rateNextLevel = 20 - static_cast<int>(roundHalfUp(into / span * 20));
    if (rateNextLevel <= 1) rateNextLevel = 2;
    if (level == MAX_LEVEL) {
        rateNextXP = 100;
    } else {
        rateNextXP = std::clamp(static_cast<int>(std::floor((into - 1) / span * 100)), 0, 99);
    }
    return v;
}

double LevelXP::getRemainNextXP() const {
    if (level == MAX_LEVEL) return 0;
    if (level == 0) return 1;
    // Reads the stored value, so the result of addXP() must be stored first to match the new
    // level.
    return xpTable[static_cast<size_t>(level)] - DBManager::_ins().getNumberField("xp");
}
