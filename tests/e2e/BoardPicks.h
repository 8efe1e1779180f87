#pragma once

// Where a player taps on the board: the cells a test or a benchmark picks, read from the board's model
// and its cell sprites, without any test framework.

#include <utility>

#include "board/BoardManager.h"
#include "board/data/BoardData.h"
#include "board/views/BoardView.h"
#include "data/Config.h"
#include "engine/display/Geometry.h"

namespace e2e {

// The stage point at the centre of a cell of the board.
inline engine::Point boardCell(int column, int row) {
    return {Config::BOARD_START_X + 59.0 * column + 29.5, Config::BOARD_START_Y + 59.0 * row + 29.5};
}
// The first cell, row by row from the bottom (or from the top), where `wanted` holds; (-1, -1) when none.
template <class Wanted>
std::pair<int, int> firstCell(bool fromTop, Wanted&& wanted) {
    for (int row = 0; row < 10; ++row) {
        const int y = fromTop ? row : 9 - row;
        for (int x = 0; x < 8; ++x)
            if (wanted(x, y)) return {x, y};
    }
    return {-1, -1};
}
// A tap on the cell clears a group: a block at rest that groups.
inline bool clearsGroup(int x, int y) {
    if (BoardView* view = BoardManager::_ins().boardView.get()) {
        BlockImage* slot = view->getBlock(x, y);
        if (!slot || !slot->isMoving || !slot->isBlock) return false;
    }
    return BoardManager::_ins().boardData->checkSame(x, y).enableClear;
}
// The cell holds an item block at rest, which a tap uses.
inline bool itemReady(int x, int y) {
    BoardView* view = BoardManager::_ins().boardView.get();
    const int slot = view ? view->blockViewData.searchItemBlock(x, y) : -1;
    return slot >= 0 && view->blockViewData.getBlock(slot).isMoving;
}
// A column and row where a tap clears a group, the lowest first, or (-1, -1).
inline std::pair<int, int> findGroup() {
    return firstCell(false, clearsGroup);
}
// Where a player who aims at the monsters taps: the group nearest them or, when no group is left, the
// item nearest them.
inline std::pair<int, int> findTarget() {
    const auto group = firstCell(true, clearsGroup);
    return group.first >= 0 ? group : firstCell(true, itemReady);
}

}  // namespace e2e
