/*
 * Keeps a pool of 80 drawable slots in step with the board model and plays the damage part of a
 * turn. The model holds one code per cell, a slot holds the picture and the life of what stands
 * there, and the two are matched by position through the grid, not by slot number. A turn queues
 * cells with addRemoveBlock, then removeBlock clears them and turns the blank cells around each
 * monster into damage. The outcome stays in lastTurn, and nextGo tells the later addNewIceBlock
 * whether a wave is due.
 */
#include "board/data/BlockViewData.h"

#include <algorithm>
#include <cassert>

#include "board/BoardManager.h"
#include "board/data/BoardData.h"
#include "board/data/CellCode.h"
#include "data/Config.h"
#include "data/GamePlayData.h"
#include "data/Score.h"

namespace {

BoardData& board() {
    return *BoardManager::_ins().boardData;
}

using cellcode::isMonster;

using Slots = std::array<std::unique_ptr<BlockImage>, BlockViewData::blockNum>;

// The lowest slot standing on the cell for which accept holds, by looking at every slot.
template <class Accept>
int scanSlots(const Slots& blocks, int x, int y, Accept&& accept) {
    for (int i = 0; i < BlockViewData::blockNum; ++i) {
        const BlockImage& s = *blocks[static_cast<size_t>(i)];
        if (s.PX == x && s.PY == y && accept(s)) return i;
    }
    return -1;
}

// The same through the grid, which only holds the slots that are not free; accept must refuse a free slot.
template <class Accept>
int findSlot(const SlotGrid& grid, const Slots& blocks, int x, int y, Accept&& accept) {
    // The grid can only be asked about board cells, so a position outside the board falls back to
    // the slow scan.
    if (!SlotGrid::onBoard(x, y)) return scanSlots(blocks, x, y, accept);
    const int found = grid.find(x, y, [&](int i) { return accept(*blocks[static_cast<size_t>(i)]); });
    // Debug builds repeat the search slot by slot to prove that the grid agrees, so accept runs
    // again there and must have no side effects.
    assert(found == scanSlots(blocks, x, y, accept));
    return found;
}

bool isLive(const BlockImage& s) {
    return !cellcode::isBlank(s.type);
}

}  // namespace

// The remover and the slots are handed pointers into this object, so it has to stay at the address
// where it was built.
BlockViewData::BlockViewData() {
    removeBlockManager.setDataTarget(this);
    checkedBlock = nullptr;
    nextGo = false;
    createBlock();
}

void BlockViewData::createBlock() {
    for (int i = 0; i < blockNum; ++i) {
        blocks[static_cast<size_t>(i)] = std::make_unique<BlockImage>(i);
        blocks[static_cast<size_t>(i)]->trackIn(&grid_);
    }
}

// The model is rebuilt first because setView reads the new codes from it. Afterwards slot i stands
// on cell i again, counted along the rows: slot 19 goes to x = 19 % 8 = 3, y = 19 / 8 = 2. Later
// moves break this order, so other methods must go through searchBlock.
void BlockViewData::updateAllBlock() {
    board().createBoardAllData();
    for (int i = 0; i < blockNum; ++i) {
        BlockImage& slot = getBlock(i);
        slot.stopMove();
        int x = i % Config::BLOCK_WIDTH_NUM, y = i / Config::BLOCK_WIDTH_NUM;
        slot.setPos(x, y);
        slot.position = {Config::GAP_X * double(x), Config::GAP_Y * double(y), x, y};
        slot.setView(board().getBlockData(x, y));
    }
}

int BlockViewData::searchBlock(int x, int y) const {
    return findSlot(grid_, blocks, x, y, isLive);
}

int BlockViewData::searchGemBlock(int x, int y) const {
    return findSlot(grid_, blocks, x, y, [](const BlockImage& s) {
        return isLive(s) && !isMonster(s.type) && !cellcode::isItem(s.type);
    });
}

int BlockViewData::searchItemBlock(int x, int y) const {
    return findSlot(grid_, blocks, x, y, [](const BlockImage& s) { return cellcode::isItem(s.type); });
}

