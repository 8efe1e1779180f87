/*
 * Draws the small vector icons shared by the atlas painters. Apart from bubble, which takes a
 * width and a height, an icon is given a centre and a size s, and its coordinates are fractions of
 * s, so it scales freely. Shapes are painted back to front through glossFill, with later parts
 * hiding the loose ends of earlier ones. Open lines such as stems and handles get their outline
 * from two strokes of one path, a wide one in ink and a narrower one in colour. Icons also build
 * on each other, as when envelope uses heart or bomb uses sparkle.
 */
#include "tools/artgen/Icons.h"

#include <cmath>

#include "tools/artgen/Palette.h"

namespace artgen::icon {

namespace {
// Outline width for an icon of size s: 6 percent of it, but at least 1.5 px so that small icons
// keep a visible edge. The minimum applies below s = 25; a 100 px icon gets 6 px.
double ow(double s) {
    return std::max(1.5, s * 0.06);
}
// Strokes the current path in ink and uses it up. The round caps and joins stay set on cr
// afterwards unless the caller saves and restores the context.
void strokeInk(cairo_t* cr, double w) {
    setRgb(cr, kInkRgb);
    cairo_set_line_width(cr, w);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}
}  // namespace

// turn is the cosine of the coin's rotation, with 1 or -1 facing the viewer and 0 edge-on. Just
// its absolute value counts, so the back looks like the front and the letter is never mirrored.
void coin(cairo_t* cr, double cx, double cy, double s, bool grey, double turn) {
    const Rgb base = grey ? hex(0xa8a8b0) : hex(0xffc21f);
    // The floor of 0.12 keeps a thin sliver visible when the coin is edge-on. With s = 27 and turn
    // = 0.62 the coin is about 7.7 px by 12.4 px in radius.
    const double rx = s * 0.46 * std::max(0.12, std::abs(turn)), ry = s * 0.46;
    glossFill(cr, [&](cairo_t* c) { ellipsePath(c, cx, cy, rx, ry); }, {.base = base, .outlineWidth = ow(s)});
    // A narrow coin has no room for the ring and letter. The test also keeps the horizontal scale
    // below away from zero, which Cairo would reject as an invalid matrix.
    if (std::abs(turn) > 0.3) {
        ellipsePath(cr, cx, cy, rx * 0.68, ry * 0.68);
        setRgb(cr, darken(base, 0.25));
        cairo_set_line_width(cr, s * 0.05);
        cairo_stroke(cr);
        TextStyle t{.size = s * 0.5,
                    .fill = lighten(base, 0.6),
                    .outline = darken(base, 0.45),
                    .outlineWidth = s * 0.035,
                    .shadow = 0};
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        // Squeezes the letter by the same amount as the coin, around the coin's centre.
        cairo_scale(cr, std::abs(turn), 1);
        text(cr, "C", 0, 0, s, s * 0.6, t);
        cairo_restore(cr);
    }
}

void diamond(cairo_t* cr, double cx, double cy, double s, bool grey) {
    const Rgb base = grey ? hex(0xb0b4c0) : hex(0x4fe0ff);
    // Kept as a lambda because the same outline is needed twice, for the fill and for the final
    // ink line.
    auto outline = [&](cairo_t* c) {
        cairo_move_to(c, cx - s * 0.46, cy - s * 0.12);
        cairo_line_to(c, cx - s * 0.24, cy - s * 0.38);
        cairo_line_to(c, cx + s * 0.24, cy - s * 0.38);
        cairo_line_to(c, cx + s * 0.46, cy - s * 0.12);
        cairo_line_to(c, cx, cy + s * 0.44);
        cairo_close_path(c);
    };
    glossFill(cr, outline, {.base = base, .outlineWidth = ow(s), .gloss = 0.3});
    // Facets.
    cairo_save(cr);
    // A white triangle lightens the upper left and a dark one shades the lower right, both half
    // transparent so that the base colour shows through.
    setRgb(cr, {1, 1, 1}, 0.55);
    cairo_move_to(cr, cx - s * 0.24, cy - s * 0.38);
    cairo_line_to(cr, cx - s * 0.1, cy - s * 0.12);
    cairo_line_to(cr, cx - s * 0.46, cy - s * 0.12);
    cairo_close_path(cr);
    cairo_fill(cr);
    setRgb(cr, darken(base, 0.3), 0.6);
    cairo_move_to(cr, cx + s * 0.1, cy - s * 0.12);
    cairo_line_to(cr, cx + s * 0.46, cy - s * 0.12);
    cairo_line_to(cr, cx, cy + s * 0.44);
    cairo_close_path(cr);
    cairo_fill(cr);
    setRgb(cr, darken(base, 0.4), 0.8);
    cairo_set_line_width(cr, s * 0.025);
    // The facet lines: one across the widest part, and a V from there down to the bottom point.
    cairo_move_to(cr, cx - s * 0.46, cy - s * 0.12);
    cairo_line_to(cr, cx + s * 0.46, cy - s * 0.12);
    cairo_move_to(cr, cx - s * 0.1, cy - s * 0.12);
    cairo_line_to(cr, cx, cy + s * 0.44);
    cairo_line_to(cr, cx + s * 0.1, cy - s * 0.12);
    cairo_stroke(cr);
    cairo_restore(cr);
    // The facets reach the edge and cover the inner half of the first outline, so it is inked
    // again on top.
    outline(cr);
    strokeInk(cr, ow(s));
}

void sprout(cairo_t* cr, double cx, double cy, double s, bool grey) {
    const Rgb leaf = grey ? hex(0x9a9aa2) : hex(0x5ed84a);
    const Rgb stem = grey ? hex(0x7c7c84) : hex(0x3e9a33);
    // Stem.
    cairo_move_to(cr, cx, cy + s * 0.42);
    cairo_curve_to(cr, cx, cy + s * 0.2, cx + s * 0.02, cy, cx, cy - s * 0.08);
    setRgb(cr, kInkRgb);
    cairo_set_line_width(cr, s * 0.16);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // Keeps the path so that the narrower stem colour runs along the middle of the ink line,
    // leaving s * 0.045 of ink on either side.
    cairo_stroke_preserve(cr);
    setRgb(cr, stem);
    cairo_set_line_width(cr, s * 0.07);
    cairo_stroke(cr);
    // dir is -1 for the left leaf and 1 for the right one and mirrors the x offsets. The inner
    // lambda copies dir because the parameter is gone by the time the path is drawn.
    auto leafPath = [&](double dir) {
        return [=](cairo_t* c) {
            cairo_move_to(c, cx, cy - s * 0.04);
            cairo_curve_to(c, cx + dir * s * 0.08, cy - s * 0.42, cx + dir * s * 0.42, cy - s * 0.44,
                           cx + dir * s * 0.47, cy - s * 0.3);
            cairo_curve_to(c, cx + dir * s * 0.44, cy - s * 0.06, cx + dir * s * 0.2, cy + s * 0.02, cx,
                           cy - s * 0.04);
            cairo_close_path(c);
        };
    };
    glossFill(cr, leafPath(-1), {.base = leaf, .outlineWidth = ow(s), .gloss = 0.4});
    glossFill(cr, leafPath(1), {.base = leaf, .outlineWidth = ow(s), .gloss = 0.4});
    // Soil.
    glossFill(cr, [&](cairo_t* c) { ellipsePath(c, cx, cy + s * 0.4, s * 0.26, s * 0.08); },
              {.base = grey ? hex(0x8a8a90) : hex(0x9b6b3f), .outlineWidth = ow(s) * 0.8, .gloss = 0});
}

void star(cairo_t* cr, double cx, double cy, double s, Rgb colour) {
    // Set 0.04 s lower than asked: a star with one point up reaches its full radius above the
    // centre but about 0.81 of it below, so this evens out the space around it.
    glossFill(cr, [&](cairo_t* c) { starPath(c, cx, cy + s * 0.04, s * 0.5, s * 0.24, 5, 0, 0.35); },
              {.base = colour, .outlineWidth = ow(s)});
}

void heart(cairo_t* cr, double cx, double cy, double s, Rgb colour) {
    glossFill(cr, [&](cairo_t* c) { heartPath(c, cx, cy, s * 0.45); },
              {.base = colour, .outlineWidth = ow(s)});
}

void envelope(cairo_t* cr, double cx, double cy, double s) {
    const double w = s * 0.9, h = s * 0.62, x = cx - w / 2, y = cy - h / 2;
    glossFill(cr, [&](cairo_t* c) { roundRect(c, x, y, w, h, s * 0.08); },
              {.base = hex(0xfff7ec), .outlineWidth = ow(s), .gloss = 0.2, .dark = 0.12});
    // The flap is an open V from the two upper corners to just below the middle. The heart that
    // follows sits over its point like a seal.
    cairo_move_to(cr, x + s * 0.04, y + s * 0.04);
    cairo_line_to(cr, cx, cy + h * 0.12);
    cairo_line_to(cr, x + w - s * 0.04, y + s * 0.04);
    strokeInk(cr, ow(s));
    heart(cr, cx, cy + h * 0.08, s * 0.28, hex(0xff5a7a));
}

void gear(cairo_t* cr, double cx, double cy, double s) {
    glossFill(cr,
              [&](cairo_t* c) {
                  starPath(c, cx, cy, s * 0.48, s * 0.36, 8, M_PI / 8, 0.5);
                  // Without a new subpath, Cairo would draw a line from the star to the start of
                  // the circle.
                  cairo_new_sub_path(c);
                  // The circle runs backwards so that it cancels the winding of the star around
                  // it. Under Cairo's default winding rule that leaves a hole, where a circle in
                  // the same direction would be filled.
                  cairo_arc_negative(c, cx, cy, s * 0.15, 2 * M_PI, 0);
              },
              {.base = hex(0x9fb2c8), .outlineWidth = ow(s)});
}

void book(cairo_t* cr, double cx, double cy, double s) {
    const double w = s * 0.78, h = s * 0.86;
    glossFill(cr, [&](cairo_t* c) { roundRect(c, cx - w / 2, cy - h / 2, w, h, s * 0.08); },
              {.base = hex(0x6a8cff), .outlineWidth = ow(s)});
    // A darker strip down the left side of the cover. The star is moved right by 0.06 s to look
    // centred on what remains.
    glossFill(cr,
              [&](cairo_t* c) {
                  roundRect(c, cx - w / 2 + s * 0.1, cy - h / 2 + s * 0.06, w * 0.16, h - s * 0.12, s * 0.03);
              },
              {.base = hex(0x4560c8), .outlineWidth = 0, .gloss = 0});
    star(cr, cx + s * 0.06, cy, s * 0.4, hex(0xffd84a));
}

void bag(cairo_t* cr, double cx, double cy, double s) {
    // The handle is the upper half circle. It goes first, so that the body, whose top edge is at
    // the same height as the arc's ends, covers where they meet.
    cairo_arc(cr, cx, cy - s * 0.16, s * 0.18, M_PI, 2 * M_PI);
    setRgb(cr, kInkRgb);
    cairo_set_line_width(cr, s * 0.12);
    cairo_stroke_preserve(cr);
    setRgb(cr, hex(0xffb3cf));
    cairo_set_line_width(cr, s * 0.05);
    cairo_stroke(cr);
    glossFill(cr,
              [&](cairo_t* c) {
                  cairo_move_to(c, cx - s * 0.36, cy - s * 0.16);
                  cairo_line_to(c, cx + s * 0.36, cy - s * 0.16);
                  cairo_line_to(c, cx + s * 0.44, cy + s * 0.42);
                  cairo_line_to(c, cx - s * 0.44, cy + s * 0.42);
                  cairo_close_path(c);
              },
              {.base = hex(0xff6fa6), .outlineWidth = ow(s)});
    heart(cr, cx, cy + s * 0.14, s * 0.3, hex(0xfff1f6));
}

void person(cairo_t* cr, double cx, double cy, double s, bool plus) {
    // Shifts head and body left to make room for the badge. The badge itself ignores the shift:
    // centred at 0.3 s with radius 0.18 s, it ends at 0.48 s, still within the icon.
    const double ox = plus ? -s * 0.1 : 0;
    glossFill(cr, [&](cairo_t* c) { cairo_arc(c, cx + ox, cy - s * 0.18, s * 0.2, 0, 2 * M_PI); },
              {.base = hex(0xffd2a8), .outlineWidth = ow(s)});
    glossFill(cr,
              [&](cairo_t* c) {
                  cairo_move_to(c, cx + ox - s * 0.34, cy + s * 0.44);
                  cairo_curve_to(c, cx + ox - s * 0.34, cy + s * 0.04, cx + ox + s * 0.34, cy + s * 0.04,
                                 cx + ox + s * 0.34, cy + s * 0.44);
                  cairo_close_path(c);
              },
              {.base = hex(0x58b8ff), .outlineWidth = ow(s)});
    if (plus) {
        glossFill(cr, [&](cairo_t* c) { cairo_arc(c, cx + s * 0.3, cy + s * 0.22, s * 0.18, 0, 2 * M_PI); },
                  {.base = hex(0x4fd65a), .outlineWidth = ow(s) * 0.8});
        // Both bars of the plus go into one path and are stroked together, each 0.18 s long and
        // centred on the badge.
        cairo_move_to(cr, cx + s * 0.3, cy + s * 0.13);
        cairo_line_to(cr, cx + s * 0.3, cy + s * 0.31);
        cairo_move_to(cr, cx + s * 0.21, cy + s * 0.22);
        cairo_line_to(cr, cx + s * 0.39, cy + s * 0.22);
        setRgb(cr, {1, 1, 1});
        cairo_set_line_width(cr, s * 0.06);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
    }
}

void shield(cairo_t* cr, double cx, double cy, double s, Rgb colour) {
    // Starts at the top point and runs clockwise. The left half repeats the right half's offsets
    // with the sign of x changed, so both sides must be edited together.
    auto path = [&](cairo_t* c) {
        cairo_move_to(c, cx, cy - s * 0.46);
        cairo_curve_to(c, cx + s * 0.2, cy - s * 0.36, cx + s * 0.32, cy - s * 0.36, cx + s * 0.42,
                       cy - s * 0.36);
        cairo_curve_to(c, cx + s * 0.44, cy + s * 0.05, cx + s * 0.3, cy + s * 0.32, cx, cy + s * 0.48);
        cairo_curve_to(c, cx - s * 0.3, cy + s * 0.32, cx - s * 0.44, cy + s * 0.05, cx - s * 0.42,
                       cy - s * 0.36);
        cairo_curve_to(c, cx - s * 0.32, cy - s * 0.36, cx - s * 0.2, cy - s * 0.36, cx, cy - s * 0.46);
        cairo_close_path(c);
    };
    glossFill(cr, path, {.base = colour, .outlineWidth = ow(s)});
    cairo_save(cr);
    // Scales around the icon's centre: move it to the origin, shrink to 68 percent, move it back.
    // Without the two moves the inner rim would drift towards the canvas origin.
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, 0.68, 0.68);
    cairo_translate(cr, -cx, -cy);
    path(cr);
    // A Cairo path is not part of the saved state, so the small outline survives the restore.
    // Stroking after it keeps the line width at s * 0.045 instead of 68 percent of that.
    cairo_restore(cr);
    setRgb(cr, lighten(colour, 0.55));
    cairo_set_line_width(cr, s * 0.045);
    cairo_stroke(cr);
}

