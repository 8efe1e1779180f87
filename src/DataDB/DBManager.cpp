#include "DataDB/DBManager.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {
std::unique_ptr<DBManager>& instance() {
    static std::unique_ptr<DBManager> ins;
    return ins;
}
}  // namespace

DBManager& DBManager::_ins() {
    if (!instance()) instance() = std::make_unique<DBManager>();
    return *instance();
}

void DBManager::destroy() {
    instance().reset();
}

std::string DBManager::getField(const std::string& key) const {
    return fieldReader_ ? fieldReader_(key) : std::string();
}

int DBManager::upgradeLevelOf(double stored) {
    if (!(stored > 0)) return 0;
    return static_cast<int>(std::min(stored, static_cast<double>(TOP_UPGRADE_LEVEL)));
}

double DBManager::getNumberField(const std::string& key) const {
    std::string text = getField(key);
    if (text.empty()) return 0;
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    // strtod stops at the first unusable character, so "12:3" gives 12; "abc", "inf" and "nan"
    // give 0.
    if (end == text.c_str() || !std::isfinite(v)) return 0;
    return v;
}
