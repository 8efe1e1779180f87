#pragma once

#include <vector>

#include "board/data/BlockPos.h"

class BlockViewData;

// The cells pending removal: each queued once, cleared together, their blocks charging the gauges.
class RemoveBlock {
public:
    void setDataTarget(BlockViewData* target) { dataTarget = target; }
    void addBlockTarget(const std::vector<BlockPos>& cells);
    void remove();

    std::vector<BlockPos> removeBlocks;
    BlockViewData* dataTarget = nullptr;
};
