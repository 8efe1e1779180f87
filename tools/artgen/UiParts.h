#pragma once

#include <cstdio>
#include <string>

#include "tools/artgen/Atlas.h"

// The interface atlas is filled in parts, one per screen family.
namespace artgen::ui {

void addChrome(AtlasBuilder& a);
void addTopAndBottom(AtlasBuilder& a);
void addLobby(AtlasBuilder& a);
void addRows(AtlasBuilder& a);
void addResult(AtlasBuilder& a);
void addShop(AtlasBuilder& a);

inline std::string numbered(const char* prefix, int n, int digits, const char* suffix = "") {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s%0*d%s", prefix, digits, n, suffix);
    return buf;
}

}  // namespace artgen::ui
