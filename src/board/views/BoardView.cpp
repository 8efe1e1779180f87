/*
 * Turns taps into removals and plays them out over game-loop frames. A tap reaches startCheck
 * through Config::boardCheck, which picks the block or item action; the action asks the board data
 * what to clear and hands the result to actRemove. That queues it, shuts out taps through
 * Config::WAITING and joins the loop, where loop animates the cells and then lets delayRemove
 * change the board. checkedBlock carries the tapped slot between these steps, so it must be set
 * before an action runs.
 */
#include "board/views/BoardView.h"

#include <map>

#include "board/BoardManager.h"
#include "board/controller/GameLoopManager.h"
#include "board/data/BoardData.h"
#include "data/Config.h"
#include "utils/Random.h"

namespace {

BoardData& board() {
    return *BoardManager::_ins().boardData;
}

struct Animation {
    // One size per loop call, so the length of the list is also the length of the animation.
    std::vector<double> sizes;
    enum Texture { Light, Thunder, Dark } texture;
};

const Animation& animationOf(const std::string& type) {
    static const std::map<std::string, Animation> table = {
        {"block", {{55, 54, 53}, Animation::Light}},
        {"boom", {{61, 62, 63}, Animation::Light}},
        {"cross", {{58, 56, 58, 60, 62}, Animation::Thunder}},
        {"color", {{58, 56, 58, 60, 62}, Animation::Light}},
        {"sort", {{64, 66, 67, 68, 69, 70, 71, 72}, Animation::Dark}},
        {"clear", {{64, 66, 67, 68, 69, 70, 71, 72}, Animation::Light}},
        {"boss", {{60.5, 62, 64, 66, 67}, Animation::Light}},
    };
    auto it = table.find(type);
    return it == table.end() ? table.at("block") : it->second;
}

}  // namespace

BoardView::BoardView() {
    // Indexed by item letter, with A at 1, so entry 0 stays null and must not be called. The order
    // has to match the letters.
    itemActions = {nullptr,
                   &BoardView::useItemBoom,
                   &BoardView::checkCross,
                   &BoardView::checkSameColor,
                   &BoardView::useSortItem,
                   &BoardView::useClearItem,
                   &BoardView::useClearBoss};
    ix = iy = 0;
    Config::boardCheck = [this](int x, int y) { startCheck(x, y); };
}

BoardView::~BoardView() {
    GameLoopManager::_ins().removeUnit(this);
    // The callback holds this object's address, so it must not stay behind after the view is gone.
    Config::boardCheck = nullptr;
}

void BoardView::startCheck(int x, int y) {
    if (!Config::GAMMING || Config::WAITING) return;
    ix = x;
    iy = y;
    BlockViewData& d = blockViewData;
    int s = d.searchGemBlock(x, y);
    if (s >= 0) {
        d.checkedBlock = &d.getBlock(s);
        // A block that is still rising takes no tap, and the tap does not fall through to the item
        // search.
        if (d.checkedBlock->isMoving) clearBlock();
        return;
    }
    s = d.searchItemBlock(x, y);
    if (s < 0) return;
    d.checkedBlock = &d.getBlock(s);
    const std::string& code = d.checkedBlock->type;
    // The letter follows the four characters of "item": "itemC" gives 3, which is checkSameColor.
    // Shorter codes give 0 and fail the range test.
    int letter = code.size() >= 5 ? code[4] - 'A' + 1 : 0;
    if (letter >= 1 && letter <= 6) (this->*itemActions[static_cast<size_t>(letter)])();
}

void BoardView::clearBlock() {
    Config& cfg = Config::_ins();
    BlockImage& tapped = *blockViewData.checkedBlock;
    SearchResult r = board().checkSame(tapped.PX, tapped.PY);
    if (r.enableClear) {
        actRemove(std::move(r), "block");
        return;
    }
    // A shield is used up before the combo is touched, so a miss with one left keeps the combo
    // going.
    if (cfg.defenceNum > 0) {
        useShield();
        return;
    }
    if (cfg.isComboMode) {
        cfg.endComboMode();
    } else {
        cfg.clearCombo();
    }
    cfg.easeViewMode = true;
    blockViewData.updateUnConnected();
}

