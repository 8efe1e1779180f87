/*
 * Draws the monsters and the witch in code, as board tiles and as portraits. A kind number picks a
 * row of the table for body and colours, and its position in the table also gives a menace value
 * from 0 to 1 that switches on horns, fangs, glowing eyes and armour. Both drawMonsterTile and
 * drawPortrait go through drawCreature, while portrait lines past the last kind go to drawWitch.
 * Pictures are painted back to front, so the order of the calls decides what covers what. Lengths
 * are fractions of the size s, with y growing downwards.
 */
#include "tools/artgen/Monsters.h"

#include <cmath>

#include "tools/artgen/Faces.h"
#include "tools/artgen/Icons.h"
#include "tools/artgen/Palette.h"

namespace artgen {

namespace {

// The body selects the outline in bodyPath and the extra parts in drawCreature. A new value needs
// a case in both switches, since neither has a default, and a look at the separate tests there for
// wings, horns and tail.
enum class Body { Slime, Mushroom, Bat, Ghost, Imp, Golem };

// Colours are 0xRRGGBB values that drawCreature turns into Rgb with hex(). The accent paints the
// mushroom's spots and the golem's gem.
struct Kind {
    Body body;
    unsigned colour;
    unsigned accent;
};

// Six bodies, three of each, from a cheerful slime to a lava golem.
const Kind kKinds[kMonsterKinds] = {
    {Body::Slime, 0x7ee06a, 0xffffff},    {Body::Slime, 0x6ab8ff, 0xffffff},
    {Body::Slime, 0xff7a8a, 0xffe0a0},    {Body::Mushroom, 0xff6a5a, 0xfff2e0},
    {Body::Mushroom, 0xb07aff, 0xf0e6ff}, {Body::Mushroom, 0x5a9a3a, 0xd6ff9a},
    {Body::Bat, 0x9a7ad8, 0xffb0d0},      {Body::Bat, 0x6a5aa8, 0xff9ab0},
    {Body::Bat, 0x4a3a78, 0xff5a7a},      {Body::Ghost, 0xe8f0ff, 0xa0c0ff},
    {Body::Ghost, 0xb8e8e0, 0x60c0b0},    {Body::Ghost, 0x8a9ab8, 0x5a4a8a},
    {Body::Imp, 0xff7a4a, 0xffd04a},      {Body::Imp, 0xd84a4a, 0xffb02e},
    {Body::Imp, 0x8a2a4a, 0xff8a2e},      {Body::Golem, 0xb0a08a, 0x7ae0ff},
    {Body::Golem, 0x7a8494, 0xff5ad0},    {Body::Golem, 0x4a3e44, 0xff6a1a},
};

// Row order in kKinds is therefore also the order of fierceness: moving a row changes its looks.
// With 18 kinds the divisor is 17, so kind 0 gives 0, kind 9 about 0.53 and kind 17 exactly 1. The
// cast keeps the division from truncating to an integer.
double menace(int kind) {
    return kind / double(kMonsterKinds - 1);
}

// Draws a mirrored pair by multiplying each x offset by side. Callers draw the horns before the
// part that should hide their roots: the body for creatures, the hat brim for the witch.
void horns(cairo_t* cr, double cx, double cy, double s, Rgb colour, double length) {
    for (int side : {-1, 1}) {
        glossFill(cr,
                  [&](cairo_t* c) {
                      cairo_move_to(c, cx + side * s * 0.16, cy);
                      // The inner edge and the tip stretch with length: at length 1 the tip is
                      // 0.26 s above cy, at 1.4 about 0.36 s.
                      cairo_curve_to(c, cx + side * s * 0.22, cy - s * 0.1 * length, cx + side * s * 0.32,
                                     cy - s * 0.18 * length, cx + side * s * 0.36, cy - s * 0.26 * length);
                      // The outer edge returns to the root through control points that ignore
                      // length, so longer horns grow upwards without getting a wider base.
                      cairo_curve_to(c, cx + side * s * 0.36, cy - s * 0.1, cx + side * s * 0.34,
                                     cy + s * 0.02, cx + side * s * 0.3, cy + s * 0.06);
                      cairo_close_path(c);
                  },
                  {.base = colour, .outlineWidth = s * 0.03, .gloss = 0.3});
    }
}

// Only adds the outline to the current path; painting is left to the caller. That lets
// drawCreature use one shape for the shadow, the fill and the golem's clip, so the three stay
// aligned.
void bodyPath(cairo_t* c, Body body, double cx, double cy, double s) {
    switch (body) {
        case Body::Slime:
            cairo_move_to(c, cx - s * 0.42, cy + s * 0.36);
            cairo_curve_to(c, cx - s * 0.48, cy - s * 0.1, cx - s * 0.2, cy - s * 0.36, cx, cy - s * 0.38);
            cairo_curve_to(c, cx + s * 0.2, cy - s * 0.36, cx + s * 0.48, cy - s * 0.1, cx + s * 0.42,
                           cy + s * 0.36);
            cairo_curve_to(c, cx + s * 0.2, cy + s * 0.42, cx - s * 0.2, cy + s * 0.42, cx - s * 0.42,
                           cy + s * 0.36);
            cairo_close_path(c);
            break;
        case Body::Mushroom:
            // This is just the stem. The cap is painted over its upper part later, in
            // drawCreature.
            roundRect(c, cx - s * 0.26, cy - s * 0.08, s * 0.52, s * 0.46, s * 0.16);
            break;
        case Body::Bat:
        case Body::Imp:
            ellipsePath(c, cx, cy + s * 0.04, s * 0.33, s * 0.32);
            break;
        case Body::Ghost:
            cairo_move_to(c, cx - s * 0.34, cy + s * 0.38);
            cairo_line_to(c, cx - s * 0.34, cy - s * 0.04);
            cairo_curve_to(c, cx - s * 0.34, cy - s * 0.48, cx + s * 0.34, cy - s * 0.48, cx + s * 0.34,
                           cy - s * 0.04);
            cairo_line_to(c, cx + s * 0.34, cy + s * 0.38);
            // The hem runs from right to left in four scallops, each starting where the last one
            // ended. Four steps of 0.17 s cover the 0.68 s between the sides at +0.34 and -0.34,
            // so a different count needs a different step. Control points 0.1 s higher pull each
            // scallop upwards.
            for (int i = 0; i < 4; ++i) {
                const double x0 = cx + s * 0.34 - i * s * 0.17;
                cairo_curve_to(c, x0 - s * 0.03, cy + s * 0.28, x0 - s * 0.14, cy + s * 0.28, x0 - s * 0.17,
                               cy + s * 0.38);
            }
            cairo_close_path(c);
            break;
        case Body::Golem:
            roundRect(c, cx - s * 0.36, cy - s * 0.34, s * 0.72, s * 0.72, s * 0.14);
            break;
    }
}

}  // namespace

// Layers go down in order: wings and horns, shadow, body, parts special to the body, tail, and the
// face last so that nothing covers it. The remainder wraps kinds past the end of the table, but
// kind must not be negative, as the index would then fall before the first row.
void drawCreature(cairo_t* cr, int kind, double cx, double cy, double s, Mood mood) {
    const Kind& k = kKinds[kind % kMonsterKinds];
    const double m = menace(kind);
    const Rgb col = hex(k.colour), acc = hex(k.accent);
    // The outline scales with the picture but stops thinning at 2 units, which happens below s =
    // 50.
    const double ow = std::max(2.0, s * 0.04);
    // The menace thresholds fall between particular kinds. With 18 of them, anger starts at kind 3
    // and reaches its cap of 1 at kind 16; fangs start at kind 6 (0.35), blush ends after kind 7
    // (0.41), and glowing eyes start at kind 12 (0.706, just over the limit).
    FaceStyle face{.eyeGap = 0.3,
                   .eyeSize = 0.2,
                   .anger = std::clamp((m - 0.15) * 1.3, 0.0, 1.0),
                   .glowingEyes = m > 0.7,
                   .fangs = m > 0.3,
                   .blush = m < 0.45};
    // The starting height serves the bat, imp and ghost; the other bodies set their own in the
    // switch below.
    double faceY = cy + s * 0.04;

    // Behind the body: wings, horns.
    if (k.body == Body::Bat || (k.body == Body::Imp && m > 0.75)) {
        // The wing roots sit 0.22 s from the centre, inside the 0.33 s half-width of the body, so
        // the body painted afterwards hides the join. Among the imps, kind 12 (0.71) has no wings,
        // while 13 (0.76) and 14 (0.82) do.
        for (int side : {-1, 1}) {
            glossFill(cr,
                      [&](cairo_t* c) {
                          const double x0 = cx + side * s * 0.22;
                          cairo_move_to(c, x0, cy - s * 0.08);
                          cairo_curve_to(c, cx + side * s * 0.42, cy - s * 0.34, cx + side * s * 0.5,
                                         cy - s * 0.24, cx + side * s * 0.52, cy - s * 0.2);
                          cairo_curve_to(c, cx + side * s * 0.46, cy, cx + side * s * 0.44, cy + s * 0.1,
                                         cx + side * s * 0.36, cy + s * 0.12);
                          cairo_curve_to(c, cx + side * s * 0.36, cy + s * 0.04, cx + side * s * 0.3,
                                         cy + s * 0.06, x0, cy + s * 0.12);
                          cairo_close_path(c);
                      },
                      {.base = darken(col, 0.25), .outlineWidth = ow, .gloss = 0.2});
        }
    }
    // Of the slimes only kind 2 (0.12) passes the limit and gets horns, about 0.72 long and in a
    // paler shade of its own colour. Imp horns grow from about 1.31 to 1.42, while golem horns
    // stay just under or at 1.
    if (k.body == Body::Imp || (k.body == Body::Slime && m > 0.08) || k.body == Body::Golem)
        horns(cr, cx, cy - s * (k.body == Body::Golem ? 0.28 : 0.22), s,
              k.body == Body::Slime ? lighten(col, 0.5) : hex(0xf0e6d0),
              k.body == Body::Golem ? 0.7 + 0.3 * m : 0.6 + m);

    // The shadow has to come before the fill, or it would darken the body instead of showing
    // around it.
    softShadow(
        cr, [&](cairo_t* c) { bodyPath(c, k.body, cx, cy, s); }, 0, s * 0.03, s * 0.06, 0.3);
    glossFill(cr, [&](cairo_t* c) { bodyPath(c, k.body, cx, cy, s); },
              {.base = col, .outlineWidth = ow, .gloss = k.body == Body::Golem ? 0.2 : 0.5});

    switch (k.body) {
        case Body::Mushroom: {
            // The cap is wider than the stem, 0.92 s against 0.52 s, and its lower edge sags
            // slightly to overlap the stem's top.
            glossFill(cr,
                      [&](cairo_t* c) {
                          cairo_move_to(c, cx - s * 0.46, cy);
                          cairo_curve_to(c, cx - s * 0.46, cy - s * 0.52, cx + s * 0.46, cy - s * 0.52,
                                         cx + s * 0.46, cy);
                          cairo_curve_to(c, cx + s * 0.2, cy + s * 0.06, cx - s * 0.2, cy + s * 0.06,
                                         cx - s * 0.46, cy);
                          cairo_close_path(c);
                      },
                      {.base = col, .outlineWidth = ow});
            // Each row is an x offset, a y offset and a radius, all as fractions of s. The spots
            // are drawn slightly flattened, at 0.85 of their width.
            const double spots[4][3] = {
                {-0.24, -0.12, 0.07}, {0.02, -0.26, 0.08}, {0.26, -0.1, 0.06}, {-0.06, -0.06, 0.045}};
            for (auto& p : spots) {
                ellipsePath(cr, cx + p[0] * s, cy + p[1] * s, p[2] * s, p[2] * s * 0.85);
                setRgb(cr, acc);
                cairo_fill(cr);
            }
            // The face lives on the stem, which is cream.
            glossFill(
                cr,
                [&](cairo_t* c) { roundRect(c, cx - s * 0.24, cy + s * 0.02, s * 0.48, s * 0.34, s * 0.14); },
                {.base = hex(0xfff0dc), .outlineWidth = 0, .gloss = 0.2});
            // Moves the face down from the cap onto the pale panel, which spans 0.02 s to 0.36 s
            // below the centre.
            faceY = cy + s * 0.17;
            break;
        }
        case Body::Ghost:
            // The hands are centred 0.36 s out, just beyond the body's side at 0.34 s, so about
            // half of each sticks out.
            for (int side : {-1, 1}) {
                glossFill(cr,
                          [&](cairo_t* c) {
                              ellipsePath(c, cx + side * s * 0.36, cy + s * 0.08, s * 0.08, s * 0.06);
                          },
                          {.base = col, .outlineWidth = ow, .gloss = 0.3});
            }
            break;
        case Body::Bat:
        case Body::Imp:
            for (int side : {-1, 1}) {  // ears
                glossFill(cr,
                          [&](cairo_t* c) {
                              cairo_move_to(c, cx + side * s * 0.12, cy - s * 0.24);
                              cairo_line_to(c, cx + side * s * 0.26, cy - s * 0.42);
                              cairo_line_to(c, cx + side * s * 0.3, cy - s * 0.16);
                              cairo_close_path(c);
                          },
                          {.base = col, .outlineWidth = ow, .gloss = 0.2});
            }
            // A paler patch without an outline, low on the body; the face is painted over it at
            // the end.
            glossFill(cr, [&](cairo_t* c) { ellipsePath(c, cx, cy + s * 0.2, s * 0.16, s * 0.1); },
                      {.base = lighten(col, 0.45), .outlineWidth = 0, .gloss = 0});
            break;
        case Body::Golem: {
            // Stone plates, a gem on the brow; the last golem glows with lava cracks.
            cairo_save(cr);
            // Clipping to the body trims the line ends that run right up to its edge. cairo_clip
            // also clears the path, so the cracks below start from an empty one.
            bodyPath(cr, k.body, cx, cy, s);
            cairo_clip(cr);
            setRgb(cr, darken(col, 0.35), 0.7);
            cairo_set_line_width(cr, s * 0.025);
            cairo_move_to(cr, cx - s * 0.36, cy + s * 0.16);
            cairo_line_to(cr, cx + s * 0.36, cy + s * 0.2);
            cairo_move_to(cr, cx - s * 0.1, cy + s * 0.18);
            cairo_line_to(cr, cx - s * 0.06, cy + s * 0.38);
            cairo_move_to(cr, cx + s * 0.2, cy - s * 0.34);
            cairo_line_to(cr, cx + s * 0.14, cy - s * 0.2);
            cairo_stroke(cr);
            // Only kind 17 reaches this, as kind 16 stands at 0.94. The stroke above has already
            // cleared its path, so the plate lines are not drawn again in orange.
            if (m > 0.95) {
                setRgb(cr, hex(0xff7a1a), 0.9);
                cairo_set_line_width(cr, s * 0.03);
                cairo_move_to(cr, cx - s * 0.36, cy - s * 0.1);
                cairo_line_to(cr, cx - s * 0.24, cy - s * 0.04);
                cairo_line_to(cr, cx - s * 0.28, cy + s * 0.1);
                cairo_move_to(cr, cx + s * 0.36, cy + s * 0.0);
                cairo_line_to(cr, cx + s * 0.26, cy + s * 0.08);
                cairo_line_to(cr, cx + s * 0.3, cy + s * 0.3);
                cairo_stroke(cr);
            }
            // The clip must end here: the fists reach 0.52 s from the centre and would be cut off
            // at the body's edge of 0.36 s.
            cairo_restore(cr);
            glossFill(cr, [&](cairo_t* c) { regularPolygon(c, cx, cy - s * 0.22, s * 0.07, 4, 0); },
                      {.base = acc, .outlineWidth = ow * 0.7, .gloss = 0.6});
            // Fists at the sides.
            for (int side : {-1, 1}) {
                glossFill(cr,
                          [&](cairo_t* c) {
                              roundRect(c, cx + side * s * 0.42 - s * 0.1, cy + s * 0.12, s * 0.2, s * 0.2,
                                        s * 0.06);
                          },
                          {.base = darken(col, 0.1), .outlineWidth = ow, .gloss = 0.2});
            }
            // A lower limit than for the lava, so the last two golems (0.94 and 1) both wear
            // studs.
            if (m > 0.9) {  // armour studs
                for (int side : {-1, 1}) {
                    glossFill(cr,
                              [&](cairo_t* c) {
                                  cairo_arc(c, cx + side * s * 0.26, cy - s * 0.26, s * 0.04, 0, 2 * M_PI);
                              },
                              {.base = hex(0xd0d4dc), .outlineWidth = ow * 0.5, .gloss = 0.6});
                }
            }
            faceY = cy + s * 0.0;
            break;
        }
        case Body::Slime:
            // A wobbly drip and a shine that make the slime jelly-like.
            ellipsePath(cr, cx + s * 0.26, cy - s * 0.14, s * 0.04, s * 0.07);
            setRgb(cr, {1, 1, 1}, 0.7);
            cairo_fill(cr);
            faceY = cy + s * 0.06;
            break;
    }
    if (k.body == Body::Imp) {
        // A pointed tail peeking out.
        cairo_move_to(cr, cx + s * 0.3, cy + s * 0.24);
        cairo_curve_to(cr, cx + s * 0.46, cy + s * 0.3, cx + s * 0.44, cy + s * 0.1, cx + s * 0.48,
                       cy + s * 0.04);
        // The same curve is stroked twice, first wide in ink and then narrow in colour, which
        // leaves an ink rim on both sides. At s = 100 that is 8.8 under 4, or 2.4 of ink per side.
        // The preserving stroke keeps the path for the second pass.
        setRgb(cr, kInkRgb);
        cairo_set_line_width(cr, ow * 2.2);
        cairo_stroke_preserve(cr);
        setRgb(cr, darken(col, 0.2));
        cairo_set_line_width(cr, ow);
        cairo_stroke(cr);
        // A three-pointed star sits where the tail's curve ends, at 0.48 s, and hides the open end
        // of the stroke.
        glossFill(cr,
                  [&](cairo_t* c) { starPath(c, cx + s * 0.48, cy + s * 0.02, s * 0.07, s * 0.03, 3, 0.3); },
                  {.base = darken(col, 0.2), .outlineWidth = ow * 0.7, .gloss = 0});
    }
    // The mushroom's face is smaller so that it suits the narrow stem.
    drawFace(cr, cx, faceY, s * (k.body == Body::Mushroom ? 0.8 : 0.95), mood, face);
}

// Fills a square of side s whose top left corner is the origin, so the caller must translate the
// context to the tile's place first.
void drawMonsterTile(cairo_t* cr, int kind, double s, bool hurt) {
    const double m = menace(kind);
    // The base: a square slab from mossy stone to dark obsidian, so the monster reads as a tile.
    const Rgb slab = mix(hex(0x8fc47a), hex(0x3a2e44), m);
    auto base = [&](cairo_t* c) { roundRect(c, s * 0.06, s * 0.3, s * 0.88, s * 0.64, s * 0.14); };
    glossFill(cr, base, {.base = slab, .outlineWidth = s * 0.04, .gloss = 0.25, .dark = 0.4});
    roundRect(cr, s * 0.12, s * 0.36, s * 0.76, s * 0.52, s * 0.1);
    setRgb(cr, lighten(slab, 0.35), 0.5);
    cairo_set_line_width(cr, s * 0.02);
    cairo_stroke(cr);
    cairo_save(cr);
    // Scales about the point (s / 2, 0.88 s), which stays put while the creature gets 7% wider and
    // 10% shorter. Its centre, for example, sinks from 0.5 s to about 0.54 s. The slab is already
    // painted and keeps its shape.
    if (hurt) {
        // A little squash, anchored on the base.
        cairo_translate(cr, s / 2, s * 0.88);
        cairo_scale(cr, 1.07, 0.9);
        cairo_translate(cr, -s / 2, -s * 0.88);
    }
    drawCreature(cr, kind, s / 2, s * 0.5, s * 0.8, hurt ? Mood::Hurt : Mood::Normal);
    cairo_restore(cr);
}

// Expects a cycle from 0 to 2: the colours blend at 0, 0.5 and 1, and the strongest look is tied
// to exactly 2. Dividing by 2.0 matters, because integer division would give cycle 1 the colours
// of cycle 0.
void drawWitch(cairo_t* cr, int cycle, double cx, double cy, double s, Mood mood) {
    const Rgb hat = mix(hex(0x7a4ad8), hex(0x2a1a3a), cycle / 2.0);
    const Rgb hair = mix(hex(0xb05ad8), hex(0x5a1a5a), cycle / 2.0);
    const Rgb skin = mix(hex(0xf2e0ff), hex(0xc8b8e0), cycle / 2.0);
    const double ow = std::max(2.0, s * 0.03);
    if (cycle >= 1) {
        // A dark aura that grows with each return.
        glow(
            cr, [&](cairo_t* c) { cairo_arc(c, cx, cy, s * (0.36 + 0.04 * cycle), 0, 2 * M_PI); }, s * 0.1,
            cycle == 2 ? hex(0xff2a4a) : hex(0x9a4aff), 0.8);
    }
    // Hair behind.
    glossFill(cr, [&](cairo_t* c) { ellipsePath(c, cx, cy + s * 0.12, s * 0.36, s * 0.3); },
              {.base = hair, .outlineWidth = ow, .gloss = 0.3});
    // The face shares its centre with the larger hair ellipse, so hair shows as a rim, 0.09 s wide
    // at the sides and 0.05 s above and below.
    glossFill(cr, [&](cairo_t* c) { ellipsePath(c, cx, cy + s * 0.12, s * 0.27, s * 0.25); },
              {.base = skin, .outlineWidth = ow, .gloss = 0.3});
    // Fringe.
    glossFill(cr,
              [&](cairo_t* c) {
                  cairo_move_to(c, cx - s * 0.3, cy + s * 0.04);
                  cairo_curve_to(c, cx - s * 0.2, cy - s * 0.1, cx + s * 0.2, cy - s * 0.1, cx + s * 0.3,
                                 cy + s * 0.04);
                  cairo_line_to(c, cx + s * 0.18, cy + s * 0.0);
                  cairo_line_to(c, cx + s * 0.08, cy + s * 0.06);
                  cairo_line_to(c, cx - s * 0.04, cy + s * 0.0);
                  cairo_line_to(c, cx - s * 0.16, cy + s * 0.06);
                  cairo_close_path(c);
              },
              {.base = hair, .outlineWidth = ow, .gloss = 0.2});
    // Drawn before the hat so that the brim covers the roots.
    if (cycle == 2) horns(cr, cx, cy - s * 0.02, s * 1.1, hex(0x3a2a3a), 1.4);
    // The hat: a wide brim and a bent point.
    glossFill(cr, [&](cairo_t* c) { ellipsePath(c, cx, cy - s * 0.02, s * 0.46, s * 0.09); },
              {.base = hat, .outlineWidth = ow, .gloss = 0.2});
    // The outline climbs the left side, bends over to a drooping tip at the right and comes back
    // down to the brim. It is painted after the brim, and the band then covers the seam between
    // them.
    glossFill(cr,
              [&](cairo_t* c) {
                  cairo_move_to(c, cx - s * 0.24, cy - s * 0.04);
                  cairo_curve_to(c, cx - s * 0.16, cy - s * 0.26, cx - s * 0.04, cy - s * 0.4, cx + s * 0.06,
                                 cy - s * 0.48);
                  cairo_curve_to(c, cx + s * 0.2, cy - s * 0.5, cx + s * 0.3, cy - s * 0.42, cx + s * 0.34,
                                 cy - s * 0.36);
                  cairo_curve_to(c, cx + s * 0.24, cy - s * 0.38, cx + s * 0.16, cy - s * 0.34, cx + s * 0.12,
                                 cy - s * 0.26);
                  cairo_curve_to(c, cx + s * 0.14, cy - s * 0.16, cx + s * 0.2, cy - s * 0.08, cx + s * 0.24,
                                 cy - s * 0.04);
                  cairo_close_path(c);
              },
              {.base = hat, .outlineWidth = ow, .gloss = 0.3});
    glossFill(cr,
              [&](cairo_t* c) { roundRect(c, cx - s * 0.23, cy - s * 0.1, s * 0.46, s * 0.07, s * 0.02); },
              {.base = cycle == 2 ? hex(0xff2a4a) : hex(0xffc83a), .outlineWidth = ow * 0.7, .gloss = 0.3});
    // Centred on the band, which runs from 0.1 s to 0.03 s above cy.
    icon::star(cr, cx, cy - s * 0.065, s * 0.1, hex(0xfff06a));
    // Anger rises through 0.35, 0.65 and 0.95. Fangs replace the blush from cycle 1, and the
    // glowing eyes wait for cycle 2.
    FaceStyle face{.eyeGap = 0.24,
                   .eyeSize = 0.13,
                   .anger = 0.35 + 0.3 * cycle,
                   .iris = hex(0x8a2ad8),
                   .glowingEyes = cycle == 2,
                   .fangs = cycle >= 1,
                   .blush = cycle == 0};
    drawFace(cr, cx, cy + s * 0.15, s * 0.9, mood, face);
}

void drawPortrait(cairo_t* cr, int line, double s, Mood mood) {
    const double cx = s / 2;
    if (line >= kMonsterKinds) {
        drawWitch(cr, line - kMonsterKinds, cx, s * 0.52, s * 0.98, mood);
    } else {
        // The creature is drawn smaller and lower than the witch to leave room for the crown,
        // which is centred at 0.15 s.
        drawCreature(cr, line, cx, s * 0.58, s * 0.74, mood);
        cairo_save(cr);
        cairo_translate(cr, cx + s * 0.04, s * 0.15);
        cairo_rotate(cr, 0.12);
        icon::crown(cr, 0, 0, s * 0.3);
        cairo_restore(cr);
    }
    if (mood == Mood::Dizzy) {
        // A bandage and a tear; stars circling the head.
        cairo_save(cr);
        // Moving the origin first makes the rotation turn the bandage about its own middle. These
        // extras use portrait coordinates, so they land in the same spots on a creature and on the
        // witch.
        cairo_translate(cr, s * 0.3, s * 0.36);
        cairo_rotate(cr, -0.6);
        glossFill(cr, [&](cairo_t* c) { roundRect(c, -s * 0.11, -s * 0.035, s * 0.22, s * 0.07, s * 0.02); },
                  {.base = hex(0xfff0d8), .outlineWidth = s * 0.015, .gloss = 0});
        cairo_restore(cr);
        glossFill(cr,
                  [&](cairo_t* c) {
                      const double x = s * 0.34, y = s * 0.62;
                      // Two mirrored curves run from the pointed top to the round bottom and back.
                      cairo_move_to(c, x, y - s * 0.05);
                      cairo_curve_to(c, x + s * 0.04, y, x + s * 0.03, y + s * 0.04, x, y + s * 0.04);
                      cairo_curve_to(c, x - s * 0.03, y + s * 0.04, x - s * 0.04, y, x, y - s * 0.05);
                      cairo_close_path(c);
                  },
                  {.base = hex(0x7ad0ff), .outlineWidth = s * 0.012, .gloss = 0.6});
        // The stars stand at 0.25, 0.5 and 0.75 of the width, with the middle one 0.05 s lower.
        for (int i = 0; i < 3; ++i)
            icon::star(cr, s * (0.25 + 0.25 * i), s * (0.1 + (i % 2) * 0.05), s * 0.1, hex(0xffe04a));
    }
}

}  // namespace artgen
