#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "../DataDB/FakeGateway.h"
#include "DataDB/amf/UserDB.h"
#include "data/Config.h"
#include "data/GameServices.h"
#include "data/UserLocalDataManager.h"
#include "engine/store/FileKeyValueStore.h"

using nlohmann::json;

namespace {

struct Box : ::testing::Test {
    std::shared_ptr<FakeServer> server = std::make_shared<FakeServer>();
    // The test holds the store as well as the manager, so it can replace the manager to play a
    // restart and still find the same values.
    std::shared_ptr<engine::MemoryKeyValueStore> store = std::make_shared<engine::MemoryKeyValueStore>();
    std::unique_ptr<UserLocalDataManager> local;

    void SetUp() override {
        UserDB::_create(std::make_unique<FakeGateway>(server));
        local = std::make_unique<UserLocalDataManager>(store);
    }
    void TearDown() override {
        local.reset();
        UserDB::_destroy();
        Config::_destroy();
    }
    // The friend ranking whose names the box compares with.
    void friends(std::vector<std::string> names) {
        auto& ranking = UserDB::getInstance().getFriendData().rankingData;
        ranking.clear();
        for (auto& n : names)
            ranking.push_back({"u-" + n, n, 0.0, 0, 0});
    }
    void giftField(const std::string& field) { UserDB::getInstance().setData("gift", "gift", field); }
    // Goes through UserDB's own parser, so tests can write the field as the server sends it.
    // Records are split by "-" and their parts by ":", so "0-FR:B:12" gives a "0" placeholder and
    // a request from B with UID 12.
    std::vector<GiftData> parsed(const std::string& field) {
        giftField(field);
        UserDB::getInstance().createGiftDatas();
        return UserDB::getInstance().getGiftData();
    }
    // The box as "type:sender:senderUID" items.
    static std::vector<std::string> shown(const std::vector<GiftData>& box) {
        std::vector<std::string> out;
        for (const auto& g : box)
            out.push_back(g.type + ":" + g.sender.value_or("-") + ":" + g.senderUID);
        return out;
    }
    // Reads the store directly because getGiftData would clean the box and hide what a merge left
    // there. "<absent>" tells a missing key from an empty array.
    std::vector<std::string> stored() {
        std::vector<std::string> out;
        auto box = store->get("giftData");
        if (!box) return {"<absent>"};
        for (const auto& r : *box)
            out.push_back(r.value("type", "?") + ":" + r.value("sender", "-") + ":" +
                          r.value("senderUID", "?"));
        return out;
    }
    using V = std::vector<std::string>;
};

// onUpdate must be set before the menu is updated, since calling an empty std::function throws.
struct MenuRecorder : BottomMenu {
    std::function<void()> onUpdate;
    void updateView() override { onUpdate(); }
    void startEvent() override {}
    void endEvent() override {}
};

}  // namespace

TEST_F(Box, FirstLaunchThenTheStoredName) {
    EXPECT_EQ(Config::_ins().localDB, local.get());
    // A true result means no usable ID was stored. Afterwards the ID exists as an empty string,
    // and one flush has been made.
    EXPECT_TRUE(local->init());
    EXPECT_EQ(*store->get("id"), "");
    EXPECT_EQ(store->flushCount(), 1);
    local->setUserID("");
    EXPECT_EQ(*store->get("id"), "");
    local->setUserID("kim");
    EXPECT_EQ(local->getUserID(), "kim");
    local = std::make_unique<UserLocalDataManager>(store);
    EXPECT_FALSE(local->init());
    EXPECT_EQ(local->getUserID(), "kim");
}

