#pragma once

#include "board/views/gameUI/DigitRow.h"

// The in-game score in the game's digits, with thousands commas. Takes no touches.
class CommaNumUnit : public DigitRow {
public:
    CommaNumUnit();
    // The width the row reserves for a text of `length` characters in the layout createNum made, in the
    // owner's units; 0 beyond the slots.
    double getWidth(int length) const;
};
