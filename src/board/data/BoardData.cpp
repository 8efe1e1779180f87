/*
 * Fills the board and supplies the colour of each new block, and finds the cells that belong to no
 * group of three. Colours come in batches: one row of thresholds stays in force for a number of
 * draws, then another row is picked and the batches get shorter. The group scan floods from one
 * basic cell at a time and leaves its result in the public vectors, which addItemBlock and the
 * callers of the scan read before the next scan overwrites them.
 */
#include "board/data/BoardData.h"

#include <algorithm>

#include "board/data/CellCode.h"
#include "utils/Random.h"

namespace {

constexpr int OPENING_BATCH_LIMIT = 105;  // batches longer than this draw from the opening table
// Batches stop shrinking at this length.
constexpr int SHORTEST_BATCH = 60;

}  // namespace

// Each row lets through three letters. A 0 shuts a letter out, as no draw lies below it, and the 1
// ends the search. In {0.3, 0, 0, 0.6, 1} a draw of 0.2 gives A, 0.5 gives D and 0.8 gives E. In
// the second table the row's first listed letter takes 0.7 of the draws.
BoardData::BoardData()
    : boardXNum(Config::BLOCK_WIDTH_NUM),
      boardYNum(Config::BLOCK_HEIGHT_NUM),
      newBlockRates{{
          {0.3, 0.6, 1, 0, 0},
          {0, 0.3, 0.6, 1, 0},
          {0, 0, 0.3, 0.6, 1},
          {0.3, 0, 0, 0.6, 1},
          {0.3, 0.6, 0, 0, 1},
      }},
      newBlockRates2{{
          {0.7, 0.9, 1, 0, 0},
          {0, 0.7, 0.8, 1, 0},
          {0, 0, 0.7, 0.9, 1},
          {0.7, 0, 0, 0.9, 1},
          {0.7, 0.9, 0, 0, 1},
      }} {
    makeBoomTable();
}

// The length shrinks before the table is chosen. From 120 the first batches are 115 and 110, both
// from newBlockRates2; the third is 105, which is no longer above the limit, so newBlockRates
// takes over.
void BoardData::createRandomBlockDataIndex() {
    if (sameRowNum > SHORTEST_BATCH) sameRowNum -= 5;
    const int row = Random::rules().pick(static_cast<int>(newBlockRates.size()));
    targetRateData = sameRowNum > OPENING_BATCH_LIMIT ? newBlockRates2[row] : newBlockRates[row];
}

std::string BoardData::getRandomType() {
    // With a length of 115, draws 1 to 115 use the row in force and draw 116 picks a new row for
    // itself.
    if (++getCount > sameRowNum) {
        getCount = 0;
        createRandomBlockDataIndex();
    }
    const double r = Random::rules().next();
    for (int letter = 0; letter < Config::BLOCK_TYPE_NUM; ++letter) {
        if (targetRateData[letter] > r) return Config::BLOCK_TYPE[letter];
    }
    // Reached only if no threshold exceeds the draw, which needs a draw of 1 or more.
    return Config::BLOCK_TYPE[0];
}

// The counters are reset first because the block rows already draw from the first batch: a pattern
// of 24 cells leaves 56 draws, so 59 of the 115 remain for refills.
void BoardData::createBoardAllData() {
    getCount = 0;
    sameRowNum = 120;
    createRandomBlockDataIndex();
    const RivalData::MapSlots kinds = Config::_ins().rivalData->getMapData(Config::_ins().startMapIndex);
    const int monsterCells = static_cast<int>(kinds.size());
    for (int y = 0; y < boardYNum; ++y) {
        for (int x = 0; x < boardXNum; ++x) {
            const int index = y * boardXNum + x;
            boardDatas[x][y] = index < monsterCells ? Config::EBLOCK_TYPE[kinds[index]] : getRandomType();
        }
    }
}

// Tests and marks in one call: true means the flood has been here before, and a false answer has
// already recorded the cell.
bool BoardData::isAllChecked(int index) {
    if (allNowCheckedSet_.test(static_cast<std::size_t>(index))) return true;
    allNowCheckedSet_.set(static_cast<std::size_t>(index));
    allNowChecked.push_back(index);
    return false;
}

// The starting cell is not marked before the flood, so its first same-letter neighbour reaches it
// again: a lone cell leaves breakBlocks empty, a pair lists both.
void BoardData::checkAllBlocks(int x, int y, const std::string& code) {
    const BlockPos neighbours[] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
    for (const BlockPos& n : neighbours) {
        if (n.x < 0 || n.x >= boardXNum || n.y < 0 || n.y >= boardYNum) continue;
        const std::string& other = boardDatas[n.x][n.y];
        // Cells of another letter are marked too, which is fine because the marks are wiped before
        // each flood and a flood follows one letter.
        if (cellcode::isBlank(other) || isAllChecked(n.y * boardXNum + n.x)) continue;
        if (cellcode::same(other, code)) {
            breakBlocks.push_back(n);
            checkAllBlocks(n.x, n.y, code);
        }
    }
}

void BoardData::searchUnBreakable() {
    unBreakBlocks.clear();
    breakBlocks.clear();
    allChecked.clear();
    allCheckedSet_.reset();
    allNowChecked.clear();
    allNowCheckedSet_.reset();
    for (int y = 0; y < boardYNum; ++y) {
        for (int x = 0; x < boardXNum; ++x) {
            const int index = y * boardXNum + x;
            const std::string& code = boardDatas[x][y];
            if (!cellcode::isBasicCell(code) || allCheckedSet_.test(static_cast<std::size_t>(index)))
                continue;
            breakBlocks.clear();
            allNowChecked.clear();
            allNowCheckedSet_.reset();
            checkAllBlocks(x, y, code);
            // The flood lists the starting cell as well once it has a partner, so 3 here means a
            // group of three.
            if (breakBlocks.size() >= 3) {
                for (const BlockPos& b : breakBlocks) {
                    allChecked.push_back(b.y * boardXNum + b.x);
                    allCheckedSet_.set(static_cast<std::size_t>(b.y * boardXNum + b.x));
                }
                allChecked.push_back(index);
                allCheckedSet_.set(static_cast<std::size_t>(index));
            } else {
                // Small groups are not marked as settled, so each of their cells is flooded in its
                // turn and adds itself: a pair gives two entries.
                unBreakBlocks.push_back({x, y});
            }
        }
    }
}

// The list is in row order, so taking one of the first 8 favours the upper rows. When each basic
// cell is connected, the last group flooded serves instead. A letterIndex outside BLOCK_TYPE
// throws before anything changes.
void BoardData::addItemBlock(int letterIndex) {
    const std::string code = "item" + Config::BLOCK_TYPE.at(letterIndex);
    searchUnBreakable();
    const std::vector<BlockPos>& candidates = unBreakBlocks.empty() ? breakBlocks : unBreakBlocks;
    if (candidates.empty()) return;
    const int choices = std::min(8, static_cast<int>(candidates.size()));
    const BlockPos cell = candidates[Random::rules().pick(choices)];
    boardDatas[cell.x][cell.y] = code;
    if (boardView) boardView->changeBlockType(cell.x, cell.y, code);
}
