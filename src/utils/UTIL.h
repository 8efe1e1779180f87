#pragma once

#include <string>
#include <string_view>
#include <vector>

class UTIL {
public:
    // What the player typed, without the space and the 32 other ASCII punctuation characters. Letters
    // and digits of any script, full-width punctuation, tabs and line breaks stay, in order.
    static std::string removeSpecialStr(std::string_view text);

    // The pieces between separators, empty ones included: "a--b" gives "a", "", "b"; "" gives "".
    static std::vector<std::string> split(std::string_view text, char separator);

    // The whole part of n as decimal text, as the screens show counts and the parts of a countdown:
    // 7 gives "7", 2.9 gives "2".
    static std::string whole(double n);

    // A player's uid as the server gives it: 1 to 20 decimal digits, not "0".
    static bool isUid(std::string_view text);

    // True for the 33 characters removeSpecialStr takes out.
    static constexpr bool isSpecial(char c) {
        return (c >= 0x20 && c <= 0x2F) || (c >= 0x3A && c <= 0x40) || (c >= 0x5B && c <= 0x60) ||
               (c >= 0x7B && c <= 0x7E);
    }
};
