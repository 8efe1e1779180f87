#include <gtest/gtest.h>

#include <chrono>

#include "../engine/net/LoopbackServer.h"
#include "DataDB/amf/AmfConfig.h"
#include "DataDB/amf/UserDB.h"
#include "data/Config.h"

using namespace engine::amf;

// The real queue, connector and HTTP transport against a small gateway on a loopback port.
TEST(UserDBOverHttp, StartUpReadWriteAndFailureInOrder) {
    amftest::LoopbackServer server;
    std::vector<std::string> seen;
    std::mutex seenMutex;
    server.serveAmf("/php/service.php", [&](const Packet& req, const httplib::Request&) {
        const Message& m = req.messages.at(0);
        int n = std::stoi(m.responseUri.substr(1));
        const List& args = *m.body.list();
        {
            std::lock_guard lock(seenMutex);
            seen.push_back(m.targetUri + "(" + *args.items.at(0).text() + ")");
        }
        Packet reply;
        if (m.targetUri == "ServiceManager.getUserAllData2") {
            reply.messages.push_back(makeResult(
                n,
                Value::record(
                    {{"time", 1718000000.125}, {"uniqidSame", "yes"}, {"uid", "1001"}, {"coin", "3000"}})));
        } else if (m.targetUri == "ServiceManager.getTop100") {
            reply.messages.push_back(makeStatus(n, makeFault("DB", "database unavailable")));
        } else {
            reply.messages.push_back(makeResult(n, Value::record({{"error_code", "0"}})));
        }
        return reply;
    });
    AmfConfig::AMF_PATH = server.url();
    Config::deviceId = "dev-1";
    UserDB& db = UserDB::getInstance();

    std::vector<std::string> order;
    db.getFirstUserAllData("kim", [&](const ServerValue& reply) {
        order.push_back("login uid=" + db.getDataByField("uid").asText() +
                        " time=" + reply.get("time")->asText());
    });
    db.updateUserData(FieldData::FIELD_coin, "2950",
                      [&](const ServerValue&) { order.push_back("coin written"); });
    db.endStartUp();
    db.getTop100(
        "kim", [&](const ServerValue&) { order.push_back("top100"); },
        [&](const ServerValue& a, const ServerValue&) { order.push_back("top100 failed: " + a.asText()); });
    db.sendGift("1002", "LF:kim:", [&](const ServerValue&) { order.push_back("gift sent"); }, {});

    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (order.size() < 4 && std::chrono::steady_clock::now() < end) {
        db.poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(order, (std::vector<std::string>{"login uid=1001 time=1718000000.125", "coin written",
                                               "top100 failed: database unavailable", "gift sent"}));
    EXPECT_EQ(db.getDataByField(FieldData::FIELD_coin).asText(), "2950");
    std::lock_guard lock(seenMutex);
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "ServiceManager.getUserAllData2(kim)", "ServiceManager.updateQuery(updateCoin)",
                        "ServiceManager.getTop100(kim)", "ServiceManager.sendGift(1002)"}));
    UserDB::_destroy();
    Config::_destroy();
    AmfConfig::AMF_PATH = "http://" + AmfConfig::DEFAULT_HOST + AmfConfig::GATEWAY_PATH;
}
