#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/store/FileSystem.h"
#include "engine/store/KeyValueStore.h"

namespace engine {

// Where the values came from when the store opened.
enum class StoreSource { Empty, Main, Temporary, Backup };

struct StoreOpenReport {
    StoreSource source = StoreSource::Empty;
    // Unreadable main files renamed aside (kept, never deleted): <name>.json.corrupt-<n>.
    std::vector<std::filesystem::path> setAside;

    bool damaged() const { return !setAside.empty(); }
};

// Where a flush does its file work: in the caller, or on a writer thread of the store, so that a
// caller drawing frames never waits on the disk.
enum class StoreWrites { InCaller, OnWriterThread };

// One JSON object in <folder>/<name>.json. Flushes are atomic: the new content goes to <name>.json.tmp
// and is synced, the previous good file stays as <name>.json.bak (a hard link, so the main file never
// disappears), then the temporary file is renamed over the main one and the folder synced. A crash
// at any point leaves the old or the new content, never a mix and never nothing.
//
// On a writer thread a flush takes a copy of the values as text and returns Pending; the thread writes
// the copies in the order they were taken. A copy still waiting when a newer one comes is replaced by
// it, so the file never goes back to older content. The store waits for the writer when it goes.
class FileKeyValueStore final : public KeyValueStore {
public:
    static constexpr std::size_t kMaxFileBytes = 1 << 20;
    static constexpr int kMaxDepth = 64;

    // `name` matches [A-Za-z0-9_]+ (std::invalid_argument otherwise). The folder is created with
    // mode 0700; the files get mode 0600. An empty folder (no data folder found) gives a store that
    // keeps its values in memory only. `fileSystem` is a seam for tests and must outlive the store.
    static std::unique_ptr<FileKeyValueStore> open(std::string_view name, const std::filesystem::path& folder,
                                                   FileSystem& fileSystem = PosixFileSystem::instance(),
                                                   StoreWrites writes = StoreWrites::InCaller);
    ~FileKeyValueStore() override;
    FileKeyValueStore(const FileKeyValueStore&) = delete;
    FileKeyValueStore& operator=(const FileKeyValueStore&) = delete;

    FlushResult flush(std::size_t minBytes = 0) override;
    void waitForFlushes() override;
    // The answer of the last write that has finished (Flushed before the first).
    FlushResult lastWrite() const;

    const StoreOpenReport& openReport() const { return report_; }
    const std::filesystem::path& mainFile() const { return main_; }

    static bool validName(std::string_view name);
    // The rules a file must meet to be read: at most kMaxFileBytes, JSON, an object at the top,
    // nesting of at most kMaxDepth. nullopt otherwise.
    static std::optional<nlohmann::json> parse(std::string_view bytes);

private:
    class Writer;

    FileKeyValueStore(std::filesystem::path folder, std::string_view name, FileSystem& fileSystem);
    void load();
    std::optional<nlohmann::json> readCandidate(const std::filesystem::path& file);
    void setAside();
    // The steps of one atomic write of `text`.
    FlushResult write(const std::string& text);

    std::filesystem::path folder_;
    std::filesystem::path main_;
    std::filesystem::path temporary_;
    std::filesystem::path backup_;
    FileSystem& fileSystem_;
    StoreOpenReport report_;
    FlushResult lastWrite_ = FlushResult::Flushed;  // in-caller writes; the writer keeps its own
    std::unique_ptr<Writer> writer_;
};

}  // namespace engine
