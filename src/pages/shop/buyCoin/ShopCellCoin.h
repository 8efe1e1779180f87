/*
 * Pairs what a coin pack costs with what it gives.
 */
#pragma once

#include <array>
#include <string>

#include "pages/shop/ShopCell.h"

// The coin tab: five packs of coins paid in diamonds.
class ShopCellCoin : public ShopCell {
public:
    // Both arrays are read with the picked slot's index: entry 2 charges 50 diamonds for 60000
    // coins.
    static constexpr std::array<int, 5> needCash = {10, 20, 50, 100, 150};
    static constexpr std::array<int, 5> addCoin = {10000, 22000, 60000, 130000, 210000};

    using ShopCell::ShopCell;

protected:
    std::string code() const override { return "COIN"; }
    std::string icon() const override { return "uiCoin"; }
    std::vector<ShopPack> packs() const override;
    void buy(int index) override;
};
