#include <gtest/gtest.h>

#include "LiveServer.h"
#include "data/UserLocalDataManager.h"

namespace {

struct Messages : LiveServer {
    std::shared_ptr<engine::MemoryKeyValueStore> store = std::make_shared<engine::MemoryKeyValueStore>();
    std::unique_ptr<UserLocalDataManager> local;

    // What the message window does when it opens: read the field, merge it, empty it on the server.
    void openMessages() {
        bool read = false;
        db->reloadGiftData([&](const ServerValue&) { read = true; });
        ASSERT_TRUE(pump([&] { return read; }));
        db->createGiftDatas();
        local->setGiftData(db->getGiftData());
        bool written = false;
        db->updateUserData(FieldData::FIELD_gift, "0", [&](const ServerValue&) { written = true; });
        ASSERT_TRUE(pump([&] { return written; }));
    }
    int lifeGifts() {
        int n = 0;
        for (const auto& g : local->getGiftData())
            n += g.type == "LF";
        return n;
    }
};

}  // namespace

// Start-up merges the gift field without emptying it; the message window merges it again and empties
// it. A life taken in between must not come back.
TEST_F(Messages, AGiftTakenOnceCannotBeTakenAgain) {
    login("kim", {{"gift", "0-LF:lee:"}});
    local = std::make_unique<UserLocalDataManager>(store);
    db->createGiftDatas();
    local->setGiftData(db->getGiftData());  // start-up
    ASSERT_EQ(lifeGifts(), 1);
    local->useGiftData(0);  // taken
    EXPECT_EQ(store->flushed(), store->values());

    openMessages();
    EXPECT_EQ(lifeGifts(), 0);
    EXPECT_EQ(stored("kim", "gift"), "0");

    // The same friend's next life, after the field was emptied, is a new gift.
    ASSERT_TRUE(server->setField("kim", "gift", "0-LF:lee:"));
    openMessages();
    EXPECT_EQ(lifeGifts(), 1);

    local->useGiftData(0);

    // Start-up merges without emptying; after a restart it merges the same field again: still once.
    ASSERT_TRUE(server->setField("kim", "gift", "0-LF:lee:-NF:park:9"));
    for (int launch = 0; launch < 2; ++launch) {
        local = std::make_unique<UserLocalDataManager>(store);
        UserDB::_destroy();
        db = &UserDB::getInstance();
        login("kim");
        db->createGiftDatas();
        local->setGiftData(db->getGiftData());
        EXPECT_EQ(lifeGifts(), 1) << launch;
        EXPECT_EQ(local->getGiftData().size(), 2u);
    }
    openMessages();
    EXPECT_EQ(local->getGiftData().size(), 2u);
    EXPECT_EQ(stored("kim", "gift"), "0");
}
