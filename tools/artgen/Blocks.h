#pragma once

#include "tools/artgen/Atlas.h"

namespace artgen {

enum class BlockForm { Normal, Light, Dark };

// Block letter 0..4 (A..E) filling a w x h canvas.
void drawBlock(Canvas& c, int letter, BlockForm form);
// The letter's emblem alone (gem, drop, leaf, star, moon), centred, about s across.
void blockEmblem(cairo_t* cr, int letter, double cx, double cy, double s);
// Item kind 1..5 (A..E) or 6 (the boss-clear item), level 1..3, filling a square of side s at (x, y).
void drawItem(cairo_t* cr, int kind, int level, double x, double y, double s);

}  // namespace artgen
