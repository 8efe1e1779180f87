#include <gtest/gtest.h>

#include <string>

#include "pages/coupon/CouponWindow.h"
#include "pages/friendList/FriendCell.h"
#include "startGame.h"
#include "tests/e2e/OutageRun.h"

namespace {

using e2e::OutageRun;
class RewardOutage : public OutageRun {};

// A coupon, then its 50 diamonds and their log entry. Whatever happens to the call of the code, a code
// the server redeemed brings its diamonds once, and one it did not is never taken.
TEST_F(RewardOutage, ACoupon) {
    int codes = 0;
    std::string code;
    Operation op;
    op.name = "coupon";
    op.calls = {"getCouponData", "updateCash", "updateAddCash"};
    op.fields = {{"cash", "30"}, {"add_cash", "0"}};
    op.after = {{"cash", "80"}, {"add_cash", "0:CouponAdd-50"}};
    op.prepare = [&] {
        code = "CODE" + std::to_string(1000 + codes++);
        server->addCoupon(code);
        Config::_ins().shopIndex = 0;
        shop().startEvent();
        h->advance(400);
        press(*shop().couponBt);
        h->advance(400);
        ASSERT_TRUE(entry->couponWindow()->isOpen());
    };
    op.start = [&] {
        typeInto(*entry->couponWindow()->clip(), "idFld", code);
        tapNative(*entry->couponWindow()->clip(), "bt");
    };
    op.finish = [&] { return endsWith(AlertPop::YES_COUPON, AlertPop::SERVERCONNECTERROR); };
    op.checkToo = [&] {
        EXPECT_EQ(server->couponUser(code), std::stoll(stored("uid"))) << "the code is taken";
    };
    runTable(op);
}

// The invitation event of ten invitees: the event marked taken, then its pet.
TEST_F(RewardOutage, TheEventPet) {
    std::string invited = "0";
    for (int i = 0; i < FriendCell::EVENT_FRIENDS; ++i) {
        // Invitees join from networks and devices of their own, as real invitees do.
        const std::string name = "invitee" + std::to_string(i);
        invited += "," + server.createPlayerFrom("10.5.0." + std::to_string(i + 1), name, "device-" + name);
    }
    Operation op;
    op.name = "event";
    op.calls = {"updateRqEvent", "updatePet"};
    op.fields = {{"rq_friends", invited}, {"rq_event", "0"}, {"pet", "1000000"}};
    op.after = {{"rq_event", "2"}, {"pet", "1000100"}};
    // The invitees named the player of this case as their first recommender.
    op.prepare = [&] {
        for (int i = 0; i < FriendCell::EVENT_FRIENDS; ++i)
            ASSERT_TRUE(server->setField("invitee" + std::to_string(i), "rq_name", player));
    };
    op.start = [&] { press(*lobby().rankingView->cells[0]->friendAddIcon1); };
    op.finish = [&] { return endsWith("recievedFriendevent", AlertPop::SERVERCONNECTERROR); };
    runTable(op);
}

}  // namespace
