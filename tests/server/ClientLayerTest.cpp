// The game's own server access (UserDB, its queue and connector on engine/net) against the real server.
#include <chrono>
#include <thread>

#include "DataDB/amf/AmfConfig.h"
#include "DataDB/amf/UserDB.h"
#include "ServerTestSupport.h"
#include "data/Config.h"

namespace gameserver::test {
namespace {

// Runs the client and the server in one process. The client keeps its state in statics, so
// teardown drops the UserDB and Config instances and restores the gateway address before the
// server fixture is torn down.
class ClientLayerTest : public ServerTest {
protected:
    void TearDown() override {
        UserDB::_destroy();
        Config::_destroy();
        AmfConfig::AMF_PATH = "http://" + AmfConfig::DEFAULT_HOST + AmfConfig::GATEWAY_PATH;
        ServerTest::TearDown();
    }
    // Runs the queue until `count` steps were recorded.
    void runUntil(UserDB& db, const std::vector<std::string>& order, std::size_t count) {
        // The count is the total recorded since the test began, not the number still to come.
        // After 20 seconds the loop gives up without failing, and the caller's comparison of the
        // order then shows which step is missing.
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (order.size() < count && std::chrono::steady_clock::now() < end) {
            db.poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
};

TEST_F(ClientLayerTest, EveryMethodThroughUserDB) {
    TestClient lee = player("lee");
    player("park");
    server_->setField("park", "friendlist", "0-1001");
    server_->setField("lee", "highscore", "8000");
    server_->addCoupon("ABCD1234");
    // Gives lee a ranked score of 8000, below the 22000 that kim stores later, so the top list has
    // two rows in a known order.
    ASSERT_FALSE(lee.call("updateQuery", {"updateHighScore", uidOf("lee"), texts({"8000", "2"})}).fault);
    std::string leeUid = uidOf("lee"), parkUid = uidOf("park");

    // The address and device id are set before the client instance is first fetched, so its calls
    // reach this test's server.
    AmfConfig::AMF_PATH = server_->gatewayUrl();
    Config::deviceId = "kims-phone";
    UserDB& db = UserDB::getInstance();
    std::vector<std::string> order;
    auto done = [&](std::string what) {
        // The label is copied because the callback runs after this function has returned. The list
        // is held by reference and must still exist when a reply is handled.
        return [&order, what](const ServerValue&) { order.push_back(what); };
    };
    auto failed = [&](std::string what) {
        // Records the first value of the error, which is how the server's reason for refusing the
        // negative coins ends up in the expected order.
        return [&order, what](const ServerValue& a, const ServerValue&) {
            order.push_back(what + " failed: " + a.asText());
        };
    };
    db.addCallCreate("kim", "", done("create"), failed("create"));
    db.getFirstUserAllData("kim", [&](const ServerValue& reply) {
        order.push_back("login " + reply.get("uniqidSame")->asText());
    });
    runUntil(db, order, 2);
    // Stops here on a failure, since the calls below need kim's account and login.
    ASSERT_EQ(order, (std::vector<std::string>{"create", "login yes"}));
    std::string kimUid = db.getDataByField(FieldData::FIELD_uid).asText();
    EXPECT_EQ(kimUid, uidOf("kim"));
    EXPECT_EQ(db.getDataByField(FieldData::FIELD_life).asText(), "5:0:0");
    db.endStartUp();

    // From here 14 calls are queued without waiting for a reply. Together with the create and
    // login steps they make the 16 awaited below, and they must be answered in the order they were
    // made.
    db.updateUserData(FieldData::FIELD_coin, "2950", done("coin"), failed("coin"));
    // Two fields travel in one query, with the values matched by position: 22000 for the high
    // score and 1 for the pet type.
    db.updateUserDatas({FieldData::FIELD_highscore, FieldData::FIELD_petType}, "updateHighScore",
                       {"22000", "1"}, done("best"), failed("best"));
    db.updateAddFriendData(FieldData::FIELD_FRIEND_LIST, leeUid, done("friend"), failed("friend"));
    db.updateAddData(FieldData::FIELD_buy_items, "AT15", done("log"), failed("log"));
    // Refused by the server. The calls after it must still be answered, and the stored coins must
    // stay at 2950.
    db.updateUserData(FieldData::FIELD_coin, "-5", done("negative coins"), failed("negative coins"));
    db.getTop100("kim", done("top100"), failed("top100"));
    db.getFriendList(done("friends"));
    db.addCallFriendAllList(leeUid, done("friend rows"));
    db.requestFriendNames(leeUid + "," + parkUid, done("names"));
    // The life is addressed by uid and the request below by player name, yet both end up in the
    // receiver's gift field, after its leading "0".
    db.sendGift(leeUid, "LF:kim:kim", done("life sent"), failed("life"));
    db.sendGiftFriend("park", "FR:kim:" + kimUid, done("request sent"), failed("request"));
    auto coupon = [&](const ServerValue& reply) {
        order.push_back("coupon " + reply.get("error_code")->asText());
    };
    db.getCouponData("ABCD1234", "kim", coupon, failed("coupon"));
    // The same code a second time: the first use answers 0, the repeat 2.
    db.getCouponData("ABCD1234", "kim", coupon, failed("coupon"));
    db.reloadGiftData(done("gift"));
    runUntil(db, order, 16);
    EXPECT_EQ(order,
              (std::vector<std::string>{
                  "create", "login yes", "coin", "best", "friend", "log",
                  "negative coins failed: coin: not a whole number of at most 15 digits", "top100", "friends",
                  "friend rows", "names", "life sent", "request sent", "coupon 0", "coupon 2", "gift"}));
    // These checks read what the server stored, while the getDataByField checks further down read
    // what the client holds after the replies.
    EXPECT_EQ(field("kim", "coin"), "2950");
    EXPECT_EQ(field("kim", "highscore"), "22000");
    EXPECT_EQ(field("kim", "friendlist"), "0-" + leeUid);
    EXPECT_EQ(field("kim", "friendnum"), "1");
    EXPECT_EQ(field("kim", "buy_items"), "0:AT15");
    EXPECT_EQ(field("lee", "gift"), "0-LF:kim:kim");
    EXPECT_EQ(field("park", "gift"), "0-FR:kim:" + kimUid);
    const auto* top = db.getDataByField(FieldData::TOP_100).list();
    ASSERT_TRUE(top);
    // Stops before the indexed reads if a row is missing. Each row holds the name first and the
    // score second, and park, who has no score, is not listed.
    ASSERT_EQ(top->size(), 2u);
    EXPECT_EQ(top->at(0).list()->at(0).asText(), "kim");
    EXPECT_EQ(top->at(1).list()->at(1).asText(), "8000");
    EXPECT_EQ(db.getDataByField(FieldData::FIELD_FRIEND_NUM).asText(), "1");
    EXPECT_EQ(db.getDataByField(FieldData::FIELD_gift).asText(), "0");
}

}  // namespace
}  // namespace gameserver::test