TEST_F(Box, FlagsAndSwitches) {
    // Reading the flag uses it up: the first call answers true and the next false, until
    // setFirst(true) arms it again.
    EXPECT_TRUE(local->getFirst());
    EXPECT_FALSE(local->getFirst());
    local->setFirst(true);
    EXPECT_TRUE(local->getFirst());
    EXPECT_EQ(local->getStoryViewed(), -1);
    local->setStoryViewed();
    EXPECT_EQ(local->getStoryViewed(), 1);
    // Sounds that were never set read as on. The switches use 1 for on and -1 for off, not 0.
    EXPECT_EQ(local->getBgSound(), 1);
    EXPECT_EQ(local->getEffectSound(), 1);
    local->setOffBgSound();
    local->setOffEffectSound();
    EXPECT_EQ(local->getBgSound(), -1);
    EXPECT_EQ(local->getEffectSound(), -1);
    local->setOnEffectSound();
    EXPECT_EQ(local->getEffectSound(), 1);
    EXPECT_EQ(local->getUserPetIndex(), -1);
    EXPECT_FALSE(local->getUserItemIndex());
    local->setUserPetType(6);
    local->setUserItem({1, 0, 0, 1, 0, 0, 1});
    EXPECT_EQ(local->getUserPetIndex(), 6);
    EXPECT_EQ(local->getUserItemIndex(), (std::array<int, 7>{1, 0, 0, 1, 0, 0, 1}));
    EXPECT_EQ(store->flushed(), store->values());  // every setter flushed
}

// The file is outside input: a value out of its range reads as absent.
TEST_F(Box, StoredValuesOutOfRangeReadAsAbsent) {
    struct Case {
        const char* key;
        json value;
    } cases[] = {
        {"userPet", 7},
        {"userPet", -2},
        {"userPet", "3"},
        {"userPet", 2.5},
        {"userItem", json::array({0, 1, 0, 0, 0, 0, 2})},
        {"userItem", json::array({0, 1, 0, 0, 0, 0, "1"})},
        {"userItem", "0,1"},
        {"playBG", 0},
        {"playBG", "off"},
        {"story", "yes"},
        {"isFirst", 0},
    };
    for (const auto& c : cases) {
        store->set(c.key, c.value);
        EXPECT_EQ(local->getUserPetIndex(), -1) << c.key << c.value;
        EXPECT_FALSE(local->getUserItemIndex()) << c.value;
        EXPECT_EQ(local->getBgSound(), 1);
        EXPECT_EQ(local->getStoryViewed(), -1);
        store->remove(c.key);
    }
    store->set("isFirst", 0);
    EXPECT_TRUE(local->getFirst());
    for (json id : {json(42), json("kim:7"), json("a b"), json(std::string(101, 'k')), json("..")}) {
        store->set("id", id);
        EXPECT_TRUE(local->init()) << id;
        EXPECT_EQ(local->getUserID(), "");
    }
    for (std::string name : {std::string("김철수"), std::string(24 * 3, 'k')}) {
        store->set("id", name);
        EXPECT_FALSE(local->init());
        EXPECT_EQ(local->getUserID(), name);
    }
    store->set("giftData",
               json::array({1, json::object({{"type", 5}}), json::object({{"type", "LF"}, {"sender", 3}}),
                            json::object({{"type", "FR"}, {"sender", "lee"}, {"senderUID", "9"}})}));
    EXPECT_EQ(shown(local->getGiftData()), (V{"LF:-:", "FR:lee:9"}));
    store->set("giftData", "LF:lee");
    EXPECT_TRUE(local->getGiftData().empty());
    EXPECT_EQ(local->getGiftLifeNum(), 0);
}

TEST_F(Box, MergeIntoAnEmptyBoxKeepsTheListThenTheCleaningReadDropsPlaceholders) {
    friends({"me", "B"});
    EXPECT_TRUE(local->getGiftData().empty());
    EXPECT_FALSE(local->getGiftData(0));
    // A merge into an empty box stores the list as it is, so both the placeholder and the request
    // from B, already a friend, are kept for now.
    local->setGiftData(parsed("0-FR:B:12"));
    EXPECT_EQ(stored(), (V{"0:-:", "FR:B:12"}));
    EXPECT_EQ(store->flushed(), store->values());
    EXPECT_TRUE(local->getGiftData().empty());  // the placeholder, and B is a friend already
    // The read above wrote its cleaned list back. The key is still there and holds an empty array.
    EXPECT_EQ(stored(), V{});
}

