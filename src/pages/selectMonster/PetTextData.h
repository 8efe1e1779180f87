#pragma once

#include <string>

// The pet screen's texts by key and language: each pet's bonus lines and description; a key it lacks
// gives the empty text.
class PetTextData {
public:
    static std::string getText(const std::string& key, const std::string& language = "ko");
};
