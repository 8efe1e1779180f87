// The test interface's outages that a client cannot tell from a real one: a call done but never
// answered, and a call held until the test lets it go.
#include <chrono>
#include <thread>

#include "ServerTestSupport.h"

namespace gameserver::test {

namespace {

bool waitFor(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

}  // namespace

TEST_F(ServerTest, AStoredDropDoesTheCallAndAHoldWaitsForTheRelease) {
    TestClient kim = player("kim");
    const std::string uid = uidOf("kim");

    server_->injectFailure("updateQuery", {FailureKind::StoredDrop});
    Answer dropped = kim.call("updateQuery", {"updateCoin", uid, texts({"3100"})});
    ASSERT_TRUE(dropped.event) << "the connection breaks without an answer";
    EXPECT_EQ(dropped.event->kind, engine::NetEventKind::IOError);
    EXPECT_EQ(field("kim", "coin"), "3100") << "but the write is stored";

    server_->injectFailure("updateQuery", {FailureKind::Hold});
    Answer held;
    std::thread caller([&] { held = kim.call("updateQuery", {"updateCoin", uid, texts({"3200"})}); });
    ASSERT_TRUE(waitFor([&] { return server_->heldCalls() == 1; }));
    EXPECT_FALSE(kim.call("getTop100", {"kim"}).fault) << "other calls go on meanwhile";
    EXPECT_EQ(field("kim", "coin"), "3100");
    EXPECT_EQ(server_->releaseHeld(), 1);
    caller.join();
    EXPECT_FALSE(held.fault);
    EXPECT_EQ(field("kim", "coin"), "3200");
    EXPECT_EQ(server_->heldCalls(), 0);

    // A server that stops lets its held calls go rather than wait for ever.
    server_->injectFailure("getTop100", {FailureKind::Hold});
    std::thread late([&] { kim.call("getTop100", {"kim"}); });
    ASSERT_TRUE(waitFor([&] { return server_->heldCalls() == 1; }));
    server_->stop();
    late.join();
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
