#pragma once

#include <string>

// The daily bonus window's texts by key and language; a key it lacks gives the empty text.
class DayTextData {
public:
    static std::string getText(const std::string& key, const std::string& language = "ko");
};
