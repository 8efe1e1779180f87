#pragma once

#include <map>
#include <string>
#include <string_view>

// A screen's texts by key, under the language "ko"; a missing key or language gives the empty text.
// Multi-line texts break their lines with "\r".
class TextTable {
public:
    explicit TextTable(std::map<std::string, std::string, std::less<>> ko) : ko_(std::move(ko)) {}

    std::string getText(std::string_view key, std::string_view language = "ko") const {
        if (language != "ko") return {};
        auto it = ko_.find(key);
        return it == ko_.end() ? std::string() : it->second;
    }

private:
    std::map<std::string, std::string, std::less<>> ko_;
};
