#include "engine/store/FileKeyValueStore.h"

#include <condition_variable>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

#include "engine/DebugLog.h"

namespace engine {

// One thread that writes the latest text it was given, then waits for the next.
class FileKeyValueStore::Writer {
public:
    explicit Writer(FileKeyValueStore& store) : store_(store), thread_([this] { run(); }) {}
    ~Writer() {
        {
            std::lock_guard guard(lock_);
            stop_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }

    void give(std::string text) {
        {
            std::lock_guard guard(lock_);
            next_ = std::move(text);
        }
        wake_.notify_all();
    }
    void wait() {
        std::unique_lock guard(lock_);
        idle_.wait(guard, [this] { return !next_ && !busy_; });
    }
    FlushResult last() const {
        std::lock_guard guard(lock_);
        return last_;
    }

private:
    void run() {
        std::unique_lock guard(lock_);
        for (;;) {
            wake_.wait(guard, [this] { return stop_ || next_; });
            // What is still waiting is written before the thread ends.
            if (!next_) return;
            std::string text = std::move(*next_);
            next_.reset();
            busy_ = true;
            guard.unlock();
            const FlushResult result = store_.write(text);
            guard.lock();
            busy_ = false;
            last_ = result;
            idle_.notify_all();
        }
    }

    FileKeyValueStore& store_;
    mutable std::mutex lock_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::optional<std::string> next_;
    bool busy_ = false;
    bool stop_ = false;
    FlushResult last_ = FlushResult::Flushed;
    std::thread thread_;  // last: it starts once the rest is in place
};

namespace {

// Deeper nesting than any real store needs would make copying and writing recurse deeply.
bool nestingWithin(std::string_view text, int maxDepth) {
    // Counts open brackets outside strings, so {"a":"[["} has depth 1. Unbalanced text may pass,
    // since the real parser rejects it afterwards.
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            // Skips the escaped character, so \" does not end the string.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            if (++depth > maxDepth) return false;
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return true;
}

// Appends to the file name itself: store.json becomes store.json.tmp, where the / operator would
// name a child of it.
std::filesystem::path withSuffix(const std::filesystem::path& file, std::string_view suffix) {
    std::filesystem::path result = file;
    result += suffix;
    return result;
}

}  // namespace

bool FileKeyValueStore::validName(std::string_view name) {
    if (name.empty()) return false;
    for (char c : name) {
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok) return false;
    }
    return true;
}

std::optional<nlohmann::json> FileKeyValueStore::parse(std::string_view bytes) {
    // Both checks come before the parser so that it never sees oversized or deeply nested input.
    if (bytes.size() > kMaxFileBytes || !nestingWithin(bytes, kMaxDepth)) return std::nullopt;
    nlohmann::json value = nlohmann::json::parse(bytes, nullptr, /*allow_exceptions=*/false);
    if (value.is_discarded() || !value.is_object()) return std::nullopt;
    return value;
}

// The paths are built from the members folder_ and main_, not from the moved-from parameter, so
// the members' declaration order matters.
FileKeyValueStore::FileKeyValueStore(std::filesystem::path folder, std::string_view name,
                                     FileSystem& fileSystem)
    : folder_(std::move(folder)),
      main_(folder_.empty() ? std::filesystem::path() : folder_ / (std::string(name) + ".json")),
      temporary_(withSuffix(main_, ".tmp")),
      backup_(withSuffix(main_, ".bak")),
      fileSystem_(fileSystem) {}

FileKeyValueStore::~FileKeyValueStore() {
    writer_.reset();
}

std::unique_ptr<FileKeyValueStore> FileKeyValueStore::open(std::string_view name,
                                                           const std::filesystem::path& folder,
                                                           FileSystem& fileSystem, StoreWrites writes) {
    if (!validName(name))
        throw std::invalid_argument("store name must match [A-Za-z0-9_]+: " + std::string(name));
    std::unique_ptr<FileKeyValueStore> store(new FileKeyValueStore(folder, name, fileSystem));
    // Without a data folder (no home) the values live in memory only and every flush fails.
    if (folder.empty()) {
        debugLog("no data folder for store %.*s; nothing will be kept", static_cast<int>(name.size()),
                 name.data());
        return store;
    }
    fileSystem.makeFolder(folder, 0700);
    store->load();
    if (writes == StoreWrites::OnWriterThread) store->writer_ = std::make_unique<Writer>(*store);
    return store;
}

std::optional<nlohmann::json> FileKeyValueStore::readCandidate(const std::filesystem::path& file) {
    FileRead read = fileSystem_.read(file, kMaxFileBytes);
    if (read.status != FileRead::Status::Ok) return std::nullopt;
    return parse(read.bytes);
}

// Leaves the values untouched and the source Empty if no file is usable.
void FileKeyValueStore::load() {
    FileRead read = fileSystem_.read(main_, kMaxFileBytes);
    if (read.status == FileRead::Status::Ok) {
        if (auto value = parse(read.bytes)) {
            values_ = std::move(*value);
            report_.source = StoreSource::Main;
            return;
        }
    }
    // A main file that is there but cannot be used is kept aside for a person to look at; the
    // next flush would otherwise replace it.
    if (read.status != FileRead::Status::Missing) setAside();

    struct Candidate {
        StoreSource source;
        nlohmann::json value;
        std::filesystem::file_time_type time;
    };
    std::optional<Candidate> best;
    for (auto [file, source] :
         {std::pair{temporary_, StoreSource::Temporary}, {backup_, StoreSource::Backup}}) {
        auto value = readCandidate(file);
        if (!value) continue;
        auto time = fileSystem_.modified(file).value_or(std::filesystem::file_time_type::min());
        // The newest usable file wins. On equal times the temporary file stays, as it is tried
        // first; a file without a readable time counts as the oldest.
        if (!best || time > best->time) best = Candidate{source, std::move(*value), time};
    }
    if (best) {
        values_ = std::move(best->value);
        report_.source = best->source;
        debugLog("store %s recovered from its %s file", main_.c_str(),
                 best->source == StoreSource::Temporary ? "temporary" : "backup");
    }
}

// Takes the first free number: if .corrupt-1 exists, the file becomes .corrupt-2. Only a
// successful rename is reported, and a failed one is not retried.
void FileKeyValueStore::setAside() {
    for (int n = 1; n < 1000; ++n) {
        auto aside = withSuffix(main_, ".corrupt-" + std::to_string(n));
        if (fileSystem_.exists(aside)) continue;
        if (fileSystem_.rename(main_, aside)) {
            report_.setAside.push_back(aside);
            debugLog("store file %s is unreadable; kept as %s", main_.c_str(), aside.c_str());
        }
        return;
    }
}

FlushResult FileKeyValueStore::flush(std::size_t) {
    std::string text = values_.dump(1, ' ', false, nlohmann::json::error_handler_t::replace);
    text += '\n';
    // A file the next start would refuse to read must not replace a good one.
    if (text.size() > kMaxFileBytes) {
        debugLog("store %s not written: %zu bytes is over the limit", main_.c_str(), text.size());
        return FlushResult::Failed;
    }
    if (folder_.empty()) return FlushResult::Failed;
    if (writer_) {
        writer_->give(std::move(text));
        return FlushResult::Pending;
    }
    lastWrite_ = write(text);
    return lastWrite_;
}

void FileKeyValueStore::waitForFlushes() {
    if (writer_) writer_->wait();
}

FlushResult FileKeyValueStore::lastWrite() const {
    return writer_ ? writer_->last() : lastWrite_;
}

FlushResult FileKeyValueStore::write(const std::string& text) {
    bool ok = fileSystem_.makeFolder(folder_, 0700) && fileSystem_.write(temporary_, text) &&
              fileSystem_.sync(temporary_);
    if (ok && fileSystem_.exists(main_)) {
        ok = fileSystem_.remove(backup_) && fileSystem_.link(main_, backup_);
    }
    ok = ok && fileSystem_.rename(temporary_, main_) && fileSystem_.sync(folder_);
    if (!ok) {
        debugLog("store %s not written; the values stay in memory for the next flush", main_.c_str());
        return FlushResult::Failed;
    }
    return FlushResult::Flushed;
}

}  // namespace engine