void clock(cairo_t* cr, double cx, double cy, double s) {
    glossFill(cr, [&](cairo_t* c) { cairo_arc(c, cx, cy, s * 0.44, 0, 2 * M_PI); },
              {.base = hex(0x5ac8ff), .outlineWidth = ow(s)});
    glossFill(cr, [&](cairo_t* c) { cairo_arc(c, cx, cy, s * 0.33, 0, 2 * M_PI); },
              {.base = hex(0xffffff), .outlineWidth = ow(s) * 0.6, .gloss = 0, .dark = 0.08});
    // One line from twelve o'clock to the centre and on to about four o'clock, so the two hands
    // share a rounded joint.
    cairo_move_to(cr, cx, cy - s * 0.24);
    cairo_line_to(cr, cx, cy);
    cairo_line_to(cr, cx + s * 0.16, cy + s * 0.08);
    strokeInk(cr, ow(s));
}

// heat blends the outer flame from orange at 0 to red at 1; the yellow core stays the same.
// Callers pass values from 0 to 1.
void flame(cairo_t* cr, double cx, double cy, double s, double heat) {
    const Rgb outer = mix(hex(0xff8a1f), hex(0xff2e1f), heat), inner = hex(0xffe04a);
    // Returns the flame outline scaled by k around (cx, cy). The inner lambda copies its values,
    // since k ends with the call.
    auto path = [&](double k) {
        return [=](cairo_t* c) {
            cairo_move_to(c, cx, cy + s * 0.46 * k);
            cairo_curve_to(c, cx - s * 0.42 * k, cy + s * 0.42 * k, cx - s * 0.4 * k, cy - s * 0.02 * k,
                           cx - s * 0.16 * k, cy - s * 0.2 * k);
            cairo_curve_to(c, cx - s * 0.12 * k, cy - s * 0.04 * k, cx - s * 0.02 * k, cy - s * 0.08 * k, cx,
                           cy - s * 0.48 * k);
            cairo_curve_to(c, cx + s * 0.2 * k, cy - s * 0.26 * k, cx + s * 0.44 * k, cy - s * 0.04 * k,
                           cx + s * 0.4 * k, cy + s * 0.2 * k);
            cairo_curve_to(c, cx + s * 0.38 * k, cy + s * 0.42 * k, cx + s * 0.16 * k, cy + s * 0.46 * k, cx,
                           cy + s * 0.46 * k);
            cairo_close_path(c);
        };
    };
    glossFill(cr, path(1.0), {.base = outer, .outlineWidth = ow(s), .gloss = 0.25});
    cairo_save(cr);
    // Lowers the core so that it sits near the foot of the flame. At k = 0.55 its lowest point is
    // at 0.25 s, and the shift brings it to 0.37 s, still above the outer foot at 0.46 s.
    cairo_translate(cr, 0, s * 0.12);
    glossFill(cr, path(0.55), {.base = inner, .outlineWidth = 0, .gloss = 0.5});
    cairo_restore(cr);
}

