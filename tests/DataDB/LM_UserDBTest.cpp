#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "DataDB/LM_UserDB.h"
#include "DataDB/amf/CachedField.h"
#include "LiveServer.h"
#include "data/GameTimeManger.h"
#include "engine/runtime/Timer.h"

namespace {

constexpr double MIN15 = GameTimeManger::min7ToMs;
constexpr double T = 1718000000000;  // a regeneration start or an item's end

std::string field(const LifeData& life) {
    return life.toField();
}

using F = FieldData;

struct Economy : LiveServer {
    LM_UserDB& lm = LM_UserDB::getInstance();
};

}  // namespace

TEST(Lives, TheLifeFieldRules) {
    const double now = T + 1000;
    auto parse = [&](const char* text) {
        std::string s = text;
        return LM_UserDB::parseLife(&s, now);
    };
    EXPECT_EQ(LM_UserDB::parseLife(nullptr, now), (LifeData{5, "0", now}));
    for (const char* bad : {"", "4:0", "4:0:1:2", "x:0:1", "4:0:y", "4::1"})
        EXPECT_EQ(parse(bad), (LifeData{5, "0", now})) << bad;

    struct Case {
        const char* life;
        const char* op;  // play, time N, item N
        int n;
        double now;
        std::optional<std::string> want;  // nullopt: refused, nothing written
    } cases[] = {
        {"5:0:0", "play", 0, now, "4:0:" + ServerValue(now).asText()},
        {"4:0:1718000000000", "play", 0, now, "3:0:1718000000000"},
        {"7:0:0", "play", 0, now, "6:0:0"},
        {"2:free12:1718000000000", "play", 0, T + 1, "5:0:1718000000000"},  // item over
        {"2:free12:1718000000000", "play", 0, T - 1, "5:free12:1718000000000"},
        {"9:free24:1718000000000", "play", 0, T - 1, "9:free24:1718000000000"},
        {"3:0:1718000000000", "time", 2, now, "5:0:0"},
        {"3:0:1718000000000", "time", 1, now, "4:0:" + ServerValue(T + MIN15).asText()},
        {"4:0:1718000000000", "time", 3, now, "5:0:0"},
        {"2:free12:1718000000000", "time", 1, now, std::nullopt},
        {"4:0:1718000000000", "item", 1, now, "5:0:0"},
        {"2:free24:1718000000000", "item", 1, now, "3:free24:1718000000000"},
        {"3:0:1718000000000", "item", 5, now, "8:0:0"},  // no upper limit
        {"1:0:1718000000000", "item", 1, now, "2:0:1718000000000"},
    };
    for (const auto& c : cases) {
        std::string text = c.life;
        LifeData life = LM_UserDB::parseLife(&text, c.now);
        std::optional<std::string> got;
        if (std::string(c.op) == "play") got = field(LM_UserDB::afterPlay(life, c.now));
        if (std::string(c.op) == "item") got = field(LM_UserDB::afterItemAdd(life, c.n));
        if (std::string(c.op) == "time") {
            if (auto after = LM_UserDB::afterTimeAdd(life, c.n)) got = field(*after);
        }
        EXPECT_EQ(got, c.want) << c.life << " " << c.op << " " << c.n;
    }
}

