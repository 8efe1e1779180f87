/*
 * Sends a run of UserDB calls over HTTP to a server on the loopback interface and checks what
 * comes back. The server's handler notes the method name of a request and lets answer() build the
 * reply packet, including one deliberate fault. All calls are queued before the log is run, so the
 * test can compare the order of the callbacks with the order in which the server saw the methods,
 * and then look at the cache. UserDB, Config and AMF_PATH outlive the test, which is why the path
 * is set before the database is used and all three are put back at the end.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>

#include "../engine/net/LoopbackServer.h"
#include "CallLog.h"
#include "DataDB/amf/AmfConfig.h"
#include "DataDB/amf/UserDB.h"
#include "data/Config.h"

using namespace engine::amf;

namespace {

// A small gateway that answers every remote method as the game server would, and fails the first
// top-100 read.
Packet answer(const Message& m, int n, int& top100Calls) {
    const std::string& method = m.targetUri;
    // The body must be an argument list, and text(i) needs argument i to be present and to hold
    // text, since neither is checked here.
    const List& args = *m.body.list();
    auto text = [&](std::size_t i) { return *args.items.at(i).text(); };
    Value result;
    if (method == "ServiceManager.getUserAllData2") {
        result = Value::record({{"time", 1718000000.125},
                                {"uniqidSame", "yes"},
                                {"uid", "1001"},
                                {"coin", "3000"},
                                {"gift", "0-LF:lee:kim"},
                                {"friendlist", "0"}});
    } else if (method == "ServiceManager.createUserID3") {
        result = Value::record({{"error_code", "0"}, {"uid", "1001"}});
    } else if (method == "ServiceManager.selectQuery" && text(0) == "getGift") {
        // selectQuery serves more than one read, told apart by its first argument. The && looks at
        // that argument only once the method matches.
        result = Value::record({{"gift", "0-FR:park:1003"}});
    } else if (method == "ServiceManager.selectQuery" && text(0) == "getFriendList") {
        result = Value::record({{"friendlist", "0-1002"}, {"friendnum", "1"}});
    } else if (method == "ServiceManager.searchFriendDataList") {
        result = Value::record({{"error_code", "0"},
                                {"time", 1718000001.0},
                                {"total1", 1},
                                {"0", Value::list({"1002", "lee", "8000", "0"})}});
    } else if (method == "ServiceManager.searchFriendNameList") {
        result = Value::record({{"time", 1718000001.0}, {"0", "choi"}});
    } else if (method == "ServiceManager.sendGiftFriend") {
        result = Value::record({{"error_code", "0"}, {"uid", "1003"}, {"request_friendlist", "0-1004"}});
    } else if (method == "ServiceManager.getCouponData") {
        // A number here, while the other replies send error_code as text, so the client meets both
        // forms.
        result = Value::record({{"error_code", 0}});
    } else if (method == "ServiceManager.getTop100" && ++top100Calls == 1) {
        // The increment stands behind the &&, so only getTop100 requests count. The first makes
        // the counter 1 and gets the fault; the second makes it 2, misses this branch and gets the
        // rows from the next one.
        Packet reply;
        reply.messages.push_back(makeStatus(n, makeFault("DB", "database unavailable")));
        return reply;
    } else if (method == "ServiceManager.getTop100") {
        result = Value::record({{"top100", Value::list({Value::list({"kim", "22000"})})}});
    } else {
        result = Value::record({{"error_code", "0"}});
    }
    // The number n comes from the request's response URI and goes back in the reply, which ties
    // the answer to its call.
    Packet reply;
    reply.messages.push_back(makeResult(n, result));
    return reply;
}

}  // namespace

// The real queue, connector and HTTP transport: every remote method, answered in order, the read
// replies in the cache, a fault reaching its caller and the queue going on.
TEST(UserDBOverHttp, EveryMethodInOrderWithTheRepliesInTheCache) {
    amftest::LoopbackServer server;
    std::vector<std::string> seen;
    std::mutex seenMutex;
    int top100Calls = 0;
    server.serveAmf("/php/service.php", [&](const Packet& req, const httplib::Request&) {
        const Message& m = req.messages.at(0);
        // The lock covers seen and also top100Calls, which answer() changes through its reference.
        std::lock_guard lock(seenMutex);
        // "ServiceManager.getTop100" is kept as "getTop100".
        seen.push_back(m.targetUri.substr(m.targetUri.find('.') + 1));
        // The response URI is a slash and a number, so "/3" gives 3 once the slash is dropped.
        return answer(m, std::stoi(m.responseUri.substr(1)), top100Calls);
    });
    AmfConfig::AMF_PATH = server.url();
    Config::deviceId = "dev-1";
    UserDB& db = UserDB::getInstance();

    CallLog log;
    std::vector<std::string>& order = log.order;
    db.addCallCreate("kim", "", log.done("create"), log.failed("create"));
    // The entry takes uid from the cache and time from the reply, so it comes out right only if
    // the reply was cached before this callback ran.
    db.getFirstUserAllData("kim", [&](const ServerValue& reply) {
        order.push_back("login uid=" + db.getDataByField("uid").asText() +
                        " time=" + reply.get("time")->asText());
    });
    db.updateUserData(FieldData::FIELD_coin, "2950", log.done("coin"));
    // Until this call a failed read is reported to the login callback. From here on it goes to the
    // read's own error callback, which the top100 fault below depends on.
    db.endStartUp();
    db.getTop100("kim", log.done("top100"), log.failed("top100"));
    db.getTop100("kim", log.done("top100"), log.failed("top100"));
    db.reloadGiftData(log.done("gift"));
    db.getFriendList(log.done("friends"));
    db.addCallFriendAllList("1002", log.done("friend rows"));
    db.requestFriendNames("1004", log.done("names"));
    db.sendGift("1002", "LF:kim:", log.done("life sent"), log.failed("life"));
    db.sendGiftFriend("park", "FR:kim:1001", log.done("request sent"), log.failed("request"));
    db.getCouponData("ABCD1234", "kim", log.done("coupon"), log.failed("coupon"));

    // Twelve calls are queued above, and each adds one entry whether it succeeds or fails.
    log.runUntil(db, 12, std::chrono::seconds(10));
    EXPECT_EQ(order,
              (std::vector<std::string>{"create", "login uid=1001 time=1718000000.125", "coin",
                                        "top100 failed: database unavailable", "top100", "gift", "friends",
                                        "friend rows", "names", "life sent", "request sent", "coupon"}));
    // The login reply carried 3000 and the write queued behind it 2950; the later value has to
    // win.
    EXPECT_EQ(db.getDataByField(FieldData::FIELD_coin).asText(), "2950");
    EXPECT_EQ(db.getDataByField(FieldData::FIELD_gift).asText(), "0-FR:park:1003");
    EXPECT_EQ(db.getDataByField(FieldData::FIELD_FRIEND_LIST).asText(), "0-1002");
    EXPECT_EQ(db.getDataByField(FieldData::TOP_100).list()->at(0).list()->at(0).asText(), "kim");
    std::lock_guard lock(seenMutex);
    // selectQuery appears twice, once for the gift field and once for the friend list.
    EXPECT_EQ(seen, (std::vector<std::string>{"createUserID3", "getUserAllData2", "updateQuery", "getTop100",
                                              "getTop100", "selectQuery", "selectQuery",
                                              "searchFriendDataList", "searchFriendNameList", "sendGift",
                                              "sendGiftFriend", "getCouponData"}));
    // The AmfConfig test in UserDBTest.cpp expects the local default address, so a leftover path
    // would break it in the same process.
    UserDB::_destroy();
    Config::_destroy();
    AmfConfig::AMF_PATH = "http://" + AmfConfig::DEFAULT_HOST + AmfConfig::GATEWAY_PATH;
}
