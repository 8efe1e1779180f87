// The queue and the outbox through a server that goes away: a silent login for a lost session, what is
// owed going out ahead of the next call, the wait measured on the runtime's clock, and the operations
// of several writes finished or given back.
#include <gtest/gtest.h>

#include "DataDB/LM_UserDB.h"
#include "DataDB/amf/CachedField.h"
#include "DataDB/amf/UserDB.h"
#include "FakeGateway.h"
#include "data/Config.h"
#include "engine/runtime/Clock.h"

using engine::amf::Value;
using F = FieldData;

namespace {

const char* kLost = "no session: log in first";

struct Outage : ::testing::Test {
    std::shared_ptr<FakeServer> server = std::make_shared<FakeServer>();
    std::shared_ptr<engine::ManualClock> clock = std::make_shared<engine::ManualClock>(1000);
    UserDB* db = nullptr;
    nlohmann::json stored;  // the local store's copy of the outbox
    std::vector<std::string> log;

    void SetUp() override {
        Config::deviceId = "dev-1";
        start();
    }
    void TearDown() override {
        LM_UserDB::_destroy();
        UserDB::_destroy();
        Config::_destroy();
    }
    // A launch of the app: a new cache on the store's copy of the outbox.
    void start() {
        LM_UserDB::_destroy();
        db = &UserDB::_create(std::make_unique<FakeGateway>(server));
        db->useClock(clock);
        db->loginName = [] { return std::string("kim"); };
        db->attachOutbox(stored, [this](const nlohmann::json& j) { stored = j; });
    }
    Value loginReply(std::vector<engine::amf::Member> fields = {}, const char* uid = "1001") {
        engine::amf::Record r{{{"uid", uid}, {"uniqidSame", "yes"}, {"time", 1718000000.0}}};
        for (auto& f : fields)
            r.entries.push_back(f);
        return Value(r);
    }
    void login(std::vector<engine::amf::Member> fields = {}) {
        db->getFirstUserAllData("kim", [this](const ServerValue&) { log.push_back("loaded"); });
        server->reply(loginReply(std::move(fields)));
        db->endStartUp();
        log.clear();
    }
    std::string cached(const std::string& key) { return db->getDataByField(key).asText(); }
    // The method and first argument of call i ("updateQuery updateCoin", "getUserAllData2 kim").
    std::string sent(std::size_t i) {
        const FakeServer::Call& c = server->calls.at(i);
        std::string line = c.method.substr(c.method.find('.') + 1);
        if (!c.args.empty() && c.args[0].text()) line += " " + *c.args[0].text();
        if (c.args.size() > 2 && c.args[2].list() && !c.args[2].list()->items.empty() &&
            c.args[2].list()->items[0].text())
            line += " " + *c.args[2].list()->items[0].text();
        return line;
    }
    AmfManager::ResultCallback note(std::string what) {
        return [this, what](const ServerValue&) { log.push_back(what); };
    }
    AmfManager::ErrorCallback noteError(std::string what) {
        return [this, what](const ServerValue&, const ServerValue&) {
            log.push_back(what + (db->amf->lastFailure().transport() ? " (transport)" : " (refused)"));
        };
    }
};

}  // namespace

