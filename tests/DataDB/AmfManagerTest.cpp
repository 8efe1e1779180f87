/*
 * Checks how `AmfManager` queues server calls, using a fake server whose replies, faults and
 * network events are released by hand. A test adds calls, looks at what reached the server,
 * answers, and compares `log`, which the callbacks fill in the order they ran. Together the cases
 * fix the rules callers rely on: one call in flight, first in first out, and a queue that moves on
 * after failures and exceptions.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "DataDB/amf/AmfManager.h"
#include "FakeGateway.h"
#include "data/Config.h"

using engine::amf::Value;

namespace {

// The gateway inside `amf` and the test share one `server`, so the test can answer what the
// manager sent. `cached` collects the replies the manager passes on for caching, each with its
// sequence number.
struct Queue : ::testing::Test {
    std::shared_ptr<FakeServer> server = std::make_shared<FakeServer>();
    std::vector<std::pair<std::uint64_t, ServerValue>> cached;
    AmfManager amf{[this](const ServerValue& reply, std::uint64_t seq) { cached.emplace_back(seq, reply); },
                   std::make_unique<FakeGateway>(server)};
    std::vector<std::string> log;

    // User reads send the device id and creation fails without it, so each test starts with one.
    void SetUp() override { Config::deviceId = "dev-1"; }
    void TearDown() override { Config::_destroy(); }

    AmfManager::ResultCallback note(std::string what) {
        return [this, what](const ServerValue&) { log.push_back(what); };
    }
    // Joins both error values into one text, "name:first|second", where the second is "absent",
    // its own text, or "record" for anything else. A fault with "no" gives "retry failed:no|",
    // since its second value is an empty text.
    AmfManager::ErrorCallback noteError(std::string what) {
        return [this, what](const ServerValue& a, const ServerValue& b) {
            log.push_back(what + ":" + a.asText() + "|" +
                          (b.isAbsent() ? "absent"
                           : b.text()   ? *b.text()
                                        : "record"));
        };
    }
};

}  // namespace

TEST_F(Queue, EveryCallTypeSendsItsMethodWithTheArgumentsInOrder) {
    struct Case {
        AmfData data;
        const char* method;
        std::vector<Value> args;
    };
    // The arguments are not a plain copy of the call data: user reads and creation get the device
    // id in second place, select and update send their query name first, and update packs its
    // values into one list.
    std::vector<Case> cases = {
        {AmfData("getUserAllData", "getUserAllData", "kim"),
         "ServiceManager.getUserAllData2",
         {"kim", "dev-1"}},
        {AmfData("create", "create", "", {"kim", "CODE"}),
         "ServiceManager.createUserID3",
         {"kim", "dev-1", "CODE"}},
        {AmfData("select", "getGift", "1001"), "ServiceManager.selectQuery", {"getGift", "1001"}},
        {AmfData("update", "updateHighScore", "1001", {"22000", "3"}),
         "ServiceManager.updateQuery",
         {"updateHighScore", "1001", Value::list({"22000", "3"})}},
        {AmfData("friendListAll", "friendListAll", "", {"1002,1003"}),
         "ServiceManager.searchFriendDataList",
         {"1002,1003"}},
        {AmfData("requestFriendNames", "requestFriendNames", "", {"1004"}),
         "ServiceManager.searchFriendNameList",
         {"1004"}},
        {AmfData("sendGift", "sendGift", "1002", {"LF:kim:kim,park"}),
         "ServiceManager.sendGift",
         {"1002", "LF:kim:kim,park"}},
        {AmfData("sendGiftFriend", "sendGiftFriend", "park", {"FR:kim:1001"}),
         "ServiceManager.sendGiftFriend",
         {"park", "FR:kim:1001"}},
        {AmfData("getCouponData", "getCouponData", "kim", {"ABCD1234"}),
         "ServiceManager.getCouponData",
         {"kim", "ABCD1234"}},
        {AmfData("getTop100", "getTop100", "kim"), "ServiceManager.getTop100", {"kim"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method);
        amf.addCall(c.data);
        ASSERT_EQ(server->pending(), 1u);
        EXPECT_EQ(server->last().method, c.method);
        EXPECT_EQ(Value(server->last().args), Value(c.args));
        // Empties the queue, so the next case is sent at once and pending() is 1 again.
        server->reply(Value::record({}));
    }
}

TEST_F(Queue, OneCallInFlightAndCallsQueuedByCallbacksGoBehindTheWaitingOnes) {
    // This callback queues a call while "2" is already waiting, so the send order must be 1, 2,
    // from-callback. Sending from inside the callback would let the new call overtake.
    amf.addCall(AmfData("sendGift", "sendGift", "1"), [this](const ServerValue&) {
        log.push_back("first");
        amf.addCall(AmfData("sendGift", "sendGift", "from-callback"), note("from callback"));
        EXPECT_EQ(server->pending(), 0u);  // nothing goes out while the callback runs
    });
    amf.addCall(AmfData("sendGift", "sendGift", "2"), note("second"));
    ASSERT_EQ(server->calls.size(), 1u);
    EXPECT_TRUE(amf.progress);
    server->reply(Value::record({}));
    ASSERT_EQ(server->calls.size(), 2u);
    EXPECT_EQ(server->calls[1].args[0], Value("2"));
    server->reply(Value::record({}));
    ASSERT_EQ(server->calls.size(), 3u);
    EXPECT_EQ(server->calls[2].args[0], Value("from-callback"));
    server->reply(Value::record({}));
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second", "from callback"}));
    EXPECT_FALSE(amf.progress);
    EXPECT_TRUE(amf.stack.empty());
}

TEST_F(Queue, OnlyTheThreeFieldReadsAreCached) {
    for (std::string type : {"select", "getUserAllData", "getTop100", "update", "create", "friendListAll",
                             "requestFriendNames", "sendGift", "sendGiftFriend", "getCouponData"}) {
        SCOPED_TRACE(type);
        cached.clear();
        amf.addCall(AmfData(type, "getGift", "1001", {"x", "y"}));
        ServerValue received;
        server->reply(Value::record({{"gift", "0"}, {"time", 5.0}}));
        // The expected count comes from isCachedType() itself, so the loop checks that the queue
        // obeys it; the two checks after the loop fix one answer each way.
        EXPECT_EQ(cached.size(), AmfManager::isCachedType(type) ? 1u : 0u);
    }
    EXPECT_TRUE(AmfManager::isCachedType("select"));
    EXPECT_FALSE(AmfManager::isCachedType("update"));
}

TEST_F(Queue, FailuresReachTheErrorCallbackOnceAndTheQueueGoesOn) {
    amf.addCall(AmfData("sendGift", "sendGift", "a"), note("a"), noteError("a failed"));
    amf.addCall(AmfData("sendGift", "sendGift", "b"), note("b"));  // no error callback
    amf.addCall(AmfData("sendGift", "sendGift", "c"), note("c"), noteError("c failed"));
    amf.addCall(AmfData("sendGift", "sendGift", "d"), note("d"));
    // The three failures hit a, b and c in turn. b has no error callback, so its failure leaves no
    // log entry, yet c must still go out after it. The fault logs its message with an empty second
    // value, the security event a name with a record.
    server->fault("session does not own uid 1002");
    server->event(engine::NetEventKind::IOError);
    server->event(engine::NetEventKind::SecurityError);
    server->reply(Value::record({}));
    EXPECT_EQ(log, (std::vector<std::string>{"a failed:session does not own uid 1002|",
                                             "c failed:onSecurityError|record", "d"}));
    EXPECT_TRUE(amf.stack.empty());
    EXPECT_FALSE(amf.progress);
}

TEST_F(Queue, AnErrorCallbackThatQueuesACallOrFailsAgainLeavesTheQueueSound) {
    // The retry is queued from inside the error callback while b waits, so it must go out behind
    // b. Its own failure then goes to its own error callback and does not run a's again.
    amf.addCall(
        AmfData("sendGift", "sendGift", "a"), note("a"), [this](const ServerValue&, const ServerValue&) {
            log.push_back("a failed");
            amf.addCall(AmfData("sendGift", "sendGift", "retry"), note("retry"), noteError("retry failed"));
        });
    amf.addCall(AmfData("sendGift", "sendGift", "b"), note("b"));
    server->event(engine::NetEventKind::NetStatus);
    EXPECT_EQ(server->last().args[0], Value("b"));
    server->reply(Value::record({}));
    EXPECT_EQ(server->last().args[0], Value("retry"));
    server->fault("no");
    EXPECT_EQ(log, (std::vector<std::string>{"a failed", "b", "retry failed:no|"}));
    EXPECT_TRUE(amf.stack.empty());
}

TEST_F(Queue, ACallbackThatThrowsDoesNotHoldUpTheCallsBehindIt) {
    amf.addCall(AmfData("sendGift", "sendGift", "a"),
                [](const ServerValue&) { throw std::out_of_range("pet index 9"); });
    amf.addCall(AmfData("sendGift", "sendGift", "b"), note("b"), [](const ServerValue&, const ServerValue&) {
        throw std::runtime_error("error callback failed");
    });
    amf.addCall(AmfData("sendGift", "sendGift", "c"), note("c"));
    // The exception reaches whoever delivered the reply, but b must already be on its way by then.
    // The fault below asks the same of an error callback that throws.
    EXPECT_THROW(server->reply(Value::record({})), std::out_of_range);
    EXPECT_EQ(server->last().args[0], Value("b"));
    EXPECT_THROW(server->fault("no"), std::runtime_error);
    EXPECT_EQ(server->last().args[0], Value("c"));
    server->reply(Value::record({}));
    EXPECT_EQ(log, (std::vector<std::string>{"c"}));
    EXPECT_TRUE(amf.stack.empty());
    EXPECT_FALSE(amf.progress);
}

TEST_F(Queue, CreateWithoutDeviceIdFailsAtOnceThroughItsErrorPath) {
    Config::deviceId = "";
    amf.testCreateUser("kim", "", note("created"), noteError("create failed"));
    amf.addCall(AmfData("getTop100", "getTop100", "kim"), note("top100"));
    // Nothing is sent while the calls are added: the create stays at the front until poll()
    // reports its failure, and only then does getTop100 go out.
    EXPECT_TRUE(server->calls.empty());
    amf.poll();
    ASSERT_EQ(log.size(), 1u);
    // A position of 0 means the entry starts with this text; what follows it is left open.
    EXPECT_EQ(log[0].rfind("create failed:no device id", 0), 0u) << log[0];
    ASSERT_EQ(server->calls.size(), 1u);  // the queue went on
    EXPECT_EQ(server->last().method, "ServiceManager.getTop100");
}

TEST_F(Queue, AStrayEventOrReplyWithNothingInFlightIsDropped) {
    // With no call in flight both must vanish. Were either kept, it could settle the call added
    // next.
    server->handlers.onEvent(engine::NetEvent{engine::NetEventKind::IOError, 42, "", ""});
    server->handlers.onResult(Value::record({}));
    amf.addCall(AmfData("sendGift", "sendGift", "a"), note("a"), noteError("a failed"));
    // This event does not belong to the waiting call, so the call must stay in progress and still
    // take its own reply.
    server->handlers.onEvent(engine::NetEvent{engine::NetEventKind::IOError, 42, "", ""});  // not this call's
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(amf.progress);
    server->reply(Value::record({}));
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));
}
