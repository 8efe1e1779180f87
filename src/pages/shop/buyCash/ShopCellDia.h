#pragma once

#include <array>
#include <string>

#include "pages/shop/ShopCell.h"

// The diamond tab: four packs of diamonds. There is no payment platform: a confirmed pack is credited.
class ShopCellDia : public ShopCell {
public:
    static constexpr std::array<int, 4> diaNums = {10, 110, 250, 450};

    using ShopCell::ShopCell;

protected:
    std::string code() const override { return "CASH"; }
    std::string icon() const override { return "uiDia100"; }
    std::vector<ShopPack> packs() const override;
    bool pricedInDiamonds() const override { return false; }
    void buy(int index) override;
    void buildExtras(engine::Container& parent) override;
};