// Gives the lowest free slot, or -1 when all 80 are in use. The slot stays free until it gets a
// code, so a caller must fill it before asking again.
int BlockViewData::getEmptyBlock() const {
    const int found = grid_.firstFree();
    assert(found == [&] {
        for (int i = 0; i < blockNum; ++i) {
            if (cellcode::isBlank(blocks[static_cast<size_t>(i)]->type)) return i;
        }
        return -1;
    }());
    return found;
}

void BlockViewData::addRemoveBlock(const std::vector<BlockPos>& cells) {
    removeBlockManager.addBlockTarget(cells);
}

// The order matters: damagePass measures blank cells, so the queued cells have to be cleared
// before it looks at the board.
void BlockViewData::removeBlock() {
    removeBlockManager.remove();
    damagePass();
}

// Counts the unbroken blank cells in the four straight directions, leaving out the cell itself and
// diagonals. A monster at (2, 2) with blanks at (2, 3), (2, 4), (2, 5) and (3, 2) gets 3 + 1 = 4;
// a blank at (2, 7) behind a filled (2, 6) adds nothing.
int BlockViewData::runLength(int x, int y) const {
    const BoardData& b = board();
    auto blank = [&](int cx, int cy) { return cellcode::isBlank(b.getBlockData(cx, cy)); };
    int n = 0;
    for (int r = y + 1; r < Config::BLOCK_HEIGHT_NUM && blank(x, r); ++r)
        ++n;
    for (int r = y - 1; r >= 0 && blank(x, r); --r)
        ++n;
    for (int c = x + 1; c < Config::BLOCK_WIDTH_NUM && blank(c, y); ++c)
        ++n;
    for (int c = x - 1; c >= 0 && blank(c, y); --c)
        ++n;
    return n;
}

// Empties the slot and the model cell together; if only one were emptied, searchBlock and the
// board would disagree about the cell. The position is read first, while the monster still stands
// there.
void BlockViewData::killMonster(BlockImage& slot, int x, int y) {
    Config& cfg = Config::_ins();
    auto [px, py] = slot.getPosition();
    if (cfg.coinView) {
        cfg.coinView->viewCoin(px + Config::BOARD_START_X + 29, py + Config::BOARD_START_Y + 29, 1, 0.25);
    }
    // The coin is counted even when there is no coinView to show it.
    ++lastTurn.coins;
    slot.setType(Config::TYPE_UNENABLE);
    slot.setEnergy(0);
    board().setBlockData(x, y, Config::TYPE_UNENABLE);
    slot.clear();
}

