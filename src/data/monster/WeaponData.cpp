/*
 * Fills one table of weapons, keyed by letter and strength digit, and answers every getter from
 * it. The getters share one checked lookup, so an unknown name throws instead of adding an empty
 * entry.
 */
#include "data/monster/WeaponData.h"

#include <algorithm>
#include <stdexcept>

WeaponData::WeaponData() {
    // A and B use this one row at all three strengths; for C to E a higher strength lowers the
    // need.
    const std::array<int, 5> ab{44, 40, 36, 32, 28};
    for (const char* letter : {"A", "B"}) {
        for (int level = 1; level <= 3; ++level) {
            datas[std::string(letter) + std::to_string(level)] = {letter, level, ab};
        }
    }
    datas[C1] = {"C", 1, {54, 50, 46, 42, 40}};
    datas[C2] = {"C", 2, {52, 48, 44, 40, 36}};
    datas[C3] = {"C", 3, {48, 44, 40, 36, 32}};
    datas[D1] = {"D", 1, {54, 50, 46, 42, 40}};
    datas[D2] = {"D", 2, {52, 48, 44, 40, 36}};
    datas[D3] = {"D", 3, {48, 44, 40, 36, 32}};
    datas[E1] = {"E", 1, {56, 52, 48, 44, 40}};
    datas[E2] = {"E", 2, {52, 48, 44, 40, 36}};
    datas[E3] = {"E", 3, {48, 44, 40, 36, 32}};
}

const WeaponData::Weapon& WeaponData::weapon(const std::string& name) const {
    auto it = datas.find(name);
    if (it == datas.end()) throw std::out_of_range("unknown weapon \"" + name + "\"");
    return it->second;
}

int WeaponData::getWeaponNeedBlocks(const std::string& name, int levelIndex) const {
    // The clamp keeps the array index in range: index 7 for A1 reads entry 4 and gives 28.
    return weapon(name).needBlocks[std::clamp(levelIndex, 0, 4)];
}

std::string WeaponData::getBlockType(const std::string& name) const {
    return weapon(name).blockType;
}

int WeaponData::getWeaponLevel(const std::string& name) const {
    return weapon(name).level;
}
