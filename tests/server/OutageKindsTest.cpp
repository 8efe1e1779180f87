// The test interface's outages that a client cannot tell from a real one: a call done but never
// answered, and a call held until the test lets it go.
#include <thread>

#include "ServerTestSupport.h"

namespace gameserver::test {

TEST_F(ServerTest, AStoredDropDoesTheCallAndAHoldWaitsForTheRelease) {
    TestClient kim = player("kim");
    const std::string uid = uidOf("kim");

    server_->injectFailure("updateQuery", {FailureKind::StoredDrop});
    Answer dropped = kim.call("updateQuery", {"updateCoin", uid, texts({"3100"})});
    ASSERT_TRUE(dropped.event) << "the connection breaks without an answer";
    EXPECT_EQ(dropped.event->kind, engine::NetEventKind::IOError);
    EXPECT_EQ(field("kim", "coin"), "3100") << "but the write is stored";

    // Held, the server answers nothing, as a stopped process; released, it does what came in that order.
    TestClient kimAgain = client();  // a second session of the same player
    ASSERT_EQ(kimAgain.call("getUserAllData2", {"kim", "dev-kim"}).get("uniqidSame"), "yes");
    TestClient lee = player("lee");
    server_->injectFailure("updateQuery", {FailureKind::Hold});
    Answer held;
    std::thread first([&] { held = kim.call("updateQuery", {"updateCoin", uid, texts({"3200"})}); });
    const bool firstHeld = within(20000, [&] { return server_->heldCalls() == 1; });
    std::thread second([&] { kimAgain.call("updateQuery", {"updateCoin", uid, texts({"3300"})}); });
    const bool secondHeld = within(20000, [&] { return server_->heldCalls() == 2; });
    std::thread other([&] { lee.call("getTop100", {"lee"}); });
    const bool otherHeld = within(20000, [&] { return server_->heldCalls() == 3; });
    EXPECT_EQ(field("kim", "coin"), "3100");
    EXPECT_EQ(server_->releaseHeld(), 3);
    first.join();
    second.join();
    other.join();
    ASSERT_TRUE(firstHeld && secondHeld && otherHeld);
    EXPECT_EQ(field("kim", "coin"), "3300") << "done in the order they came";
    EXPECT_FALSE(held.fault);
    EXPECT_EQ(server_->heldCalls(), 0);
    EXPECT_FALSE(kim.call("getTop100", {"kim"}).fault) << "and answers again";

    // A server that stops lets its held calls go rather than wait for ever.
    server_->injectFailure("getTop100", {FailureKind::Hold});
    std::thread late([&] { kim.call("getTop100", {"kim"}); });
    const bool lateHeld = within(20000, [&] { return server_->heldCalls() == 1; });
    server_->stop();
    late.join();
    EXPECT_TRUE(lateHeld);
}

// A code redeemed by the asking player says so, for a client that lost the first answer; another
// player's use of it says nothing more.
TEST_F(ServerTest, AUsedCouponTellsItsOwnRedeemer) {
    TestClient kim = player("kim");
    TestClient lee = player("lee");
    server_->addCoupon("MINE0001");
    EXPECT_EQ(kim.call("getCouponData", {"kim", "MINE0001"}).get("error_code"), "0");
    Answer again = kim.call("getCouponData", {"kim", "MINE0001"});
    EXPECT_EQ(again.get("error_code"), "2");
    EXPECT_EQ(again.get("used_by_you"), "1");
    Answer other = lee.call("getCouponData", {"lee", "MINE0001"});
    EXPECT_EQ(other.get("error_code"), "2");
    EXPECT_EQ(other.get("used_by_you"), "<absent>");
}

}  // namespace gameserver::test
