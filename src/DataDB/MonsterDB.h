#pragma once

#include <array>
#include <string>
#include <vector>

#include "data/monster/Monster.h"
#include "data/monster/MonsterAttData.h"
#include "data/monster/MonsterUnitData.h"
#include "data/monster/WeaponData.h"

// The seven pets with the player's ownership and levels, read from the stored field "pet".
class MonsterDB {
public:
    static constexpr int MAX_LEVEL = Monster::MAX_LEVEL;

    MonsterDB();

    // Reads the field "pet" through DBManager's field reader.
    void updateMonsters();
    // Character i of petField is pet i: "0" not owned (level 1), "1" to "5" owned at that level.
    // A missing character or any other character reads as not owned.
    void updateMonsters(const std::string& petField);

    // index 0 to 6 (throws std::out_of_range otherwise).
    MonsterAttData getMonsterInfo(int index) const;
    std::vector<int> getMonsterLevelNeedBlock(int index, int level) const;

    const Monster& monster(int index) const;

private:
    WeaponData weapons_;
    MonsterUnitData units_;
    std::array<Monster, MonsterUnitData::PET_NUM> monsters_;
};
