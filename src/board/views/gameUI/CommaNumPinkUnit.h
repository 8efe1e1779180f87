#pragma once

#include "board/views/gameUI/DigitRow.h"

// A price in the pet screen's pink digits, with thousands commas.
class CommaNumPinkUnit : public DigitRow {
public:
    CommaNumPinkUnit();
};
