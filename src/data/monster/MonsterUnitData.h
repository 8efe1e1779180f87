#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

// The catalogue of the seven pets, in catalogue order.
class MonsterUnitData {
public:
    // What a price is paid in: coins (field "coin") or diamonds (field "cash").
    enum class Currency { Coin, Cash };

    struct Record {
        std::string type;
        std::string name;
        std::vector<std::string> items;  // weapon names, always in letter order
        int levelToBuy = 0;
        int buyPrice = 0;
        int levelPrice = 0;
        int usePrice = 0;
        std::array<int, 5> priceUpgrade{};        // entry L: the price from level L to L + 1; entry 0 is 0
        Currency buyCurrency = Currency::Cash;    // below levelToBuy
        Currency levelCurrency = Currency::Coin;  // from levelToBuy on; upgrades are always in coins
    };

    static constexpr int PET_NUM = 7;

    MonsterUnitData();

    // index 0 to 6; throws std::out_of_range otherwise.
    const Record& getData(int index) const;

    std::map<std::string, Record> datas;
    std::vector<Record> datasRef;
};