TEST_F(Box, MergeIntoABoxDropsKnownRequestsAndExpandsRecommendations) {
    friends({"me", "D"});
    store->set("giftData",
               json::array({{{"type", "RF"}, {"sender", "B"}, {"recieved", false}, {"senderUID", "X"}}}));
    // Into a filled box the merge filters at once. B's FR goes because an RF from B is there, and
    // the "0" placeholders go. The LF from A is kept with its name list cleared: C becomes an RF
    // record with A as its source, while D is a friend and is skipped.
    local->setGiftData(parsed("0-FR:B:12-0-LF:A:C,D"));
    EXPECT_EQ(stored(), (V{"RF:B:X", "LF:A:", "RF:C:A"}));
    // A placeholder in the middle goes, and the records before it are still compared.
    local->setGiftData(
        {{0, "FR", "B", false, "12"}, {1, "0", std::nullopt, false, ""}, {2, "NF", "E", false, "5"}});
    EXPECT_EQ(stored(), (V{"RF:B:X", "LF:A:", "RF:C:A", "NF:E:5"}));
}

TEST_F(Box, ALifeGiftWithSevenRecommendations) {
    friends({"me"});
    // Seven entries, but only six names, as the third is empty. The cleaning read turns n1 to n4
    // into requests, placed before the gift, and leaves out n5 and n6.
    const std::string seven = "0-LF:A:n1,n2,,n3,n4,n5,n6";
    local->setGiftData(parsed(seven));  // into an empty box: kept whole until the cleaning read
    EXPECT_EQ(shown(local->getGiftData()), (V{"RF:n1:A", "RF:n2:A", "RF:n3:A", "RF:n4:A", "LF:A:"}));

    local->setGiftData({{1, "LF", "Z", false, "m1,m2,m3,m4,m5,m6,m7"}});  // into a non-empty box: all seven
    EXPECT_EQ(local->getGiftLifeNum(), 2);
    // Five records from the first gift, the new LF record, and seven recommendations: 13 in all.
    EXPECT_EQ(stored().size(), 5u + 1 + 7);
}

// The names a life gift recommends come from another player's message: only names the login form could
// have made become recommended friends, whichever merge or read makes them.
TEST_F(Box, OnlyPlayerNamesAreRecommended) {
    friends({"me"});
    // The box is empty, so the cleaning read expands these names. The later merge goes into a
    // filled box and expands its names itself, which covers both paths. Names with a space,
    // bracket, control character or punctuation mark are refused.
    local->setGiftData(parsed("0-LF:A:gina,[쿠밍 타일몹],a b,x\ry,홍길동"));
    EXPECT_EQ(shown(local->getGiftData()), (V{"RF:gina:A", "RF:홍길동:A", "LF:A:"}));
    local->setGiftData({{1, "LF", "Z", false, "hank,<b>,ok!"}});
    EXPECT_EQ(stored(), (V{"RF:gina:A", "RF:홍길동:A", "LF:A:", "LF:Z:", "RF:hank:Z"}));
}

