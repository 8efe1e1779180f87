/*
 * Works out which cells a tap or an item clears and returns them as a SearchResult, without
 * changing a cell code. A tap floods its own letter and may grow in combo mode, while the items
 * pick cells by shape, by colour count or from the scan for unconnected cells. Two of the searches
 * go further and set the life of monsters to 0, leaving their removal to the damage pass. The tap
 * flood and the combo growth share checkedBlocks and its bit set, so each has to reset them before
 * it starts.
 */
#include <algorithm>
#include <map>
#include <utility>

#include "board/BoardManager.h"
#include "board/data/BoardData.h"
#include "board/data/CellCode.h"
#include "board/views/BlockImage.h"
#include "board/views/BoardView.h"
#include "data/GamePlayData.h"

namespace {

// Cells are read with plain indexing in these searches, so a computed position has to pass this
// test first.
bool onBoard(int x, int y) {
    return x >= 0 && x < Config::BLOCK_WIDTH_NUM && y >= 0 && y < Config::BLOCK_HEIGHT_NUM;
}

// The result is used as an index into tables of four entries, hence the clamp to 0 to 3. Without
// play data the level is 1.
int weaponLevel(const char* letter) {
    const GamePlayData* play = Config::_ins().gamePlayData;
    return play ? std::clamp(play->getNowMonsterWeaponLevel(letter), 0, 3) : 1;
}

// Takes the count from the finished list, so it has to be the last step of a search.
SearchResult finish(SearchResult r) {
    r.num = static_cast<int>(r.allBlock.size());
    return r;
}

}  // namespace

// Each level contains the one before: none, then the 8 cells around, then 4 more two steps away,
// then 8 more, which makes 20, a 5 by 5 square without its corners. The centre is left out because
// checkBoom adds it.
void BoardData::makeBoomTable() {
    checkBoomData[0] = {};
    checkBoomData[1] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
    checkBoomData[2] = checkBoomData[1];
    for (BlockPos d : {BlockPos{-2, 0}, {2, 0}, {0, -2}, {0, 2}})
        checkBoomData[2].push_back(d);
    checkBoomData[3] = checkBoomData[2];
    for (BlockPos d : {BlockPos{-2, -1}, {2, -1}, {-2, 1}, {2, 1}, {-1, -2}, {1, -2}, {-1, 2}, {1, 2}}) {
        checkBoomData[3].push_back(d);
    }
}

bool BoardData::checkClearable(int x, int y) const {
    return cellcode::isBasicCell(boardDatas[x][y]);
}

// True means the cell is new and has just been marked, the reverse of what isAllChecked answers.
// Blank cells are refused and stay unmarked.
bool BoardData::isChecked(int x, int y) {
    int index = y * boardXNum + x;
    if (checkedSet_[static_cast<std::size_t>(index)]) return false;
    if (cellcode::isBlank(boardDatas[x][y])) return false;
    checkedSet_.set(static_cast<std::size_t>(index));
    checkedBlocks.push_back(index);
    return true;
}

void BoardData::startCheck(int x, int y) {
    checkBlocks(x, y, boardDatas[x][y]);
}

void BoardData::checkBlocks(int x, int y, const std::string& code) {
    const BlockPos neighbours[] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
    for (const BlockPos& n : neighbours) {
        if (!onBoard(n.x, n.y) || !isChecked(n.x, n.y)) continue;
        if (cellcode::same(boardDatas[n.x][n.y], code)) {
            sameTypeBlocks.push_back(n);
            checkBlocks(n.x, n.y, code);
        }
    }
}

// The tapped cell is marked before the flood, so it is not found again and is added once at the
// end. Two found neighbours plus the tapped cell give 3, the smallest group that clears.
SearchResult BoardData::checkSame(int x, int y) {
    SearchResult r;
    r.type = boardDatas[x][y];
    sameTypeBlocks.clear();
    checkedBlocks = {y * boardXNum + x};
    checkedSet_.reset();
    checkedSet_.set(static_cast<std::size_t>(y * boardXNum + x));
    startCheck(x, y);
    r.allBlock.reserve(sameTypeBlocks.size() + 1);
    r.allBlock.assign(sameTypeBlocks.begin(), sameTypeBlocks.end());
    r.allBlock.push_back({x, y});
    r.enableClear = r.allBlock.size() >= 3;
    if (r.enableClear && Config::_ins().isComboMode) addComboBlock(r, x, y);
    return finish(std::move(r));
}