void gift(cairo_t* cr, double cx, double cy, double s, Rgb box, Rgb ribbon) {
    glossFill(cr,
              [&](cairo_t* c) { roundRect(c, cx - s * 0.38, cy - s * 0.1, s * 0.76, s * 0.52, s * 0.06); },
              {.base = box, .outlineWidth = ow(s)});
    glossFill(cr,
              [&](cairo_t* c) { roundRect(c, cx - s * 0.44, cy - s * 0.26, s * 0.88, s * 0.2, s * 0.05); },
              {.base = lighten(box, 0.1), .outlineWidth = ow(s)});
    // The vertical band runs from the top of the lid at -0.26 s to the bottom of the box at 0.42
    // s, so it has to follow both.
    glossFill(cr, [&](cairo_t* c) { cairo_rectangle(c, cx - s * 0.08, cy - s * 0.26, s * 0.16, s * 0.68); },
              {.base = ribbon, .outlineWidth = ow(s) * 0.7, .gloss = 0.2});
    // Two mirrored loops that meet above the lid form the bow.
    for (int d : {-1, 1}) {
        glossFill(cr,
                  [&](cairo_t* c) { ellipsePath(c, cx + d * s * 0.14, cy - s * 0.34, s * 0.14, s * 0.09); },
                  {.base = ribbon, .outlineWidth = ow(s) * 0.8, .gloss = 0.3});
    }
}

