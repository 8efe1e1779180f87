#pragma once

#include <map>
#include <string>
#include <vector>

#include "data/monster/MonsterUnitData.h"

// A copy of one pet as it stood when asked for; later changes of the pet do not reach it.
struct MonsterAttData {
    std::string name;
    bool isOwn = false;
    int level = 1;
    int levelUpPrice = 0;  // 0 at the top level: there is no next level
    int buyPrice = 0;
    int levelToBuy = 0;
    int levelPrice = 0;
    MonsterUnitData::Currency buyCurrency = MonsterUnitData::Currency::Cash;
    MonsterUnitData::Currency levelCurrency = MonsterUnitData::Currency::Coin;
    int usePrice = 0;
    std::vector<std::string> items;
    std::vector<int> needBlockData;
    std::vector<std::string> itemBlockTypeData;
    std::map<std::string, int> weaponLevel;

    // The weapon level of a letter "A" to "E"; 0 for a letter the pet has no weapon of.
    int weaponLevelOf(const std::string& letter) const {
        auto it = weaponLevel.find(letter);
        return it == weaponLevel.end() ? 0 : it->second;
    }
};
