// Every write is checked against its field's format and rules before it is stored.
#include "ServerTestSupport.h"
#include "server/Methods.h"

namespace gameserver::test {
namespace {

// One write of the table below. The values are sent together as the list argument, so a row can
// also test a wrong number of them; key stays null in refused rows, where no field is compared.
struct WriteCase {
    const char* command;
    std::vector<const char*> values;
    bool accepted;
    const char* key = nullptr;  // the field that holds the value afterwards (accepted writes)
};

TEST_F(ServerTest, ValidationTable) {
    TestClient kim = player("kim");
    player("lee");   // 1002
    player("park");  // 1003
    std::string uid = uidOf("kim");
    startGame(kim, "kim");  // a game a minute long settles the best score, experience and clear count
    server_->setClockOffsetMs(60000);
    server_->setField("kim", "lvtime", "18");
    server_->setField("kim", "lvflower", "6");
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
        {"updateRqEvent", {"0"}, true, "rq_event"},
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

// Each limit of a write: the largest change a flow of the game makes is taken, one more is refused.
TEST_F(ServerTest, PlausibleWritesTakeTheLargestCreditAndNoMore) {
    TestClient kim = player("kim");
    player("lee");
    std::string uid = uidOf("kim"), lee = uidOf("lee");
    std::int64_t now = server_->nowMs();
    auto at = [&](std::int64_t ms) { return std::to_string(ms); };
    const std::string past = at(now - 60000), in24 = at(now + 20LL * 60 * 60 * 1000),
                      later = at(now + 86400000);
    struct Case {
        const char* field;
        std::string stored;
        const char* command;
        std::string value;
        bool accepted;
    };
    const Case cases[] = {
        {"coin", "1000", "updateCoin", "211000", true},
        {"coin", "1000", "updateCoin", "211001", false},
        {"coin", "1000", "updateCoin", "0", true},
        {"cash", "7", "updateCash", "457", true},
        {"cash", "7", "updateCash", "458", false},
        {"life", "5:0:0", "updateLife", "1004:0:0", true},
        {"life", "5:0:0", "updateLife", "1005:0:0", false},
        {"life", "broken", "updateLife", "1004:0:0", true},  // read as 5 lives, as the game reads it
        {"life", "2:free24:" + in24, "updateLife", "1001:free24:" + in24, true},
        {"life", "2:free24:" + in24, "updateLife", "1002:free24:" + in24, false},
        {"life", "5:free12:" + past, "updateLife", "5:free12:" + past, true},    // kept as stored
        {"life", "5:free12:" + past, "updateLife", "5:0:" + past, true},         // cleared
        {"life", "5:free12:" + past, "updateLife", "5:free12:" + in24, false},   // a lapsed item revived
        {"life", "5:free24:" + in24, "updateLife", "5:free24:" + later, false},  // renewed
        {"life", "5:free24:" + in24, "updateLife", "5:free12:" + in24, false},   // another item
        {"life", "5:0:0", "updateLife", "5:free24:" + in24, false},              // granted by a client
        {"pet", "1230000", "updatePet", "1330000", true},
        {"pet", "1230000", "updatePet", "1231000", true},  // a new pet at level 1
        {"pet", "1230000", "updatePet", "1230000", true},
        {"pet", "1230000", "updatePet", "1430000", false},
        {"pet", "1230000", "updatePet", "2330000", false},
        {"pet", "1230000", "updatePet", "1130000", false},
        {"lvflower", "18", "updateLvflower", "19", true},
        {"lvflower", "17", "updateLvflower", "19", false},
        {"lvflower", "18", "updateLvflower", "20", false},
        {"lvtime", "0", "updateLvTime", "1", true},
        {"lvtime", "0", "updateLvTime", "2", false},
        {"friendlist", "0", "updateFriendList", "0-" + lee, true},
        {"friendlist", "0", "updateFriendList", "0-" + uid, false},
        {"friendlist", "0", "updateFriendList", "0-99999", false},
        {"friendlist", "0-99999", "updateFriendList", "0-99999-" + lee, true},  // stored items stay
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(server_->setField("kim", c.field, c.stored));
        Answer a = kim.call("updateQuery", {c.command, uid, texts({c.value.c_str()})});
        std::string what = std::string(c.command) + " " + c.stored + " -> " + c.value;
        EXPECT_EQ(!a.fault, c.accepted) << what << ": " << a.get("description");
        EXPECT_EQ(field("kim", c.field), c.accepted ? c.value : c.stored) << what;
        if (!c.accepted) {
            EXPECT_EQ(a.faultCode(), "VALUE") << what;
        }
    }
}

// The invitation reward is taken once ten players, of ten networks, named this one as their first
// recommender.
TEST_F(ServerTest, TheInvitationRewardWaitsForTenInvitees) {
    TestClient kim = player("kim");
    std::string uid = uidOf("kim");
    for (int i = 0; i < 10; ++i) {
        Answer reward = kim.call("updateQuery", {"updateRqEvent", uid, texts({"2"})});
        EXPECT_EQ(reward.faultCode(), "VALUE") << i << " invitees";
        PeerClient invitee = peer("10.0.0." + std::to_string(i + 1));
        ASSERT_EQ(invitee.signUp("invitee" + std::to_string(i), "dev-invitee" + std::to_string(i)), "0");
        ASSERT_EQ(invitee.call("sendGiftFriend", {"kim", "NF:x:0"}).get("error_code"), "0");
    }
    EXPECT_FALSE(kim.call("updateQuery", {"updateRqEvent", uid, texts({"2"})}).fault);
    EXPECT_EQ(field("kim", "rq_event"), "2");
}

TEST_F(ServerTest, BadArgumentsAreFaultsNamingTheArgument) {
    TestClient kim = player("kim");
    std::string uid = uidOf("kim");
    struct Case {
        const char* method;
        std::vector<amf::Value> args;
        const char* mentions;
    };
    // The rows cover a wrong number of arguments, a wrong type, an empty list, a bad item inside a
    // list and a text that is too long. Arguments and items are counted from 1 in the messages,
    // and the third column needs to be just a part of the description.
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
    // The keys stand in the order in which the record must hold them. Two commands, getTableFriend
    // and serachFriend, are known but answer with an empty record, and the second is matched in
    // exactly this spelling.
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
        // The sizes must agree before the loop below uses the same index on both lists. This also
        // catches a group that sends more than its own fields.
        ASSERT_EQ(r->entries.size(), c.keys.size()) << c.command << " " << amf::describe(a.body);
        for (std::size_t i = 0; i < c.keys.size(); ++i)
            EXPECT_EQ(r->entries[i].first, c.keys[i]) << c.command;
    }
    // An unknown command is a fault, unlike the two known ones above that have nothing to send.
    EXPECT_EQ(kim.call("selectQuery", {"getEverything", uid}).faultCode(), "COMMAND");
}

}  // namespace
}  // namespace gameserver::test