void BlockViewData::damagePass() {
    Config& cfg = Config::_ins();
    // This also empties newCodes, which addNewBlock fills later in the turn, so the refill must
    // come after this pass.
    lastTurn = {};
    // Pass 1: runs, damage and points; nothing changes yet.
    iceBlockCount = 0;
    double hitPoints = 0, bonus = 0, runSum = 0, T = 0;
    bool anyRun = false;
    std::vector<Hit> hits;
    std::vector<std::pair<int, int>> bossHits;
    const BoardData& cells = board();
    for (int y = 0; y < Config::BLOCK_HEIGHT_NUM; ++y) {
        for (int x = 0; x < Config::BLOCK_WIDTH_NUM; ++x) {
            if (!isMonster(cells.getBlockData(x, y))) continue;
            // Monsters are counted before any of them die this turn, including one for which no
            // slot is found.
            ++iceBlockCount;
            int s = searchBlock(x, y);
            if (s < 0) continue;
            BlockImage& slot = getBlock(s);
            int n = runLength(x, y);
            bool boss = BlockImage::isBossCell(x, y);
            if (n > 0) {
                double damage = cfg.scoreRef->getAttackPower(n);
                hitPoints += 20 * cfg.scoreRef->getAttackScore(n);
                hits.push_back({&slot, x, y, damage});
                lastTurn.hits.push_back({x, y, n, damage});
                anyRun = true;
                if (boss) {
                    bossHits.push_back({x, y});
                    runSum += n;
                    bonus += 200;
                }
            } else if (slot.life <= 0) {
                // No blank cell touches this monster, but its life is already used up, as after
                // useClearItem or clearBoss. It is queued with damage 0 so that pass 2 still
                // removes it.
                hits.push_back({&slot, x, y, 0});
                lastTurn.hits.push_back({x, y, 0, 0});
            }
            if (boss) T += slot.originLife;
        }
    }
    lastTurn.bossHit = !bossHits.empty();
    lastTurn.bossT = T;

    // Flowers and combo: the damage above used the combo level from before this turn.
    if (Config::gameTarget)
        Config::gameTarget->bloomManager().attackTarget(bossHits, static_cast<int>(runSum));
    if (anyRun) cfg.addCombo();

    // Pass 2: lives fall, monsters die, the boss may be beaten.
    bool beaten = false;
    // Without hits no life can have changed, so the gauge is left as it is and the score update
    // below adds 0.
    if (hits.empty()) {
        if (cfg.clearWin) cfg.clearWin->missed();
    } else {
        int kills = 0;
        for (const Hit& h : hits) {
            h.slot->life -= h.damage;
            // A boss cell only loses life here. Its life may go below zero, and the boss cells
            // fall together or not at all.
            if (BlockImage::isBossCell(h.x, h.y)) continue;
            if (h.slot->life <= 0) {
                killMonster(*h.slot, h.x, h.y);
                ++kills;
                bonus += cfg.scoreRef->getAttackClearScore(h.slot->originLife);
            } else {
                h.slot->setEnergy(h.slot->life);
                h.slot->setBadView();
            }
        }
        if (cfg.clearWin) {
            if (!bossHits.empty()) {
                cfg.clearWin->attacked();
            } else {
                cfg.clearWin->missed();
            }
        }
        // S adds up what is left on the boss cells, columns 3 and 4 of rows 0 and 1, including
        // those not hit this turn.
        double S = 0;
        for (int y = 0; y < 2; ++y) {
            for (int x = 3; x < 5; ++x) {
                int s = searchBlock(x, y);
                if (s >= 0) S += getBlock(s).life;
            }
        }
        lastTurn.bossS = S;
        // The boss falls when its lives have dropped from T to -T, so it takes 2 * T damage: with
        // T = 400, S must reach -400. The test T > 0 is needed because a board without a boss has
        // S = 0 and T = 0, and 0 <= -0 would count as a win on each turn with hits.
        if (T > 0 && S <= -T) {
            beaten = true;
            for (int y = 0; y < 2; ++y) {
                for (int x = 3; x < 5; ++x) {
                    int s = searchBlock(x, y);
                    if (s < 0) continue;
                    BlockImage& slot = getBlock(s);
                    // The boss cells are emptied here and not through killMonster, which would
                    // count an ordinary coin for each.
                    slot.setType(Config::TYPE_UNENABLE);
                    slot.setEnergy(0);
                    board().setBlockData(x, y, Config::TYPE_UNENABLE);
                    slot.clear();
                }
            }
            kills += 4;
            bonus += 2 * T;
            if (cfg.coinView) cfg.coinView->viewBossCoin(240.75, Config::BOARD_START_Y + 49.4);
            // The remaining monsters die with the boss. Its own cells were blanked just above, so
            // they are not met again and not counted twice.
            for (int y = 0; y < Config::BLOCK_HEIGHT_NUM; ++y) {
                for (int x = 0; x < Config::BLOCK_WIDTH_NUM; ++x) {
                    if (!isMonster(board().getBlockData(x, y))) continue;
                    int s = searchBlock(x, y);
                    if (s < 0) continue;
                    BlockImage& slot = getBlock(s);
                    slot.life = 0;
                    ++kills;
                    bonus += slot.originLife;
                    killMonster(slot, x, y);
                }
            }
        }
        // Maps S from the range -T to T onto 0 to 1: T = 400 and S = 100 give 500 / 800 = 0.625.
        // The first branch also keeps 0 / 0 out when there is no boss.
        if (cfg.clearWin) cfg.clearWin->setGuges(S + T <= 0 ? 0 : (S + T) / (2 * T));
        // The bonus is still 0 when the turn only wounded ordinary monsters, since hitPoints is
        // kept apart.
        if (!(bonus > 0)) cfg.playSound("boomEf");
        lastTurn.kills = kills;
    }
    lastTurn.bossBeaten = beaten;
    lastTurn.points = bonus + hitPoints;
    cfg.updateClearScore(bonus + hitPoints);
    // Whether the boss fell comes from the turn itself: a board without monsters brings no wave.
    nextGo = beaten;
}
