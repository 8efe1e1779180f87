#include "pages/shop/buyCash/ShopCellDia.h"

#include <algorithm>

#include "DataDB/LM_UserDB.h"
#include "DataDB/PlayerReads.h"
#include "DataDB/debugs/server/FieldData.h"
#include "data/Config.h"
#include "pages/Neighbours.h"
#include "pages/alertWin/AlertPop.h"

// Rows follow diaNums, which decides the credit: the second row shows "x55_2" and credits 110.
std::vector<ShopPack> ShopCellDia::packs() const {
    return {{"x10", "shopPreice1", "saleText0"},
            {"x55_2", "shopPreice2", "saleText120"},
            {"x120_2", "shopPreice3", "saleText150"},
            {"x200_2", "shopPreice4", "saleText200"}};
}

void ShopCellDia::buildExtras(engine::Container& parent) {
    auto vat = std::make_shared<engine::Image>(textures_.at("shopVATinclude.png").texture);
    const LayoutEntry& at = places_.at("vat");
    vat->setName("shopVATinclude.png");
    vat->setScale(at.scale);
    vat->setPosition(at.x, at.y);
    vat->setTouchable(false);
    parent.addChild(vat);
    // Joining extras_ lets the base class show, hide and finally remove the picture.
    extras_.push_back(vat);
}

void ShopCellDia::buy(int index) {
    const std::string amount = std::to_string(diaNums[static_cast<std::size_t>(index)]);
    auto credit = [amount](LM_UserDB::Done done) {
        LM_UserDB::getInstance().buyAddCash(std::stod(amount), done, LM_UserDB::SHOP_SOURCE, amount);
    };
    auto credited = [amount] {
        Config::_ins().sendEvent("BUY_CASH", player::userID(), amount);
        neighbours::refreshTopBar();
        AlertPop::open(AlertPop::BUYITEM_SUCCESS);
    };
    const double diamonds = std::min(std::stod(amount), LM_UserDB::SHOP_CREDIT_CAP);
    buyOnConfirm(index, credit, credited,
                 {Outbox::add(FieldData::FIELD_cash, diamonds),
                  Outbox::log(FieldData::FIELD_add_cash, LM_UserDB::SHOP_SOURCE + "-" + amount)});
}
