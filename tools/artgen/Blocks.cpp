/*
 * Draws the game's block tiles and item tiles with cairo, with measures taken from one size s so
 * that they scale together. blockEmblem chooses a shape by letter, fills it and adds inner lines;
 * drawBlock sets that emblem on a coloured tile and then changes the finished picture for the
 * light and dark forms. drawItem builds its own framed tile and picks the picture by kind and the
 * extras by level. Later drawing covers earlier drawing throughout, so the order of the calls is
 * the order of the layers.
 */
#include "tools/artgen/Blocks.h"

#include <cmath>

#include "tools/artgen/Icons.h"
#include "tools/artgen/Palette.h"

namespace artgen {

namespace {

// cos(pi/8), about 0.924, is the ratio of an octagon's inner radius to its outer one. With it the
// points between the eight tips lie on the straight sides, and the star becomes an octagon.
void gemPath(cairo_t* cr, double cx, double cy, double s) {
    starPath(cr, cx, cy, s * 0.5, s * 0.5 * std::cos(M_PI / 8), 8, M_PI / 8, 0.45);
}

// Runs from the tip down the right side and back up the left. The left half mirrors the right with
// its control points in reverse order, so a change to one side has to be repeated on the other.
void dropPath(cairo_t* cr, double cx, double cy, double s) {
    cairo_new_sub_path(cr);
    cairo_move_to(cr, cx, cy - s * 0.52);
    cairo_curve_to(cr, cx + s * 0.12, cy - s * 0.3, cx + s * 0.4, cy - s * 0.06, cx + s * 0.4, cy + s * 0.16);
    cairo_curve_to(cr, cx + s * 0.4, cy + s * 0.4, cx + s * 0.22, cy + s * 0.5, cx, cy + s * 0.5);
    cairo_curve_to(cr, cx - s * 0.22, cy + s * 0.5, cx - s * 0.4, cy + s * 0.4, cx - s * 0.4, cy + s * 0.16);
    cairo_curve_to(cr, cx - s * 0.4, cy - s * 0.06, cx - s * 0.12, cy - s * 0.3, cx, cy - s * 0.52);
    cairo_close_path(cr);
}

// Two curves join the stem at the lower left to the tip at the upper right, one bulging to each
// side of that diagonal.
void leafPath(cairo_t* cr, double cx, double cy, double s) {
    cairo_new_sub_path(cr);
    cairo_move_to(cr, cx - s * 0.42, cy + s * 0.42);
    cairo_curve_to(cr, cx - s * 0.5, cy - s * 0.1, cx - s * 0.1, cy - s * 0.5, cx + s * 0.46, cy - s * 0.46);
    cairo_curve_to(cr, cx + s * 0.5, cy + s * 0.1, cx + s * 0.1, cy + s * 0.5, cx - s * 0.42, cy + s * 0.42);
    cairo_close_path(cr);
}

void moonPath(cairo_t* cr, double cx, double cy, double s) {
    // A crescent: the outer circle minus a circle shifted towards the upper right.
    const double r = s * 0.48, theta = -M_PI / 4, d = r * 0.5, r2 = r * 0.8;
    const double ox = cx + d * std::cos(theta), oy = cy + d * std::sin(theta);
    // a is the distance from the outer centre to the line through the two crossing points, and hgt
    // is half the length between them. For s 100, r is 48, r2 is 38.4 and d is 24, which gives a
    // of about 29.3 and hgt of about 38.
    const double a = (r * r - r2 * r2 + d * d) / (2 * d), hgt = std::sqrt(r * r - a * a);
    // Both angles are measured from the line between the centres, alpha at the outer centre and
    // beta at the inner one. d - a is negative here, about -5.3, and atan2 then gives the right
    // angle of about 98 degrees, where a plain arctangent of the ratio would not.
    const double alpha = std::acos(a / r), beta = std::atan2(hgt, d - a);
    cairo_new_sub_path(cr);
    // The outer arc goes the long way round between the crossings. The second arc starts where it
    // ends and runs backwards along the shifted circle, which hollows out the shape.
    cairo_arc(cr, cx, cy, r, theta + alpha, theta + 2 * M_PI - alpha);
    cairo_arc_negative(cr, ox, oy, r2, theta + M_PI + beta, theta + M_PI - beta);
    cairo_close_path(cr);
}

}  // namespace

// letter goes from 0 to 4: gem, drop, leaf, star and moon. A higher value would still draw the
// moon, but without its sparkle. cx and cy give the middle of the emblem, and s is its nominal
// size.
void blockEmblem(cairo_t* cr, int letter, double cx, double cy, double s) {
    const Rgb col = blockColour(letter);
    const Rgb fill = lighten(col, letter == 3 ? 0.55 : 0.72);
    const Rgb edge = darken(col, 0.5);
    PathFn path;
    switch (letter) {
        case 0:
            path = [=](cairo_t* c) { gemPath(c, cx, cy, s); };
            break;
        case 1:
            path = [=](cairo_t* c) { dropPath(c, cx, cy + s * 0.02, s); };
            break;
        case 2:
            path = [=](cairo_t* c) { leafPath(c, cx, cy, s); };
            break;
        case 3:
            path = [=](cairo_t* c) { starPath(c, cx, cy + s * 0.04, s * 0.56, s * 0.27, 5, 0, 0.35); };
            break;
        default:
            path = [=](cairo_t* c) { moonPath(c, cx - s * 0.06, cy + s * 0.06, s * 1.08); };
            break;
    }
    glossFill(
        cr, path,
        {.base = fill, .outline = edge, .outlineWidth = s * 0.075, .gloss = 0.7, .light = 0.5, .dark = 0.1});
    // Inner details that make each shape read at a glance, also in grey.
    cairo_save(cr);
    setRgb(cr, edge, 0.55);
    cairo_set_line_width(cr, s * 0.045);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    if (letter == 0) {
        // Facets: a table in the middle joined to the corners.
        regularPolygon(cr, cx, cy, s * 0.24, 8, M_PI / 8);
        // The lines run from the table's corners at 0.24 s to 0.44 s, just short of the gem's
        // corners at 0.5 s. They start from straight up plus pi/8, the same turn the gem and the
        // table are given, so that they meet the corners.
        for (int i = 0; i < 8; ++i) {
            const double ang = -M_PI / 2 + M_PI / 8 + i * M_PI / 4;
            cairo_move_to(cr, cx + std::cos(ang) * s * 0.24, cy + std::sin(ang) * s * 0.24);
            cairo_line_to(cr, cx + std::cos(ang) * s * 0.44, cy + std::sin(ang) * s * 0.44);
        }
        cairo_stroke(cr);
    } else if (letter == 2) {
        // The midrib follows the leaf's diagonal from stem to tip and stops short of both ends.
        cairo_move_to(cr, cx - s * 0.3, cy + s * 0.3);
        cairo_curve_to(cr, cx - s * 0.05, cy + s * 0.05, cx + s * 0.1, cy - s * 0.12, cx + s * 0.32,
                       cy - s * 0.32);
        cairo_stroke(cr);
    } else if (letter == 4) {
        // The sparkle sits up and to the right, in the hollow that moonPath cuts out.
        icon::sparkle(cr, cx + s * 0.2, cy - s * 0.18, s * 0.22);
    } else if (letter == 1) {
        // This is a highlight and not a line, so it replaces the edge colour with white.
        setRgb(cr, {1, 1, 1}, 0.9);
        ellipsePath(cr, cx - s * 0.16, cy + s * 0.12, s * 0.06, s * 0.11);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

void drawBlock(Canvas& c, int letter, BlockForm form) {
    cairo_t* cr = c.cr;
    // The tile is a square of the shorter side, placed from the top left corner. In a region that
    // is not square the rest stays empty.
    const double s = std::min(c.w, c.h);
    // At s 100 the tile runs from 5 to 95, and this margin is the room for the shadow and the
    // glow.
    const double m = s * 0.05;
    const Rgb col = blockColour(letter);
    auto tile = [&](cairo_t* k) { roundRect(k, m, m, s - 2 * m, s - 2 * m, s * 0.22); };
    if (form == BlockForm::Light) glow(cr, tile, s * 0.1, {1, 1, 0.92}, 1.0);
    softShadow(cr, tile, 0, s * 0.03, s * 0.05, 0.35);
    glossFill(cr, tile, {.base = col, .outlineWidth = s * 0.045, .gloss = 0.5, .light = 0.3, .dark = 0.3});
    // A thin inner bevel.
    roundRect(cr, m + s * 0.07, m + s * 0.07, s - 2 * m - s * 0.14, s - 2 * m - s * 0.14, s * 0.16);
    setRgb(cr, lighten(col, 0.5), 0.45);
    cairo_set_line_width(cr, s * 0.025);
    cairo_stroke(cr);
    blockEmblem(cr, letter, s / 2, s / 2 + s * 0.01, s * 0.62);
    if (form == BlockForm::Light) {
        // The brightening comes after the emblem because it works on pixels that are already
        // there; anything drawn later keeps its own colours.
        tintPixels(c.surface, {1, 1, 1}, 0.3);
        cairo_save(cr);
        // ATOP keeps the alpha that is already on the surface, so the round light brightens the
        // tile without filling the transparent corners around it.
        cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);
        cairo_pattern_t* g = cairo_pattern_create_radial(s / 2, s / 2, 0, s / 2, s / 2, s * 0.6);
        cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 0.5);
        cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0.0);
        cairo_set_source(cr, g);
        cairo_paint(cr);
        cairo_pattern_destroy(g);
        cairo_restore(cr);
        // Drawn after the restore, so the normal operator is back and the sparkle may reach beyond
        // the tile.
        icon::sparkle(cr, s * 0.78, s * 0.22, s * 0.3);
    } else if (form == BlockForm::Dark) {
        adjustPixels(c.surface, 0.4, 0.3);
    }
}

