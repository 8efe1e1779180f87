#pragma once

#include "engine/display/Color.h"

// The colours of the screens' texts, named by what they are for.
namespace palette {

// Text on the cream panels, rows and light wood of our art: white does not read there, even with a shadow.
inline constexpr engine::Color TEXT_ON_CREAM = engine::Color::fromRgb(0x5A2E12);
// The small print beside or under that text: ranks, bonus lines, captions.
inline constexpr engine::Color SMALL_PRINT_ON_CREAM = engine::Color::fromRgb(0x6E3E1C);
// Titles and headings embossed into the light wood, drawn with Config::getBitmapTitleFilter's shadows.
inline constexpr engine::Color TITLE_ON_WOOD = engine::Color::fromRgb(0x7A3A12);
// What must stand out among the texts on cream: countdowns, levels, ranks, what the player won.
inline constexpr engine::Color EMPHASIS_ON_CREAM = engine::Color::fromRgb(0x8B1A1A);
// Text on dark or coloured art (the alert box, badges, labels over pictures), with a shadow where it
// crosses light parts.
inline constexpr engine::Color TEXT_ON_DARK = engine::Color::fromRgb(0xFFFFFF);
// The line of the time-over panel: dark on its light panel, so it reads.
inline constexpr engine::Color TIME_OVER_LINE = engine::Color::fromRgb(0x6B4423);
// The pet screen's line of the next level, under the current one in EMPHASIS_ON_CREAM.
inline constexpr engine::Color NEXT_LEVEL_TEXT = engine::Color::fromRgb(0xFFF0A0);

}  // namespace palette