void BoardView::useShield() {
    Config& cfg = Config::_ins();
    BlockImage& tapped = *blockViewData.checkedBlock;
    auto [px, py] = tapped.getPosition();
    cfg.defenceNum -= 1;
    if (cfg.defenceBoomNum > 0) {
        cfg.defenceBoomNum -= 1;
        if (Config::gameTarget) Config::gameTarget->viewItemEffect(6, px, py);
        // The item actions read checkedBlock, which is still the tapped block, so the effect
        // centres on the cell of the failed tap.
        if (cfg.defenceType == 1) {
            useItemBoom();
        } else if (cfg.defenceType == 2) {
            checkCross();
        } else {
            checkSameColor();
        }
    } else if (Config::gameTarget) {
        Config::gameTarget->viewItemEffect(7, px, py);
    }
    if (cfg.shieldWin) cfg.shieldWin->updateItem();
}

namespace {
// Plays the item's sound and clip on the item cell.
void announce(const char* sound, int clip, const BlockImage& item) {
    Config::_ins().playSound(sound);
    // A negative clip plays the sound alone, as the boss item does.
    if (clip >= 0 && Config::gameTarget) {
        Config::gameTarget->viewItemEffect(clip, item.PX * double(Config::GAP_X),
                                           item.PY * double(Config::GAP_Y));
    }
}
}  // namespace

void BoardView::useArea(SearchResult (BoardData::*search)(int, int), const char* sound, int clip,
                        const char* type) {
    BlockImage& item = *blockViewData.checkedBlock;
    SearchResult r = (board().*search)(item.PX, item.PY);
    // An empty search ends here, before the sound and the wait flag, so the board stays open for
    // the next tap.
    if (!r.enableClear) return;
    announce(sound, clip, item);
    actRemove(std::move(r), type);
}

void BoardView::useItemBoom() {
    useArea(&BoardData::checkBoom, "snM1", 0, "boom");
}

void BoardView::checkCross() {
    useArea(&BoardData::checkCross, "snM2", 1, "cross");
}

void BoardView::checkSameColor() {
    useArea(&BoardData::checkSameColor, "snM3", 2, "color");
}

void BoardView::useSortItem() {
    useArea(&BoardData::checkSortItem, "snM4", 3, "sort");
}

void BoardView::useClearItem() {
    BlockImage& item = *blockViewData.checkedBlock;
    SearchResult r = board().useClearItem(item.PX, item.PY);
    if (!r.enableClear) return;
    announce("snM5", 4, item);
    // Copied before the result is moved away, since actRemove takes the result and the targets as
    // separate arguments.
    std::vector<BlockImage*> targets = r.targetClear;
    actRemove(std::move(r), "clear", std::move(targets));
}

void BoardView::useClearBoss() {
    BlockImage& item = *blockViewData.checkedBlock;
    SearchResult r = board().clearBoss(item.PX, item.PY);
    if (!r.enableClear) return;
    announce("effect3", -1, item);
    blockViewData.clearAllBossEnergy();
    std::vector<BlockImage*> targets = r.targetClear;
    actRemove(std::move(r), "boss", std::move(targets));
    if (Config::gameTarget) Config::gameTarget->bloomManager().startView(236, 59);
}

void BoardView::actRemove(SearchResult result, const std::string& type, std::vector<BlockImage*> targets) {
    removeType = type;
    clearTargets = std::move(targets);
    // The count restarts with each new removal, so its first frame is the one that sets the
    // textures.
    dealyLoopCount = 0;
    removeData.push_back(std::move(result));
    // Closes the board to taps until it is reopened; startCheck returns early while this is set.
    Config::WAITING = true;
    GameLoopManager::_ins().addUnit(this);
}

void BoardView::showClearTargets(double size) {
    if (!Config::gameTarget) return;
    // These monsters are sized by slot index, as they are targets of the item and are listed apart
    // from the cells in allBlock.
    for (BlockImage* t : clearTargets)
        Config::gameTarget->getBlock(t->index()).setSize(size, size);
}

