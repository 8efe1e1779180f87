/*
 * Edits a JSON object in memory, which a flush then saves. The memory-backed variant saves by
 * copying the whole object, so its snapshot lacks later changes.
 */
#include "engine/store/KeyValueStore.h"

namespace engine {

std::optional<nlohmann::json> KeyValueStore::get(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return *it;
}

void KeyValueStore::set(const std::string& key, nlohmann::json value) {
    values_[key] = std::move(value);
}

void KeyValueStore::remove(const std::string& key) {
    values_.erase(key);
}

std::vector<std::string> KeyValueStore::keys() const {
    std::vector<std::string> result;
    result.reserve(values_.size());
    for (const auto& item : values_.items())
        result.push_back(item.key());
    return result;
}

FlushResult MemoryKeyValueStore::flush(std::size_t) {
    // Counted before the failure check, so failed attempts count too; the earlier snapshot then
    // stays.
    ++flushCount_;
    if (failFlushes_) return FlushResult::Failed;
    flushed_ = values_;
    return FlushResult::Flushed;
}

}  // namespace engine
