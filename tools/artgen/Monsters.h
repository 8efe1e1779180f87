#pragma once

#include <cairo.h>

namespace artgen {

enum class Mood { Normal, Hurt, Dizzy, Smug };

inline constexpr int kMonsterKinds = 18;

// A tile monster of kind 0..17 (more menacing with the number), centred on (cx, cy), about s across.
void drawCreature(cairo_t* cr, int kind, double cx, double cy, double s, Mood mood);
// The monster tile: the creature on its square base, filling s x s.
void drawMonsterTile(cairo_t* cr, int kind, double s, bool hurt);
// A boss portrait of line 0..17 (a crowned creature) or 18..20 (the witch's three arts), filling s x s.
void drawPortrait(cairo_t* cr, int line, double s, Mood mood);
// The witch's head and hat, centred on (cx, cy), about s across; cycle 0..2 grows darker.
void drawWitch(cairo_t* cr, int cycle, double cx, double cy, double s, Mood mood);

}  // namespace artgen
