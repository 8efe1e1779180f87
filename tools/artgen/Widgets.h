#pragma once

#include <cairo.h>

#include <functional>
#include <string>

#include "tools/artgen/Atlas.h"
#include "tools/artgen/Paint.h"

namespace artgen {

enum class Scheme { Green, Orange, Pink, Blue, Red, Purple, Grey, Gold, Mint, Wood };
Rgb schemeColour(Scheme s);

using IconFn = std::function<void(cairo_t*, double cx, double cy, double s)>;

// A chunky candy button: a darker lip under a glossy body, the label in white with a dark outline.
// With an icon, the icon sits on the left and the label on the right.
void button(cairo_t* cr, double x, double y, double w, double h, const std::string& label, Scheme scheme,
            const IconFn& icon = nullptr, double textSize = 0, bool pressed = false);
// A round button (close, reject, sound): a disc with an icon.
void roundButton(cairo_t* cr, double cx, double cy, double r, Scheme scheme, const IconFn& icon);
// A wooden frame with a gilt edge; inner is the inset colour of the panel inside the frame.
void woodFrame(cairo_t* cr, double x, double y, double w, double h, double radius, double border, Rgb inner);
// A translucent rounded panel filling the canvas (2 px inset) with a thin edge line.
void glassPanel(Canvas& c, double radius, Rgb fill, double fillAlpha, Rgb edge, double edgeAlpha);
// A small rounded plaque with a text (amounts, prices, labels).
void plaque(cairo_t* cr, double x, double y, double w, double h, const std::string& label, Rgb base,
            Rgb textColour = hex(0xffffff), double textSize = 0);
// A title ribbon: a banner with folded ends.
void ribbon(cairo_t* cr, double x, double y, double w, double h, const std::string& label, Rgb base);
// Big display lettering with a warm gradient ("LEVEL UP!", "TIME OVER", titles).
void bigTitle(Canvas& c, const std::string& label, Rgb top, Rgb bottom, double size = 0);

}  // namespace artgen