void padlock(cairo_t* cr, double cx, double cy, double s) {
    // The shackle: an upper half circle that continues into the right leg, with the left leg as a
    // separate line. Both are stroked from one path, and their lower ends disappear behind the
    // body, which starts at -0.04 s while the legs reach 0.02 s.
    cairo_arc(cr, cx, cy - s * 0.1, s * 0.22, M_PI, 2 * M_PI);
    cairo_line_to(cr, cx + s * 0.22, cy + s * 0.02);
    cairo_move_to(cr, cx - s * 0.22, cy + s * 0.02);
    cairo_line_to(cr, cx - s * 0.22, cy - s * 0.1);
    setRgb(cr, kInkRgb);
    cairo_set_line_width(cr, s * 0.15);
    cairo_stroke_preserve(cr);
    setRgb(cr, hex(0xc8ccd8));
    cairo_set_line_width(cr, s * 0.07);
    cairo_stroke(cr);
    glossFill(cr,
              [&](cairo_t* c) { roundRect(c, cx - s * 0.34, cy - s * 0.04, s * 0.68, s * 0.48, s * 0.08); },
              {.base = hex(0xffbf2e), .outlineWidth = ow(s)});
    glossFill(cr, [&](cairo_t* c) { cairo_arc(c, cx, cy + s * 0.16, s * 0.07, 0, 2 * M_PI); },
              {.base = kInkRgb, .outlineWidth = 0, .gloss = 0});
}

