#pragma once

#include <array>

// Turns the stored experience (field "xp") into a level 1 to 50 and the level gauge, and applies
// awards so that one award raises the level by one at most.
class LevelXP {
public:
    static constexpr int MAX_LEVEL = 50;
    static const std::array<double, 52> xpTable;

    // Returns the new experience for the caller to store; stores nothing itself.
    double addXP(double award);
    double getRemainNextXP() const;

    static int levelOf(double xp);

    int level = 0;  // 0 until the first addXP
    int rateNextLevel = 20;
    int rateNextXP = 0;
};
