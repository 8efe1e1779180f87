#pragma once

#include <string>

// The board controller (BoardView) as the board model asks it to redraw a cell.
class BoardCellView {
public:
    virtual ~BoardCellView() = default;
    virtual void changeBlockType(int x, int y, const std::string& code) = 0;
};
