#pragma once

#include <map>
#include <string>

// A screen's text table: texts by language and key. A missing language or key reads as the empty text.
class TextTable {
public:
    std::map<std::string, std::map<std::string, std::string>> datas;

    std::string getText(const std::string& key, const std::string& language = "ko") const {
        const auto texts = datas.find(language);
        if (texts == datas.end()) return {};
        const auto text = texts->second.find(key);
        return text == texts->second.end() ? std::string() : text->second;
    }
};
