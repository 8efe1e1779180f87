/*
 * Tests the field table, the gateway address and the UserDB cache without a network. The Cache
 * fixture gives UserDB a FakeGateway and keeps the FakeServer behind it, so a test makes a call,
 * inspects the request with last(), and then decides its outcome with reply(), fault() or event().
 * Nothing is answered until the test does so, which lets it look at the cache between a request
 * and its reply. The cases cover what a reply puts in the cache, what a write changes at once, how
 * the gift field is parsed, and who hears about a failure.
 */
#include <gtest/gtest.h>

#include "DataDB/amf/AmfConfig.h"
#include "DataDB/amf/UserDB.h"
#include "FakeGateway.h"
#include "data/Config.h"

using engine::amf::Value;

namespace {

// Gives each test a fresh UserDB whose requests end up in server. The database is a singleton, so
// db is only a borrowed pointer and is stale after _destroy().
struct Cache : ::testing::Test {
    std::shared_ptr<FakeServer> server = std::make_shared<FakeServer>();
    UserDB* db = nullptr;
    std::vector<std::string> log;

    void SetUp() override {
        Config::deviceId = "dev-1";
        // The gateway is handed over to UserDB, but the server is shared, so the fixture can still
        // answer requests afterwards.
        db = &UserDB::_create(std::make_unique<FakeGateway>(server));
    }
    void TearDown() override {
        UserDB::_destroy();
        Config::_destroy();
    }
    // Logs in as uid 1001 with the given fields.
    void login(std::vector<engine::amf::Member> fields = {}) {
        db->getFirstUserAllData("kim", [this](const ServerValue&) { log.push_back("loaded"); });
        // These three fields come with each login, and the caller's fields are appended to them.
        // The uid matters most: later requests send "1001" as an argument.
        engine::amf::Record r{{{"uid", "1001"}, {"uniqidSame", "yes"}, {"time", 1718000000.125}}};
        for (auto& f : fields)
            r.entries.push_back(f);
        server->reply(Value(r));
        // Drops the "loaded" entry so that a test starts with an empty log.
        log.clear();
    }
    std::string cached(const std::string& key) { return db->getDataByField(key).asText(); }
};

}  // namespace

TEST(FieldData, RowsAndLookups) {
    FieldData f;
    EXPECT_EQ(f.rows().size(), 31u);
    // None of these five has a table, select or update name. "PetType" with a capital P is not the
    // same key as "petType".
    for (std::string key : {"time", "error_code", "youtube", "uniqidSame", "PetType"}) {
        EXPECT_EQ(f.getTableName(key), "");
        EXPECT_EQ(f.getSelectField(key), "");
        EXPECT_EQ(f.getUpdateField(key), "");
    }
    EXPECT_EQ(f.getUpdateField(FieldData::FIELD_petType), "updateHighScorePet");
    EXPECT_EQ(f.getUpdateField(FieldData::FIELD_highscore), "updateHighScore");
    // One query returns both the friend list and its count, so a single read refreshes the two
    // fields.
    EXPECT_EQ(f.getSelectField(FieldData::FIELD_FRIEND_NUM), f.getSelectField(FieldData::FIELD_FRIEND_LIST));
    for (const auto& k : {FieldData::FIELD_RQ_FRIENDS, FieldData::FIELD_RQ_EVENT, FieldData::FIELD_RQ_NAME}) {
        EXPECT_EQ(f.getSelectField(k), "getRqFriendList");
    }
    for (const auto& k : {FieldData::FIELD_uuid, FieldData::FIELD_highscore, FieldData::FIELD_petType,
                          FieldData::FIELD_TABLE_lx_user}) {
        EXPECT_EQ(f.getSelectField(k), "getUUID");
    }
    EXPECT_EQ(f.getTableName(FieldData::FIELD_buy_items), "buy");
    EXPECT_EQ(f.getSelectField(FieldData::FIELD_FRIEND_LIST_ALL), "serachFriend");
    EXPECT_EQ(f.getTableName(FieldData::TOP_100), "top100");
    EXPECT_EQ(f.getTableName(FieldData::FIELD_EVENT3), "Event");
}

