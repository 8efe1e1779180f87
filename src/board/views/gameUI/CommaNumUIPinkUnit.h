#pragma once

#include "board/views/gameUI/DigitRow.h"

// A figure in the UI's pink digits, with thousands commas; a value equal to the last one drawn redraws
// nothing, for owners that ask for the same value every frame.
class CommaNumUIPinkUnit : public DigitRow {
public:
    CommaNumUIPinkUnit();
};
