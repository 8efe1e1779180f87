#pragma once

#include <cairo.h>

#include "tools/artgen/Monsters.h"
#include "tools/artgen/Paint.h"

namespace artgen {

// Eyes and mouths shared by monsters, pets and people, so every face reads in one style.
struct FaceStyle {
    double eyeGap = 0.36;  // distance between eye centres, in face sizes
    double eyeSize = 0.2;  // eye height, in face sizes
    double anger = 0;      // 0 cute .. 1 furious (brows, lids, smaller pupils)
    Rgb iris = hex(0x2a1f3d);
    bool glowingEyes = false;
    bool fangs = false;
    bool blush = true;
};
void drawFace(cairo_t* cr, double cx, double cy, double s, Mood mood, const FaceStyle& f);

}  // namespace artgen
