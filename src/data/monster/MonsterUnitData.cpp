/*
 * Holds the fixed catalogue of pets, reachable by row index through getData and also stored by
 * type; a row's place in the table is therefore its pet index, with typeM1 at 0.
 */
#include "data/monster/MonsterUnitData.h"

#include <stdexcept>

MonsterUnitData::MonsterUnitData() {
    // Monster indexes these upgrade prices by the current level, which starts at 1: with cheap,
    // going from level 1 to 2 costs 5000 and from 4 to 5 costs 40000.
    const std::array<int, 5> cheap{0, 5000, 10000, 20000, 40000};
    const std::array<int, 5> middle{0, 10000, 20000, 40000, 80000};
    const std::array<int, 5> dear{0, 20000, 40000, 80000, 100000};
    const std::vector<std::string> all3{"A3", "B3", "C3", "D3", "E3"};
    constexpr Currency coin = Currency::Coin;
    constexpr Currency cash = Currency::Cash;
    datasRef = {
        {"typeM1", "vuv", {"A3", "B1", "C1", "D1"}, 0, 1000, 1000, 0, cheap, coin, coin},
        {"typeM2", "라이울", {"A3", "B3", "C2", "D2", "E1"}, 5, 30, 30000, 0, cheap, cash, coin},
        {"typeM3", "젤리젤리", {"A3", "B2", "C2", "D2", "E1"}, 10, 50, 50000, 0, middle, cash, coin},
        {"typeM4", "포포", {"A3", "B2", "C2", "D2", "E1"}, 15, 50, 50000, 0, dear, cash, coin},
        {"typeM5", "포니콘", all3, 20, 60, 60000, 0, dear, cash, coin},
        {"typeM6", "화이어로즈", all3, 25, 120, 90000, 0, dear, cash, coin},
        {"typeM7", "모카범", all3, 30, 120, 90000, 0, dear, cash, coin},
    };
    for (const Record& r : datasRef)
        datas[r.type] = r;
}

const MonsterUnitData::Record& MonsterUnitData::getData(int index) const {
    if (index < 0 || index >= PET_NUM) throw std::out_of_range("pet index " + std::to_string(index));
    return datasRef[static_cast<size_t>(index)];
}
