/*
 * Checks how the friend ranking is built from the cached friend list, the cached player and the
 * server's rows, and how it survives failed reads. The Ranking fixture puts a fake gateway under
 * the player-data cache, so a test fills the cache, starts a load and writes the reply by hand.
 * The last test runs the same load, and the top 100, against a live server. The cache and the
 * configuration are singletons, so they are torn down after each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FakeGateway.h"
#include "LiveServer.h"
#include "data/GameTimeManger.h"
#include "data/Top100.h"
#include "data/UserLocalDataManager.h"
#include "pages/windows/friends_list/data/FriendAllData.h"

using engine::amf::Value;

namespace {

constexpr double NOW = 1718000000000;

// The ranking over a gateway whose replies the test writes, the player being uid 1001 ("kim").
struct Ranking : ::testing::Test {
    std::shared_ptr<FakeServer> server = std::make_shared<FakeServer>();
    std::shared_ptr<engine::ManualClock> ms = std::make_shared<engine::ManualClock>(0);
    engine::TimerSet timers{ms};
    std::unique_ptr<GameTimeManger> clock;
    UserDB* db = nullptr;
    FriendAllData* friends = nullptr;

    void SetUp() override {
        db = &UserDB::_create(std::make_unique<FakeGateway>(server));
        friends = &db->getFriendData();
        // Game time is this start plus what ms has advanced, so after advance(250) a cooldown
        // counts from NOW + 250.
        Config::GAME_START_TIME = NOW;
        clock = std::make_unique<GameTimeManger>(ms, [this](std::int64_t p) { return timers.make(p); });
        Config::_ins().gameTimeManger = clock.get();
        cache({{"uid", "1001"}, {"uuid", "kim"}, {"highscore", "7000"}, {"petType", "2"}});
    }
    // The fixture owns the clock, Config having received only its address; db and friends must not
    // be used after this.
    void TearDown() override {
        clock.reset();
        UserDB::_destroy();
        Config::_destroy();
    }
    // Fills the local cache without a server call, which is why the first test can expect none at
    // all.
    void cache(std::vector<std::pair<std::string, std::string>> fields) {
        for (auto& [k, v] : fields)
            db->setData(db->getTableNameByField(k), k, v);
    }
    static Value row(const char* uid, const char* name, const char* score, const char* pet) {
        return Value::list({uid, name, score, pet});
    }
    std::vector<std::string> order() const {
        std::vector<std::string> out;
        for (const auto& e : friends->rankingData)
            out.push_back(e.name);
        return out;
    }
    using V = std::vector<std::string>;
};

}  // namespace

TEST_F(Ranking, NoFriendsGivesThePlayerAloneAtOnce) {
    // "0" is a placeholder entry, so both spellings hold no friend and the load ends inside
    // getSocialData() itself.
    for (const char* none : {"0", "0-"}) {
        cache({{"friendlist", none}});
        int loaded = 0;
        friends->getSocialData([&] { ++loaded; });
        EXPECT_EQ(loaded, 1);
        EXPECT_EQ(server->calls.size(), 0u);
        EXPECT_EQ(order(), V{"kim"});
        EXPECT_EQ(friends->count, 0);
        EXPECT_EQ(friends->getMyRankingData(), 0);
    }
}

TEST_F(Ranking, TheFieldsItemsCooldownsAndTheReply) {
    const std::string ahead = ServerValue(NOW + 5000).asText();
    const std::string past = ServerValue(NOW - 5000).asText();
    // Items are split by "-", each a uid with an optional ":cooldown end". Reading from the back
    // and leaving out "0", the empty item and repeats gives 1001,13,11,12, the order of the
    // request and of the text written later.
    cache({{"friendlist", "0-11:" + ahead + "-12-11-0--13:" + past + "-1001"}});
    int loaded = 0;
    friends->getSocialData([&] { ++loaded; });
    EXPECT_EQ(friends->count, 0);
    ASSERT_EQ(server->calls.size(), 1u);
    EXPECT_EQ(server->last().method, "ServiceManager.searchFriendDataList");
    EXPECT_EQ(Value(server->last().args), Value::list({"1001,13,11,12"}));
    // Only the numbered keys hold rows. The own row's score of 1 must not win over the cached
    // 7000.
    server->reply(Value::record({{"error_code", "0"},
                                 {"time", 1718000001.0},
                                 {"total1", 4},
                                 {"0", row("11", "lee", "9000", "4")},
                                 {"1", row("12", "park", "300", "1")},
                                 {"2", row("1001", "kim", "1", "0")},  // the player comes from the cache
                                 {"3", row("13", "choi", "7000", "9")}}));
    EXPECT_EQ(loaded, 1);
    // The player is in the ranking but not in the count: four rows make three friends.
    EXPECT_EQ(friends->count, 3);
    ASSERT_EQ(order(), (V{"lee", "choi", "kim", "park"}));         // equal scores: the friend first
    EXPECT_EQ(friends->getFriendRankingData(0).life, NOW + 5000);  // the first item's cooldown
    EXPECT_EQ(friends->getFriendRankingData(3).life, 0);
    EXPECT_EQ(friends->getFriendRankingData(1).life, 0);     // passed
    EXPECT_EQ(friends->getFriendRankingData(1).petType, 0);  // out of range
    EXPECT_EQ(friends->getFriendRankingData(2), (FriendRankingData{"1001", "kim", 7000.0, 2, 0}));
    EXPECT_EQ(friends->getFriendRankingData(4), FriendRankingData{});
    // An index outside the ranking gives an empty record whose score is absent, not zero.
    EXPECT_EQ(friends->getFriendRankingData(-1).score, std::nullopt);
    // Despite its name this looks up display names, and the player's own name matches too.
    EXPECT_TRUE(friends->checkFriendID("kim"));
    EXPECT_TRUE(friends->checkFriendID("park"));
    EXPECT_FALSE(friends->checkFriendID("jung"));
    EXPECT_EQ(db->getFriendRankNum(), 3);

    // No new read is needed: the cached 9500 passes lee's 9000 and moves kim from index 2 to 0,
    // while park stays at 3.
    cache({{"highscore", "9500"}, {"petType", "5"}});
    EXPECT_EQ(friends->getMyRankingData(), 0);
    EXPECT_EQ(friends->getFriendRankingData(0).petType, 5);

    // A life sent: an hour's cooldown in the ranking and in the text to write; every uid stays.
    ms->advance(250);
    const std::string text = friends->updateLifeData("12");
    EXPECT_EQ(friends->getFriendRankingData(3).life, NOW + 250 + 3600000);
    // 13's cooldown has passed, so it is written as 0, while 11 keeps its own.
    EXPECT_EQ(text, "1001:0-13:0-11:" + ahead + "-12:" + ServerValue(NOW + 250 + 3600000).asText());
    EXPECT_NE(friends->updateLifeData("99").find("-99:"), std::string::npos);  // not in the ranking
}

TEST_F(Ranking, NamesForTheMessageBoxAndForRecommendations) {
    ServerValue::Record reply;
    // Scores run from 100 down to 62, all below kim's 7000, so the player heads the 40 entries.
    for (int i = 0; i < 39; ++i)
        reply.emplace_back(std::to_string(i),
                           ServerValue::List{std::to_string(2000 + i), "f" + std::to_string(i),
                                             std::to_string(100 - i), "0"});
    friends->buildRanking(ServerValue::record(reply));
    EXPECT_EQ(friends->rankingData.size(), 40u);
    EXPECT_EQ(friends->getFriendNames().size(), 31u);
    // Asking for 2 gives three names, the player's among them.
    EXPECT_EQ(friends->getFriendNames(2), (V{"kim", "f0", "f1"}));

    cache({{"highscore", "5000"}});
    friends->buildRanking(ServerValue::record({{"0", ServerValue::List{"11", "a", "50000", "0"}},
                                               {"1", ServerValue::List{"12", "c", "20000", "0"}},
                                               {"2", ServerValue::List{"13", "d", "10000", "0"}}}));
    EXPECT_EQ(order(), (V{"a", "c", "d", "kim"}));
    EXPECT_EQ(friends->getFriendNames().size(), 4u);
    // Scores are changed in place without sorting again, so the order stays a, c, d, kim with
    // 50000, 5000, 10000 and 20000.
    friends->rankingData[1].score = 5000;
    friends->rankingData[3].score = 20000;
    // The argument counts names found, not entries: c and d are passed over but keep their places
    // as empty strings, so the second name comes at index 3. Asking for 1 stops at a.
    EXPECT_EQ(friends->getMyFriendNamesForRequest(2), (V{"a", "", "", "kim"}));
    EXPECT_EQ(friends->getMyFriendNamesForRequest(1), (V{"a"}));
}

// A failed read keeps the previous ranking and still ends the load; overlapping loads answer each.
TEST_F(Ranking, AFailedReadStillEndsTheLoad) {
    cache({{"friendlist", "0-11"}});
    std::vector<std::string> loads;
    friends->getSocialData([&] { loads.push_back("first"); });
    server->reply(Value::record({{"0", row("11", "lee", "9000", "4")}}));
    ASSERT_EQ(order(), (V{"lee", "kim"}));

    friends->getSocialData([&] { loads.push_back("second"); });
    friends->getSocialData([&] { loads.push_back("third"); });
    // Answers the second load alone; the third stays open until its own call fails.
    server->fault("database unavailable");
    EXPECT_EQ(loads, (V{"first", "second"}));
    EXPECT_EQ(order(), (V{"lee", "kim"}));
    EXPECT_EQ(friends->count, 1);
    // A connection error, not just a fault from the server, must end a load too.
    server->event(engine::NetEventKind::IOError);
    EXPECT_EQ(loads, (V{"first", "second", "third"}));
}

namespace {

struct LiveRanking : LiveServer {};

}  // namespace

TEST_F(LiveRanking, TheRankingAndTheTop100LoadFromTheServer) {
    login("lee", {{"highscore", "8000"}, {"petType", "4"}});
    const std::string lee = cached(FieldData::FIELD_uid);
    // Starts kim with a new cache, so nothing of lee's is left in it; db has to be fetched again
    // because the old object is gone.
    UserDB::_destroy();
    db = &UserDB::getInstance();
    login("kim", {{"highscore", "500"}, {"friendlist", "0-" + stored("lee", "uid")}});
    ASSERT_EQ(lee, stored("lee", "uid"));

    bool loaded = false;
    db->getFriendData().getSocialData([&] { loaded = true; });
    ASSERT_TRUE(pump([&] { return loaded; }));
    const FriendAllData& friends = db->getFriendData();
    ASSERT_EQ(friends.rankingData.size(), 2u);
    EXPECT_EQ(friends.rankingData[0], (FriendRankingData{lee, "lee", 8000.0, 4, 0}));
    EXPECT_EQ(friends.rankingData[1].name, "kim");
    EXPECT_EQ(friends.count, 1);

    // The callback reports the end of the load, not its success, so the two entries from before
    // must still be there.
    server->injectFailure("searchFriendDataList", {gameserver::FailureKind::Fault});
    loaded = false;
    db->getFriendData().getSocialData([&] { loaded = true; });
    ASSERT_TRUE(pump([&] { return loaded; }));
    EXPECT_EQ(friends.rankingData.size(), 2u);

    bool top = false;
    db->getTop100("kim", [&](const ServerValue&) { top = true; });
    ASSERT_TRUE(pump([&] { return top; }));
    UserLocalDataManager local(std::make_shared<engine::MemoryKeyValueStore>());
    local.setUserID("kim");
    // Takes no argument, so the top 100 reply and the local user ID must both be in place first.
    Config::_ins().top100Data->setDatas();
    EXPECT_EQ(Config::_ins().top100Data->names(), (std::vector<std::string>{"lee", "kim"}));
    // Counted from 1, unlike getMyRankingData(), which gives an index from 0.
    EXPECT_EQ(Config::_ins().top100Data->myRanking, 2);
}
