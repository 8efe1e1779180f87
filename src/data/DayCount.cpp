/*
 * Reads, updates and writes the daily mission record; parse and toField are counterparts, and
 * afterGame returns a new record without changing its own.
 */
#include "data/DayCount.h"

#include <charconv>
#include <vector>

#include "utils/UTIL.h"

namespace {

long long number(std::string_view text) {
    long long value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Trailing characters, a leading space or plus sign, and overflow all give 0.
    if (ec != std::errc{} || end != text.data() + text.size()) return 0;
    return value;
}

}  // namespace

DayCount DayCount::parse(std::string_view field) {
    if (field.empty() || field == "0") return {};
    const std::vector<std::string> parts = UTIL::split(field, ':');
    auto at = [&](std::size_t i) { return i < parts.size() ? number(parts[i]) : 0; };
    return {static_cast<int>(at(0)), at(1), static_cast<int>(at(2))};
}

DayCount DayCount::afterGame(int today, long long bosses) const {
    // From 7:3:1, two bosses on day 7 give 7:5:1; on day 8 they give 8:2:0.
    if (day != today) return {today, bosses, 0};
    return {day, count + bosses, claimed};
}

std::string DayCount::toField() const {
    return std::to_string(day) + ":" + std::to_string(count) + ":" + std::to_string(claimed);
}