void arrowUp(cairo_t* cr, double cx, double cy, double s, Rgb colour) {
    glossFill(cr,
              [&](cairo_t* c) {
                  cairo_move_to(c, cx, cy - s * 0.46);
                  cairo_line_to(c, cx + s * 0.42, cy);
                  cairo_line_to(c, cx + s * 0.18, cy);
                  cairo_line_to(c, cx + s * 0.18, cy + s * 0.44);
                  cairo_line_to(c, cx - s * 0.18, cy + s * 0.44);
                  cairo_line_to(c, cx - s * 0.18, cy);
                  cairo_line_to(c, cx - s * 0.42, cy);
                  cairo_close_path(c);
              },
              {.base = colour, .outlineWidth = ow(s)});
}

// rank starts at 1. The three colours repeat, so rank 4 looks like rank 1, but the number printed
// is the real rank.
void medal(cairo_t* cr, double cx, double cy, double s, int rank) {
    static const unsigned c[3] = {0xffc83a, 0xd4dbe6, 0xd88a4a};
    const Rgb col = hex(c[(rank - 1) % 3]);
    // The ribbon bands slant outwards to the top and overlap at the bottom, where the disc painted
    // afterwards hides their ends.
    for (int d : {-1, 1}) {
        glossFill(cr,
                  [&](cairo_t* k) {
                      cairo_move_to(k, cx + d * s * 0.06, cy - s * 0.1);
                      cairo_line_to(k, cx + d * s * 0.32, cy - s * 0.48);
                      cairo_line_to(k, cx + d * s * 0.1, cy - s * 0.48);
                      cairo_line_to(k, cx - d * s * 0.14, cy - s * 0.1);
                      cairo_close_path(k);
                  },
                  {.base = d < 0 ? hex(0xff5a6e) : hex(0x4f8cff), .outlineWidth = ow(s) * 0.8, .gloss = 0});
    }
    glossFill(cr, [&](cairo_t* k) { cairo_arc(k, cx, cy + s * 0.12, s * 0.34, 0, 2 * M_PI); },
              {.base = col, .outlineWidth = ow(s)});
    TextStyle t{.size = s * 0.42,
                .fill = {1, 1, 1},
                .outline = darken(col, 0.5),
                .outlineWidth = s * 0.05,
                .shadow = 0};
    text(cr, std::to_string(rank), cx, cy + s * 0.13, s * 0.5, s * 0.5, t);
}

