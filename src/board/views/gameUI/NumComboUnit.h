#pragma once

#include "board/views/gameUI/DigitRow.h"

// The combo count and the points of a clear in the large combo digits, on fixed columns.
class NumComboUnit : public DigitRow {
public:
    NumComboUnit();
    // Returns the scale the height gave.
    double createNum(int digits, double height);
};