TEST_F(Economy, EveryOperationWritesInOrderAndTheServerHoldsTheNewValues) {
    login("kim",
          {{"coin", "10"}, {"cash", "5"}, {"pet", "1000000"}, {"highscore", "100"}, {"add_cash", "0"}});
    Config::_ins().monsterIndex = 3;

    EXPECT_FALSE(answerOf([&](auto cb) { lm.saveHighScore(100, cb); }));  // equal to the best
    EXPECT_EQ(db->amf->stack.size(), 0u);
    // A game started, and a minute long for the server: what it settles is taken.
    EXPECT_TRUE(answerOf([&](auto cb) { lm.usePlayLife(cb); }));
    server->setClockOffsetMs(60000);
    EXPECT_TRUE(answerOf([&](auto cb) { lm.saveHighScore(250, cb); }));
    EXPECT_EQ(stored("kim", "highscore"), "250");
    EXPECT_EQ(stored("kim", "petType"), "3");

    EXPECT_TRUE(answerOf([&](auto cb) { lm.saveCoinXP(-2.5, cb); }));  // halves up
    EXPECT_EQ(stored("kim", "coin"), "8");
    EXPECT_TRUE(answerOf([&](auto cb) { lm.saveCoinXP(0, cb); }));
    EXPECT_TRUE(answerOf([&](auto cb) { lm.saveXP(1234, cb); }));
    EXPECT_EQ(stored("kim", "xp"), "1234");

    // A pet paid in diamonds with exactly the price: the pet first, then the payment.
    auto pet = std::make_shared<SelectedPetData>(SelectedPetData{2, true, 0, 5, 1});
    std::vector<std::string> answers;
    auto upgrade = [&](std::shared_ptr<SelectedPetData> p) {
        answers.clear();
        lm.saveUpgrade(p, [&](bool done, bool coin, bool cash) {
            answers.push_back(std::to_string(done) + std::to_string(coin) + std::to_string(cash));
        });
        EXPECT_TRUE(pump([&] { return !answers.empty() && db->amf->stack.empty(); }));
        return answers;
    };
    EXPECT_EQ(upgrade(pet), std::vector<std::string>{"100"});
    EXPECT_EQ(stored("kim", "pet"), "1010000");
    EXPECT_EQ(stored("kim", "cash"), "0");
    EXPECT_EQ(upgrade(std::make_shared<SelectedPetData>(SelectedPetData{0, false, 9, 0, 2})),
              std::vector<std::string>{"010"});  // 8 coins
    EXPECT_EQ(upgrade(std::make_shared<SelectedPetData>(SelectedPetData{0, true, 0, 1, 2})),
              std::vector<std::string>{"001"});
    EXPECT_EQ(upgrade(std::make_shared<SelectedPetData>(SelectedPetData{0, false, 8, 0, 2})),
              std::vector<std::string>{"100"});
    EXPECT_EQ(stored("kim", "pet"), "2010000");
    EXPECT_EQ(stored("kim", "coin"), "0");

    EXPECT_TRUE(answerOf([&](auto cb) { lm.saveUpgradeEventPet(cb); }));
    EXPECT_EQ(stored("kim", "pet"), "2010100");
    EXPECT_TRUE(answerOf([&](auto cb) { lm.saveUpgradeEventPet(cb); }));  // owned: nothing written

    EXPECT_FALSE(answerOf([&](auto cb) { lm.useCashBuyItem(1, cb); }));  // no diamonds
    EXPECT_TRUE(answerOf([&](auto cb) { lm.buyAddCash(500, cb, "DAY", "5"); }));
    EXPECT_TRUE(pump([&] { return db->amf->stack.empty(); }));  // the log follows the credit
    EXPECT_EQ(stored("kim", "cash"), "400");
    EXPECT_EQ(stored("kim", "add_cash"), "0:DAY-5");
    EXPECT_TRUE(answerOf([&](auto cb) { lm.buyAddCash(3, cb, "DAY", ""); }));  // no detail: no log entry
    EXPECT_TRUE(answerOf([&](auto cb) { lm.levelUPAddCash(cb); }));
    EXPECT_EQ(stored("kim", "cash"), "404");
    EXPECT_EQ(stored("kim", "add_cash"), "0:DAY-5");
    EXPECT_TRUE(answerOf([&](auto cb) { lm.useCashBuyItem(404, cb); }));
    EXPECT_EQ(stored("kim", "cash"), "0");
    EXPECT_EQ(cached(F::FIELD_cash), "0");
}

