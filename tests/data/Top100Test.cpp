/*
 * Checks that Top100 turns the cached list of name and score pairs into the player's place in it.
 * The fixture stores "kim" as the player's ID, then each case puts a value in UserDB's cache,
 * calls setDatas and reads myRanking. The place counts from 1, and 101 means the player is not in
 * the list.
 */
#include <gtest/gtest.h>

#include "../DataDB/FakeGateway.h"
#include "DataDB/amf/UserDB.h"
#include "data/Config.h"
#include "data/Top100.h"
#include "data/UserLocalDataManager.h"

namespace {

struct Ranking : ::testing::Test {
    std::shared_ptr<FakeServer> server = std::make_shared<FakeServer>();
    std::shared_ptr<engine::MemoryKeyValueStore> store = std::make_shared<engine::MemoryKeyValueStore>();
    std::unique_ptr<UserLocalDataManager> local;

    void SetUp() override {
        UserDB::_create(std::make_unique<FakeGateway>(server));
        local = std::make_unique<UserLocalDataManager>(store);
        local->setUserID("kim");
    }
    void TearDown() override {
        local.reset();
        UserDB::_destroy();
        Config::_destroy();
    }
    static ServerValue list(std::vector<std::string> names) {
        ServerValue::List pairs;
        for (auto& n : names)
            pairs.push_back(ServerValue::List{n, "1000"});
        return pairs;
    }
};

}  // namespace

TEST_F(Ranking, ThePlayersPlaceInTheTop100) {
    Top100& top = *Config::_ins().top100Data;
    EXPECT_EQ(top.myRanking, 101);
    top.setDatas();  // nothing cached yet
    EXPECT_EQ(top.myRanking, 101);
    struct Case {
        ServerValue cached;
        int place;
    } cases[] = {
        {list({"kim", "lee"}), 1}, {list({"lee", "park", "kim"}), 3}, {list({"lee", "park"}), 101},
        {list({}), 101},           {ServerValue("kim"), 101},  // not a list
    };
    // The cases share one Top100, so order matters: the list without "kim" follows the one giving
    // 3, which shows that setDatas goes back to 101 instead of keeping the last place.
    for (const auto& c : cases) {
        UserDB::getInstance().setData("top100", "top100", c.cached);
        top.setDatas();
        EXPECT_EQ(top.myRanking, c.place) << c.cached.asText();
    }
    UserDB::getInstance().setData("top100", "top100", list({"lee", "kim"}));
    top.setDatas();
    EXPECT_EQ(top.names(), (std::vector<std::string>{"lee", "kim"}));
}