void BoardData::addComboBlock(SearchResult& r, int x, int y) {
    // A copy is needed because r.allBlock grows inside the loop, and growing it would invalidate
    // the iteration.
    const std::vector<BlockPos> members = r.allBlock;
    checkedBlocks.clear();
    // The tap flood also marked the cells of other letters beside the group, and those are just
    // the ones wanted now. The marks are wiped and only the members are set again, so neither kind
    // is lost or listed twice.
    checkedSet_.reset();
    for (const BlockPos& m : members)
        isChecked(m.x, m.y);
    const int crossLevel = weaponLevel("B");
    bool lightTaken = false;
    for (const BlockPos& m : members) {
        const BlockPos neighbours[] = {{m.x + 1, m.y}, {m.x - 1, m.y}, {m.x, m.y - 1}, {m.x, m.y + 1}};
        for (const BlockPos& n : neighbours) {
            if (!onBoard(n.x, n.y) || !isChecked(n.x, n.y)) continue;
            if (checkClearable(n.x, n.y)) r.allBlock.push_back(n);
        }
        if (lightTaken || Config::_ins().fireLightItem != 1) continue;
        // The row and column sweep runs once, centred on the tapped cell and not on the member
        // being visited.
        lightTaken = true;
        auto take = [&](int cx, int cy) {
            // The order keeps the board test ahead of the indexing, and isChecked last so that
            // only a cell really taken gets marked here.
            if (onBoard(cx, cy) && checkClearable(cx, cy) && isChecked(cx, cy))
                r.allBlock.push_back({cx, cy});
        };
        for (int row = 0; row < boardYNum; ++row)
            take(x, row);
        for (int c = 0; c < boardXNum; ++c) {
            take(c, y);
            // A tap at y = 4 with level 3 sweeps rows 4, 5 and 6; near the bottom edge the extra
            // rows drop out.
            if (crossLevel >= 2 && y < 9) take(c, y + 1);
            if (crossLevel >= 3 && y < 8) take(c, y + 2);
        }
    }
}

// Offsets that leave the board or hit a cell that is not basic are skipped. The centre is added
// whatever its code, so at level 0 it is the whole result.
SearchResult BoardData::checkBoom(int x, int y) {
    SearchResult r;
    r.type = "BOOM";
    for (const BlockPos& d : checkBoomData[static_cast<size_t>(weaponLevel("A"))]) {
        int cx = x + d.x, cy = y + d.y;
        if (onBoard(cx, cy) && checkClearable(cx, cy)) r.allBlock.push_back({cx, cy});
    }
    r.allBlock.push_back({x, y});
    r.enableClear = true;
    return finish(std::move(r));
}

// Takes column x and row y, plus the row below from level 2 and a second one from level 3.
SearchResult BoardData::checkCross(int x, int y) {
    SearchResult r;
    r.type = "CROSS";
    const int level = weaponLevel("B");
    for (int row = 0; row < boardYNum; ++row) {
        if (checkClearable(x, row)) r.allBlock.push_back({x, row});
    }
    for (int c = 0; c < boardXNum; ++c) {
        if (checkClearable(c, y)) r.allBlock.push_back({c, y});
        if (level >= 2 && y < 9 && checkClearable(c, y + 1)) r.allBlock.push_back({c, y + 1});
        if (level >= 3 && y < 8 && checkClearable(c, y + 2)) r.allBlock.push_back({c, y + 2});
    }
    r.allBlock.push_back({x, y});
    r.enableClear = true;
    return finish(std::move(r));
}

