#pragma once

#include <array>
#include <memory>
#include <vector>

#include "board/controller/RemoveBlock.h"
#include "board/data/BlockPos.h"
#include "board/views/BlockImage.h"
#include "data/Config.h"

// The 80 cell slots and the turn: clearing, damage to the monsters and the boss, combo, score,
// gravity toward the monster rows, refill from below and the next wave.
class BlockViewData {
    SlotGrid grid_;  // before the slots, which keep it told until they go

public:
    static constexpr int blockNum = Config::BLOCK_WIDTH_NUM * Config::BLOCK_HEIGHT_NUM;

    // What the last turn did, for whoever watches the game.
    struct TurnReport {
        struct Hit {
            int x = 0;
            int y = 0;
            int n = 0;
            double damage = 0;
        };
        std::vector<Hit> hits;
        int kills = 0;
        bool bossHit = false;
        bool bossBeaten = false;
        double bossS = 0;
        double bossT = 0;
        double points = 0;
        int coins = 0;                      // coins of value 1 sent for ordinary monsters
        std::vector<std::string> newCodes;  // the refill's colours, in draw order
    };

    BlockViewData();

    void updateAllBlock();
    int searchBlock(int x, int y) const;
    int searchGemBlock(int x, int y) const;
    int searchItemBlock(int x, int y) const;
    BlockImage& getBlock(int n) { return *blocks[static_cast<size_t>(n)]; }
    void addRemoveBlock(const std::vector<BlockPos>& cells);
    void removeBlock();
    void searchBlank();
    void addNewBlock();
    void addNewIceBlock();
    void addNewIceBlock2();
    void updateUnConnected();
    void clearAllBossEnergy();

    std::array<std::unique_ptr<BlockImage>, blockNum> blocks;
    RemoveBlock removeBlockManager;
    BlockImage* checkedBlock = nullptr;
    int iceBlockCount = 0;
    bool nextGo = false;
    TurnReport lastTurn;

private:
    struct Hit {
        BlockImage* slot;
        int x;
        int y;
        double damage;
    };
    void createBlock();
    int getEmptyBlock() const;
    int runLength(int x, int y) const;
    void damagePass();
    void killMonster(BlockImage& slot, int x, int y);
};
