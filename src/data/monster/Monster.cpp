/*
 * Fills a pet from its catalogue record and derives what follows from its level: inits sets the
 * fields and then calls updateData, which must run again after a change of level. The weapon table
 * is kept by pointer and has to outlive the pet.
 */
#include "data/monster/Monster.h"

#include <algorithm>

void Monster::inits(const WeaponData& weapons, const MonsterUnitData::Record& record, bool own,
                    int startLevel) {
    weapons_ = &weapons;
    type = record.type;
    name = record.name;
    items = record.items;
    buyPrice = record.buyPrice;
    priceUpgrade = record.priceUpgrade;
    usePrice = record.usePrice;
    levelToBuy = record.levelToBuy;
    levelPrice = record.levelPrice;
    buyCurrency = record.buyCurrency;
    levelCurrency = record.levelCurrency;
    isOwn = own;
    level = startLevel;
    updateData();
}

void Monster::updateData() {
    level = std::clamp(level, 1, MAX_LEVEL);
    // At level 2 the next step costs priceUpgrade[2]; level 5 would read past the five entries, so
    // it gets 0.
    levelUpPrice = level < MAX_LEVEL ? priceUpgrade[static_cast<size_t>(level)] : 0;
    needBlockData = getNeedBlockByLevel(level);
    itemBlockTypeData.clear();
    weaponLevel.clear();
    for (const std::string& w : items) {
        itemBlockTypeData.push_back(weapons_->getBlockType(w));
        weaponLevel[weapons_->getBlockType(w)] = weapons_->getWeaponLevel(w);
    }
}

std::vector<int> Monster::getNeedBlockByLevel(int lv) const {
    std::vector<int> need;
    for (const std::string& w : items)
        need.push_back(weapons_->getWeaponNeedBlocks(w, lv - 1));
    return need;
}
