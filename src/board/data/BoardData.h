#pragma once

#include <array>
#include <bitset>
#include <string>
#include <vector>

#include "board/data/BlockPos.h"
#include "board/data/BoardCellView.h"
#include "board/data/SearchResult.h"
#include "data/Config.h"

// The board model: 8 columns of 10 cell codes, the colours of new blocks, the scan for cells that
// belong to no group of three, and the placing of item blocks.
class BoardData {
public:
    // Cumulative thresholds for A to E: a draw r takes the first letter whose threshold exceeds r.
    using RateRow = std::array<double, 5>;
    using RateTable = std::array<RateRow, 5>;

    BoardData();

    const std::string& getBlockData(int x, int y) const { return boardDatas.at(x).at(y); }
    void setBlockData(int x, int y, std::string code) { boardDatas.at(x).at(y) = std::move(code); }

    // A new board: three monster rows from a spawn pattern at the first map level, seven rows of
    // blocks from a fresh run of batches.
    void createBoardAllData();
    // The colour of one new block, "A" to "E".
    std::string getRandomType();
    // Fills unBreakBlocks and breakBlocks.
    void searchUnBreakable();
    // Places "item" + BLOCK_TYPE[letterIndex] on a basic cell, the unconnected ones first.
    void addItemBlock(int letterIndex);

    int boardXNum;
    int boardYNum;
    // [x][y]; every cell "" until the first new board.
    std::array<std::array<std::string, Config::BLOCK_HEIGHT_NUM>, Config::BLOCK_WIDTH_NUM> boardDatas;
    std::vector<BlockPos> breakBlocks;    // the last flood of the last scan, in flood order
    std::vector<int> allChecked;          // cell indexes the scan has settled as connected
    std::vector<int> allNowChecked;       // cell indexes visited by the current flood
    RateTable newBlockRates;              // the normal table
    int getCount = 0;                     // draws made in the current batch
    RateRow targetRateData{};             // the row in force for the current batch
    int sameRowNum = 0;                   // the length in force of a batch
    RateTable newBlockRates2;             // the opening table
    std::vector<BlockPos> unBreakBlocks;  // basic cells of groups of 1 or 2, row-major

    // The controller that redraws a cell when an item is placed; null until the board view exists.
    BoardCellView* boardView = nullptr;

    // What a tap, an item or a shield clears (BoardDataSearch.cpp).
    SearchResult checkSame(int x, int y);
    SearchResult checkBoom(int x, int y);
    SearchResult checkCross(int x, int y);
    SearchResult checkSameColor(int x, int y);
    SearchResult checkSortItem(int x, int y);
    SearchResult useClearItem(int x, int y);
    SearchResult clearBoss(int x, int y);

    std::vector<BlockPos> sameTypeBlocks;                // the tap group found so far
    std::vector<int> checkedBlocks;                      // cells visited by the tap search or the growth
    std::array<std::vector<BlockPos>, 4> checkBoomData;  // boom offsets by weapon level 0 to 3

private:
    // The sets behind checkedBlocks, allChecked and allNowChecked, so that a visit is one bit test.
    using CellSet = std::bitset<Config::BLOCK_WIDTH_NUM * Config::BLOCK_HEIGHT_NUM>;
    CellSet checkedSet_;
    CellSet allCheckedSet_;
    CellSet allNowCheckedSet_;

    bool isChecked(int x, int y);
    void startCheck(int x, int y);
    void checkBlocks(int x, int y, const std::string& code);
    void addComboBlock(SearchResult& result, int x, int y);
    bool checkClearable(int x, int y) const;
    struct RowTargets {
        std::vector<BlockImage*> blockTargets;
        double remainLife = 0;
    };
    RowTargets checkRivalExist(int row) const;
    void makeBoomTable();
    void createRandomBlockDataIndex();
    void checkAllBlocks(int x, int y, const std::string& code);
    bool isAllChecked(int index);
};