TEST(AmfConfig, TheLocalServerUntilAHostIsSet) {
    const std::string local = "http://127.0.0.1:8765/php/service.php";
    EXPECT_EQ(AmfConfig::AMF_PATH, local);
    // The flag selects https. The port stays part of the host, and the path after it is the same
    // as for the local server.
    AmfConfig::setHost("game.example:443", true);
    EXPECT_EQ(AmfConfig::AMF_PATH, "https://game.example:443/php/service.php");
    // AMF_PATH is static, so it is put back for the tests that run later in this process.
    AmfConfig::AMF_PATH = local;
}

TEST_F(Cache, TheLoginReplyFillsTheCacheAndAbsentDiffersFromEmpty) {
    // Before the login the cache has no coin entry at all, which is not the same as an empty one.
    EXPECT_TRUE(db->getDataByField(FieldData::FIELD_coin).isAbsent());
    ServerValue received;
    db->getFirstUserAllData("kim", [&](const ServerValue& v) {
        received = v;
        EXPECT_EQ(cached(FieldData::FIELD_coin), "3000");  // cached before the callback runs
    });
    EXPECT_EQ(server->last().method, "ServiceManager.getUserAllData2");
    // The caller passes only the name; the second argument is the device id that SetUp put into
    // Config.
    EXPECT_EQ(Value(server->last().args), Value::list({"kim", "dev-1"}));
    server->reply(Value::record({{"time", 1718000000.125},
                                 {"uniqidSame", "yes"},
                                 {"uid", "1001"},
                                 {"coin", "3000"},
                                 {"rq_friends", ""},
                                 {"top100", Value::list({Value::list({"kim", "22000"})})}}));
    EXPECT_EQ(*received.get("time")->number(), 1718000000.125);
    // Reply keys without a row in the field table, such as time and uniqidSame, must not be filed
    // under an empty name. They are readable in the reply the callback gets, but not in the cache.
    EXPECT_TRUE(db->datas.find("") == db->datas.end());
    EXPECT_TRUE(db->getDataByField("time").isAbsent());
    EXPECT_TRUE(db->getDataByField("uniqidSame").isAbsent());
    // text() returns a pointer, so a field sent as empty text gives a non-null pointer to "",
    // while rq_name, which the reply left out, is absent.
    ASSERT_NE(db->getDataByField(FieldData::FIELD_RQ_FRIENDS).text(), nullptr);
    EXPECT_EQ(*db->getDataByField(FieldData::FIELD_RQ_FRIENDS).text(), "");
    EXPECT_TRUE(db->getDataByField(FieldData::FIELD_RQ_NAME).isAbsent());
    EXPECT_EQ(db->getDataByField(FieldData::TOP_100).list()->at(0).list()->at(1).asText(), "22000");
}

