#include "pages/shop/buyEnergy/ShopCellEnergy.h"

#include "DataDB/LM_UserDB.h"
#include "DataDB/PlayerReads.h"
#include "DataDB/debugs/server/FieldData.h"
#include "data/Config.h"
#include "pages/Neighbours.h"
#include "pages/alertWin/AlertPop.h"

// Rows must match needCash, addLifeNum and itemNames by position.
std::vector<ShopPack> ShopCellEnergy::packs() const {
    return {{"x10", "coinPrice10", ""},
            {"x20", "coinPrice20", ""},
            {"x30", "coinPrice30", ""},
            {"x100", "coinPrice50", ""},
            {"x999", "coinPrice100", ""}};
}

void ShopCellEnergy::buy(int index) {
    const auto k = static_cast<std::size_t>(index);
    const int lives = addLifeNum[k];
    const std::string name = itemNames[k];
    auto credit = [lives](LM_UserDB::Done done) { LM_UserDB::getInstance().itemAddLife(lives, done); };
    auto credited = [name] {
        Config& config = Config::_ins();
        config.sendEvent("BUY_LIFE", player::userID(), name);
        AlertPop::open(AlertPop::BUYED_ITEM);
        if (neighbours::nowMain()) neighbours::redrawLives();
        neighbours::refreshTopBar();
        logPurchase("BL-" + name);
    };
    buyWithDiamonds(index, needCash[k], credit, credited,
                    {Outbox::lives(lives), Outbox::log(FieldData::FIELD_buy_items, "BL-" + name)});
}
