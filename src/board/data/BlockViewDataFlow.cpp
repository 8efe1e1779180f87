/*
 * Brings the board back to a full state after the damage pass. Cells close up toward row 0, free
 * slots refill the blanks left at the bottom, and then either play resumes or the next wave is
 * announced and later written in by addNewIceBlock2. The steps depend on that order, because the
 * refill takes any blank it meets and the wave shift copies codes from the rows above. Model and
 * slots are changed side by side, and Config::WAITING is released only when the board is settled.
 */
#include <algorithm>
#include <array>

#include "board/BoardManager.h"
#include "board/data/BlockViewData.h"
#include "board/data/BoardData.h"
#include "board/data/CellCode.h"
#include "data/Config.h"
#include "data/GamePlayData.h"

// Gravity, refill, waves and the hint view of BlockViewData.

namespace {
BoardData& board() {
    return *BoardManager::_ins().boardData;
}
constexpr double SPEED = 0.25;
constexpr int LAST_WAVE = 18;
}  // namespace

// Rows are handled from the top, so what lies above a cell is already packed and k is the exact
// distance to move. With blanks at rows 3 and 5 of a column, the cell at 4 moves to 3; the cell at
// 6 then sees blanks at 4 and 5 and moves to 4.
void BlockViewData::searchBlank() {
    BoardData& b = board();
    for (int y = 0; y < Config::BLOCK_HEIGHT_NUM; ++y) {
        for (int x = 0; x < Config::BLOCK_WIDTH_NUM; ++x) {
            if (cellcode::isBlank(b.getBlockData(x, y))) continue;
            int k = 0;
            for (int r = 0; r < y; ++r) {
                if (cellcode::isBlank(b.getBlockData(x, r))) ++k;
            }
            if (k == 0) continue;
            int s = searchBlock(x, y);
            // The code is copied up before the old cell is blanked; the other way round would copy
            // the blank.
            b.setBlockData(x, y - k, b.getBlockData(x, y));
            b.setBlockData(x, y, Config::TYPE_UNENABLE);
            if (s >= 0) getBlock(s).movePos(x, y - k, SPEED);
        }
    }
}

void BlockViewData::addNewBlock() {
    BoardData& b = board();
    std::array<int, Config::BLOCK_WIDTH_NUM> counters{};
    for (int y = 0; y < Config::BLOCK_HEIGHT_NUM; ++y) {
        for (int x = 0; x < Config::BLOCK_WIDTH_NUM; ++x) {
            if (!cellcode::isBlank(b.getBlockData(x, y))) continue;
            int s = getEmptyBlock();
            // With no free slot the cell stays blank and no random draw is used up.
            if (s < 0) continue;
            // Numbers the new blocks of a column from 1 downward, so blanks at rows 8 and 9 pass 1
            // and 2 to setPosOut.
            int k = ++counters[static_cast<size_t>(x)];
            BlockImage& slot = getBlock(s);
            slot.setPosOut(x, y, k);
            slot.movePos(x, y, SPEED);
            std::string code = b.getRandomType();
            // The code makes the slot count as taken; without it getEmptyBlock would hand out the
            // same slot for the next blank.
            slot.setView(code);
            b.setBlockData(x, y, code);
            lastTurn.newCodes.push_back(code);
        }
    }
}

void BlockViewData::addNewIceBlock() {
    Config& cfg = Config::_ins();
    if (nextGo) {
        GamePlayData* play = cfg.gamePlayData;
        if (play) {
            // Waves run from 0 to 18. After 18 the next index is 19, which wraps to 0 and sets
            // clearBoss, while clearCount keeps growing.
            double index = play->clearLineNum + 1;
            if (index > LAST_WAVE) {
                play->clearBoss = true;
                index = 0;
            }
            play->clearLineNum = index;
            play->clearCount += 1;
        }
        if (cfg.clearWin) cfg.clearWin->showIn();
        // WAITING is left untouched on this path; addNewIceBlock2 clears it once the wave is on
        // the board.
        return;
    }
    Config::WAITING = false;
    updateUnConnected();
}

void BlockViewData::addNewIceBlock2() {
    Config& cfg = Config::_ins();
    BoardData& b = board();
    int level = cfg.gamePlayData ? static_cast<int>(cfg.gamePlayData->clearLineNum) : 0;
    const RivalData::MapSlots kinds = cfg.rivalData->getMapData(level);
    const int monsterCells = static_cast<int>(kinds.size());
    // Moves the board down three rows, dropping the last three, and writes the pattern on top.
    // Going from the last cell backward reads each source before it is overwritten: (7, 9) takes
    // (7, 6) first, and (0, 3) takes (0, 0) last. The pattern must fill at least 24 cells,
    // otherwise y - 3 turns negative and the lookup throws.
    for (int i = blockNum - 1; i >= 0; --i) {
        int x = i % Config::BLOCK_WIDTH_NUM, y = i / Config::BLOCK_WIDTH_NUM;
        std::string code = i < monsterCells
                               ? Config::EBLOCK_TYPE[static_cast<size_t>(kinds[static_cast<size_t>(i)])]
                               : b.getBlockData(x, y - 3);
        b.setBlockData(x, y, code);
        int s = searchBlock(x, y);
        if (s >= 0) getBlock(s).setView(code);
    }
    updateUnConnected();
    Config::WAITING = false;
}

void BlockViewData::updateUnConnected() {
    Config& cfg = Config::_ins();
    if (!cfg.easeViewMode) return;
    BoardData& b = board();
    b.searchUnBreakable();
    std::vector<int> dark;
    for (const BlockPos& c : b.unBreakBlocks) {
        int s = searchBlock(c.x, c.y);
        if (s < 0) continue;
        getBlock(s).setViewUnconnected();
        dark.push_back(s);
    }
    // The first combo ends the hint for good: with dark emptied, the loop below lights the blocks
    // again, and later calls return at the top.
    if (cfg.gamePlayData && cfg.gamePlayData->comboCount >= 1) {
        cfg.easeViewMode = false;
        dark.clear();
    }
    for (int i = blockNum - 1; i >= 0; --i) {
        int s = searchBlock(i % Config::BLOCK_WIDTH_NUM, i / Config::BLOCK_WIDTH_NUM);
        if (s < 0 || std::find(dark.begin(), dark.end(), s) != dark.end()) continue;
        if (getBlock(s).isBlock) getBlock(s).setViewConnected();
    }
}

// Takes one originLife off each boss cell, so a cell of 100 goes from 100 to 0 and a second call
// brings it to -100. Nothing is removed here; damagePass decides whether the boss falls.
void BlockViewData::clearAllBossEnergy() {
    for (int y = 0; y < 2; ++y) {
        for (int x = 3; x < 5; ++x) {
            int s = searchBlock(x, y);
            if (s >= 0) getBlock(s).life -= getBlock(s).originLife;
        }
    }
}
