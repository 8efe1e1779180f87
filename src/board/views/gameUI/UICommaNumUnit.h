#pragma once

#include "board/views/gameUI/DigitRow.h"

// The lobby's figures in the UI digits, with thousands commas and a minus sign. Takes no touches.
class UICommaNumUnit : public DigitRow {
public:
    UICommaNumUnit();
};
