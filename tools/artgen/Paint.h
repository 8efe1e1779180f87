#pragma once

#include <cairo.h>

#include <functional>
#include <string>

// Drawing helpers shared by every picture, so that the whole game reads in one style:
// thick dark outlines, a vertical gradient body, a white gloss highlight and soft shadows.
namespace artgen {

struct Rgb {
    double r = 0, g = 0, b = 0;
};

Rgb hex(unsigned rgb);
Rgb mix(Rgb a, Rgb b, double t);
Rgb lighten(Rgb c, double t);  // towards white
Rgb darken(Rgb c, double t);   // towards black
void setRgb(cairo_t* cr, Rgb c, double alpha = 1.0);

// The one outline colour of the game: a deep plum-navy.
inline constexpr unsigned kInk = 0x2a1f3d;

using PathFn = std::function<void(cairo_t*)>;

void roundRect(cairo_t* cr, double x, double y, double w, double h, double r);
void starPath(cairo_t* cr, double cx, double cy, double ro, double ri, int points, double rotation,
              double roundness = 0.0);
void regularPolygon(cairo_t* cr, double cx, double cy, double r, int sides, double rotation);
void ellipsePath(cairo_t* cr, double cx, double cy, double rx, double ry);
void heartPath(cairo_t* cr, double cx, double cy, double s);

// Fills a path with a top-light to bottom-dark gradient, outlines it and adds a gloss on its top half.
struct GlossStyle {
    Rgb base;
    Rgb outline = hex(kInk);
    double outlineWidth = 4;
    double gloss = 0.55;  // alpha of the highlight
    double light = 0.35;  // how much lighter the top is
    double dark = 0.25;   // how much darker the bottom is
};
void glossFill(cairo_t* cr, const PathFn& path, const GlossStyle& s);

// A blurred copy of a path's shape under it (cairo has no blur, so a small box blur on an A8 mask).
void softShadow(cairo_t* cr, const PathFn& path, double dx, double dy, double radius, double alpha,
                Rgb colour = hex(kInk));
// A glow: the blurred shape in a colour, painted additively-looking over what is there.
void glow(cairo_t* cr, const PathFn& path, double radius, Rgb colour, double alpha);

// Text set with pango: centred in a box, shrunk to fit, with an outline and a soft drop shadow.
struct TextStyle {
    std::string font = "NanumSquareRound ExtraBold";
    double size = 28;  // px
    Rgb fill = hex(0xffffff);
    Rgb fillBottom = hex(0xffffff);  // a vertical gradient when different from fill
    Rgb outline = hex(kInk);
    double outlineWidth = 4;
    double shadow = 0.35;  // alpha of the drop shadow; 0 for none
    double letterSpacing = 0;
    bool wrap = false;
    bool alignLeft = false;
};
void text(cairo_t* cr, const std::string& utf8, double cx, double cy, double maxW, double maxH,
          const TextStyle& s);
// Text horizontally centred on cx with its baseline at y (digit sets share one baseline).
void textAtBaseline(cairo_t* cr, const std::string& utf8, double cx, double baselineY, const TextStyle& s);
// The size of a text at a style, in px (logical extents).
void textSize(const std::string& utf8, const TextStyle& s, double maxW, double* w, double* h);

// The family that a font description resolves to on this machine (fontconfig substitutes silently).
std::string resolvedFamily(const std::string& description);

// Pixel passes over a finished picture.

void adjustPixels(cairo_surface_t* s, double brightness, double saturation);
void tintPixels(cairo_surface_t* s, Rgb colour, double amount);
void blurSurface(cairo_surface_t* s, int radius);

}  // namespace artgen
