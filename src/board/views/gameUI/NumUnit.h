#pragma once

#include "board/views/gameUI/DigitRow.h"

// A count in the game's digits on fixed columns.
class NumUnit : public DigitRow {
public:
    NumUnit();
};
