#pragma once

#include <string>

// One monster kind.
struct RivalAttData {
    double life = 0;        // base life; the only field play reads
    std::string imageName;  // "e" followed by kind + 1
    double score = 0;       // 50 per kind number
};