void fist(cairo_t* cr, double cx, double cy, double s) {
    const Rgb skin = hex(0xffb98a);
    glossFill(cr,
              [&](cairo_t* c) { roundRect(c, cx - s * 0.36, cy - s * 0.3, s * 0.72, s * 0.62, s * 0.18); },
              {.base = skin, .outlineWidth = ow(s)});
    // Three short lines split the upper part into four fingers. They are gathered in one path and
    // inked with a single stroke after the loop.
    for (int i = 0; i < 3; ++i) {
        const double x = cx - s * 0.18 + i * s * 0.18;
        cairo_move_to(cr, x, cy - s * 0.3);
        cairo_line_to(cr, x, cy - s * 0.06);
    }
    strokeInk(cr, ow(s) * 0.8);
    // The thumb goes over the finger lines and the wristband over the lower edge of the hand, so
    // the order matters.
    glossFill(cr, [&](cairo_t* c) { roundRect(c, cx - s * 0.44, cy - s * 0.02, s * 0.36, s * 0.2, s * 0.1); },
              {.base = skin, .outlineWidth = ow(s)});
    glossFill(cr,
              [&](cairo_t* c) { roundRect(c, cx - s * 0.26, cy + s * 0.3, s * 0.52, s * 0.16, s * 0.04); },
              {.base = hex(0xff5a5a), .outlineWidth = ow(s)});
}

void crown(cairo_t* cr, double cx, double cy, double s, Rgb colour) {
    auto path = [&](cairo_t* c) {
        cairo_move_to(c, cx - s * 0.44, cy + s * 0.3);
        cairo_line_to(c, cx - s * 0.48, cy - s * 0.24);
        cairo_line_to(c, cx - s * 0.22, cy);
        cairo_line_to(c, cx, cy - s * 0.38);
        cairo_line_to(c, cx + s * 0.22, cy);
        cairo_line_to(c, cx + s * 0.48, cy - s * 0.24);
        cairo_line_to(c, cx + s * 0.44, cy + s * 0.3);
        cairo_close_path(c);
    };
    glossFill(cr, path, {.base = colour, .outlineWidth = ow(s)});
    // One jewel on each tip of the outline above. The x values and the matching heights, -0.38 for
    // the middle and -0.24 for the sides, repeat the tips, so a change to the crown's shape has to
    // be made here too.
    for (double x : {-0.48, 0.0, 0.48}) {
        const double y = (x == 0.0) ? -0.38 : -0.24;
        glossFill(cr, [&](cairo_t* c) { cairo_arc(c, cx + x * s, cy + y * s, s * 0.07, 0, 2 * M_PI); },
                  {.base = hex(0xff4d6d), .outlineWidth = ow(s) * 0.6, .gloss = 0.5});
    }
}

void bolt(cairo_t* cr, double cx, double cy, double s) {
    glossFill(cr,
              [&](cairo_t* c) {
                  cairo_move_to(c, cx + s * 0.1, cy - s * 0.48);
                  cairo_line_to(c, cx - s * 0.28, cy + s * 0.06);
                  cairo_line_to(c, cx - s * 0.02, cy + s * 0.06);
                  cairo_line_to(c, cx - s * 0.12, cy + s * 0.48);
                  cairo_line_to(c, cx + s * 0.3, cy - s * 0.08);
                  cairo_line_to(c, cx + s * 0.04, cy - s * 0.08);
                  cairo_close_path(c);
              },
              {.base = hex(0xfff04a), .outlineWidth = ow(s)});
}

