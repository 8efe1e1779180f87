#include "pages/shop/buyCoin/ShopCellCoin.h"

#include "DataDB/LM_UserDB.h"
#include "DataDB/PlayerReads.h"
#include "DataDB/debugs/server/FieldData.h"
#include "data/Config.h"
#include "pages/Neighbours.h"
#include "pages/alertWin/AlertPop.h"

// Rows must stay in the order of needCash and addCoin, since the pictures do not set what is
// charged.
std::vector<ShopPack> ShopCellCoin::packs() const {
    // "x13000" is the picture of the 130,000-coin pack.
    return {{"x10000", "coinPrice10", "saleText0"},
            {"x22000", "coinPrice20", "saleText10"},
            {"x60000", "coinPrice50", "saleText20"},
            {"x13000", "coinPrice100", "saleText33"},
            {"x210000", "coinPrice150", "saleText40"}};
}

void ShopCellCoin::buy(int index) {
    const int coins = addCoin[static_cast<std::size_t>(index)];
    auto credit = [coins](LM_UserDB::Done done) { LM_UserDB::getInstance().saveCoinXP(coins, done, true); };
    auto credited = [coins] {
        const std::string amount = std::to_string(coins);
        Config::_ins().sendEvent("BUY_COIN", player::userID(), amount);
        neighbours::refreshTopBar();
        AlertPop::open(AlertPop::BUYED_ITEM);
        logPurchase("BC-" + amount);
    };
    buyWithDiamonds(index, needCash[static_cast<std::size_t>(index)], credit, credited,
                    {Outbox::add(FieldData::FIELD_coin, coins),
                     Outbox::log(FieldData::FIELD_buy_items, "BC-" + std::to_string(coins))});
}
