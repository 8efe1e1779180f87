#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/runtime/Runtime.h"
#include "engine/store/FileKeyValueStore.h"
#include "engine/store/FlushAtQuit.h"
#include "tests/engine/support/TempFolder.h"

namespace {

using engine::FileKeyValueStore;
using engine::FlushResult;
using engine::StoreWrites;
using nlohmann::json;

// The real file system behind a gate: a sync waits while the gate is shut, as a slow disk would keep
// the writer, and every text written is kept in order.
class GatedFileSystem final : public engine::FileSystem {
public:
    void shut() {
        std::lock_guard guard(lock_);
        open_ = false;
    }
    void open() {
        {
            std::lock_guard guard(lock_);
            open_ = true;
        }
        changed_.notify_all();
    }
    // Until a sync is held at the gate.
    void waitForHeldSync() {
        std::unique_lock guard(lock_);
        changed_.wait(guard, [this] { return held_ > 0; });
    }
    void failNextWrite() {
        std::lock_guard guard(lock_);
        failNext_ = true;
    }
    std::vector<json> written() {
        std::lock_guard guard(lock_);
        return written_;
    }

    bool makeFolder(const std::filesystem::path& f, mode_t m) override { return real().makeFolder(f, m); }
    engine::FileRead read(const std::filesystem::path& f, std::size_t max) override {
        return real().read(f, max);
    }
    bool write(const std::filesystem::path& f, std::string_view bytes) override {
        {
            std::lock_guard guard(lock_);
            if (failNext_) {
                failNext_ = false;
                return false;
            }
            written_.push_back(json::parse(bytes));
        }
        return real().write(f, bytes);
    }
    bool sync(const std::filesystem::path& p) override {
        {
            std::unique_lock guard(lock_);
            ++held_;
            changed_.notify_all();
            changed_.wait(guard, [this] { return open_; });
            --held_;
        }
        return real().sync(p);
    }
    bool link(const std::filesystem::path& a, const std::filesystem::path& b) override {
        return real().link(a, b);
    }
    bool rename(const std::filesystem::path& a, const std::filesystem::path& b) override {
        return real().rename(a, b);
    }
    bool remove(const std::filesystem::path& f) override { return real().remove(f); }
    bool exists(const std::filesystem::path& p) override { return real().exists(p); }
    std::optional<std::filesystem::file_time_type> modified(const std::filesystem::path& f) override {
        return real().modified(f);
    }

private:
    static engine::PosixFileSystem& real() { return engine::PosixFileSystem::instance(); }

    std::mutex lock_;
    std::condition_variable changed_;
    bool open_ = true;
    bool failNext_ = false;
    int held_ = 0;
    std::vector<json> written_;
};

json onDisk(const std::filesystem::path& folder) {
    return FileKeyValueStore::open("lmDatas", folder)->values();
}

TEST(StoreWriter, AFlushReturnsWhileTheDiskHoldsTheWriter) {
    enginetest::TempFolder tmp;
    GatedFileSystem disk;
    auto store = FileKeyValueStore::open("lmDatas", tmp.path(), disk, StoreWrites::OnWriterThread);
    disk.shut();
    store->set("id", "a");
    EXPECT_EQ(store->flush(10000), FlushResult::Pending);
    disk.waitForHeldSync();
    EXPECT_FALSE(std::filesystem::exists(store->mainFile()));
    EXPECT_EQ(store->get("id"), json("a"));

    disk.open();
    store->waitForFlushes();
    EXPECT_EQ(store->lastWrite(), FlushResult::Flushed);
    EXPECT_EQ(onDisk(tmp.path()), json({{"id", "a"}}));
}

TEST(StoreWriter, FlushesAreWrittenInOrderAndAWaitingOneGivesWayToANewerOne) {
    enginetest::TempFolder tmp;
    GatedFileSystem disk;
    auto store = FileKeyValueStore::open("lmDatas", tmp.path(), disk, StoreWrites::OnWriterThread);
    disk.shut();
    store->set("n", 1);
    store->flush();
    disk.waitForHeldSync();
    store->set("n", 2);
    store->flush();
    store->set("n", 3);
    store->flush();
    disk.open();
    store->waitForFlushes();
    EXPECT_EQ(disk.written(), (std::vector<json>{{{"n", 1}}, {{"n", 3}}}));
    EXPECT_EQ(onDisk(tmp.path()), json({{"n", 3}}));
}

TEST(StoreWriter, AFailedWriteKeepsMemoryAndTheNextFlushWritesEverything) {
    enginetest::TempFolder tmp;
    GatedFileSystem disk;
    auto store = FileKeyValueStore::open("lmDatas", tmp.path(), disk, StoreWrites::OnWriterThread);
    disk.failNextWrite();
    store->set("id", "a");
    store->flush();
    store->waitForFlushes();
    EXPECT_EQ(store->lastWrite(), FlushResult::Failed);
    EXPECT_TRUE(onDisk(tmp.path()).empty());

    store->set("story", true);
    store->flush();
    store->waitForFlushes();
    EXPECT_EQ(store->lastWrite(), FlushResult::Flushed);
    EXPECT_EQ(onDisk(tmp.path()), json({{"id", "a"}, {"story", true}}));

    // What the writer thread cannot take at all is refused at once.
    store->set("giftData", std::string(FileKeyValueStore::kMaxFileBytes, 'x'));
    EXPECT_EQ(store->flush(), FlushResult::Failed);
}

// The gate opens on another thread once the writer is held, so a quit that did not wait would read the
// file before the write.
TEST(StoreWriter, AQuitAndTheStoreGoingWaitForTheLastFlush) {
    enginetest::TempFolder tmp;
    GatedFileSystem disk;
    {
        engine::Runtime runtime(std::make_shared<engine::ManualClock>());
        std::shared_ptr<engine::KeyValueStore> store =
            FileKeyValueStore::open("lmDatas", tmp.path(), disk, StoreWrites::OnWriterThread);
        engine::flushAtQuit(runtime, store);
        store->set("userPet", 3);
        disk.shut();
        std::thread opener([&disk] {
            disk.waitForHeldSync();
            disk.open();
        });
        runtime.quit(0);
        EXPECT_EQ(runtime.shutdown(), 0);
        opener.join();
        EXPECT_EQ(onDisk(tmp.path()), json({{"userPet", 3}}));
    }
    {
        auto store = FileKeyValueStore::open("lmDatas", tmp.path(), disk, StoreWrites::OnWriterThread);
        store->set("userPet", 4);
        disk.shut();
        store->flush();
        std::thread opener([&disk] {
            disk.waitForHeldSync();
            disk.open();
        });
        store.reset();
        opener.join();
        EXPECT_EQ(onDisk(tmp.path()), json({{"userPet", 4}}));
    }
}

}  // namespace