void BoardView::loop() {
    if (removeData.empty()) {
        GameLoopManager::_ins().removeUnit(this);
        return;
    }
    const Animation& anim = animationOf(removeType);
    const int n = static_cast<int>(anim.sizes.size());
    dealyLoopCount += 1;
    const int k = static_cast<int>(dealyLoopCount);
    // Calls 1 to n show the sizes and call n + 1 removes: "block" has three sizes, so its cells go
    // on the fourth call.
    if (k > n) {
        SearchResult r = std::move(removeData.front());
        // The result leaves the queue, and the unit the loop when nothing else waits, before
        // delayRemove runs. A removal started from in there would otherwise be taken out of the
        // loop again.
        removeData.erase(removeData.begin());
        if (!removeData.empty()) {
            dealyLoopCount = 0;
        } else {
            GameLoopManager::_ins().removeUnit(this);
        }
        delayRemove(r);
        return;
    }
    const double size = anim.sizes[static_cast<size_t>(k - 1)];
    if (removeType == "clear") showClearTargets(size);
    for (const BlockPos& c : removeData.front().allBlock) {
        // The result names cells, not slots, so the slot is looked up afresh each frame and a cell
        // without one is skipped.
        int s = blockViewData.searchBlock(c.x, c.y);
        if (s < 0) continue;
        BlockImage& slot = blockViewData.getBlock(s);
        if (Config::gameTarget) Config::gameTarget->getBlock(s).setSize(size, size);
        if (k == 1) {
            if (anim.texture == Animation::Dark) {
                slot.setDarkView();
            } else if (anim.texture == Animation::Thunder) {
                slot.changThunderBlock();
            } else {
                slot.setLightView();
            }
        }
        auto [px, py] = slot.getPosition();
        if (removeType == "sort") {
            auto jitter = [] {
                // The cast cuts towards zero, so a draw of 0.9 gives 3.2 and a shift of 3, while
                // 0.45 gives -0.4 and no shift. Shifts add up, because each frame starts from the
                // position the last one left.
                return static_cast<double>(static_cast<int>(Random::cosmetic().next() * 8 - 4));
            };
            double dx = jitter();
            double dy = jitter();
            slot.base->setPosition(px + dx, py + dy);
        } else if (removeType == "boom") {
            // Cells are pushed away from the tapped cell by 1.6, 2.2 and 2.8 pixels over the three
            // frames, 6.6 in total. A cell in the same column or row does not move along that
            // axis.
            double step = 1 + 0.6 * k;
            double dx = c.x > ix ? step : c.x < ix ? -step : 0;
            double dy = c.y > iy ? step : c.y < iy ? -step : 0;
            slot.base->setPosition(px + dx, py + dy);
        }
    }
}

void BoardView::delayRemove(const SearchResult& result) {
    if (!result.enableClear) return;
    // The steps share their findings through blockViewData and not through arguments, so their
    // order is part of how they work: the old cells go before blanks are searched and new blocks
    // are added.
    blockViewData.addRemoveBlock(result.allBlock);
    blockViewData.removeBlock();
    blockViewData.searchBlank();
    blockViewData.addNewBlock();
    blockViewData.addNewIceBlock();
}

void BoardView::createBoardAllView() {
    // A game that ended mid-removal or mid-move leaves nothing behind for the next one.
    GameLoopManager::_ins().removeUnit(this);
    // A result left in the queue would be applied to the new board by the next removal's loop
    // calls.
    removeData.clear();
    clearTargets.clear();
    dealyLoopCount = 0;
    Config::WAITING = false;
    // Dropped so that no action can use the slot tapped in the game before.
    blockViewData.checkedBlock = nullptr;
    blockViewData.updateAllBlock();
}

void BoardView::waveChangeEnded() {
    // A removal started after the board shift still holds the board; its own turn reopens it.
    if (!isRemoving()) Config::WAITING = false;
}

void BoardView::easeViewStart() {
    blockViewData.updateUnConnected();
}

void BoardView::moveDownBlocks() {
    blockViewData.addNewIceBlock2();
}

BlockImage* BoardView::getBlock(int x, int y) {
    int s = blockViewData.searchBlock(x, y);
    // The pointer refers to a slot held by blockViewData, so callers must not delete it; null
    // means no slot was found for the cell.
    return s < 0 ? nullptr : &blockViewData.getBlock(s);
}

void BoardView::changeBlockType(int x, int y, const std::string& code) {
    // setView also resets life and marks the slot ready for taps; a cell without a slot is left
    // alone.
    if (BlockImage* slot = getBlock(x, y)) slot->setView(code);
}
