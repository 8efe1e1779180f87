#pragma once

#include <string>
#include <vector>

#include "board/data/BlockPos.h"

class BlockImage;

// What a tap, an item or a shield clears: the cells to empty (the tapped or item cell last; a cell may
// stand twice) and, for the two monster items, the monsters whose lives they have set to 0.
struct SearchResult {
    std::string type;
    bool enableClear = false;
    int num = 0;
    std::vector<BlockPos> allBlock;
    std::vector<BlockImage*> targetClear;
};
