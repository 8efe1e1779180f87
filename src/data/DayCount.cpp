#include "data/DayCount.h"

#include <charconv>

namespace {

long long number(std::string_view text) {
    long long value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size()) return 0;
    return value;
}

// The piece from `from` up to the next ":"; `from` moves past it.
std::string_view part(std::string_view text, std::size_t& from) {
    if (from > text.size()) return {};
    const std::size_t end = text.find(':', from);
    std::string_view piece =
        text.substr(from, end == std::string_view::npos ? std::string_view::npos : end - from);
    from = end == std::string_view::npos ? text.size() + 1 : end + 1;
    return piece;
}

}  // namespace

DayCount DayCount::parse(std::string_view field) {
    if (field.empty() || field == "0") return {};
    std::size_t at = 0;
    DayCount record;
    record.day = static_cast<int>(number(part(field, at)));
    record.count = number(part(field, at));
    record.claimed = static_cast<int>(number(part(field, at)));
    return record;
}

DayCount DayCount::afterGame(int today, long long bosses) const {
    if (day != today) return {today, bosses, 0};
    return {day, count + bosses, claimed};
}

std::string DayCount::toField() const {
    return std::to_string(day) + ":" + std::to_string(count) + ":" + std::to_string(claimed);
}
