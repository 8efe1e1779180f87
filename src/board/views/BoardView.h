#pragma once

#include <array>
#include <string>
#include <vector>

#include "board/controller/GameLoopUnit.h"
#include "board/data/BlockViewData.h"
#include "board/data/BoardCellView.h"
#include "board/data/SearchResult.h"

class BoardData;

// The board controller: takes every tap, decides between a group clear, an item, a shield and a miss,
// and plays the removal animation as a game-loop unit before handing the removal to the turn.
class BoardView : public GameLoopUnit, public BoardCellView {
public:
    BoardView();
    ~BoardView() override;

    void startCheck(int x, int y);
    // A new game's board with every slot at rest on its cell, no removal pending and the board open.
    void createBoardAllView();
    void easeViewStart();
    void moveDownBlocks();
    // The boss view's wave change has ended: the board opens unless a removal is pending.
    void waveChangeEnded();
    BlockImage* getBlock(int x, int y);
    void changeBlockType(int x, int y, const std::string& code) override;

    void loop() override;

    // Whether a removal waits for its turn; the end of a wave change leaves the board closed then.
    bool isRemoving() const { return !removeData.empty(); }

    BlockViewData blockViewData;
    std::vector<SearchResult> removeData;
    std::string removeType = "block";
    std::vector<BlockImage*> clearTargets;
    double dealyLoopCount = 0;
    int ix = 0;
    int iy = 0;

private:
    using ItemAction = void (BoardView::*)();
    void clearBlock();
    void useItemBoom();
    void checkCross();
    void checkSameColor();
    void useSortItem();
    void useClearItem();
    void useClearBoss();
    void useShield();
    // An item whose area is a plain search: its sound and clip, then the removal.
    void useArea(SearchResult (BoardData::*search)(int, int), const char* sound, int clip, const char* type);
    void actRemove(SearchResult result, const std::string& type, std::vector<BlockImage*> targets = {});
    void showClearTargets(double size);
    void delayRemove(const SearchResult& result);

    std::array<ItemAction, 7> itemActions{};
};
