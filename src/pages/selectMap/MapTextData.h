#pragma once

#include <string>

// The item screen's texts by key and language; a key it lacks gives the empty text.
class MapTextData {
public:
    static std::string getText(const std::string& key, const std::string& language = "ko");
};
