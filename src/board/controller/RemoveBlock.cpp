/*
 * Collects the cells to be cleared, then empties them in one pass and reports the tally to the
 * game data.
 */
#include "board/controller/RemoveBlock.h"

#include <algorithm>
#include <map>
#include <string>

#include "board/BoardManager.h"
#include "board/data/BlockViewData.h"
#include "board/data/BoardData.h"
#include "board/views/BlockImage.h"
#include "data/Config.h"
#include "data/GamePlayData.h"

void RemoveBlock::addBlockTarget(const std::vector<BlockPos>& cells) {
    for (const BlockPos& c : cells) {
        // A cell shared by two crossing lines of three is queued once, giving 5 cells, not 6.
        if (std::find(removeBlocks.begin(), removeBlocks.end(), c) == removeBlocks.end()) {
            removeBlocks.push_back(c);
        }
    }
}

void RemoveBlock::remove() {
    std::map<std::string, int> counts{{"A", 0}, {"B", 0}, {"C", 0}, {"D", 0}, {"E", 0}};
    int cleared = 0;
    BoardData& board = *BoardManager::_ins().boardData;
    for (const BlockPos& c : removeBlocks) {
        int n = dataTarget->searchBlock(c.x, c.y);
        // A negative index means no block was found; the cell is skipped and not counted.
        if (n < 0) continue;
        BlockImage& slot = dataTarget->getBlock(n);
        // The type must be read before setType() overwrites it. Types outside A to E still count
        // as cleared: three "A" and one other give A = 3 and cleared = 4.
        auto it = counts.find(slot.type);
        if (it != counts.end()) ++it->second;
        ++cleared;
        slot.setType(Config::TYPE_UNENABLE);
        board.setBlockData(c.x, c.y, Config::TYPE_UNENABLE);
        slot.clear();
    }
    if (Config::_ins().gamePlayData) Config::_ins().gamePlayData->addGainMagic(counts, cleared);
    removeBlocks.clear();
}