void bomb(cairo_t* cr, double cx, double cy, double s) {
    glossFill(cr, [&](cairo_t* c) { cairo_arc(c, cx - s * 0.04, cy + s * 0.08, s * 0.34, 0, 2 * M_PI); },
              {.base = hex(0x3a3550), .outlineWidth = ow(s), .gloss = 0.45, .light = 0.3});
    glossFill(cr,
              [&](cairo_t* c) { roundRect(c, cx + s * 0.06, cy - s * 0.34, s * 0.2, s * 0.16, s * 0.03); },
              {.base = hex(0x8a8aa0), .outlineWidth = ow(s) * 0.8, .gloss = 0});
    // The fuse starts at the top edge of the cap and curls to the right, and the spark is placed
    // over its end.
    cairo_move_to(cr, cx + s * 0.18, cy - s * 0.34);
    cairo_curve_to(cr, cx + s * 0.22, cy - s * 0.46, cx + s * 0.32, cy - s * 0.42, cx + s * 0.34,
                   cy - s * 0.4);
    setRgb(cr, hex(0xc89a5a));
    cairo_set_line_width(cr, s * 0.05);
    cairo_stroke(cr);
    sparkle(cr, cx + s * 0.36, cy - s * 0.4, s * 0.28);
}

// The sword is drawn pointing up around the origin and then placed by the transform, which is why
// its path uses no cx or cy. angle is in radians, and positive values turn it clockwise on the
// canvas.
void sword(cairo_t* cr, double cx, double cy, double s, double angle) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, angle);
    glossFill(cr,
              [&](cairo_t* c) {
                  cairo_move_to(c, -s * 0.07, s * 0.14);
                  cairo_line_to(c, -s * 0.07, -s * 0.36);
                  cairo_line_to(c, 0, -s * 0.5);
                  cairo_line_to(c, s * 0.07, -s * 0.36);
                  cairo_line_to(c, s * 0.07, s * 0.14);
                  cairo_close_path(c);
              },
              {.base = hex(0xe6f0ff), .outlineWidth = ow(s)});
    glossFill(cr, [&](cairo_t* c) { roundRect(c, -s * 0.22, s * 0.12, s * 0.44, s * 0.08, s * 0.04); },
              {.base = kGold, .outlineWidth = ow(s) * 0.8});
    glossFill(cr, [&](cairo_t* c) { roundRect(c, -s * 0.05, s * 0.2, s * 0.1, s * 0.22, s * 0.03); },
              {.base = hex(0x8a4a2a), .outlineWidth = ow(s) * 0.8, .gloss = 0});
    glossFill(cr, [&](cairo_t* c) { cairo_arc(c, 0, s * 0.45, s * 0.06, 0, 2 * M_PI); },
              {.base = kGold, .outlineWidth = ow(s) * 0.6});
    cairo_restore(cr);
}

// tail is the sideways position of the tail's tip as a fraction of w, with 0 pointing straight
// down. The body takes the upper 80 percent of h and the tail reaches the bottom of the box.
void bubble(cairo_t* cr, double cx, double cy, double w, double h, Rgb colour, double tail) {
    // A tail leaning far left has its root pulled back towards the middle, which makes it slant.
    // For tail = -0.3 the root spans -0.28 w to -0.08 w with the tip at -0.3 w; for tail = 0 it
    // spans -0.1 w to 0.1 w around the tip.
    const double base = tail < -0.1 ? tail + 0.12 : tail;
    glossFill(cr,
              [&](cairo_t* c) {
                  // The body ends at cy + 0.3 h and the tail begins at cy + 0.26 h, so the two
                  // overlap and leave no gap.
                  roundRect(c, cx - w / 2, cy - h / 2, w, h * 0.8, h * 0.36);
                  cairo_new_sub_path(c);
                  cairo_move_to(c, cx + (base - 0.1) * w, cy + h * 0.26);
                  cairo_line_to(c, cx + tail * w, cy + h * 0.5);
                  cairo_line_to(c, cx + (base + 0.1) * w, cy + h * 0.26);
                  cairo_close_path(c);
              },

              {.base = colour, .outlineWidth = std::max(2.0, h * 0.06), .gloss = 0.35});
}

