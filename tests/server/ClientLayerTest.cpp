// The game's own server access (UserDB, its queue and connector on engine/net) against the real server.
#include "../DataDB/CallLog.h"
#include "DataDB/amf/AmfConfig.h"
#include "DataDB/amf/UserDB.h"
#include "ServerTestSupport.h"
#include "data/Config.h"

namespace gameserver::test {
namespace {

class ClientLayerTest : public ServerTest {
protected:
    void TearDown() override {
        UserDB::_destroy();
        Config::_destroy();
        AmfConfig::AMF_PATH = "http://" + AmfConfig::DEFAULT_HOST + AmfConfig::GATEWAY_PATH;
        ServerTest::TearDown();
    }
};

TEST_F(ClientLayerTest, EveryMethodThroughUserDB) {
    TestClient lee = player("lee");
    player("park");
    server_->setField("park", "friendlist", "0-1001");
    server_->setField("lee", "highscore", "8000");
    server_->addCoupon("ABCD1234");
    ASSERT_FALSE(lee.call("updateQuery", {"updateHighScore", uidOf("lee"), texts({"8000", "2"})}).fault);
    std::string leeUid = uidOf("lee"), parkUid = uidOf("park");

    AmfConfig::AMF_PATH = server_->gatewayUrl();
    Config::deviceId = "kims-phone";
    UserDB& db = UserDB::getInstance();
    CallLog log;
    std::vector<std::string>& order = log.order;
    db.addCallCreate("kim", "", log.done("create"), log.failed("create"));
    db.getFirstUserAllData("kim", [&](const ServerValue& reply) {
        order.push_back("login " + reply.get("uniqidSame")->asText());
    });
    log.runUntil(db, 2);
    ASSERT_EQ(order, (std::vector<std::string>{"create", "login yes"}));
    std::string kimUid = db.getDataByField(FieldData::FIELD_uid).asText();
    EXPECT_EQ(kimUid, uidOf("kim"));
    EXPECT_EQ(db.getDataByField(FieldData::FIELD_life).asText(), "5:0:0");
    db.endStartUp();

    db.updateUserData(FieldData::FIELD_coin, "2950", log.done("coin"), log.failed("coin"));
    db.updateUserData(FieldData::FIELD_life, "4:0:0", log.done("game"),
                      log.failed("game"));  // settles the best
    db.updateUserDatas({FieldData::FIELD_highscore, FieldData::FIELD_petType}, "updateHighScore",
                       {"22000", "1"}, log.done("best"), log.failed("best"));
    db.updateAddFriendData(FieldData::FIELD_FRIEND_LIST, leeUid, log.done("friend"), log.failed("friend"));
    db.updateAddData(FieldData::FIELD_buy_items, "AT15", log.done("log"), log.failed("log"));
    db.updateUserData(FieldData::FIELD_coin, "-5", log.done("negative coins"), log.failed("negative coins"));
    db.getTop100("kim", log.done("top100"), log.failed("top100"));
    db.getFriendList(log.done("friends"));
    db.addCallFriendAllList(leeUid, log.done("friend rows"));
    db.requestFriendNames(leeUid + "," + parkUid, log.done("names"));
    db.sendGift(leeUid, "LF:kim:kim", log.done("life sent"), log.failed("life"));
    db.sendGiftFriend("park", "FR:kim:" + kimUid, log.done("request sent"), log.failed("request"));
    auto coupon = [&](const ServerValue& reply) {
        order.push_back("coupon " + reply.get("error_code")->asText());
    };
    db.getCouponData("ABCD1234", "kim", coupon, log.failed("coupon"));
    db.getCouponData("ABCD1234", "kim", coupon, log.failed("coupon"));
    db.reloadGiftData(log.done("gift"));
    log.runUntil(db, 17);
    EXPECT_EQ(order,
              (std::vector<std::string>{
                  "create", "login yes", "coin", "game", "best", "friend", "log",
                  "negative coins failed: coin: not a whole number of at most 15 digits", "top100", "friends",
                  "friend rows", "names", "life sent", "request sent", "coupon 0", "coupon 2", "gift"}));
    EXPECT_EQ(field("kim", "coin"), "2950");
    EXPECT_EQ(field("kim", "highscore"), "22000");
    EXPECT_EQ(field("kim", "friendlist"), "0-" + leeUid);
    EXPECT_EQ(field("kim", "friendnum"), "1");
    EXPECT_EQ(field("kim", "buy_items"), "0:AT15");
    EXPECT_EQ(field("lee", "gift"), "0-LF:kim:kim");
    EXPECT_EQ(field("park", "gift"), "0-FR:kim:" + kimUid);
    const auto* top = db.getDataByField(FieldData::TOP_100).list();
    ASSERT_TRUE(top);
    ASSERT_EQ(top->size(), 2u);
    EXPECT_EQ(top->at(0).list()->at(0).asText(), "kim");
    EXPECT_EQ(top->at(1).list()->at(1).asText(), "8000");
    EXPECT_EQ(db.getDataByField(FieldData::FIELD_FRIEND_NUM).asText(), "1");
    EXPECT_EQ(db.getDataByField(FieldData::FIELD_gift).asText(), "0");
}

}  // namespace
}  // namespace gameserver::test
