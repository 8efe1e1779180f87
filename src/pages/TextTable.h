#pragma once

#include <map>
#include <string>

// A screen's texts: language, then key. A language or key it lacks gives the empty text.
using TextTable = std::map<std::string, std::map<std::string, std::string>>;

inline const std::string& textOf(const TextTable& table, const std::string& key,
                                 const std::string& language) {
    static const std::string none;
    auto texts = table.find(language);
    if (texts == table.end()) return none;
    auto text = texts->second.find(key);
    return text == texts->second.end() ? none : text->second;
}