// x and y are the top left corner of a square of side s. kind starts at 1, since kind - 1 is used
// as a block letter; level changes the rim, the rays and some details of the picture.
void drawItem(cairo_t* cr, int kind, int level, double x, double y, double s) {
    const double cx = x + s / 2, cy = y + s / 2, m = s * 0.05;
    // Kinds 1 to 5 share the colours of letters 0 to 4, and higher kinds are orange.
    const Rgb col = kind <= 5 ? blockColour(kind - 1) : hex(0xff7a2e);
    const Rgb rim = level >= 3 ? kGold : level == 2 ? hex(0xdfe8f5) : lighten(col, 0.6);
    auto tile = [&](cairo_t* k) { roundRect(k, x + m, y + m, s - 2 * m, s - 2 * m, s * 0.22); };
    softShadow(cr, tile, 0, s * 0.03, s * 0.05, 0.35);
    glossFill(cr, tile, {.base = rim, .outlineWidth = s * 0.045, .gloss = 0.4});
    // From level 2 the rim is wider: at s 100 the tile starts at 5 and the inner field at 12
    // instead of 10, so 7 pixels of rim show instead of 5.
    const double in = s * (level >= 2 ? 0.12 : 0.1);
    auto inner = [&](cairo_t* k) { roundRect(k, x + in, y + in, s - 2 * in, s - 2 * in, s * 0.16); };
    glossFill(cr, inner, {.base = darken(col, 0.1), .outlineWidth = s * 0.025, .gloss = 0.25, .dark = 0.35});
    // Rays from the centre: more of them, and brighter, at higher levels.
    cairo_save(cr);
    inner(cr);
    // The rays reach out to radius s, well past the corners of the inner field, and this clip
    // trims them to it.
    cairo_clip(cr);
    // Level 1 gives 10 rays and level 3 gives 18. Each ray fills half of its step, so tinted and
    // bare wedges alternate, and the opacity below rises from 0.26 to 0.42 over the same levels.
    const int rays = 6 + 4 * level;
    for (int i = 0; i < rays; ++i) {
        const double a = i * 2 * M_PI / rays;
        cairo_move_to(cr, cx, cy);
        cairo_arc(cr, cx, cy, s, a, a + M_PI / rays);
        cairo_close_path(cr);
    }
    setRgb(cr, lighten(col, 0.6), 0.18 + 0.08 * level);
    cairo_fill(cr);
    cairo_restore(cr);
    const double is = s * 0.62;
    switch (kind) {
        case 1:
            icon::bomb(cr, cx, cy + s * 0.02, is);
            break;
        case 2: {
            // Four-way arrows.
            auto arm = [&](double a) {
                // The arrow is described once, pointing up from the centre, and the axes are
                // turned for each direction. Without the save and restore the turns would add up
                // from call to call.
                cairo_save(cr);
                cairo_translate(cr, cx, cy);
                cairo_rotate(cr, a);
                glossFill(
                    cr,
                    [&](cairo_t* k) {
                        cairo_move_to(k, -is * 0.09, 0);
                        cairo_line_to(k, -is * 0.09, -is * 0.3);
                        cairo_line_to(k, -is * 0.2, -is * 0.3);
                        cairo_line_to(k, 0, -is * 0.5);
                        cairo_line_to(k, is * 0.2, -is * 0.3);
                        cairo_line_to(k, is * 0.09, -is * 0.3);
                        cairo_line_to(k, is * 0.09, 0);
                        cairo_close_path(k);
                    },
                    {.base = level >= 3 ? kGold : hex(0xffffff), .outlineWidth = s * 0.035, .gloss = 0.3});
                cairo_restore(cr);
            };
            for (int i = 0; i < 4; ++i)
                arm(i * M_PI / 2);
            if (level >= 2)
                for (int i = 0; i < 4; ++i) {
                    cairo_save(cr);
                    cairo_translate(cr, cx, cy);
                    // Starting at 45 degrees puts the small stars on the diagonals, between the
                    // arrows.
                    cairo_rotate(cr, M_PI / 4 + i * M_PI / 2);
                    starPath(cr, 0, -is * 0.36, is * 0.1, is * 0.04, 4, 0);
                    setRgb(cr, {1, 1, 1}, 0.9);
                    cairo_fill(cr);
                    cairo_restore(cr);
                }
            // The hub comes last to cover the inner ends of the arrows, which meet at the centre;
            // its radius of 0.14 is larger than their half width of 0.09.
            glossFill(cr, [&](cairo_t* k) { cairo_arc(k, cx, cy, is * 0.14, 0, 2 * M_PI); },
                      {.base = hex(0x9fd8ff), .outlineWidth = s * 0.03});
            break;
        }
        case 3: {
            static const unsigned rainbow[6] = {0xff4d5e, 0xff9a2e, 0xffe03a, 0x4fd65a, 0x3f8cff, 0xa360f0};
            // Six wedges of 60 degrees, starting at the top, make up the full disc.
            for (int i = 0; i < 6; ++i) {
                cairo_move_to(cr, cx, cy);
                cairo_arc(cr, cx, cy, is * 0.42, -M_PI / 2 + i * M_PI / 3, -M_PI / 2 + (i + 1) * M_PI / 3);
                cairo_close_path(cr);
                setRgb(cr, hex(rainbow[i]));
                cairo_fill(cr);
            }
            cairo_arc(cr, cx, cy, is * 0.42, 0, 2 * M_PI);
            cairo_pattern_t* g =
                cairo_pattern_create_radial(cx - is * 0.14, cy - is * 0.16, 0, cx, cy, is * 0.42);
            cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 0.85);
            cairo_pattern_add_color_stop_rgba(g, 0.5, 1, 1, 1, 0.15);
            cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0.0);
            cairo_set_source(cr, g);
            // The circle is kept after the light is filled in, so that the ink outline can be
            // stroked along the same path.
            cairo_fill_preserve(cr);
            cairo_pattern_destroy(g);
            setRgb(cr, kInkRgb);
            cairo_set_line_width(cr, s * 0.035);
            cairo_stroke(cr);
            // One sparkle for each level, stepping from the upper right towards the lower left:
            // the offsets across are 0.42, 0.12 and -0.18 of the picture's size.
            for (int i = 0; i < level; ++i)
                icon::sparkle(cr, cx + is * (0.42 - 0.3 * i), cy - is * (0.4 - 0.2 * i), is * 0.3);
            break;
        }
        case 4: {
            // Two circular arrows chasing each other.
            for (int i = 0; i < 2; ++i) {
                // Each arc is half a turn less 0.35 radians at both ends. The first runs from 0.35
                // to about 2.79 and the second starts half a turn later, which leaves a gap of 0.7
                // between them.
                const double a0 = i * M_PI + 0.35, a1 = a0 + M_PI - 0.7;
                const double r = is * 0.32;
                cairo_new_path(cr);
                cairo_arc(cr, cx, cy, r, a0, a1);
                // The wide ink stroke goes first and the narrower one over the same arc, so a dark
                // border of 0.05 of the picture's size stays visible on each side.
                setRgb(cr, kInkRgb);
                cairo_set_line_width(cr, is * 0.2);
                cairo_stroke(cr);
                cairo_arc(cr, cx, cy, r, a0, a1);
                setRgb(cr, level >= 3 ? kGold : hex(0xffffff));
                cairo_set_line_width(cr, is * 0.1);
                cairo_stroke(cr);
                const double hx = cx + r * std::cos(a1), hy = cy + r * std::sin(a1);
                cairo_save(cr);
                cairo_translate(cr, hx, hy);
                cairo_rotate(cr, a1 + M_PI);
                glossFill(cr,
                          [&](cairo_t* k) {
                              cairo_move_to(k, -is * 0.18, 0);
                              cairo_line_to(k, is * 0.18, 0);
                              cairo_line_to(k, 0, is * 0.22);
                              cairo_close_path(k);
                          },
                          {.base = level >= 3 ? kGold : hex(0xffffff), .outlineWidth = s * 0.03, .gloss = 0});
                cairo_restore(cr);
            }
            if (level >= 2) icon::star(cr, cx, cy, is * 0.3, hex(0xfff3a0));
            break;
        }
        case 5: {
            // A horizontal beam behind a flaming sword.
            cairo_rectangle(cr, x + in, cy - is * 0.1, s - 2 * in, is * 0.2);
            // The colour changes only from top to bottom: transparent at both edges and almost
            // opaque in the middle, so the beam has soft edges without a blur.
            cairo_pattern_t* g = cairo_pattern_create_linear(0, cy - is * 0.1, 0, cy + is * 0.1);
            cairo_pattern_add_color_stop_rgba(g, 0, 1, 0.6, 0.2, 0.0);
            cairo_pattern_add_color_stop_rgba(g, 0.5, 1, 0.95, 0.7, 0.95);
            cairo_pattern_add_color_stop_rgba(g, 1, 1, 0.6, 0.2, 0.0);
            cairo_set_source(cr, g);
            cairo_fill(cr);
            cairo_pattern_destroy(g);
            icon::flame(cr, cx - is * 0.12, cy + is * 0.04, is * (level >= 3 ? 0.7 : 0.55),
                        level >= 3 ? 0.9 : 0.4);
            // The sword follows the flame and the beam so that its blade stays in front.
            icon::sword(cr, cx + is * 0.04, cy, is * 0.95, M_PI / 4);
            break;
        }
        default: {
            icon::crown(cr, cx, cy - is * 0.18, is * 0.7);
            icon::bolt(cr, cx + is * 0.02, cy + is * 0.18, is * 0.55);
            break;
        }
    }
    // These lie over the finished picture, near two opposite corners, so they have to stay behind
    // the switch.
    if (level >= 3) {
        icon::sparkle(cr, x + s * 0.2, y + s * 0.2, s * 0.22);
        icon::sparkle(cr, x + s * 0.82, y + s * 0.78, s * 0.16);
    }
}

}  // namespace artgen