TEST_F(Economy, AFailedWriteReachesTheCaller) {
    login("lee", {{"coin", "100"}, {"cash", "50"}, {"pet", "0000000"}, {"life", "5:0:0"}});
    using gameserver::FailureKind;
    server->injectFailure("updateQuery", {FailureKind::Fault});
    EXPECT_FALSE(answerOf([&](auto cb) { lm.useCashBuyItem(5, cb); }));
    server->injectFailure("updateQuery", {FailureKind::Http500});
    EXPECT_FALSE(answerOf([&](auto cb) { lm.usePlayLife(cb); }));
    server->injectFailure("updateQuery", {FailureKind::Fault});
    EXPECT_FALSE(answerOf([&](auto cb) { lm.buyAddCash(10, cb); }));
    server->injectFailure("updateQuery", {FailureKind::Fault});
    EXPECT_FALSE(answerOf([&](auto cb) { lm.saveUpgradeEventPet(cb); }));
    server->injectFailure("updateQuery", {FailureKind::Fault});
    EXPECT_FALSE(answerOf([&](auto cb) { lm.levelUPAddCash(cb); }));

    server->injectFailure("updateQuery", {FailureKind::Fault});
    std::vector<std::string> answers;
    lm.saveUpgrade(std::make_shared<SelectedPetData>(SelectedPetData{1, false, 10, 0, 1}),
                   [&](bool done, bool coin, bool cash) {
                       answers.push_back(std::to_string(done) + std::to_string(coin) + std::to_string(cash));
                   });
    EXPECT_TRUE(pump([&] { return !answers.empty(); }));
    EXPECT_EQ(answers, std::vector<std::string>{"000"});
    EXPECT_EQ(stored("lee", "coin"), "100");  // no payment after a failed pet write

    // The settlement chain of the result screen goes on whatever happens to these three.
    server->injectFailure("updateQuery", {FailureKind::Fault}, 3);
    EXPECT_TRUE(answerOf([&](auto cb) { lm.saveCoinXP(5, cb); }));
    EXPECT_TRUE(answerOf([&](auto cb) { lm.saveXP(10, cb); }));
    EXPECT_TRUE(answerOf([&](auto cb) { lm.saveHighScore(10, cb); }));
    EXPECT_EQ(stored("lee", "xp"), "0");
}

// A write answered as failed leaves the cache as the server has it, unless a later write of the field
// was queued meanwhile; a coins write asked to report its failure answers false, the settlement's does not.
TEST_F(Economy, AFailedWriteLeavesTheCacheAsTheServerHasIt) {
    login("han", {{"coin", "100"}, {"cash", "50"}, {"pet", "1000000"}, {"life", "2:0:1718000000000"}});
    using gameserver::FailureKind;
    server->injectFailure("updateQuery", {FailureKind::Fault}, 3);
    EXPECT_FALSE(answerOf([&](auto cb) { lm.useCashBuyItem(5, cb); }));
    EXPECT_EQ(cached(F::FIELD_cash), "50");
    EXPECT_FALSE(answerOf([&](auto cb) { lm.saveCoinXP(-40, cb, true); }));
    EXPECT_EQ(cached(F::FIELD_coin), "100");
    EXPECT_FALSE(answerOf([&](auto cb) { lm.itemAddLife(1, cb); }));
    EXPECT_EQ(cached(F::FIELD_life), "2:0:1718000000000");

    // The settlement's write answers true either way: refused, it is dropped and the cache reads as the
    // server has it; lost in transport, the cache keeps it and it goes out again before the next call.
    int failures = 0;
    server->injectFailure("updateQuery", {FailureKind::Fault});
    EXPECT_TRUE(answerOf([&](auto cb) { lm.saveCoinXP(5, cb, false, [&] { ++failures; }); }));
    EXPECT_EQ(cached(F::FIELD_coin), "100");
    server->injectFailure("updateQuery", {FailureKind::Http500});
    EXPECT_TRUE(answerOf([&](auto cb) { lm.saveCoinXP(5, cb, false, [&] { ++failures; }); }));
    EXPECT_EQ(failures, 2);
    EXPECT_EQ(cached(F::FIELD_coin), "105");
    EXPECT_EQ(stored("han", "coin"), "100");
    EXPECT_TRUE(db->outbox().holds(F::FIELD_coin));
    EXPECT_TRUE(answerOf([&](auto cb) { lm.itemAddLife(1, cb); }));
    EXPECT_EQ(stored("han", "coin"), "105");
    EXPECT_FALSE(db->outbox().holds(F::FIELD_coin));

    // A pet write refused, a payment never made: both read as the server has them.
    server->injectFailure("updateQuery", {FailureKind::Fault});
    std::vector<bool> done;
    lm.saveUpgrade(std::make_shared<SelectedPetData>(SelectedPetData{2, true, 0, 30, 1}),
                   [&](bool ok, bool, bool) { done.push_back(ok); });
    EXPECT_TRUE(pump([&] { return !done.empty(); }));
    EXPECT_EQ(cached(F::FIELD_pet), "1000000");
    EXPECT_EQ(cached(F::FIELD_cash), "50");

    // A later write of the same field is kept when an earlier one fails.
    server->injectFailure("updateQuery", {FailureKind::Fault});
    std::vector<bool> answers;
    lm.saveCoinXP(
        10, [&](bool ok) { answers.push_back(ok); }, true);
    lm.saveCoinXP(
        20, [&](bool ok) { answers.push_back(ok); }, true);
    EXPECT_TRUE(pump([&] { return answers.size() == 2; }));
    EXPECT_EQ(answers, (std::vector<bool>{false, true}));
    EXPECT_EQ(stored("han", "coin"), "135");
    EXPECT_EQ(cached(F::FIELD_coin), "135");
}

