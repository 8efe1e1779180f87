#pragma once

#include <string>
#include <string_view>

class Comma {
public:
    // The decimal text of a whole number with thousands commas: "1500000" gives "1,500,000". Every
    // character is counted from the right, digit or not.
    static std::string getComma(std::string_view text);
    static std::string getComma(long long value) { return getComma(std::to_string(value)); }
};
