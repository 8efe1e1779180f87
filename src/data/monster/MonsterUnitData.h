#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

// The catalogue of the seven pets, in catalogue order.
class MonsterUnitData {
public:
    struct Record {
        std::string type;
        std::string name;
        std::vector<std::string> items;  // weapon names, always in letter order
        int levelToBuy = 0;
        int buyPrice = 0;
        int levelPrice = 0;
        int usePrice = 0;
        std::array<int, 5> priceUpgrade{};  // entry L: the price from level L to L + 1; entry 0 is 0
    };

    static constexpr int PET_NUM = 7;

    MonsterUnitData();

    // index 0 to 6; throws std::out_of_range otherwise.
    const Record& getData(int index) const;

    std::map<std::string, Record> datas;
    std::vector<Record> datasRef;
};
