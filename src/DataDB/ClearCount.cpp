#include "DataDB/ClearCount.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "DataDB/amf/UserDB.h"
#include "DataDB/debugs/server/FieldData.h"

namespace {
// Far above any game's count; keeps a corrupt field from overflowing the arithmetic of its readers.
constexpr double MAX_COUNT = 1e6;
}  // namespace

int bestClearCount(std::string_view field) {
    const std::string_view head = field.substr(0, field.find('-'));
    double value = 0;
    const auto [end, error] = std::from_chars(head.data(), head.data() + head.size(), value);
    if (head.empty() || error != std::errc() || end != head.data() + head.size()) return 0;
    if (!std::isfinite(value) || value < 0) return 0;
    return static_cast<int>(std::floor(std::min(value, MAX_COUNT)));
}

int storedBestClearCount() {
    return bestClearCount(UserDB::getInstance().getDataByField(FieldData::FIELD_collection).asText());
}