TEST_F(Cache, WritesChangeTheCacheAtOnceAndSendTheWholeValue) {
    // The two add calls below extend what is cached, so their fields need a starting value: "0"
    // becomes "0:AT10" for items and "0-1002" for friends.
    login({{"buy_items", "0"}, {"friendlist", "0"}, {"coin", "3000"}});
    struct Case {
        std::function<void()> write;
        std::vector<Value> args;
        std::string key, value;
    };
    // The lambdas run in the loop below, not here. Both add calls pass just the new part but must
    // send the joined value, because the server stores what it receives as the whole field.
    std::vector<Case> cases = {
        {[&] { db->updateUserData(FieldData::FIELD_coin, "2950"); },
         {"updateCoin", "1001", Value::list({"2950"})},
         "coin",
         "2950"},
        {[&] { db->updateAddData(FieldData::FIELD_buy_items, "AT10"); },
         {"updateBuyItems", "1001", Value::list({"0:AT10"})},
         "buy_items",
         "0:AT10"},
        {[&] { db->updateAddFriendData(FieldData::FIELD_FRIEND_LIST, "1002"); },
         {"updateFriendList", "1001", Value::list({"0-1002"})},
         "friendlist",
         "0-1002"},
        {[&] {
             // Two keys go out in one request, with the values in the order of the keys. The case
             // itself checks petType; highscore is checked after the loop.
             db->updateUserDatas({"highscore", "petType"}, "updateHighScore", {"22000", "3"});
         },
         {"updateHighScore", "1001", Value::list({"22000", "3"})},
         "petType",
         "3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        c.write();
        EXPECT_EQ(cached(c.key), c.value);
        EXPECT_EQ(server->last().method, "ServiceManager.updateQuery");
        EXPECT_EQ(Value(server->last().args), Value(c.args));
        // The fault also finishes the pending request, so that the next case finds its own request
        // in last().
        server->fault("refused");  // a failed write leaves the new value in the cache
        EXPECT_EQ(cached(c.key), c.value);
    }
    EXPECT_EQ(cached(FieldData::FIELD_highscore), "22000");
}

TEST_F(Cache, RequestWrappersSendTheirArguments) {
    login();
    struct Case {
        std::function<void()> request;
        const char* method;
        std::vector<Value> args;
    };
    auto none = [](const ServerValue&) {};
    auto noError = [](const ServerValue&, const ServerValue&) {};
    // The sent arguments differ from the call's in places: addCallCreate puts the device id
    // between name and code, and getCouponData takes the code first but sends the name first.
    std::vector<Case> cases = {
        {[&] { db->reloadGiftData(none); }, "ServiceManager.selectQuery", {"getGift", "1001"}},
        {[&] { db->getFriendList(none); }, "ServiceManager.selectQuery", {"getFriendList", "1001"}},
        {[&] { db->getTop100("kim", none); }, "ServiceManager.getTop100", {"kim"}},
        {[&] { db->addCallCreate("lee", "C0DE", none, noError); },
         "ServiceManager.createUserID3",
         {"lee", "dev-1", "C0DE"}},
        {[&] { db->addCallFriendAllList("1002,1003", none); },
         "ServiceManager.searchFriendDataList",
         {"1002,1003"}},
        {[&] { db->requestFriendNames("1004", none); }, "ServiceManager.searchFriendNameList", {"1004"}},
        {[&] { db->sendGift("1002", "LF:kim:", none, noError); },
         "ServiceManager.sendGift",
         {"1002", "LF:kim:"}},
        {[&] { db->sendGiftFriend("park", "FR:kim:1001", none, noError); },
         "ServiceManager.sendGiftFriend",
         {"park", "FR:kim:1001"}},
        {[&] { db->getCouponData("ABCD1234", "kim", none, noError); },
         "ServiceManager.getCouponData",
         {"kim", "ABCD1234"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method);
        c.request();
        EXPECT_EQ(server->last().method, c.method);
        EXPECT_EQ(Value(server->last().args), Value(c.args));
        // An empty reply completes the request before the next case makes its own.
        server->reply(Value::record({}));
    }
}

TEST_F(Cache, GiftParse) {
    struct Case {
        const char* field;
        std::vector<GiftData> expected;
    };
    // The leading "0" of a field becomes this record, so even an empty inbox parses to one entry.
    GiftData marker{0, "0", std::nullopt, false, ""};
    // Records are split at '-' and their parts at ':'. Empty and repeated "0" records take no
    // number, so NF in "0--0-NF:kim:7" is 1. A record other than LF is dropped if its sender
    // already has one, yet it uses up a number: in "0-RF:amy:1-NF:amy:2-LF:amy:" the NF goes and
    // the LF is 3. LF records are kept even when identical.
    std::vector<Case> cases = {
        {"0", {marker}},
        {"0-FR:amy:42-FR:amy:42", {marker, {1, "FR", "amy", false, "42"}}},
        {"0-LF:amy:bob,-FR:amy:42", {marker, {1, "LF", "amy", false, "bob,"}}},
        {"0-LF:amy:bob-LF:amy:bob", {marker, {1, "LF", "amy", false, "bob"}, {2, "LF", "amy", false, "bob"}}},
        {"0--0-NF:kim:7", {marker, {1, "NF", "kim", false, "7"}}},
        {"0-FR:amy", {marker, {1, "FR", "amy", false, ""}}},
        {"0-RF:amy:1-NF:amy:2-LF:amy:", {marker, {1, "RF", "amy", false, "1"}, {3, "LF", "amy", false, ""}}},
        {"0-LF:lee:kim-0-", {marker, {1, "LF", "lee", false, "kim"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(UserDB::parseGift(c.field), c.expected);
    }
}

TEST_F(Cache, GiftRecordsComeFromTheCachedField) {
    EXPECT_EQ(db->getGiftData().size(), 1u);  // absent field: the empty inbox
    // The call above has already parsed the absent field, and the parsed records are kept, so a
    // new UserDB is needed before the login below can show in them.
    UserDB::_destroy();
    db = &UserDB::_create(std::make_unique<FakeGateway>(server));
    login({{"gift", "0-LF:lee:kim-FR:park:1003"}});
    // The marker, the LF record and the FR record make three, with indexes 0 to 2; 3 and -1 give
    // no value instead of failing.
    ASSERT_EQ(db->getGiftData().size(), 3u);
    EXPECT_EQ(db->getGiftData(2)->sender, "park");
    EXPECT_FALSE(db->getGiftData(3).has_value());
    EXPECT_FALSE(db->getGiftData(-1).has_value());
    db->setData("gift", "gift", "0");
    EXPECT_EQ(db->getGiftData().size(), 3u);  // only createGiftDatas parses again
    db->createGiftDatas();
    EXPECT_EQ(db->getGiftData().size(), 1u);
}

TEST_F(Cache, FailedReadsGoToStartUpWhileItRunsAndToTheirCallerAfterwards) {
    std::vector<std::string> startUp;
    db->getFirstUserAllData("kim", [&](const ServerValue& v) {
        startUp.push_back(v.get("error") ? v.get("error")->asText() : "reply");
    });
    // A transport error during login reaches the login callback as a reply whose error field reads
    // "noID".
    server->event(engine::NetEventKind::IOError);
    EXPECT_EQ(startUp, (std::vector<std::string>{"noID"}));
    // A second login after the failed one installs a new callback, and this one takes over the
    // start-up errors.
    db->getFirstUserAllData(
        "kim", [&](const ServerValue& v) { startUp.push_back(v.get("error") ? "noID" : "reply"); });
    server->reply(Value::record({{"uid", "1001"}}));
    // This read has no error callback and start-up has not ended, so its fault lands in the login
    // callback as the third entry.
    db->getTop100("kim", [](const ServerValue&) {});
    server->fault("db down");
    EXPECT_EQ(startUp, (std::vector<std::string>{"noID", "reply", "noID"}));

    db->endStartUp();
    std::vector<std::string> own;
    db->reloadGiftData(
        [](const ServerValue&) {},
        [&](const ServerValue& a, const ServerValue&) { own.push_back("gift:" + a.asText()); });
    // A network event reaches the caller as the text "onNetStatus", while a fault further down
    // brings the server's own message.
    server->event(engine::NetEventKind::NetStatus);
    db->getTop100(
        "kim", [](const ServerValue&) {},
        [&](const ServerValue& a, const ServerValue&) { own.push_back(a.asText()); });
    server->fault("db down");
    db->getFriendList([](const ServerValue&) {});  // no error path of its own: reported to nobody
    server->event(engine::NetEventKind::IOError);
    // Still three entries: after endStartUp() none of the failures went to the login callback.
    EXPECT_EQ(startUp.size(), 3u);
    EXPECT_EQ(own, (std::vector<std::string>{"gift:onNetStatus", "db down"}));
    // Failed requests leave the queue too, including the one nobody was told about.
    EXPECT_TRUE(db->amf->stack.empty());
}

TEST_F(Cache, AnOlderReadDoesNotUndoALaterWrite) {
    login({{"friendlist", "0"}, {"friendnum", "0"}, {"gift", "0"}});
    db->getFriendList([](const ServerValue&) {});
    db->updateAddFriendData(FieldData::FIELD_FRIEND_LIST, "1002");  // queued behind the read
    // The reply was made before the write, so its friendlist of "0" is ignored. friendnum had no
    // write of its own and is taken from the same reply, which shows that the check is made per
    // field.
    server->reply(Value::record({{"friendlist", "0"}, {"friendnum", "1"}}));
    EXPECT_EQ(cached(FieldData::FIELD_FRIEND_LIST), "0-1002");
    EXPECT_EQ(cached(FieldData::FIELD_FRIEND_NUM), "1");
    server->reply(Value::record({{"error_code", "0"}}));
    // A read queued after the write tells what the server holds since.
    db->updateUserData(FieldData::FIELD_gift, "0");
    db->reloadGiftData([](const ServerValue&) {});
    // Replies go to requests in queue order: this one answers the write, the next one the read
    // behind it.
    server->reply(Value::record({{"error_code", "0"}}));
    server->reply(Value::record({{"gift", "0-LF:lee:kim"}}));
    EXPECT_EQ(cached(FieldData::FIELD_gift), "0-LF:lee:kim");
}
