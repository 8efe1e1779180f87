/*
 * Holds one pet's state in two groups, values copied from the catalogue and values derived from
 * level and items. The fields are public, so writing level leaves the derived ones stale until
 * updateData runs.
 */
#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include "data/monster/MonsterUnitData.h"
#include "data/monster/WeaponData.h"

// One pet: its catalogue fields, the player's ownership and level, and what follows from the level.
class Monster {
public:
    static constexpr int MAX_LEVEL = 5;

    void inits(const WeaponData& weapons, const MonsterUnitData::Record& record, bool own, int startLevel);
    void updateData();
    std::vector<int> getNeedBlockByLevel(int level) const;

    std::string type;
    std::string name;
    std::vector<std::string> items;
    int buyPrice = 0;
    std::array<int, 5> priceUpgrade{};
    int usePrice = 0;
    int levelToBuy = 0;
    int levelPrice = 0;
    MonsterUnitData::Currency buyCurrency = MonsterUnitData::Currency::Cash;
    MonsterUnitData::Currency levelCurrency = MonsterUnitData::Currency::Coin;

    bool isOwn = false;
    int level = 1;

    int levelUpPrice = 0;
    std::vector<int> needBlockData;
    std::vector<std::string> itemBlockTypeData;
    // Keyed by the weapon's block type; of two items with the same type, the later one's level
    // stays.
    std::map<std::string, int> weaponLevel;

private:
    const WeaponData* weapons_ = nullptr;
};
