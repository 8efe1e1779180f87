/*
 * Exercises the file-backed key-value store through its public calls. Values are set in memory,
 * flushed, and then read through a second open of the same name and folder, which shows what
 * really reached the disk. Other tests look at file modes, refused names, oversized content and a
 * store with no folder. The rest cover the in-memory store, the choice of data folder from the
 * environment, and the flush that a Runtime triggers when it shuts down.
 */
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "engine/runtime/Runtime.h"
#include "engine/store/DataFolder.h"
#include "engine/store/FileKeyValueStore.h"
#include "engine/store/FlushAtQuit.h"
#include "tests/engine/support/TempFolder.h"

namespace {

using engine::FileKeyValueStore;
using engine::FlushResult;
using nlohmann::json;

mode_t modeOf(const std::filesystem::path& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    // The mask drops the file-type bits and keeps the permission, set-id and sticky bits, so a
    // regular file compares equal to plain 0600.
    return st.st_mode & 07777;
}

TEST(KeyValueStore, ValuesKeepTheirTypesAcrossAReopen) {
    enginetest::TempFolder tmp;
    {
        // The inner scope ends this store's life before the reopen, so the values read below have
        // come from the file.
        auto store = FileKeyValueStore::open("lmDatas", tmp.path());
        EXPECT_EQ(store->openReport().source, engine::StoreSource::Empty);
        store->set("id", "홍길동");
        store->set("empty", "");
        store->set("playBG", -1);
        store->set("ratio", 0.25);
        store->set("isFirst", false);
        store->set("userItem", json::array({0, 1, 0, 0, 1, 0, 0}));
        store->set("giftData", json::array({{{"type", "LF"}, {"sender", "B"}, {"recieved", false}}}));
        ASSERT_EQ(store->flush(10000), FlushResult::Flushed);
    }
    auto store = FileKeyValueStore::open("lmDatas", tmp.path());
    EXPECT_EQ(store->openReport().source, engine::StoreSource::Main);
    EXPECT_EQ(store->get("id"), json("홍길동"));
    // The JSON library compares numbers by value across integer and float, so json(-1) equals
    // json(-1.0). The equality check alone would miss a changed type; the kind checks catch it.
    EXPECT_TRUE(store->get("playBG")->is_number_integer());
    EXPECT_EQ(store->get("playBG"), json(-1));
    EXPECT_TRUE(store->get("ratio")->is_number_float());
    EXPECT_TRUE(store->get("isFirst")->is_boolean());
    EXPECT_EQ(store->get("userItem"), json::array({0, 1, 0, 0, 1, 0, 0}));
    EXPECT_EQ((*store->get("giftData"))[0]["sender"], "B");
    // Absent and the empty text stay apart.
    ASSERT_TRUE(store->get("empty").has_value());
    EXPECT_EQ(*store->get("empty"), "");
    EXPECT_FALSE(store->get("story").has_value());
    // UTF-8 is written as is, not escaped.
    EXPECT_NE(enginetest::readFile(store->mainFile()).find("홍길동"), std::string::npos);
}

TEST(KeyValueStore, ChangesStayInMemoryUntilAFlush) {
    enginetest::TempFolder tmp;
    auto store = FileKeyValueStore::open("lmDatas", tmp.path());
    store->set("a", 1);
    store->set("b", 2);
    store->remove("a");
    // Removing a key that was never set has to be a harmless no-op.
    store->remove("never");
    EXPECT_EQ(store->keys(), std::vector<std::string>{"b"});
    // A separate open reads only the disk, so finding no "b" here proves that set() wrote nothing
    // by itself.
    EXPECT_FALSE(FileKeyValueStore::open("lmDatas", tmp.path())->get("b").has_value());
    ASSERT_EQ(store->flush(), FlushResult::Flushed);
    EXPECT_EQ(FileKeyValueStore::open("lmDatas", tmp.path())->get("b"), json(2));
}

TEST(KeyValueStore, FolderIs0700AndFileIs0600WhateverTheUmask) {
    enginetest::TempFolder tmp;
    // With a zero umask the system strips no bits, so the modes seen below are those the store
    // asks for. Under a strict umask such as 077, a careless 0666 would still show up as 0600 and
    // the test would prove nothing.
    mode_t old = ::umask(0);
    auto folder = tmp.path() / "share" / "app";
    auto store = FileKeyValueStore::open("lmDatas", folder);
    store->set("id", "x");
    ASSERT_EQ(store->flush(), FlushResult::Flushed);
    // The backup checked below comes from replacing an earlier main file, so a second flush runs
    // although nothing has changed since the first.
    ASSERT_EQ(store->flush(), FlushResult::Flushed);
    ::umask(old);
    EXPECT_EQ(modeOf(folder), 0700u);
    EXPECT_EQ(modeOf(store->mainFile()), 0600u);
    EXPECT_EQ(modeOf(folder / "lmDatas.json.bak"), 0600u);
}

TEST(KeyValueStore, RefusesNamesOutsideTheAlphabet) {
    enginetest::TempFolder tmp;
    // The name becomes part of a file name (lmDatas gives lmDatas.json), so separators and dots
    // could lead out of the folder or clash with suffixes. Letters, digits and the underscore
    // pass, as in Ab_09; the hyphen and non-ASCII text do not.
    for (const char* name : {"", "../x", "a/b", "a.b", "a b", "名", "a-b"}) {
        EXPECT_THROW(FileKeyValueStore::open(name, tmp.path()), std::invalid_argument) << name;
    }
    EXPECT_NO_THROW(FileKeyValueStore::open("Ab_09", tmp.path()));
}

TEST(KeyValueStore, AStoreTooBigToReadBackIsNotWrittenOverAGoodFile) {
    enginetest::TempFolder tmp;
    auto store = FileKeyValueStore::open("lmDatas", tmp.path());
    store->set("id", "kept");
    ASSERT_EQ(store->flush(), FlushResult::Flushed);
    // The text alone has kMaxFileBytes bytes; the quotes, key and braces push the file over the
    // limit. The flush must fail before it replaces the good file, because open would reject the
    // result.
    store->set("giftData", std::string(FileKeyValueStore::kMaxFileBytes, 'x'));
    EXPECT_EQ(store->flush(), FlushResult::Failed);
    auto reopened = FileKeyValueStore::open("lmDatas", tmp.path());
    EXPECT_EQ(reopened->get("id"), json("kept"));
    EXPECT_FALSE(reopened->get("giftData").has_value());
}

TEST(KeyValueStore, WithoutADataFolderValuesLiveInMemoryOnly) {
    // An empty path means there is no folder. Open still returns a working store, and only flush
    // reports the failure.
    auto store = FileKeyValueStore::open("lmDatas", std::filesystem::path());
    store->set("id", "x");
    EXPECT_EQ(store->flush(), FlushResult::Failed);
    EXPECT_EQ(store->get("id"), json("x"));
}

TEST(KeyValueStore, MemoryStoreCountsAndFailsFlushes) {
    engine::MemoryKeyValueStore store;
    store.set("id", "a");
    EXPECT_EQ(store.flush(), FlushResult::Flushed);
    store.failFlushes(true);
    store.set("id", "b");
    EXPECT_EQ(store.flush(), FlushResult::Failed);
    // Failed flushes are counted too, hence 2. flushed() keeps the content of the last successful
    // flush ("a"), while get() already shows "b".
    EXPECT_EQ(store.flushCount(), 2);
    EXPECT_EQ(store.get("id"), json("b"));
    EXPECT_EQ(store.flushed()["id"], "a");
}

TEST(DataFolder, FollowsXdgDataHomeElseHome) {
    const char* savedXdg = std::getenv("XDG_DATA_HOME");
    // The text is copied because a later setenv may invalidate the pointer from getenv. After
    // that, savedXdg serves only as a null test, so a variable that was unset is unset again
    // rather than left empty.
    std::string saved = savedXdg ? savedXdg : "";
    const char* home = std::getenv("HOME");
    std::string savedHome = home ? home : "";
    ::setenv("XDG_DATA_HOME", "/data/x", 1);
    EXPECT_EQ(engine::dataFolderFor("game"), std::filesystem::path("/data/x/game"));
    ::setenv("XDG_DATA_HOME", "relative", 1);
    ::setenv("HOME", "/home/p", 1);
    // A relative XDG_DATA_HOME is passed over as if it were not set, and the path is built from
    // HOME.
    EXPECT_EQ(engine::dataFolderFor("game"), std::filesystem::path("/home/p/.local/share/game"));
    ::setenv("HOME", savedHome.c_str(), 1);
    if (savedXdg)
        ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
}

}  // namespace

namespace {

TEST(KeyValueStore, FlushesOnceMoreAtQuit) {
    enginetest::TempFolder tmp;
    engine::Runtime runtime(std::make_shared<engine::ManualClock>());
    std::shared_ptr<engine::KeyValueStore> store = engine::FileKeyValueStore::open("lmDatas", tmp.path());
    // Registered before the value is set and with no explicit flush, so the value can reach the
    // file only if the store is written as it stands at shutdown.
    engine::flushAtQuit(runtime, store);
    store->set("userPet", 3);
    runtime.quit(0);
    EXPECT_EQ(runtime.shutdown(), 0);
    EXPECT_EQ(engine::FileKeyValueStore::open("lmDatas", tmp.path())->get("userPet"), nlohmann::json(3));

    // A store that is gone by then is left alone.
    engine::Runtime other(std::make_shared<engine::ManualClock>());
    engine::flushAtQuit(other, std::weak_ptr<engine::KeyValueStore>());
    other.shutdown();
}

}  // namespace
