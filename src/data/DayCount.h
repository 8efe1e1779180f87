#pragma once

#include <string>
#include <string_view>

// The day's mission record of the field `daycount`: "<game day>:<bosses beaten that day>:<claimed 0 or 1>".
// "0", the empty text, missing parts and parts that are not numbers read as 0.
struct DayCount {
    int day = 0;
    long long count = 0;
    int claimed = 0;

    static DayCount parse(std::string_view field);
    // The record after a game that beat `bosses` bosses on game day `today`: a record of another day
    // starts again from this game, unclaimed.
    DayCount afterGame(int today, long long bosses) const;
    std::string toField() const;

    bool operator==(const DayCount&) const = default;
};
