#pragma once

#include <map>
#include <string>
#include <string_view>

// The texts of the result screen, by language.
class ResultTextData {
public:
    ResultTextData();

    // The entry's text in the language; the empty text for a missing entry or language.
    std::string getText(std::string_view name, std::string_view language = "ko") const;

    std::map<std::string, std::map<std::string, std::string, std::less<>>, std::less<>> datas;
};
