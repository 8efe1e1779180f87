#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/OutageRun.h"

namespace {

using e2e::OutageRun;

class ShopOutage : public OutageRun {
protected:
    // A pack of a tab bought in the shop, which a failure reports as not bought and gives back.
    Operation pack(const std::string& name, int tab, std::vector<std::string> calls,
                   std::map<std::string, std::string> after, const std::string& done) {
        Operation op;
        op.name = name;
        op.calls = std::move(calls);
        op.fields = {
            {"cash", "500"}, {"coin", "3000"}, {"life", "5:0:0"}, {"buy_items", "0"}, {"add_cash", "0"}};
        op.after = std::move(after);
        op.givenBackWhenFailed = true;
        op.prepare = [this, tab] {
            Config::_ins().shopIndex = tab;
            shop().startEvent();
            h->advance(400);
        };
        op.start = [this, tab] {
            press(*shop().tabs()[static_cast<std::size_t>(tab)]->packButtons()[0]);
            ASSERT_TRUE(alertShows(AlertPop::BUYITEM));
            pressOk();
        };
        op.finish = [this, done] { return endsWith(done, AlertPop::SERVERBUYERROR); };
        return op;
    }
};

// Coins for diamonds, diamonds then coins then the purchase log.
TEST_F(ShopOutage, ACoinPack) {
    runTable(pack("coins", 1, {"updateCash", "updateCoin", "updateBuyItems"},
                  {{"cash", "490"}, {"coin", "13000"}, {"buy_items", "0:BC-10000"}}, AlertPop::BUYED_ITEM));
}

// Lives for diamonds, diamonds then lives then the purchase log.
TEST_F(ShopOutage, ALifePack) {
    runTable(pack("lives", 2, {"updateCash", "updateLife", "updateBuyItems"},
                  {{"cash", "490"}, {"life", "15:0:0"}, {"buy_items", "0:BL-energy10"}},
                  AlertPop::BUYED_ITEM));
}

// A diamond pack: the credit, then the credit log.
TEST_F(ShopOutage, ADiamondPack) {
    runTable(pack("diamonds", 0, {"updateCash", "updateAddCash"},
                  {{"cash", "510"}, {"add_cash", "0:ShopAdd-10"}}, AlertPop::BUYITEM_SUCCESS));
}

}  // namespace
