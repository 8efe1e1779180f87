// Every write is checked against its field's format and rules before it is stored.
#include "ServerTestSupport.h"

namespace gameserver::test {
namespace {

struct WriteCase {
    const char* command;
    std::vector<const char*> values;
    bool accepted;
    const char* key = nullptr;  // the field that holds the value afterwards (accepted writes)
};

TEST_F(ServerTest, ValidationTable) {
    TestClient kim = player("kim");
    std::string uid = uidOf("kim");
    server_->setField("kim", "xp", "500");
    server_->setField("kim", "collection", "12");
    server_->setField("kim", "life", "2:free12:1718000000000");
    const WriteCase cases[] = {
        {"updateCoin", {"2950"}, true, "coin"},
        {"updateCoin", {"0"}, true, "coin"},
        {"updateCoin", {"-1"}, false},
        {"updateCoin", {"2.5"}, false},
        {"updateCoin", {""}, false},
        {"updateCoin", {"1e3"}, false},
        {"updateCoin", {"1234567890123456"}, false},
        {"updateCoin", {"1", "2"}, false},
        {"updateCash", {"50"}, true, "cash"},
        {"updateCash", {"-5"}, false},
        {"updateXP", {"499"}, false},
        {"updateXP", {"500"}, true, "xp"},
        {"updateXP", {"900"}, true, "xp"},
        {"updateCollection", {"11"}, false},
        {"updateCollection", {"23"}, true, "collection"},
        {"updateHighScore", {"22000", "3"}, true, "highscore"},
        {"updateHighScore", {"21999", "3"}, false},
        {"updateHighScore", {"23000", "7"}, false},
        {"updateHighScore", {"23000"}, false},
        {"updatePet", {"1000100"}, true, "pet"},
        {"updatePet", {"1000600"}, false},
        {"updatePet", {"100010"}, false},
        {"updateDayEvent", {"271:3"}, true, "day"},
        {"updateDayEvent", {"271"}, false},
        {"updateDayCountEvent", {"312:45:0"}, true, "daycount"},
        {"updateDayCountEvent", {"312:45:1"}, true, "daycount"},
        {"updateDayCountEvent", {""}, true, "daycount"},
        {"updateDayCountEvent", {"312:45:2"}, false},
        {"updateLvTime", {"19"}, true, "lvtime"},
        {"updateLvTime", {"20"}, false},
        {"updateLvflower", {"7"}, true, "lvflower"},
        {"updateLife", {"3:free12:1718000000000"}, true, "life"},
        {"updateLife", {"5:0:1718000000000"}, true, "life"},
        {"updateLife", {"999:0:0"}, true, "life"},
        {"updateLife", {"5:free24:0"}, false},
        {"updateLife", {"5:0"}, false},
        {"updateLife", {"-1:0:0"}, false},
        {"updateAddCash", {"0:CouponAdd-50"}, true, "add_cash"},
        {"updateAddCash", {"0:CouponAdd-50:ShopAdd.v2-450"}, true, "add_cash"},
        {"updateAddCash", {"0:ShopAdd-450"}, false},
        {"updateAddCash", {"0:CouponAdd-50:bad entry"}, false},
        {"updateBuyItems", {"0:AT15"}, true, "buy_items"},
        {"updateBuyItems", {"0:AT15:BC-10000:BL-energy10"}, true, "buy_items"},
        {"updateBuyItems", {"0:AT15:XX"}, false},
        {"updateFriendList", {"0-"}, true, "friendlist"},
        {"updateFriendList", {"1002:0-1003:1718003600000"}, true, "friendlist"},
        {"updateFriendList", {"0-1002-1003:1718003600000-1002"}, true, "friendlist"},
        {"updateFriendList", {"0-abc"}, false},
        {"updateFriendList", {"0-1002:x"}, false},
        {"updateRqFriendNum", {"0,1002,1003"}, true, "rq_friends"},
        {"updateRqFriendNum", {""}, true, "rq_friends"},
        {"updateRqFriendNum", {"1002;1003"}, false},
        {"updateRqEvent", {"2"}, true, "rq_event"},
        {"updateRqEvent", {"3"}, false},
        {"updateRqName", {"park"}, true, "rq_name"},
        {"updateRqName", {"pa"}, false},
        {"updateGift", {"1"}, false},
        {"updateNothing", {"1"}, false},
        {"updateUNIQID", {"dev-kim"}, false},
    };
    for (const auto& c : cases) {
        std::vector<amf::Value> values(c.values.begin(), c.values.end());
        Answer a = kim.call("updateQuery", {c.command, uid, amf::Value(values)});
        std::string what = std::string(c.command) + " " + amf::describe(amf::Value(values));
        EXPECT_EQ(!a.fault, c.accepted) << what << ": " << a.get("description");
        if (c.accepted && c.key) {
            EXPECT_EQ(a.get("error_code"), "0") << what;
            EXPECT_EQ(field("kim", c.key), c.values[0]) << what;
        }
        if (!c.accepted) {
            EXPECT_FALSE(a.get("description").empty()) << what;
        }
    }
    EXPECT_EQ(field("kim", "petType"), "3") << "written with the best score";
    EXPECT_EQ(field("kim", "friendnum"), "2") << "follows the friend list";
}

TEST_F(ServerTest, BadArgumentsAreFaultsNamingTheArgument) {
    TestClient kim = player("kim");
    std::string uid = uidOf("kim");
    struct Case {
        const char* method;
        std::vector<amf::Value> args;
        const char* mentions;
    };
    const Case cases[] = {
        {"selectQuery", {"getCoin"}, "takes 2 arguments, not 1"},
        {"selectQuery", {"getCoin", uid, "x"}, "takes 2 arguments, not 3"},
        {"selectQuery", {amf::Value(true), uid}, "argument 1 (read command)"},
        {"updateQuery", {"updateCoin", uid, "5"}, "argument 3 (values) of updateQuery must be a list"},
        {"updateQuery", {"updateCoin", uid, amf::Value(std::vector<amf::Value>{})}, "argument 3 (values)"},
        {"updateQuery",
         {"updateCoin", uid, amf::Value::list({amf::Value::null()})},
         "argument 3 (values) of updateQuery item 1"},
        {"sendGift", {uid, std::string(2000, 'x')}, "argument 2 (message) of sendGift is longer than"},
        {"getUserAllData2", {"kim", amf::Value::record({})}, "argument 2 (device id)"},
    };
    for (const auto& c : cases) {
        Answer a = kim.call(c.method, c.args);
        EXPECT_TRUE(a.fault) << c.method;
        EXPECT_EQ(a.faultCode(), "ARGS") << c.method;
        EXPECT_NE(a.get("description").find(c.mentions), std::string::npos) << a.get("description");
    }
    // A uid sent as a number is read as its decimal text.
    Answer numeric = kim.call("selectQuery", {"getCoin", amf::Value(static_cast<double>(std::stoi(uid)))});
    EXPECT_EQ(numeric.get("coin"), "3000");
}

TEST_F(ServerTest, EveryReadCommandAnswersItsGroup) {
    TestClient kim = player("kim");
    std::string uid = uidOf("kim");
    struct Case {
        const char* command;
        std::vector<const char*> keys;
    };
    const Case cases[] = {
        {"getUUID", {"uuid", "highscore", "petType"}},
        {"getUID", {"uid"}},
        {"getUNIQID", {"uniqid"}},
        {"getCoin", {"coin"}},
        {"getXP", {"xp"}},
        {"getCash", {"cash"}},
        {"getCollection", {"collection"}},
        {"getPet", {"pet"}},
        {"getDayEvent", {"day"}},
        {"getDayCountEvent", {"daycount"}},
        {"getLvTime", {"lvtime"}},
        {"getLvflower", {"lvflower"}},
        {"getLife", {"life"}},
        {"getGift", {"gift"}},
        {"getAddCash", {"add_cash"}},
        {"getBuyItems", {"buy_items"}},
        {"getTableFriend", {}},
        {"getFriendList", {"friendlist", "friendnum"}},
        {"getRqFriendList", {"rq_friends", "rq_event", "rq_name"}},
        {"serachFriend", {}},
        {"top100", {"top100"}},
    };
    for (const auto& c : cases) {
        Answer a = kim.call("selectQuery", {c.command, uid});
        ASSERT_FALSE(a.fault) << c.command << ": " << a.get("description");
        const amf::Record* r = a.body.record();
        ASSERT_NE(r, nullptr);
        ASSERT_EQ(r->entries.size(), c.keys.size()) << c.command << " " << amf::describe(a.body);
        for (std::size_t i = 0; i < c.keys.size(); ++i)
            EXPECT_EQ(r->entries[i].first, c.keys[i]) << c.command;
    }
    EXPECT_EQ(kim.call("selectQuery", {"getEverything", uid}).faultCode(), "COMMAND");
}

}  // namespace
}  // namespace gameserver::test