TEST_F(Box, TheCleaningReadDropsRequestsFromFriendsButKeepsNotices) {
    store->set("giftData", json::array({
                               {{"type", "RF"}, {"sender", "B"}, {"senderUID", "A"}},
                               {{"type", "NF"}, {"sender", "B"}, {"senderUID", "7"}},
                               {{"type", "FR"}, {"sender", "C"}, {"senderUID", "8"}},
                               {{"type", "LF"}, {"sender", "B"}, {"senderUID", "C,E,E"}},
                           }));
    // With C a friend, C's FR goes. The names "C,E,E" in B's life gift yield a single request for
    // E, because C is a friend and the second E is a duplicate.
    friends({"me", "C"});
    EXPECT_EQ(shown(local->getGiftData()), (V{"RF:B:A", "NF:B:7", "RF:E:B", "LF:B:"}));
    // Once B is a friend too, B's RF goes while B's notice and life gift stay, so only requests
    // depend on the friend list.
    friends({"me", "C", "B"});
    EXPECT_EQ(shown(local->getGiftData()), (V{"NF:B:7", "RF:E:B", "LF:B:"}));
}

TEST_F(Box, UsingARecordTakesItAtOnce) {
    store->set("giftData", json::array({{{"type", "LF"}, {"sender", "A"}},
                                        {{"type", "LF"}, {"sender", "B"}},
                                        {{"type", "NF"}, {"sender", "C"}}}));
    // With three records the valid indexes are 0 to 2. Both -1 and 3 must leave the box as it is.
    local->useGiftData(-1);
    local->useGiftData(3);
    EXPECT_EQ(stored().size(), 3u);
    EXPECT_EQ(local->getGiftData(2)->sender, "C");
    local->useGiftData(2);
    EXPECT_EQ(stored(), (V{"LF:A:", "LF:B:"}));
    EXPECT_EQ(store->flushed(), store->values());  // on the device, not only in memory
    EXPECT_EQ(local->getGiftLifeNum(), 2);
    local->useGiftLifeAll();
    EXPECT_EQ(stored(), V{});
    EXPECT_EQ(store->flushed(), store->values());
}

TEST_F(Box, AddRequestFriendSkipsFriendsAndRequestersThenRefreshesTheMenu) {
    friends({"me", "D"});
    store->set("giftData", json::array({{{"type", "FR"}, {"sender", "B"}, {"senderUID", "4"}}}));
    MenuRecorder menu;
    std::size_t badge = 0;
    // The badge is counted inside the menu's update, so a value of 2 proves that the new request
    // was in the box before the menu was told.
    menu.onUpdate = [&] { badge = local->getGiftData().size(); };
    Config::_ins().subUI = &menu;
    const int flushes = store->flushCount();
    // B already has a request in the box and D is a friend, so only C is added, with A as the
    // source.
    local->addRequestFriend("A", {"B", "C", "D"});
    EXPECT_EQ(stored(), (V{"FR:B:4", "RF:C:A"}));
    EXPECT_EQ(badge, 2u);
    EXPECT_EQ(store->flushCount(), flushes + 1);  // the menu's cleaning read flushed
    local->addRequestFriend("E", {"C"});          // an RF already there gets a second one
    EXPECT_EQ(stored(), (V{"FR:B:4", "RF:C:A", "RF:C:E"}));
}

// Start-up merges the gift field without emptying it; the message window merges the same field again.
TEST_F(Box, TheSameServerGiftsAreMergedOnce) {
    friends({"me"});
    local->setGiftData(parsed("0-LF:A:-NF:N:3"));
    EXPECT_EQ(shown(local->getGiftData()), (V{"LF:A:", "NF:N:3"}));
    local->useGiftData(0);  // the life taken

    // The window reads the field again, now with one more message, merges it and empties the field.
    local->setGiftData(parsed("0-LF:A:-NF:N:3-LF:A:"));
    giftField("0");
    EXPECT_EQ(shown(local->getGiftData()), (V{"NF:N:3", "LF:A:"}));

    // After the field was emptied, the same sender's next life is new.
    local->setGiftData(parsed("0-LF:A:"));
    EXPECT_EQ(shown(local->getGiftData()), (V{"NF:N:3", "LF:A:", "LF:A:"}));

    // A restart in between merges the same field again: still once.
    local = std::make_unique<UserLocalDataManager>(store);
    // A fresh manager still knows this gift was merged, so that knowledge cannot live in the
    // manager object alone.
    local->setGiftData(parsed("0-LF:A:"));
    EXPECT_EQ(local->getGiftLifeNum(), 2);
}

