#include <gtest/gtest.h>

#include <string>

#include "pages/addFriend/FriendAddWindow.h"
#include "pages/uiGame/GameSubUI.h"
#include "startGame.h"
#include "tests/e2e/OutageRun.h"

namespace {

using e2e::OutageRun;

class BonusOutage : public OutageRun {};

// The daily bonus of the lives flower: the day, the diamond and its log entry, the lives, the claimed
// mission, each written after the one before.
TEST_F(BonusOutage, TheDailyBonus) {
    const std::string d = std::to_string(today());
    Operation op;
    op.name = "bonus";
    op.calls = {"updateDayEvent", "updateCash", "updateAddCash", "updateLife", "updateDayCountEvent"};
    op.fields = {
        {"daycount", d + ":100:0"}, {"day", "0"}, {"cash", "3"}, {"add_cash", "0"}, {"life", "5:0:0"}};
    op.after = {{"day", d + ":1"},
                {"cash", "4"},
                {"add_cash", "0:DAY-1"},
                {"life", "7:0:0"},
                {"daycount", d + ":100:1"}};
    op.prepare = [&] { toItemScreen(); };
    op.start = [&] {
        ASSERT_TRUE(Config::_ins().bonusGame);
        press(*items().btStart);
        ASSERT_TRUE(day().shown());
        h->advance(1300);  // slid in, the three flowers popped
        const auto& order = DayWindow::giftData[static_cast<std::size_t>(day().giftResultIndex)];
        for (std::size_t i = 0; i < order.size(); ++i)
            if (order[i] == DayWindow::LIVES) press(*day().flowers[i]);
        h->advance(300);
        press(*day().btOk);
    };
    op.finish = [&] { return endsWith("recievedDayEvent", AlertPop::SERVERCONNECTERROR); };
    runTable(op);
}

// The first recommender named in the add-friend form: once the friend is added, the name, then its
// 10 diamonds and their log entry.
TEST_F(BonusOutage, TheFirstRecommender) {
    const std::string dave = makePlayer("dave");
    Operation op;
    op.name = "named";
    op.calls = {"updateRqName", "updateCash", "updateAddCash"};
    op.fields = {{"cash", "30"}, {"rq_name", "0"}, {"add_cash", "0"}, {"friendlist", "0"}};
    op.after = {
        {"rq_name", "dave"}, {"cash", "40"}, {"add_cash", "0:NewfriendAdd-10"}, {"friendlist", "0-" + dave}};
    op.prepare = [&] {
        press(*game().subUI->btRef[GameSubUI::ADD_FRIEND]);
        ASSERT_TRUE(entry->friendAddWindow()->isOpen());
    };
    op.start = [&] {
        typeInto(*entry->friendAddWindow()->clip(), "idFld", "dave");
        tapNative(*entry->friendAddWindow()->clip(), "bt");
    };
    op.finish = [&] { return endsWith(AlertPop::SENDED_NEWFRIEND, AlertPop::SERVERCONNECTERROR); };
    runTable(op);
}

}  // namespace
