#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "engine/store/FileKeyValueStore.h"
#include "tests/engine/support/TempFolder.h"

namespace {

using engine::FileKeyValueStore;
using engine::FlushResult;
using engine::StoreSource;
using nlohmann::json;

// The real file system, stopped dead at one step as a crash would stop it: that step does nothing
// (a write leaves half its bytes) and every later step fails.
class CrashingFileSystem final : public engine::FileSystem {
public:
    // stepsBeforeCrash is the number of steps that still succeed: with 2, the first two work and
    // the third fails. With crashForEver false only that one step fails, like a passing disk
    // error.
    explicit CrashingFileSystem(int stepsBeforeCrash, bool crashForEver = true)
        : left_(stepsBeforeCrash), forEver_(crashForEver) {}

    int steps() const { return steps_; }

    // step() comes first in the && so that a refused step never reaches the real file system. The
    // other one-line overrides depend on the same order.
    bool makeFolder(const std::filesystem::path& f, mode_t m) override {
        return step() && real().makeFolder(f, m);
    }
    // Reads and queries change nothing on disk, so they are neither counted nor stopped.
    engine::FileRead read(const std::filesystem::path& f, std::size_t max) override {
        return real().read(f, max);
    }
    bool write(const std::filesystem::path& f, std::string_view bytes) override {
        if (step()) return real().write(f, bytes);
        // The first write that fails leaves the first half of its bytes, for example 20 of 40, as
        // a torn file. torn_ limits this to one time; later failing writes leave the disk
        // untouched.
        if (!torn_) {
            torn_ = true;
            real().write(f, bytes.substr(0, bytes.size() / 2));
        }
        return false;
    }
    bool sync(const std::filesystem::path& p) override { return step() && real().sync(p); }
    bool link(const std::filesystem::path& a, const std::filesystem::path& b) override {
        return step() && real().link(a, b);
    }
    bool rename(const std::filesystem::path& a, const std::filesystem::path& b) override {
        return step() && real().rename(a, b);
    }
    bool remove(const std::filesystem::path& f) override { return step() && real().remove(f); }
    bool exists(const std::filesystem::path& p) override { return real().exists(p); }
    std::optional<std::filesystem::file_time_type> modified(const std::filesystem::path& f) override {
        return real().modified(f);
    }

private:
    static engine::PosixFileSystem& real() { return engine::PosixFileSystem::instance(); }
    bool step() {
        ++steps_;
        if (left_ > 0) {
            --left_;
            return true;
        }
        // For a single failure the counter is refilled with a number far beyond what a test uses,
        // so the following steps succeed again.
        if (!forEver_) left_ = 1 << 30;
        return false;
    }

