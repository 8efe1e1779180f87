#pragma once

#include <cairo.h>

namespace artgen {

inline constexpr int kPets = 7;
// The catalogue names, in pet index order.
inline constexpr const char* kPetNames[kPets] = {"vuv",    "라이울",     "젤리젤리", "포포",
                                                 "포니콘", "화이어로즈", "모카범"};

// The pet's head, centred on (cx, cy), about s across.
void drawPetHead(cairo_t* cr, int pet, double cx, double cy, double s);
// The full figure in its look 0 (first), 1 (grown, with an accessory) or 2 (final: glowing, crowned, winged),
// filling a w x h box.
void drawPetFigure(cairo_t* cr, int pet, int look, double w, double h);
// The round block icon: the pet's face in a golden ring, filling s x s.
void drawPetIcon(cairo_t* cr, int pet, double s);

}  // namespace artgen