// The level sets one number n that limits both the sample and the removal. The first n basic cells
// from the top are counted by letter, then up to n basic cells of the other letters are taken,
// again from the top, so the commonest letter stays. At level 0 only the used cell remains.
SearchResult BoardData::checkSameColor(int x, int y) {
    static constexpr int COUNT[] = {0, 16, 24, 36};
    const int n = COUNT[weaponLevel("C")];
    SearchResult r;
    r.type = "SAME";
    std::map<std::string, int> tally;
    int seen = 0;
    for (int row = 0; row < boardYNum && seen < n; ++row) {
        for (int c = 0; c < boardXNum && seen < n; ++c) {
            if (!checkClearable(c, row)) continue;
            ++tally[boardDatas[c][row]];
            ++seen;
        }
    }
    std::string dominant = "A";
    int best = 0;
    for (int l = 0; l < Config::BLOCK_TYPE_NUM; ++l) {
        const std::string& letter = Config::BLOCK_TYPE[static_cast<size_t>(l)];
        // The strict comparison gives a tie to the earlier letter: A 6, B 6 and C 4 make A
        // dominant.
        if (tally[letter] > best) {
            best = tally[letter];
            dominant = letter;
        }
    }
    for (int row = 0; row < boardYNum; ++row) {
        for (int c = 0; c < boardXNum; ++c) {
            if (static_cast<int>(r.allBlock.size()) >= n) break;
            if (checkClearable(c, row) && boardDatas[c][row] != dominant) r.allBlock.push_back({c, row});
        }
    }
    r.allBlock.push_back({x, y});
    r.enableClear = true;
    return finish(std::move(r));
}

SearchResult BoardData::checkSortItem(int x, int y) {
    SearchResult r;
    r.type = "SORT";
    searchUnBreakable();
    // With no unconnected cell there is nothing to sort, and the result goes back without
    // enableClear being set here.
    if (unBreakBlocks.empty()) return finish(std::move(r));
    r.allBlock = unBreakBlocks;
    r.allBlock.push_back({x, y});
    r.enableClear = true;
    return finish(std::move(r));
}

// Collects the ordinary monsters of a row, dead ones included, but adds up only lives above zero:
// 30, 0 and -5 give 30. Boss cells are passed over, and without a board view the result is empty.
BoardData::RowTargets BoardData::checkRivalExist(int row) const {
    RowTargets t;
    BoardView* view = BoardManager::_ins().boardView.get();
    if (!view) return t;
    for (int c = 0; c < boardXNum; ++c) {
        if (!cellcode::isMonster(boardDatas[c][row])) continue;
        BlockImage* slot = view->getBlock(c, row);
        if (!slot || BlockImage::isBossCell(slot->PX, slot->PY)) continue;
        t.blockTargets.push_back(slot);
        if (slot->life > 0) t.remainLife += slot->life;
    }
    return t;
}

SearchResult BoardData::useClearItem(int x, int y) {
    // Starts at the used row or at row 2, the lowest monster row, and climbs to the first row with
    // life left. From y = 7 with row 2 dead and 40 left in row 1, it stops at row 1. Row 0 is
    // taken without a test.
    int row = std::min(y, 2);
    for (; row > 0; --row) {
        if (checkRivalExist(row).remainLife > 0) break;
    }
    RowTargets t = checkRivalExist(row);
    for (BlockImage* slot : t.blockTargets) {
        // Only the life changes here; damagePass later finds it at 0 and removes the monster even
        // with no blank cell beside it.
        if (slot->life > 0) slot->life = 0;
    }
    if (Config::gameTarget) Config::gameTarget->viewItemEffect(5, 0, row);
    SearchResult r;
    r.type = "CLEAR";
    r.enableClear = true;
    r.allBlock = {{x, y}};
    r.targetClear = t.blockTargets;
    return finish(std::move(r));
}

// Sets the life of ordinary monsters in rows 0 to 2 to zero and leaves the boss cells alone, since
// checkRivalExist skips them. Unlike useClearItem, it lists only the monsters that still had life.
SearchResult BoardData::clearBoss(int x, int y) {
    SearchResult r;
    r.type = "BOSS";
    for (int row = 0; row < 3; ++row) {
        for (BlockImage* slot : checkRivalExist(row).blockTargets) {
            if (slot->life > 0) {
                slot->life = 0;
                r.targetClear.push_back(slot);
            }
        }
    }
    r.enableClear = true;
    r.allBlock = {{x, y}};
    return finish(std::move(r));
}
