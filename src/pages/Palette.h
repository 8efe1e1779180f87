#pragma once

#include "engine/display/Color.h"

// The colours the screens share, named once.
namespace palette {

// Text on the cream panels and rows of our art: white does not read there, even with a shadow.
inline constexpr engine::Color TEXT_ON_CREAM = engine::Color::fromRgb(0x5A2E12);

}  // namespace palette