void bud(cairo_t* cr, double cx, double cy, double s, Rgb petal) {
    cairo_move_to(cr, cx, cy + s * 0.48);
    cairo_curve_to(cr, cx - s * 0.04, cy + s * 0.3, cx + s * 0.04, cy + s * 0.2, cx, cy + s * 0.1);
    setRgb(cr, kInkRgb);
    cairo_set_line_width(cr, s * 0.1);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke_preserve(cr);
    setRgb(cr, hex(0x4fb842));
    cairo_set_line_width(cr, s * 0.045);
    cairo_stroke(cr);
    // Two small leaves on either side of the stem, drawn over it.
    for (int d : {-1, 1}) {
        glossFill(cr,
                  [&](cairo_t* c) { ellipsePath(c, cx + d * s * 0.16, cy + s * 0.3, s * 0.14, s * 0.06); },
                  {.base = hex(0x5ed84a), .outlineWidth = ow(s) * 0.7, .gloss = 0.2});
    }
    glossFill(
        cr,
        [&](cairo_t* c) {
            // The closed petal reaches down to 0.16 s and so covers the top of the stem, which
            // ends at 0.1 s.
            cairo_move_to(c, cx, cy - s * 0.42);
            cairo_curve_to(c, cx + s * 0.34, cy - s * 0.2, cx + s * 0.32, cy + s * 0.14, cx, cy + s * 0.16);
            cairo_curve_to(c, cx - s * 0.32, cy + s * 0.14, cx - s * 0.34, cy - s * 0.2, cx, cy - s * 0.42);
            cairo_close_path(c);
        },
        {.base = petal, .outlineWidth = ow(s)});
    // A thin curved line in a darker petal colour suggests the fold.
    cairo_move_to(cr, cx, cy - s * 0.3);
    cairo_curve_to(cr, cx - s * 0.1, cy - s * 0.1, cx - s * 0.06, cy + s * 0.06, cx, cy + s * 0.14);
    setRgb(cr, darken(petal, 0.35));
    cairo_set_line_width(cr, s * 0.025);
    cairo_stroke(cr);
}

// open moves the petals out and lengthens them together. At 1 a petal is centred 0.22 s from the
// middle with a half length of 0.24 s, reaching 0.46 s; at 0.45 it reaches about 0.27 s. With
// petals at 0 the loop does not run and just the yellow centre is drawn.
void flower(cairo_t* cr, double cx, double cy, double s, Rgb petal, int petals, double open) {
    for (int i = 0; i < petals; ++i) {
        const double a = i * 2 * M_PI / petals;
        const double d = s * 0.22 * open;
        cairo_save(cr);
        cairo_translate(cr, cx + std::cos(a) * d, cy + std::sin(a) * d);
        // Turning by the same angle as the position points the long axis of the petal away from
        // the centre.
        cairo_rotate(cr, a);
        glossFill(cr, [&](cairo_t* c) { ellipsePath(c, 0, 0, s * (0.12 + 0.12 * open), s * 0.15); },
                  {.base = petal, .outlineWidth = ow(s) * 0.8, .gloss = 0.35});
        cairo_restore(cr);
    }
    // Drawn after the petals to cover their inner ends.
    glossFill(cr, [&](cairo_t* c) { cairo_arc(c, cx, cy, s * 0.13, 0, 2 * M_PI); },
              {.base = hex(0xffd23a), .outlineWidth = ow(s) * 0.8});
}

void cross(cairo_t* cr, double cx, double cy, double s, Rgb colour) {
    cairo_move_to(cr, cx - s * 0.3, cy - s * 0.3);
    cairo_line_to(cr, cx + s * 0.3, cy + s * 0.3);
    cairo_move_to(cr, cx + s * 0.3, cy - s * 0.3);
    cairo_line_to(cr, cx - s * 0.3, cy + s * 0.3);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    setRgb(cr, kInkRgb);
    cairo_set_line_width(cr, s * 0.3);
    // Both strokes use the same two diagonals: a wide ink line first, then the colour, leaving
    // 0.07 s of ink along each side.
    cairo_stroke_preserve(cr);
    setRgb(cr, colour);
    cairo_set_line_width(cr, s * 0.16);
    cairo_stroke(cr);
}

void questionBox(cairo_t* cr, double cx, double cy, double s) {
    glossFill(cr, [&](cairo_t* c) { roundRect(c, cx - s * 0.4, cy - s * 0.4, s * 0.8, s * 0.8, s * 0.12); },
              {.base = hex(0xff9f2e), .outlineWidth = ow(s)});
    text(cr, "?", cx, cy, s * 0.7, s * 0.6, {.size = s * 0.6, .outlineWidth = s * 0.05});
}

// A thin four-pointed star with a white dot in the middle, both using alpha. The save and restore
// keep the caller's source colour from changing.
void sparkle(cairo_t* cr, double cx, double cy, double s, double alpha) {
    cairo_save(cr);
    starPath(cr, cx, cy, s * 0.5, s * 0.1, 4, 0, 0.2);
    setRgb(cr, hex(0xfffbe0), alpha);
    cairo_fill(cr);
    cairo_arc(cr, cx, cy, s * 0.12, 0, 2 * M_PI);
    setRgb(cr, {1, 1, 1}, alpha);
    cairo_fill(cr);
    cairo_restore(cr);
}

}  // namespace artgen::icon
