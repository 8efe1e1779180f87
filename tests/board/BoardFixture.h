#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "SimWorld.h"
#include "board/controller/GameLoopManager.h"

// A world with a running clock and a board laid out by the test.
class BoardFixture : public ::testing::Test {
protected:
    using Rows = std::vector<std::vector<std::string>>;

    void start(int pet, const Rows& rows) {
        world.reset();
        world = std::make_unique<SimWorld>(5);
        world->newGame(pet);
        world->setBoard(rows);
    }
    void TearDown() override { world.reset(); }

    // Monster rows of kinds 0 and 1, blocks in a checkerboard of B and C: no group anywhere.
    static Rows quietBoard() {
        Rows rows;
        // Boss cells 5, 5, 10, 10: T = 30.
        rows.push_back({"m1", "m1", "m1", "m1", "m1", "m1", "m1", "m1"});
        rows.push_back({"m1", "m1", "m1", "m2", "m2", "m1", "m1", "m1"});
        rows.push_back({"m1", "m1", "m1", "m1", "m1", "m1", "m1", "m1"});
        for (int y = 3; y < 10; ++y) {
            std::vector<std::string> row;
            for (int x = 0; x < 8; ++x)
                row.push_back((x + y) % 2 ? "B" : "C");
            rows.push_back(row);
        }
        return rows;
    }
    // Frames until the pending removal has resolved; returns how many ran.
    int resolve() {
        int n = 0;
        while (world->view().isRemoving() && n < 20) {
            world->runFrame();
            ++n;
        }
        return n;
    }
    bool logged(const std::string& event) const {
        for (const auto& e : world->events()) {
            if (e == event) return true;
        }
        return false;
    }
    BlockImage& slotAt(int x, int y) { return *world->view().getBlock(x, y); }

    std::unique_ptr<SimWorld> world;
};

inline std::vector<BlockPos> cells(std::initializer_list<std::pair<int, int>> list) {
    std::vector<BlockPos> out;
    for (auto [x, y] : list)
        out.push_back({x, y});
    return out;
}