// A call refused for its session logs in again with the stored name and the device, then goes again;
// the calls behind it wait their turn. The session's other refusals, and a second loss, fail as they are.
TEST_F(Outage, ALostSessionIsFoundAgainByOneSilentLogin) {
    login({{"coin", "10"}, {"gift", "0"}});
    db->keepUserData(F::FIELD_coin, "15", note("coin"), noteError("coin failed"));
    db->getFriendList(note("friends"), noteError("friends failed"));
    server->fault(kLost, "AUTH");
    ASSERT_EQ(server->calls.size(), 3u);
    EXPECT_EQ(server->last().method, "ServiceManager.getUserAllData2");
    EXPECT_EQ(Value(server->last().args), Value(std::vector<Value>{"kim", "dev-1"}));
    server->reply(loginReply({{"coin", "10"}, {"gift", "0-LF:lee:"}}));
    EXPECT_EQ(cached(F::FIELD_coin), "15") << "the login's reply does not undo the write it goes ahead of";
    EXPECT_EQ(cached(F::FIELD_gift), "0-LF:lee:");
    EXPECT_EQ(sent(3), "updateQuery updateCoin 15");
    server->reply(Value::record({}));
    server->reply(Value::record({}));
    EXPECT_EQ(log, (std::vector<std::string>{"coin", "friends"}));

    struct Case {
        const char* name;
        std::function<void()> loginAnswer;  // what the silent login meets
        const char* outcome;
    };
    const Case cases[] = {
        {"the login is refused",
         [&] {
             server->reply(Value::record({{"uniqidSame", "no"}, {"uniqid", "1"}}));
         },
         "friends failed (refused)"},
        {"the login gets no answer", [&] { server->event(engine::NetEventKind::IOError); },
         "friends failed (transport)"},
        {"the session is lost again", [&] { server->reply(loginReply()), server->fault(kLost, "AUTH"); },
         "friends failed (refused)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        db->getFriendList(note("friends"), noteError("friends failed"));
        server->fault(kLost, "AUTH");
        c.loginAnswer();
        EXPECT_EQ(log, std::vector<std::string>{c.outcome});
        EXPECT_TRUE(db->amf->stack.empty());
    }
    log.clear();
    login();
    db->getFriendList(note("friends"), noteError("friends failed"));
    const std::size_t before = server->calls.size();
    server->fault("session does not own uid 1002", "AUTH");
    EXPECT_EQ(server->calls.size(), before) << "another player's uid is no lost session";
    EXPECT_EQ(log, std::vector<std::string>{"friends failed (refused)"});
}

// A kept write lost in transport stays in the cache and goes out again ahead of the next call, and no
// read's reply undoes it meanwhile; a refused one is dropped and the cache takes back its old value.
TEST_F(Outage, AWriteLostInTransportGoesAheadOfTheNextCall) {
    login({{"coin", "100"}, {"xp", "5"}});
    db->keepUserData(F::FIELD_coin, "150", note("coin"), noteError("coin failed"));
    server->event(engine::NetEventKind::IOError);
    EXPECT_EQ(cached(F::FIELD_coin), "150");
    EXPECT_TRUE(db->outbox().holds(F::FIELD_coin));
    EXPECT_EQ(stored["writes"].size(), 1u) << "kept on the device";

    // Still no answer: a later write of the field fails with it, unsent, and leaves the value owed.
    std::vector<bool> later;
    CachedField::write(F::FIELD_coin, "250", [&](bool ok) { later.push_back(ok); });
    EXPECT_EQ(sent(2), "updateQuery updateCoin 150");
    server->event(engine::NetEventKind::IOError);
    EXPECT_EQ(server->calls.size(), 3u);
    EXPECT_EQ(later, std::vector<bool>{false});
    EXPECT_EQ(cached(F::FIELD_coin), "150");
    db->readField(F::FIELD_coin);
    EXPECT_EQ(sent(3), "updateQuery updateCoin 150");
    server->reply(Value::record({}));
    EXPECT_EQ(sent(4), "selectQuery getCoin");
    server->reply(Value::record({{"coin", "100"}}));
    EXPECT_EQ(cached(F::FIELD_coin), "100") << "read after the write was stored";

    db->keepUserData(F::FIELD_xp, "9", note("xp"), noteError("xp failed"));
    server->fault("xp: may not go down", "VALUE");
    EXPECT_EQ(cached(F::FIELD_xp), "5");
    EXPECT_FALSE(db->outbox().holds(F::FIELD_xp));
    EXPECT_EQ(log, (std::vector<std::string>{"coin failed (transport)", "xp failed (refused)"}));

    // What is owed while the queue stands idle is tried again on the runtime's clock.
    db->keepUserData(F::FIELD_coin, "160");
    server->event(engine::NetEventKind::IOError);
    const std::size_t calls = server->calls.size();
    clock->advance(AmfManager::RETRY_MS - 1);
    db->poll();
    EXPECT_EQ(server->calls.size(), calls);
    clock->advance(1);
    db->poll();
    EXPECT_EQ(sent(calls), "updateQuery updateCoin 160");
}

// No call waits longer than the wait on the runtime's clock: the transport ends it, and the calls behind
// it fail with it. A waiting screen may give up sooner.
TEST_F(Outage, ACallWithoutAnswerIsEndedAfterTheWait) {
    login({{"coin", "100"}});
    db->keepUserData(F::FIELD_coin, "150", note("coin"), noteError("coin failed"));
    db->getFriendList(note("friends"), noteError("friends failed"));
    clock->advance(AmfManager::WAIT_MS - 1);
    db->poll();
    EXPECT_TRUE(log.empty());
    clock->advance(1);
    db->poll();  // with a manual clock it first gives the answer a grace of real time
    EXPECT_EQ(server->cancelled, std::vector<std::uint64_t>{server->calls[1].id});
    EXPECT_EQ(log, (std::vector<std::string>{"coin failed (transport)", "friends failed (transport)"}));
    EXPECT_TRUE(db->outbox().holds(F::FIELD_coin));
    EXPECT_TRUE(db->amf->stack.empty());

    log.clear();
    db->getFriendList(note("friends"), noteError("friends failed"));
    server->reply(Value::record({}));  // the owed coins
    db->giveUpWaiting();
    db->poll();
    EXPECT_EQ(log, std::vector<std::string>{"friends failed (transport)"});
    EXPECT_FALSE(db->givingUp());
}

// A purchase recorded before its first write: lost on its way it is given back, whatever the server had
// stored; a reward is completed instead, its steps owed; a refusal keeps nothing of the step refused.
TEST_F(Outage, OperationsAreGivenBackOrCompleted) {
    login({{"cash", "170"}, {"coin", "3000"}, {"buy_items", "0"}, {"add_cash", "0"}, {"life", "4:0:0"}});
    Outbox& outbox = db->outbox();
    LM_UserDB& lm = LM_UserDB::getInstance();

    // Diamonds then coins, the coins lost: both come back to what they were.
    const std::string shop = outbox.open("shop",
                                         {Outbox::add(F::FIELD_cash, -10), Outbox::add(F::FIELD_coin, 10000),
                                          Outbox::log(F::FIELD_buy_items, "BC-10000")},
                                         true);
    std::vector<bool> answers;
    lm.useCashBuyItem(10, [&](bool ok) {
        answers.push_back(ok);
        lm.saveCoinXP(
            10000, [&](bool credited) { answers.push_back(credited); }, true);
    });
    server->reply(Value::record({}));
    EXPECT_EQ(cached(F::FIELD_coin), "13000");
    server->event(engine::NetEventKind::IOError);
    EXPECT_EQ(answers, (std::vector<bool>{true, false}));
    EXPECT_EQ(cached(F::FIELD_cash), "170");
    EXPECT_EQ(cached(F::FIELD_coin), "3000");
    EXPECT_FALSE(outbox.isOpen(shop));
    // Given back at the next contact, after whatever the server may still do with the lost call.
    const std::size_t n = server->calls.size();
    db->getFriendList(note("friends"));
    EXPECT_EQ(sent(n), "updateQuery updateCash 170");
    server->reply(Value::record({}));
    EXPECT_EQ(sent(n + 1), "updateQuery updateCoin 3000");
    server->reply(Value::record({}));
    server->reply(Value::record({}));
    EXPECT_TRUE(outbox.empty());

    // A level-up reward, its diamond lost: the lives are owed as well, and go out next.
    const std::string reward = outbox.open("levelUp", {Outbox::add(F::FIELD_cash, 1), Outbox::lives(5)});
    lm.levelUPAddCash([&](bool ok) { answers.push_back(ok); });
    server->event(engine::NetEventKind::NetStatus);
    outbox.end(reward);
    EXPECT_EQ(cached(F::FIELD_cash), "171");
    EXPECT_EQ(cached(F::FIELD_life), "9:0:0");
    db->getFriendList(note("friends"));
    EXPECT_EQ(sent(server->calls.size() - 1), "updateQuery updateCash 171");
    server->reply(Value::record({}));
    EXPECT_EQ(sent(server->calls.size() - 1), "updateQuery updateLife 9:0:0");
    server->reply(Value::record({}));
    server->reply(Value::record({}));
    EXPECT_TRUE(outbox.empty());
    EXPECT_EQ(log, (std::vector<std::string>{"friends", "friends"}));

    // A coupon whose answer is awaited keeps its diamonds for that answer: a purchase meanwhile writes its
    // own.
    const std::string coupon = outbox.open("coupon", {Outbox::add(F::FIELD_cash, 50)}, false, "CODE0001");
    const std::string pack = outbox.open("shop", {Outbox::add(F::FIELD_cash, 10)}, true);
    db->updateUserData(F::FIELD_cash, "181");
    server->reply(Value::record({}));
    outbox.end(pack);
    EXPECT_FALSE(outbox.isOpen(pack));
    ASSERT_EQ(outbox.writes().size(), 1u);
    EXPECT_EQ(outbox.writes()[0].op, coupon);
    EXPECT_EQ(outbox.writes()[0].state, Outbox::State::Held);
    outbox.couponAnswered(coupon, false);
    EXPECT_TRUE(outbox.empty());

    // The event: the mark refused, so no pet is owed and the mark is not kept.
    db->setData(db->getTableNameByField(F::FIELD_pet), F::FIELD_pet, "1000000");
    const std::string event =
        outbox.open("eventPet", {Outbox::set(F::FIELD_RQ_EVENT, "2"), Outbox::eventPet()});
    db->updateUserData(F::FIELD_RQ_EVENT, "2", {}, {});
    server->fault("rq_event: the reward needs 10 players", "VALUE");
    outbox.end(event);
    EXPECT_TRUE(outbox.empty());
    EXPECT_EQ(cached(F::FIELD_pet), "1000000");
}

// What the app's end left open is finished at the next start, right after the login: the owed values
// are what the screens show, and a reply's older ones do not replace them. A coupon whose answer was lost
// is asked again, and only its own redeemer is credited; another player's outbox is never sent.
TEST_F(Outage, TheNextStartFinishesWhatWasLeftOpen) {
    login({{"uuid", "kim"}, {"cash", "30"}, {"coin", "3000"}, {"add_cash", "0"}});
    db->keepUserData(F::FIELD_coin, "3510");
    server->event(engine::NetEventKind::IOError);
    const std::string coupon = db->outbox().open(
        "coupon", {Outbox::add(F::FIELD_cash, 50), Outbox::log(F::FIELD_add_cash, "CouponAdd-50")}, false,
        "CODE0001");
    db->getCouponData("CODE0001", "kim", {},
                      [&](const ServerValue&, const ServerValue&) { db->outbox().couponLost(coupon); });
    server->calls.pop_back();  // the app ends with the code on its way
    const std::size_t sentBefore = server->calls.size();
    server->answered = sentBefore;

    start();
    login({{"uuid", "kim"}, {"cash", "30"}, {"coin", "3000"}, {"add_cash", "0"}});
    EXPECT_EQ(cached(F::FIELD_coin), "3510");
    db->getFriendList(note("friends"));
    EXPECT_EQ(sent(sentBefore + 1), "getCouponData kim");
    server->reply(Value::record({{"error_code", "2"}, {"used_by_you", "1"}}));
    EXPECT_EQ(sent(sentBefore + 2), "updateQuery updateCoin 3510");
    server->reply(Value::record({}));
    EXPECT_EQ(cached(F::FIELD_cash), "80");
    EXPECT_EQ(sent(sentBefore + 3), "updateQuery updateCash 80");
    server->reply(Value::record({}));
    EXPECT_EQ(sent(sentBefore + 4), "updateQuery updateAddCash 0:CouponAdd-50");
    server->reply(Value::record({}));
    server->reply(Value::record({}));
    EXPECT_EQ(log, std::vector<std::string>{"friends"});
    EXPECT_TRUE(db->outbox().empty());

    db->keepUserData(F::FIELD_coin, "4000");
    server->event(engine::NetEventKind::IOError);
    start();
    db->getFirstUserAllData("lee", {});
    server->reply(loginReply({{"coin", "7"}}, "2002"));
    EXPECT_EQ(cached(F::FIELD_coin), "7");
    EXPECT_TRUE(db->outbox().empty());
}