    int left_;
    bool forEver_;
    bool torn_ = false;
    int steps_ = 0;
};

// The two contents differ in both shared keys, and the new one adds a third, so a mixture of them
// equals neither.
json oldContent() {
    return {{"id", "old-user"}, {"playBG", 1}};
}
json newContent() {
    return {{"id", "new-user"}, {"playBG", -1}, {"giftData", json::array({"x"})}};
}

// Opens whatever the folder already holds and sets the given keys on top, leaving other keys in
// place. Writing newContent over oldContent gives exactly newContent because it has all the old
// keys. A failed ASSERT_EQ returns from this helper only; the caller carries on.
void writeStore(const std::filesystem::path& folder, const json& content) {
    auto store = FileKeyValueStore::open("lmDatas", folder);
    for (auto& [key, value] : content.items())
        store->set(key, value);
    ASSERT_EQ(store->flush(), FlushResult::Flushed);
}

// One flush of the new content over the old, crashed after each of its steps in turn.
void checkEveryCrashPoint(bool withOldFile, engine::StoreWrites writes) {
    bool sawOld = false;
    bool sawNew = false;
    for (int stepsBeforeCrash = 0;; ++stepsBeforeCrash) {
        SCOPED_TRACE("crash after step " + std::to_string(stepsBeforeCrash));
        enginetest::TempFolder tmp;
        if (withOldFile) {
            writeStore(tmp.path(), oldContent());
            writeStore(tmp.path(), oldContent());
        }
        CrashingFileSystem crashing(stepsBeforeCrash);
        auto store = FileKeyValueStore::open("lmDatas", tmp.path(), crashing, writes);
        const json content = newContent();
        for (auto& [key, value] : content.items())
            store->set(key, value);
        FlushResult result = store->flush();
        if (result == FlushResult::Pending) {
            store->waitForFlushes();
            result = store->lastWrite();
        }

        auto reopened = FileKeyValueStore::open("lmDatas", tmp.path());
        EXPECT_FALSE(reopened->openReport().damaged());
        const json& seen = reopened->values();
        bool isOld = withOldFile ? seen == oldContent() : seen.empty();
        bool isNew = seen == newContent();
        EXPECT_TRUE(isOld || isNew) << seen.dump();
        sawOld = sawOld || isOld;
        sawNew = sawNew || isNew;
        if (result == FlushResult::Flushed) {
            EXPECT_TRUE(isNew);
            break;
        }
        ASSERT_LT(stepsBeforeCrash, 20);
    }
    EXPECT_TRUE(sawOld);
    EXPECT_TRUE(sawNew);
}

TEST(StoreRecovery, ACrashAfterAnyStepOfAFlushLeavesTheOldOrTheNewContent) {
    for (auto writes : {engine::StoreWrites::InCaller, engine::StoreWrites::OnWriterThread}) {
        SCOPED_TRACE(writes == engine::StoreWrites::InCaller ? "in the caller" : "on the writer thread");
        checkEveryCrashPoint(true, writes);
    }
}

TEST(StoreRecovery, ACrashDuringTheFirstFlushLeavesNothingOrTheNewContent) {
    for (auto writes : {engine::StoreWrites::InCaller, engine::StoreWrites::OnWriterThread}) {
        SCOPED_TRACE(writes == engine::StoreWrites::InCaller ? "in the caller" : "on the writer thread");
        checkEveryCrashPoint(false, writes);
    }
}

TEST(StoreRecovery, AFailedFlushKeepsMemoryAndTheNextFlushWritesEverything) {
    enginetest::TempFolder tmp;
    writeStore(tmp.path(), oldContent());
    // Two steps succeed, the third fails and later ones work, so the same store object can try
    // again.
    CrashingFileSystem failingOnce(2, /*crashForEver=*/false);
    auto store = FileKeyValueStore::open("lmDatas", tmp.path(), failingOnce);
    store->set("id", "changed");
    EXPECT_EQ(store->flush(), FlushResult::Failed);
    EXPECT_EQ(store->get("id"), json("changed"));
    store->set("story", true);
    // This flush must carry the value from the failed attempt as well as the one set after it.
    EXPECT_EQ(store->flush(), FlushResult::Flushed);
    auto reopened = FileKeyValueStore::open("lmDatas", tmp.path());
    EXPECT_EQ(reopened->get("id"), json("changed"));
    EXPECT_EQ(reopened->get("story"), json(true));
}

TEST(StoreRecovery, AnUnreadableMainFileIsSetAsideAndTheBackupUsed) {
    // Well-formed JSON of about 200 KB, well below the size limit, so it has to be turned down for
    // its depth and not its length.
    std::string deep = "{\"a\":" + std::string(100000, '[') + std::string(100000, ']') + "}";
    struct Case {
        const char* what;
        std::string bytes;
    };
    // The NUL case passes its length of 9 explicitly, because a string built from a plain literal
    // would end at the first zero byte.
    const Case cases[] = {
        {"garbage", "not json at all"},
        {"empty file", ""},
        {"cut short", "{\"id\": \"new-us"},
        {"array at the top", "[1, 2, 3]"},
        {"text at the top", "\"id\""},
        {"NUL bytes", std::string("{\"id\":\0\0}", 9)},
        {"bad UTF-8", "{\"id\": \"\xff\xfe\"}"},
        {"over 1 MiB", "{\"id\": \"" + std::string(FileKeyValueStore::kMaxFileBytes, 'x') + "\"}"},
        {"deep nesting", deep},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        enginetest::TempFolder tmp;
        // After these two flushes the main file holds the new content and the backup the old.
        // Breaking the main file therefore has to bring back the old content, not the new.
        writeStore(tmp.path(), oldContent());
        writeStore(tmp.path(), newContent());
        auto main = tmp.path() / "lmDatas.json";
        enginetest::writeFile(main, c.bytes);

        auto store = FileKeyValueStore::open("lmDatas", tmp.path());
        EXPECT_EQ(store->openReport().source, StoreSource::Backup);
        EXPECT_EQ(store->values(), oldContent());
        ASSERT_EQ(store->openReport().setAside.size(), 1u);
        EXPECT_EQ(store->openReport().setAside[0], tmp.path() / "lmDatas.json.corrupt-1");
        // The damaged file is renamed, not copied or rewritten: its bytes stay intact under the
        // new name and the main name is free again.
        EXPECT_EQ(enginetest::readFile(tmp.path() / "lmDatas.json.corrupt-1"), c.bytes);
        EXPECT_FALSE(std::filesystem::exists(main));

        // The next flush writes a good main file and keeps the backup of the last good one.
        store->set("id", "after");
        ASSERT_EQ(store->flush(), FlushResult::Flushed);
        EXPECT_EQ(FileKeyValueStore::open("lmDatas", tmp.path())->get("id"), json("after"));
    }
}

TEST(StoreRecovery, ASecondCorruptFileGetsTheNextNumber) {
    enginetest::TempFolder tmp;
    // There is no backup here, so each open falls back to an empty store. The first open moves its
    // broken file away, and the second must pick a free number rather than overwrite corrupt-1.
    for (int i = 0; i < 2; ++i) {
        enginetest::writeFile(tmp.path() / "lmDatas.json", "broken " + std::to_string(i));
        auto store = FileKeyValueStore::open("lmDatas", tmp.path());
        EXPECT_EQ(store->openReport().source, StoreSource::Empty);
    }
    EXPECT_EQ(enginetest::readFile(tmp.path() / "lmDatas.json.corrupt-1"), "broken 0");
    EXPECT_EQ(enginetest::readFile(tmp.path() / "lmDatas.json.corrupt-2"), "broken 1");
}

TEST(StoreRecovery, TheNewerOfTemporaryAndBackupWins) {
    enginetest::TempFolder tmp;
    auto base = tmp.path() / "lmDatas.json";
    enginetest::writeFile(tmp.path() / "lmDatas.json.bak", oldContent().dump());
    enginetest::writeFile(tmp.path() / "lmDatas.json.tmp", newContent().dump());
    // The times are set by hand because two files written one after the other could carry the same
    // timestamp. With no main file present, the temporary one wins by being ten seconds newer.
    auto now = std::filesystem::file_time_type::clock::now();
    std::filesystem::last_write_time(tmp.path() / "lmDatas.json.bak", now - std::chrono::seconds(10));
    std::filesystem::last_write_time(tmp.path() / "lmDatas.json.tmp", now);
    auto store = FileKeyValueStore::open("lmDatas", tmp.path());
    EXPECT_EQ(store->openReport().source, StoreSource::Temporary);
    EXPECT_EQ(store->values(), newContent());

    // A torn temporary file never wins, however new.
    enginetest::writeFile(tmp.path() / "lmDatas.json.tmp", "{\"id\": \"ha");
    std::filesystem::last_write_time(tmp.path() / "lmDatas.json.tmp", now + std::chrono::seconds(10));
    EXPECT_EQ(FileKeyValueStore::open("lmDatas", tmp.path())->values(), oldContent());
    // Recovered content stays in memory: open alone does not create a main file.
    EXPECT_FALSE(std::filesystem::exists(base));
}

}  // namespace