// An unlimited-lives item whose time has passed is cleared once, the regeneration starting then.
TEST_F(Economy, AnExpiredLivesItemIsCleared) {
    login("yun", {{"life", "3:free12:1718000000000"}});
    Config::GAME_START_TIME = T + 60000;
    EXPECT_TRUE(answerOf([&](auto cb) { EXPECT_TRUE(lm.clearExpiredLifeItem(cb)); }));
    EXPECT_EQ(stored("yun", "life"), "3:0:" + ServerValue(T + 60000).asText());
    EXPECT_FALSE(lm.clearExpiredLifeItem({}));  // nothing left to clear

    login("yun2", {{"life", "7:free24:1718000000000"}});
    EXPECT_TRUE(answerOf([&](auto cb) { lm.clearExpiredLifeItem(cb); }));
    EXPECT_EQ(stored("yun2", "life"), "7:0:0");  // full: no regeneration period

    login("yun3", {{"life", "0:free24:1718000000000"}});
    Config::GAME_START_TIME = T - 1;
    EXPECT_FALSE(lm.clearExpiredLifeItem({}));  // still running
    EXPECT_TRUE(LM_UserDB::mayPlay(lm.getLifeData(), LM_UserDB::now()));
}

// The shop's purchases: the largest diamond pack is credited as it is shown, a coin credit that failed
// says so, a credit that failed leaves no log entry, and a guarded write that failed leaves the cache as
// the server has it.
TEST_F(Economy, ShopCreditsAndFailures) {
    login("yun", {{"coin", "100"}, {"cash", "0"}, {"add_cash", "0"}});
    EXPECT_TRUE(answerOf([&](auto cb) { lm.buyAddCash(450, cb, "ShopAdd", "450"); }));
    EXPECT_TRUE(answerOf([&](auto cb) { lm.buyAddCash(500, cb, "ShopAdd.promo", "500"); }));
    EXPECT_TRUE(answerOf([&](auto cb) { lm.buyAddCash(450, cb, "CouponAdd", "450"); }));
    EXPECT_TRUE(pump([&] { return db->amf->stack.empty(); }));
    EXPECT_EQ(stored("yun", "cash"), "1300");  // 450 + 450 + the other credits' 400
    EXPECT_EQ(stored("yun", "add_cash"), "0:ShopAdd-450:ShopAdd.promo-500:CouponAdd-450");

    using gameserver::FailureKind;
    server->injectFailure("updateQuery", {FailureKind::Fault});
    EXPECT_FALSE(answerOf([&](auto cb) { lm.saveCoinXP(10, cb, true); }));
    server->injectFailure("updateQuery", {FailureKind::Fault});
    bool answered = false;
    CachedField::guard(
        F::FIELD_cash, [&](CachedField::Done done) { lm.buyAddCash(10, done, "ShopAdd", "10"); },
        [&](bool ok) {
            EXPECT_FALSE(ok);
            answered = true;
        });
    EXPECT_EQ(db->getDataByField(F::FIELD_cash).asText(), "1310");  // at once, before the server answers
    EXPECT_TRUE(pump([&] { return answered && db->amf->stack.empty(); }));
    EXPECT_EQ(db->getDataByField(F::FIELD_cash).asText(), "1300");
    EXPECT_EQ(stored("yun", "add_cash"), "0:ShopAdd-450:ShopAdd.promo-500:CouponAdd-450");

    // A write of the field queued after the failed one is not undone.
    server->injectFailure("updateQuery", {FailureKind::Delay, 30});
    server->injectFailure("updateQuery", {FailureKind::Fault});
    std::vector<bool> answers;
    db->updateUserData(F::FIELD_coin, "90", [&](const ServerValue&) { answers.push_back(true); });
    CachedField::write(F::FIELD_coin, "80", [&](bool ok) { answers.push_back(ok); });
    db->updateUserData(F::FIELD_coin, "70");
    EXPECT_TRUE(pump([&] { return answers.size() == 2 && db->amf->stack.empty(); }));
    EXPECT_EQ(answers, (std::vector<bool>{true, false}));
    EXPECT_EQ(db->getDataByField(F::FIELD_coin).asText(), "70");
    EXPECT_EQ(stored("yun", "coin"), "70");
}

