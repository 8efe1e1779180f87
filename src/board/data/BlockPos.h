#pragma once

// A cell of the board: column x from 0 (left) to 7, row y from 0 (top) to 9.
struct BlockPos {
    int x = 0;
    int y = 0;
    bool operator==(const BlockPos&) const = default;
};
