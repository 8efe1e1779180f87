/*
 * Paints two full-length characters with cairo from back to front, so later shapes cover the roots
 * and edges of earlier ones and the order of calls is part of the picture. Both functions measure
 * in u, a tenth of the figure's height, from the centre line cx and the top edge, so one drawing
 * serves at different sizes. Filled shapes go through glossFill as callbacks that lay a path on
 * the context they are handed, while limbs and sticks are stroked directly on cr. The witch's head
 * is delegated to drawWitch; the heroine is assembled here apart from her face and icons.
 */
#include "tools/artgen/People.h"

#include <cmath>

#include "tools/artgen/Faces.h"
#include "tools/artgen/Icons.h"
#include "tools/artgen/Monsters.h"
#include "tools/artgen/Palette.h"

namespace artgen {

// Body measures use u and head measures use headR, both derived from h. With h = 500, u is 50, the
// head's centre lies 165 below top and its radius is 100. The cheering flag changes the left arm
// and nothing else.
void drawHeroine(cairo_t* cr, double cx, double top, double h, bool cheering) {
    // The outline grows with the figure but stays at 2 or more; the floor takes over once h is
    // under about 333.
    const double u = h / 10, ow = std::max(2.0, h * 0.006);
    const Rgb hair = hex(0xff9ac0), skin = hex(0xffe0cc), dress = hex(0x8a7aff), cape = hex(0x5a4ad8),
              trim = hex(0xffe07a);
    const double headY = top + 3.3 * u, headR = 2.0 * u;
    // Twin tails behind.
    for (int side : {-1, 1}) {
        // side mirrors the path about cx. Both ends of a tail lie inside the head's outline, so
        // the head painted later hides where they join.
        glossFill(cr,
                  [&](cairo_t* k) {
                      cairo_move_to(k, cx + side * headR * 0.7, headY - headR * 0.2);
                      cairo_curve_to(k, cx + side * headR * 1.7, headY - headR * 0.2, cx + side * headR * 1.8,
                                     headY + headR * 1.6, cx + side * headR * 1.3, headY + headR * 2.1);
                      cairo_curve_to(k, cx + side * headR * 1.2, headY + headR * 1.4, cx + side * headR * 1.0,
                                     headY + headR * 0.8, cx + side * headR * 0.6, headY + headR * 0.5);
                      cairo_close_path(k);
                  },
                  {.base = hair, .outlineWidth = ow, .gloss = 0.35});
    }
    // Cape behind the body.
    glossFill(cr,
              [&](cairo_t* k) {
                  // Down one side, straight across the hem and up the mirrored side. The hem
                  // reaches 2.3 u out and 8.6 u down, against 2.0 u and 8.3 u for the dress's
                  // corners, so a rim of cape stays visible around it.
                  cairo_move_to(k, cx - 0.9 * u, top + 5.2 * u);
                  cairo_curve_to(k, cx - 2.2 * u, top + 6.5 * u, cx - 2.4 * u, top + 8.0 * u, cx - 2.3 * u,
                                 top + 8.6 * u);
                  cairo_line_to(k, cx + 2.3 * u, top + 8.6 * u);
                  cairo_curve_to(k, cx + 2.4 * u, top + 8.0 * u, cx + 2.2 * u, top + 6.5 * u, cx + 0.9 * u,
                                 top + 5.2 * u);
                  cairo_close_path(k);
              },
              {.base = cape, .outlineWidth = ow, .gloss = 0.2});
    // Legs and boots.
    for (int side : {-1, 1}) {
        glossFill(cr,
                  [&](cairo_t* k) {
                      // The legs begin at 8.0 u, above the dress's hem at 8.3 u, so the dress
                      // painted next covers their upper ends.
                      roundRect(k, cx + side * 0.55 * u - 0.28 * u, top + 8.0 * u, 0.56 * u, 1.4 * u,
                                0.2 * u);
                  },
                  {.base = skin, .outlineWidth = ow, .gloss = 0.2});
        glossFill(cr,
                  [&](cairo_t* k) {
                      // The boots start at 9.2 u and overlap the legs, which end at 9.4 u.
                      roundRect(k, cx + side * 0.6 * u - 0.42 * u, top + 9.2 * u, 0.84 * u, 0.75 * u,
                                0.3 * u);
                  },
                  {.base = hex(0xff6fa6), .outlineWidth = ow, .gloss = 0.5});
    }
    // Dress: a bell with a frilled hem.
    glossFill(cr,
              [&](cairo_t* k) {
                  cairo_move_to(k, cx - 0.8 * u, top + 5.3 * u);
                  cairo_curve_to(k, cx - 1.4 * u, top + 6.6 * u, cx - 1.9 * u, top + 7.6 * u, cx - 2.0 * u,
                                 top + 8.3 * u);
                  // Eight scallops of 0.5 u run from cx - 2.0 u to cx + 2.0 u, each starting where
                  // the last one ended. Count times step must stay 4 u, or the right side of the
                  // bell would start from the wrong point.
                  for (int i = 0; i < 8; ++i) {
                      const double x0 = cx - 2.0 * u + i * 0.5 * u;
                      cairo_curve_to(k, x0 + 0.1 * u, top + 8.6 * u, x0 + 0.4 * u, top + 8.6 * u,
                                     x0 + 0.5 * u, top + 8.3 * u);
                  }
                  cairo_curve_to(k, cx + 1.9 * u, top + 7.6 * u, cx + 1.4 * u, top + 6.6 * u, cx + 0.8 * u,
                                 top + 5.3 * u);
                  cairo_close_path(k);
              },
              {.base = dress, .outlineWidth = ow, .gloss = 0.4});
    // A star brooch and a belt.
    glossFill(cr,
              [&](cairo_t* k) { roundRect(k, cx - 1.15 * u, top + 6.25 * u, 2.3 * u, 0.35 * u, 0.15 * u); },
              {.base = trim, .outlineWidth = ow, .gloss = 0.4});
    icon::star(cr, cx, top + 5.7 * u, 0.8 * u, trim);
    // Arms: the left waves (or cheers), the right holds the wand up.
    const double shoulderY = top + 5.6 * u;
    // Strokes the same line twice: a wide ink pass, then a narrower dress-coloured pass that
    // leaves ow of ink on either side. With h = 500 that is 31 under 25, an outline of 3. The hand
    // goes on last to cover the sleeve's end.
    auto arm = [&](double x0, double y0, double x1, double y1) {
        cairo_move_to(cr, x0, y0);
        cairo_line_to(cr, x1, y1);
        setRgb(cr, kInkRgb);
        cairo_set_line_width(cr, 0.5 * u + 2 * ow);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
        cairo_move_to(cr, x0, y0);
        cairo_line_to(cr, x1, y1);
        setRgb(cr, dress);
        cairo_set_line_width(cr, 0.5 * u);
        cairo_stroke(cr);
        glossFill(cr, [&](cairo_t* k) { cairo_arc(k, x1, y1, 0.32 * u, 0, 2 * M_PI); },
                  {.base = skin, .outlineWidth = ow, .gloss = 0.3});
    };
    // y grows downwards, so subtracting 1.2 u lifts the hand above the shoulder and adding it lets
    // the arm hang.
    if (cheering)
        arm(cx - 0.9 * u, shoulderY, cx - 2.0 * u, shoulderY - 1.2 * u);
    else
        arm(cx - 0.9 * u, shoulderY, cx - 1.7 * u, shoulderY + 1.2 * u);
    // The wand.
    const double hx = cx + 1.9 * u, hy = shoulderY - 0.9 * u;
    // The wand is painted before the arm that holds it, so the hand at (hx, hy) closes over the
    // shaft. The double stroke works as in the arms and leaves 0.07 u of ink on each side.
    cairo_move_to(cr, hx - 0.3 * u, hy + 0.5 * u);
    cairo_line_to(cr, hx + 0.9 * u, hy - 1.9 * u);
    setRgb(cr, kInkRgb);
    cairo_set_line_width(cr, 0.3 * u);
    cairo_stroke(cr);
    cairo_move_to(cr, hx - 0.3 * u, hy + 0.5 * u);
    cairo_line_to(cr, hx + 0.9 * u, hy - 1.9 * u);
    setRgb(cr, hex(0xfff2e0));
    cairo_set_line_width(cr, 0.16 * u);
    cairo_stroke(cr);
    glow(
        cr, [&](cairo_t* k) { cairo_arc(k, hx + 1.0 * u, hy - 2.2 * u, 0.7 * u, 0, 2 * M_PI); }, 0.4 * u,
        hex(0xfff2a0), 0.9);
    // The star comes after the glow, so the light appears behind it, and it also covers the
    // shaft's tip.
    icon::star(cr, hx + 1.0 * u, hy - 2.2 * u, 1.3 * u, hex(0xffd84a));
    icon::sparkle(cr, hx + 2.0 * u, hy - 2.9 * u, 0.7 * u);
    icon::sparkle(cr, hx + 0.2 * u, hy - 3.0 * u, 0.5 * u);
    arm(cx + 0.9 * u, shoulderY, hx, hy);
    // Head, fringe, hat.
    glossFill(cr, [&](cairo_t* k) { ellipsePath(k, cx, headY, headR, headR * 0.95); },
              {.base = skin, .outlineWidth = ow, .gloss = 0.25});
    // The path runs over the hair from the left temple to the right, then returns in three uneven
    // waves that form the fringe. Its top reaches only about 0.7 headR above headY, because the
    // curve stays short of its control points; the hat's brim hides the skin above that.
    glossFill(cr,
              [&](cairo_t* k) {
                  cairo_move_to(k, cx - headR * 1.02, headY + headR * 0.2);
                  cairo_curve_to(k, cx - headR * 1.1, headY - headR * 1.0, cx + headR * 1.1,
                                 headY - headR * 1.0, cx + headR * 1.02, headY + headR * 0.2);
                  cairo_curve_to(k, cx + headR * 0.8, headY - headR * 0.2, cx + headR * 0.5,
                                 headY - headR * 0.35, cx + headR * 0.3, headY - headR * 0.3);
                  cairo_curve_to(k, cx + headR * 0.1, headY - headR * 0.15, cx - headR * 0.05,
                                 headY - headR * 0.3, cx - headR * 0.2, headY - headR * 0.4);
                  cairo_curve_to(k, cx - headR * 0.4, headY - headR * 0.2, cx - headR * 0.8,
                                 headY - headR * 0.25, cx - headR * 1.02, headY + headR * 0.2);
                  cairo_close_path(k);
              },
              {.base = hair, .outlineWidth = ow, .gloss = 0.45});
    // The face goes over the fringe but under the hat, and sits 0.2 headR below the head's centre
    // to leave room for the hair.
    drawFace(cr, cx, headY + headR * 0.2, headR * 1.6, Mood::Normal,
             {.eyeGap = 0.42, .eyeSize = 0.26, .iris = hex(0x6a3ad8), .blush = true});
    // Hat: a tall cone with a bent tip, a brim and a star badge.
    glossFill(cr, [&](cairo_t* k) { ellipsePath(k, cx, headY - headR * 0.72, headR * 1.25, headR * 0.28); },
              {.base = cape, .outlineWidth = ow, .gloss = 0.25});
    // The cone climbs its left edge, bends over to a tip on the right and comes back down the
    // inner side. Its base lies within the brim's ellipse, so it appears to rise out of it.
    glossFill(cr,
              [&](cairo_t* k) {
                  cairo_move_to(k, cx - headR * 0.8, headY - headR * 0.75);
                  cairo_curve_to(k, cx - headR * 0.5, headY - headR * 1.5, cx - headR * 0.1,
                                 headY - headR * 1.9, cx + headR * 0.2, headY - headR * 2.2);
                  cairo_curve_to(k, cx + headR * 0.6, headY - headR * 2.3, cx + headR * 1.0,
                                 headY - headR * 2.0, cx + headR * 1.2, headY - headR * 1.7);
                  cairo_curve_to(k, cx + headR * 0.8, headY - headR * 1.8, cx + headR * 0.5,
                                 headY - headR * 1.6, cx + headR * 0.45, headY - headR * 1.4);
                  cairo_curve_to(k, cx + headR * 0.55, headY - headR * 1.1, cx + headR * 0.7,
                                 headY - headR * 0.9, cx + headR * 0.8, headY - headR * 0.75);
                  cairo_close_path(k);
              },
              {.base = cape, .outlineWidth = ow, .gloss = 0.35});
    // The band ends 0.74 headR above headY, just below the cone's base line at 0.75 headR, and so
    // hides the join.
    glossFill(cr,
              [&](cairo_t* k) {
                  roundRect(k, cx - headR * 0.78, headY - headR * 0.98, headR * 1.56, headR * 0.24,
                            headR * 0.08);
              },
              {.base = hex(0xff6fa6), .outlineWidth = ow, .gloss = 0.4});
    icon::star(cr, cx + headR * 0.1, headY - headR * 0.86, headR * 0.42, trim);
    // Centred almost exactly on the cone's tip, this ball hides the sharp point.
    glossFill(
        cr,
        [&](cairo_t* k) { cairo_arc(k, cx + headR * 1.22, headY - headR * 1.68, headR * 0.14, 0, 2 * M_PI); },
        {.base = trim, .outlineWidth = ow, .gloss = 0.5});
}

// cycle is expected in 0..2: it picks the robe's blend and the orb's colour, and is passed on to
// drawWitch.
void drawWitchFigure(cairo_t* cr, double cx, double top, double h, int cycle) {
    const double u = h / 10, ow = std::max(2.0, h * 0.006);
    // Dividing by 2.0 keeps the weight fractional: cycles 0, 1 and 2 give 0, 0.5 and 1. With an
    // integer 2, cycle 1 would look like cycle 0.
    const Rgb robe = mix(hex(0x6a3ab8), hex(0x2a1030), cycle / 2.0);
    // Robe: a long cone with tattered hem.
    glossFill(cr,
              [&](cairo_t* k) {
                  cairo_move_to(k, cx - 0.9 * u, top + 4.2 * u);
                  cairo_curve_to(k, cx - 1.8 * u, top + 6 * u, cx - 2.4 * u, top + 8.5 * u, cx - 2.6 * u,
                                 top + 9.8 * u);
                  // Six teeth share the 5.2 u hem. Each rises to 9.4 u at its middle and drops
                  // back to 9.8 u, and the last ends at cx + 2.6 u, where the right side begins.
                  for (int i = 0; i < 6; ++i) {
                      const double x0 = cx - 2.6 * u + i * (5.2 * u / 6);
                      cairo_line_to(k, x0 + 5.2 * u / 12, top + 9.4 * u);
                      cairo_line_to(k, x0 + 5.2 * u / 6, top + 9.8 * u);
                  }
                  cairo_curve_to(k, cx + 2.4 * u, top + 8.5 * u, cx + 1.8 * u, top + 6 * u, cx + 0.9 * u,
                                 top + 4.2 * u);
                  cairo_close_path(k);
              },
              {.base = robe, .outlineWidth = ow, .gloss = 0.3});
    // The staff with a glowing orb.
    cairo_move_to(cr, cx + 2.0 * u, top + 9.6 * u);
    cairo_line_to(cr, cx + 2.3 * u, top + 2.6 * u);
    setRgb(cr, kInkRgb);
    cairo_set_line_width(cr, 0.34 * u);
    cairo_stroke(cr);
    cairo_move_to(cr, cx + 2.0 * u, top + 9.6 * u);
    cairo_line_to(cr, cx + 2.3 * u, top + 2.6 * u);
    setRgb(cr, hex(0x7a4a2a));
    cairo_set_line_width(cr, 0.2 * u);
    cairo_stroke(cr);
    const Rgb orb = cycle == 2 ? hex(0xff2a4a) : hex(0x9aff6a);
    glow(
        cr, [&](cairo_t* k) { cairo_arc(k, cx + 2.3 * u, top + 2.3 * u, 0.5 * u, 0, 2 * M_PI); }, 0.5 * u,
        orb, 0.9);
    // The orb's lower edge is at 2.75 u, so it covers the staff's end at 2.6 u.
    glossFill(cr, [&](cairo_t* k) { cairo_arc(k, cx + 2.3 * u, top + 2.3 * u, 0.45 * u, 0, 2 * M_PI); },
              {.base = orb, .outlineWidth = ow, .gloss = 0.6});
    // Sleeves reaching to the staff.
    glossFill(cr, [&](cairo_t* k) { ellipsePath(k, cx + 1.4 * u, top + 5.2 * u, 0.9 * u, 0.45 * u); },
              {.base = robe, .outlineWidth = ow, .gloss = 0.2});
    // At 5.0 u down, the staff runs about 2.2 u right of cx, so a hand centred at 2.15 u closes
    // around it.
    glossFill(cr, [&](cairo_t* k) { cairo_arc(k, cx + 2.15 * u, top + 5.0 * u, 0.3 * u, 0, 2 * M_PI); },
              {.base = hex(0xd8c8f0), .outlineWidth = ow, .gloss = 0.3});
    // Comes last, so the head lies over the robe wherever the two overlap.
    drawWitch(cr, cycle, cx, top + 2.6 * u, 5.2 * u, Mood::Smug);
}

}  // namespace artgen
