#pragma once

#include <array>
#include <string>

#include "pages/shop/ShopCell.h"

// The life tab: five packs of lives paid in diamonds, credited with no upper limit.
class ShopCellEnergy : public ShopCell {
public:
    static constexpr std::array<int, 5> needCash = {10, 20, 30, 50, 100};
    static constexpr std::array<int, 5> addLifeNum = {10, 20, 30, 100, 999};
    inline static const std::array<std::string, 5> itemNames = {"energy10", "energy20", "energy30",
                                                                "energy100", "energy999"};

    using ShopCell::ShopCell;

protected:
    std::string code() const override { return "LIFE"; }
    std::string icon() const override { return "energyIcon50"; }
    std::vector<ShopPack> packs() const override;
    void buy(int index) override;
};
