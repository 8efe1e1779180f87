/*
 * Builds the pets from the unit and weapon tables, then sets each one's ownership and level from
 * the stored field. Lookups go through monster(), which checks the index, so getMonsterInfo and
 * getMonsterLevelNeedBlock throw on a bad one.
 */
#include "DataDB/MonsterDB.h"

#include <stdexcept>

#include "DataDB/DBManager.h"

MonsterDB::MonsterDB() {
    for (int i = 0; i < MonsterUnitData::PET_NUM; ++i) {
        monsters_[static_cast<size_t>(i)].inits(weapons_, units_.getData(i), true, 1);
    }
}

void MonsterDB::updateMonsters() {
    updateMonsters(DBManager::_ins().getField("pet"));
}

void MonsterDB::updateMonsters(const std::string& petField) {
    for (size_t i = 0; i < monsters_.size(); ++i) {
        char c = i < petField.size() ? petField[i] : '0';
        // "302" gives pet 0 at level 3, pet 1 not owned, pet 2 at level 2 and the other four not
        // owned.
        bool own = c >= '1' && c <= '5';
        monsters_[i].isOwn = own;
        monsters_[i].level = own ? c - '0' : 1;
        // Comes after both assignments so that it works with the new level.
        monsters_[i].updateData();
    }
}

const Monster& MonsterDB::monster(int index) const {
    if (index < 0 || index >= MonsterUnitData::PET_NUM) {
        throw std::out_of_range("pet index " + std::to_string(index));
    }
    return monsters_[static_cast<size_t>(index)];
}

MonsterAttData MonsterDB::getMonsterInfo(int index) const {
    const Monster& m = monster(index);
    // Copied member by member: a field added to MonsterAttData also needs a line here.
    MonsterAttData r;
    r.name = m.name;
    r.isOwn = m.isOwn;
    r.level = m.level;
    r.levelUpPrice = m.levelUpPrice;
    r.buyPrice = m.buyPrice;
    r.levelToBuy = m.levelToBuy;
    r.levelPrice = m.levelPrice;
    r.buyCurrency = m.buyCurrency;
    r.levelCurrency = m.levelCurrency;
    r.usePrice = m.usePrice;
    r.items = m.items;
    r.needBlockData = m.needBlockData;
    r.itemBlockTypeData = m.itemBlockTypeData;
    r.weaponLevel = m.weaponLevel;
    return r;
}

std::vector<int> MonsterDB::getMonsterLevelNeedBlock(int index, int level) const {
    return monster(index).getNeedBlockByLevel(level);
}