namespace {

struct TempDir {
    std::filesystem::path path;
    TempDir() {
        // mkdtemp replaces the X characters in place, so the pattern must be a writable string of
        // its own.
        std::string pattern = (std::filesystem::temp_directory_path() / "lmdatas-XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    ~TempDir() { std::filesystem::remove_all(path); }
};

}  // namespace

TEST(LocalFile, SurvivesARestartATornWriteAndABadFile) {
    TempDir dir;
    auto open = [&] {
        return std::make_unique<UserLocalDataManager>(
            std::shared_ptr<engine::KeyValueStore>(engine::FileKeyValueStore::open("lmDatas", dir.path)));
    };
    auto local = open();
    EXPECT_TRUE(local->init());
    local->setUserID("kim");
    local->setUserPetType(3);
    // The old manager is released before the file is opened again, so the values read next must
    // come from disk.
    local.reset();

    local = open();
    EXPECT_FALSE(local->init());
    EXPECT_EQ(local->getUserID(), "kim");
    EXPECT_EQ(local->getUserPetIndex(), 3);
    local.reset();

    // A crash while the next write was on its way leaves a partial temporary file: the id stays.
    std::ofstream(dir.path / "lmDatas.json.tmp") << "{\"id\": \"ki";
    local = open();
    EXPECT_FALSE(local->init());
    EXPECT_EQ(local->getUserID(), "kim");
    local->setOnBgSound();
    local.reset();

    // A main file that cannot be read is kept aside and the last good content used.
    std::ofstream(dir.path / "lmDatas.json", std::ios::trunc) << "{\"id\": \"kim\", \"pla";
    // Opened without the helper so that the report can be read before the manager takes over the
    // store.
    auto store = engine::FileKeyValueStore::open("lmDatas", dir.path);
    EXPECT_TRUE(store->openReport().damaged());
    EXPECT_TRUE(std::filesystem::exists(store->openReport().setAside.at(0)));
    local = std::make_unique<UserLocalDataManager>(std::shared_ptr<engine::KeyValueStore>(std::move(store)));
    EXPECT_FALSE(local->init());
    EXPECT_EQ(local->getUserID(), "kim");
    local.reset();
    // These tests have no fixture, so Config is destroyed by hand, after the manager is gone.
    Config::_destroy();
}

TEST(LocalFile, TheDefaultStoreLivesInTheUserDataFolderAndReportsABadFile) {
    TempDir dir;
    const char* old = std::getenv("XDG_DATA_HOME");
    // The value is copied because setenv may invalidate the pointer from getenv. After that, old
    // is used only to tell whether the variable was set.
    const std::string saved = old ? old : "";
    setenv("XDG_DATA_HOME", dir.path.c_str(), 1);
    std::filesystem::create_directories(dir.path / "monsterblocks");
    std::ofstream(dir.path / "monsterblocks" / "lmDatas.json") << "not json";
    {
        // The variable must be set before this constructor runs, as it picks the folder. The
        // unreadable file is set aside and init answers as on a first launch.
        UserLocalDataManager local;
        EXPECT_EQ(local.setAsideFiles().size(), 1u);
        EXPECT_TRUE(local.init());
        local.setUserID("lee");
    }
    {
        // The first manager saved a good file, so nothing is set aside this time and the ID is
        // found.
        UserLocalDataManager local;
        EXPECT_TRUE(local.setAsideFiles().empty());
        EXPECT_FALSE(local.init());
        EXPECT_EQ(local.getUserID(), "lee");
    }
    // Puts the environment back for later tests. A variable that was unset is removed again, not
    // left empty.
    if (old) {
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    } else {
        unsetenv("XDG_DATA_HOME");
    }
    Config::_destroy();
}
