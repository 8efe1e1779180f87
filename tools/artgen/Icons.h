/*
 * Declares the drawing calls for single small pictures, each taking the cairo context, a centre
 * and a size, plus colours or shape settings where a picture can vary. Positions and sizes are in
 * the context's current user units, so a caller's translate, rotate or scale applies to the whole
 * picture.
 */
#pragma once

#include <cairo.h>

#include "tools/artgen/Paint.h"

// Small pictures used across the atlases, each centred on (cx, cy) and about s pixels across.
namespace artgen::icon {

// Defaults fill from the right, so a caller that wants another turn must also spell out grey.
void coin(cairo_t* cr, double cx, double cy, double s, bool grey = false, double turn = 1.0);
void diamond(cairo_t* cr, double cx, double cy, double s, bool grey = false);
void sprout(cairo_t* cr, double cx, double cy, double s, bool grey = false);
void star(cairo_t* cr, double cx, double cy, double s, Rgb colour);
void heart(cairo_t* cr, double cx, double cy, double s, Rgb colour);
void envelope(cairo_t* cr, double cx, double cy, double s);
void gear(cairo_t* cr, double cx, double cy, double s);
void book(cairo_t* cr, double cx, double cy, double s);
void bag(cairo_t* cr, double cx, double cy, double s);
void person(cairo_t* cr, double cx, double cy, double s, bool plus);
void shield(cairo_t* cr, double cx, double cy, double s, Rgb colour);
void clock(cairo_t* cr, double cx, double cy, double s);
void flame(cairo_t* cr, double cx, double cy, double s, double heat = 0.5);
void gift(cairo_t* cr, double cx, double cy, double s, Rgb box, Rgb ribbon);
void padlock(cairo_t* cr, double cx, double cy, double s);
void arrowUp(cairo_t* cr, double cx, double cy, double s, Rgb colour);
void medal(cairo_t* cr, double cx, double cy, double s, int rank);
void fist(cairo_t* cr, double cx, double cy, double s);
// The default colour calls hex(), so this header needs the paint helpers for more than the Rgb
// type. There is no angle argument; drawPortrait tilts a crown by moving the origin, rotating the
// context and then drawing at (0, 0).
void crown(cairo_t* cr, double cx, double cy, double s, Rgb colour = hex(0xffc83a));
void bolt(cairo_t* cr, double cx, double cy, double s);
void bomb(cairo_t* cr, double cx, double cy, double s);
void sword(cairo_t* cr, double cx, double cy, double s, double angle);
// A speech bubble; its tail's tip is at cx + tail * w on the bottom edge.
void bubble(cairo_t* cr, double cx, double cy, double w, double h, Rgb colour, double tail = -0.28);

void bud(cairo_t* cr, double cx, double cy, double s, Rgb petal);
void flower(cairo_t* cr, double cx, double cy, double s, Rgb petal, int petals, double open);
void cross(cairo_t* cr, double cx, double cy, double s, Rgb colour);
void questionBox(cairo_t* cr, double cx, double cy, double s);
void sparkle(cairo_t* cr, double cx, double cy, double s, double alpha = 1.0);

}  // namespace artgen::icon
