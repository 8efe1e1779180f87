#pragma once

#include <array>
#include <map>
#include <string>

// The fifteen weapons that the pets carry: the letter that charges each, its item strength and the
// blocks needed to charge it at pet levels 1 to 5.
class WeaponData {
public:
    struct Weapon {
        std::string blockType;
        int level = 1;
        std::array<int, 5> needBlocks{};
    };

    static constexpr const char* A1 = "A1";
    static constexpr const char* A2 = "A2";
    static constexpr const char* A3 = "A3";
    static constexpr const char* B1 = "B1";
    static constexpr const char* B2 = "B2";
    static constexpr const char* B3 = "B3";
    static constexpr const char* C1 = "C1";
    static constexpr const char* C2 = "C2";
    static constexpr const char* C3 = "C3";
    static constexpr const char* D1 = "D1";
    static constexpr const char* D2 = "D2";
    static constexpr const char* D3 = "D3";
    static constexpr const char* E1 = "E1";
    static constexpr const char* E2 = "E2";
    static constexpr const char* E3 = "E3";

    WeaponData();

    // levelIndex 0 to 4 stands for pet levels 1 to 5; an index outside is held at the nearest end.
    int getWeaponNeedBlocks(const std::string& name, int levelIndex) const;
    std::string getBlockType(const std::string& name) const;
    int getWeaponLevel(const std::string& name) const;

    std::map<std::string, Weapon> datas;

private:
    const Weapon& weapon(const std::string& name) const;
};
