#pragma once

#include <cairo.h>

namespace artgen {

// 미렐, the little magician: a full figure standing in a box of height h, feet at top + h.
void drawHeroine(cairo_t* cr, double cx, double top, double h, bool cheering = false);
// The witch (마녀), full figure with her staff; cycle 0..2 grows darker.
void drawWitchFigure(cairo_t* cr, double cx, double top, double h, int cycle);

}  // namespace artgen