// The lobby's regeneration and a lives pack bought in the shop share the life operations.
TEST_F(Economy, OverlappingLifeOperationsEachGetTheirOwnAnswer) {
    login("park", {{"life", "3:0:1718000000000"}});
    server->injectFailure("updateQuery", {gameserver::FailureKind::Fault});
    std::vector<std::string> answers;
    lm.timeAddLife(1, [&](bool ok) { answers.push_back(std::string("regen ") + (ok ? "true" : "false")); });
    lm.itemAddLife(1, [&](bool ok) { answers.push_back(std::string("pack ") + (ok ? "true" : "false")); });
    EXPECT_TRUE(pump([&] { return answers.size() == 2 && db->amf->stack.empty(); }));
    EXPECT_EQ(answers, (std::vector<std::string>{"regen false", "pack true"}));
    EXPECT_EQ(stored("park", "life"), "5:0:0");
}

// Lives come back one every 15 minutes up to 5, counted by the game clock.
TEST_F(Economy, LivesRegenerateByTheClock) {
    login("choi", {{"life", "5:0:0"}});
    auto ms = std::make_shared<engine::ManualClock>(0);
    engine::TimerSet timers(ms);
    Config::GAME_START_TIME = T;
    GameTimeManger clock(ms, [&](std::int64_t p) { return timers.make(p); });
    Config::_ins().gameTimeManger = &clock;
    clock.inits();
    EXPECT_EQ(clock.nextEnergyTime, 0);

    EXPECT_TRUE(answerOf([&](auto cb) { lm.usePlayLife(cb); }));
    EXPECT_TRUE(answerOf([&](auto cb) { lm.usePlayLife(cb); }));
    EXPECT_EQ(stored("choi", "life"), "3:0:1718000000000");
    EXPECT_EQ(clock.nextEnergyTime, T + MIN15);

    ms->advance(static_cast<std::int64_t>(MIN15 + 1000));  // one full period, then a second
    auto periods = [&] {
        return static_cast<int>((clock.getNowTime() - lm.getLifeData().lifeLastTime) / MIN15);
    };
    EXPECT_EQ(clock.getRemainEnergy().partSum(), 0);
    EXPECT_TRUE(answerOf([&](auto cb) { lm.timeAddLife(periods(), cb); }));
    EXPECT_EQ(stored("choi", "life"), "4:0:" + ServerValue(T + MIN15).asText());  // the second carries over
    EXPECT_EQ(clock.getRemainEnergy(), (RemainTime{0, 0, 0, 14, 59, 899.0}));

    ms->advance(static_cast<std::int64_t>(MIN15 * 3));
    EXPECT_TRUE(answerOf([&](auto cb) { lm.timeAddLife(periods(), cb); }));
    EXPECT_EQ(stored("choi", "life"), "5:0:0");
    EXPECT_EQ(clock.getRemainEnergy().m, -1);
}
