#pragma once

#include "tools/artgen/Atlas.h"
#include "tools/artgen/Paint.h"

namespace artgen {

void drawMagicCircle(cairo_t* cr, double cx, double cy, double r, Rgb colour, double alpha);
// The light loops of the play atlas: effLight, perLight and movieData2wefwef.
void addLightEffects(AtlasBuilder& a);

}  // namespace artgen
