#pragma once

#include "board/views/gameUI/DigitRow.h"

// A rank in the ranking digits, on fixed columns.
class NumUnitRanking : public DigitRow {
public:
    NumUnitRanking();
};
