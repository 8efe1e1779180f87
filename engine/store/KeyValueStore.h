#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

// Pending: handed to a writer thread, which writes it after every flush asked for before it.
enum class FlushResult { Flushed, Failed, Pending };

// A named set of values kept on the device. Changes live in memory until a flush writes them all;
// memory stays authoritative when a write fails, and the next flush writes everything again.
class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;

    // nullopt when the key is absent, which is not the same as a stored empty text.
    std::optional<nlohmann::json> get(const std::string& key) const;
    void set(const std::string& key, nlohmann::json value);
    void remove(const std::string& key);
    std::vector<std::string> keys() const;
    const nlohmann::json& values() const { return values_; }

    // Flushed or Failed when the store writes in the caller; Pending when a writer thread takes it.
    // The size hint is accepted for callers that reserve room and otherwise ignored.
    virtual FlushResult flush(std::size_t minBytes = 0) = 0;
    // Returns once every flush asked for so far has reached the device or failed. A store that writes
    // in the caller has nothing to wait for.
    virtual void waitForFlushes() {}

protected:
    nlohmann::json values_ = nlohmann::json::object();
};

// For tests of code that uses a store: no files, counts flushes and fails them on request.
class MemoryKeyValueStore final : public KeyValueStore {
public:
    FlushResult flush(std::size_t minBytes = 0) override;

    int flushCount() const { return flushCount_; }
    void failFlushes(bool fail) { failFlushes_ = fail; }
    // What the last successful flush wrote, as a reopened store would see it.
    const nlohmann::json& flushed() const { return flushed_; }

private:
    int flushCount_ = 0;
    bool failFlushes_ = false;
    nlohmann::json flushed_ = nlohmann::json::object();
};

}  // namespace engine
