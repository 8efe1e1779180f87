/*
 * Draws the seven pets from simple shapes: a head on its own, a whole figure in one of three
 * looks, and a round icon. The figure and the icon both call drawPetHead, so a change to a face
 * shows up in each of them. A pet's index selects its colours from kLooks and also the special
 * cases for ears, muzzle, beak and stripes, so index and table order must stay in step. Everything
 * is painted back to front and scaled by s, which means that moving a call changes what hides
 * what.
 */
#include "tools/artgen/Pets.h"

#include <cmath>

#include "tools/artgen/Faces.h"
#include "tools/artgen/Icons.h"
#include "tools/artgen/Palette.h"

namespace artgen {

namespace {

// Colours as 0xRRGGBB. body fills the head and torso, belly the tummy and muzzle patch, and extra
// the accents such as the mane, feathers, stripes and tail.
struct Pet {
    unsigned body, belly, extra;
};
// The position in this table is the pet index. It has to match kPetNames and the numbers tested in
// ears, drawPetHead and drawPetFigure.
const Pet kLooks[kPets] = {
    {0x9fdcff, 0xffffff, 0x5aa8ff},  // vuv: a sky-blue puff
    {0xffc24a, 0xfff0c8, 0xd8782a},  // 라이울: a maned owl
    {0xff9ad0, 0xffe0f0, 0xff5aa8},  // 젤리젤리: a pink jelly
    {0xfff08a, 0xffffff, 0xff9a3a},  // 포포: a chick
    {0xe8d8ff, 0xffffff, 0xff8ad8},  // 포니콘: a pony-unicorn
    {0xff5a6a, 0xffd0b0, 0xffb02e},  // 화이어로즈: a fire rose
    {0xc8966a, 0xfff0dc, 0x5a3a2a},  // 모카범: a mocha tiger
};

// Outline width for a pet of size s, with a floor of 1.8 that applies below roughly s = 51. The
// head in a 60 px icon has s = 37.2, which would give only 1.3, so it gets 1.8.
double ow(double s) {
    return std::max(1.8, s * 0.035);
}

// Paints whatever sticks out behind the head. It must run before the head is filled, since the
// shapes have their roots inside the head's outline and rely on being covered there. Offsets are
// fractions of s around the head's centre, where the usual head reaches 0.4 s sideways and 0.36 s
// up.
void ears(cairo_t* cr, int pet, double cx, double cy, double s, Rgb body, Rgb extra) {
    switch (pet) {
        case 0:  // antennae with balls
            for (int side : {-1, 1}) {
                // The stalk starts inside the head and ends at the ball's centre, so both of its
                // ends are hidden.
                cairo_move_to(cr, cx + side * s * 0.12, cy - s * 0.3);
                cairo_curve_to(cr, cx + side * s * 0.14, cy - s * 0.42, cx + side * s * 0.2, cy - s * 0.48,
                               cx + side * s * 0.24, cy - s * 0.5);
                setRgb(cr, kInkRgb);
                cairo_set_line_width(cr, ow(s));
                cairo_stroke(cr);
                glossFill(cr,
                          [&](cairo_t* c) {
                              cairo_arc(c, cx + side * s * 0.24, cy - s * 0.5, s * 0.06, 0, 2 * M_PI);
                          },
                          {.base = extra, .outlineWidth = ow(s) * 0.8});
            }
            break;
        case 1:  // mane and feather tufts
            // The mane goes down first so that the tufts lie on top of it.
            glossFill(cr, [&](cairo_t* c) { starPath(c, cx, cy, s * 0.56, s * 0.46, 14, 0, 0.7); },
                      {.base = extra, .outlineWidth = ow(s), .gloss = 0.2});
            for (int side : {-1, 1}) {
                glossFill(cr,
                          [&](cairo_t* c) {
                              cairo_move_to(c, cx + side * s * 0.1, cy - s * 0.3);
                              cairo_line_to(c, cx + side * s * 0.32, cy - s * 0.5);
                              cairo_line_to(c, cx + side * s * 0.34, cy - s * 0.22);
                              cairo_close_path(c);
                          },
                          {.base = body, .outlineWidth = ow(s), .gloss = 0.2});
            }
            break;
        case 2:  // a little jelly curl on top
            glossFill(cr,
                      [&](cairo_t* c) { cairo_arc(c, cx + s * 0.04, cy - s * 0.38, s * 0.08, 0, 2 * M_PI); },
                      {.base = extra, .outlineWidth = ow(s), .gloss = 0.6});
            break;
        case 3:  // a tuft of three feathers
            for (int i = -1; i <= 1; ++i) {
                // The feathers are 0.08 s wide but only 0.07 s apart, so they overlap slightly,
                // with the right-hand one on top.
                glossFill(
                    cr,
                    [&](cairo_t* c) { ellipsePath(c, cx + i * s * 0.07, cy - s * 0.38, s * 0.04, s * 0.1); },
                    {.base = extra, .outlineWidth = ow(s) * 0.8, .gloss = 0.3});
            }
            break;
        case 4:  // pony ears, a rainbow mane and the horn
            for (int side : {-1, 1}) {
                glossFill(cr,
                          [&](cairo_t* c) {
                              cairo_move_to(c, cx + side * s * 0.14, cy - s * 0.24);
                              cairo_line_to(c, cx + side * s * 0.3, cy - s * 0.46);
                              cairo_line_to(c, cx + side * s * 0.34, cy - s * 0.18);
                              cairo_close_path(c);
                          },
                          {.base = body, .outlineWidth = ow(s), .gloss = 0.2});
            }
            for (int i = 0; i < 3; ++i) {
                static const unsigned mane[3] = {0xff8ad8, 0x8ad0ff, 0xfff08a};
                glossFill(cr,
                          [&](cairo_t* c) {
                              ellipsePath(c, cx - s * (0.2 - i * 0.1), cy - s * 0.3 + i * s * 0.02, s * 0.1,
                                          s * 0.07);
                          },
                          {.base = hex(mane[i]), .outlineWidth = ow(s) * 0.8, .gloss = 0.3});
            }
            glossFill(cr,
                      [&](cairo_t* c) {
                          // The horn's base at 0.32 s lies just inside the head, whose top is at
                          // 0.36 s, so only the upper part shows.
                          cairo_move_to(c, cx + s * 0.02, cy - s * 0.62);
                          cairo_line_to(c, cx + s * 0.09, cy - s * 0.32);
                          cairo_line_to(c, cx - s * 0.05, cy - s * 0.32);
                          cairo_close_path(c);
                      },
                      {.base = hex(0xffe07a), .outlineWidth = ow(s)});
            break;
        case 5:  // rose petals with flame tips
            for (int i = 0; i < 6; ++i) {
                // -M_PI / 2 points straight up because y grows downwards. Subtracting 2.5 centres
                // the six petals on that direction, from -1.05 to +1.05 radians, or about 60
                // degrees to each side.
                const double a = -M_PI / 2 + (i - 2.5) * 0.42;
                glossFill(cr,
                          [&](cairo_t* c) {
                              ellipsePath(c, cx + std::cos(a) * s * 0.36, cy + std::sin(a) * s * 0.36,
                                          s * 0.14, s * 0.12);
                          },
                          {.base = i % 2 ? body : darken(body, 0.15), .outlineWidth = ow(s), .gloss = 0.3});
            }
            // Drawn after the petals, so the flame stands in front of them but still behind the
            // head.
            icon::flame(cr, cx, cy - s * 0.5, s * 0.28, 0.6);
            break;
        default:  // round tiger ears
            for (int side : {-1, 1}) {
                glossFill(cr,
                          [&](cairo_t* c) {
                              // The centre is just inside the head's edge, so the head will cut
                              // off the inner part and leave a rounded ear.
                              cairo_arc(c, cx + side * s * 0.26, cy - s * 0.26, s * 0.12, 0, 2 * M_PI);
                          },
                          {.base = body, .outlineWidth = ow(s), .gloss = 0.2});
                cairo_arc(cr, cx + side * s * 0.26, cy - s * 0.26, s * 0.06, 0, 2 * M_PI);
                setRgb(cr, hex(0xffb0a0));
                cairo_fill(cr);
            }
            break;
    }
}

}  // namespace

void drawPetHead(cairo_t* cr, int pet, double cx, double cy, double s) {
    const Pet& p = kLooks[pet % kPets];
    const Rgb body = hex(p.body), belly = hex(p.belly), extra = hex(p.extra);
    ears(cr, pet, cx, cy, s, body, extra);
    auto head = [&](cairo_t* c) {
        if (pet == 2) {  // jelly: a dome with a wobbly base
            // The base bulges to cy + 0.36 s, a quarter of the way from its control points back to
            // the corners, and so ends level with the ellipse used for the other pets.
            cairo_move_to(c, cx - s * 0.38, cy + s * 0.3);
            cairo_curve_to(c, cx - s * 0.44, cy - s * 0.4, cx + s * 0.44, cy - s * 0.4, cx + s * 0.38,
                           cy + s * 0.3);
            cairo_curve_to(c, cx + s * 0.2, cy + s * 0.38, cx - s * 0.2, cy + s * 0.38, cx - s * 0.38,
                           cy + s * 0.3);
            cairo_close_path(c);
        } else {
            ellipsePath(c, cx, cy, s * 0.4, s * 0.36);
        }
    };
    glossFill(cr, head, {.base = body, .outlineWidth = ow(s), .gloss = pet == 2 ? 0.8 : 0.45});
    // Muzzle or cheeks.
    if (pet == 4 || pet == 6 || pet == 1) {
        // Without an outline the patch reads as a marking instead of a separate part. It precedes
        // the face so that the features land on top.
        glossFill(cr, [&](cairo_t* c) { ellipsePath(c, cx, cy + s * 0.16, s * 0.18, s * 0.12); },
                  {.base = belly, .outlineWidth = 0, .gloss = 0});
    }
    if (pet == 6) {  // tiger stripes
        for (int side : {-1, 1})
            for (int i = 0; i < 2; ++i) {
                // Two short strokes on each cheek, 0.1 s apart, running inwards from about the
                // head's edge and slightly down.
                cairo_move_to(cr, cx + side * s * 0.4, cy - s * 0.06 + i * s * 0.1);
                cairo_line_to(cr, cx + side * s * 0.28, cy - s * 0.03 + i * s * 0.1);
                setRgb(cr, extra);
                cairo_set_line_width(cr, s * 0.035);
                cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
                cairo_stroke(cr);
            }
        // The forehead mark sets no width or cap of its own: it relies on those left on cr by the
        // cheek stripes, so it has to follow them.
        cairo_move_to(cr, cx - s * 0.06, cy - s * 0.34);
        cairo_line_to(cr, cx, cy - s * 0.24);
        cairo_line_to(cr, cx + s * 0.06, cy - s * 0.34);
        setRgb(cr, extra);
        cairo_stroke(cr);
    }
    drawFace(cr, cx, cy + s * 0.02, s * 0.9, Mood::Normal, {.eyeGap = 0.36, .eyeSize = 0.22, .blush = true});
    if (pet == 3 || pet == 1) {  // beak
        // A triangle pointing down, painted after drawFace so that it lies over the face.
        glossFill(cr,
                  [&](cairo_t* c) {
                      cairo_move_to(c, cx - s * 0.06, cy + s * 0.12);
                      cairo_line_to(c, cx + s * 0.06, cy + s * 0.12);
                      cairo_line_to(c, cx, cy + s * 0.2);
                      cairo_close_path(c);
                  },
                  {.base = hex(0xff9a2e), .outlineWidth = ow(s) * 0.7, .gloss = 0.2});
    }
    if (pet == 0) {  // the "v u v" mouth
        // Like the beak, this is added over the finished face, as an open stroke dipping 0.05 s at
        // the middle.
        cairo_move_to(cr, cx - s * 0.05, cy + s * 0.14);
        cairo_line_to(cr, cx, cy + s * 0.19);
        cairo_line_to(cr, cx + s * 0.05, cy + s * 0.14);
        setRgb(cr, kInkRgb);
        cairo_set_line_width(cr, ow(s));
        cairo_stroke(cr);
    }
}

// Looks build on one another in part: the scarf appears from look 1 on, the bow belongs to look 1
// alone, and look 2 adds the glow, wings, crown and sparkles. The glow and wings are painted first
// because they belong behind the body.
void drawPetFigure(cairo_t* cr, int pet, int look, double w, double h) {
    const Pet& p = kLooks[pet % kPets];
    const Rgb body = hex(p.body), belly = hex(p.belly), extra = hex(p.extra);
    // Sized so that the final look's crown and sparkles stay inside the box.
    const double s = std::min(w * 0.95, h * 0.58);
    // Head and body are placed by h but sized by s. For a 264 x 361 box the chin comes to about y
    // = 212 and the body's top to about 213, so they just touch. Changing either fraction opens a
    // gap or pushes them into each other.
    const double cx = w / 2, headY = h * 0.40, bodyY = h * 0.74;
    const double lw = ow(s);
    if (look == 2) {
        glow(
            cr, [&](cairo_t* c) { ellipsePath(c, cx, h * 0.5, w * 0.4, h * 0.42); }, s * 0.1, hex(0xfff0a0),
            0.9);
        // Wings.
        for (int side : {-1, 1}) {
            glossFill(cr,
                      [&](cairo_t* c) {
                          // The wing's root is tied to the body through s, but its span uses w, so
                          // wider boxes get wider wings. No control point goes beyond half of w,
                          // which keeps the curve itself within the box's sides.
                          cairo_move_to(c, cx + side * s * 0.12, bodyY - s * 0.14);
                          cairo_curve_to(c, cx + side * w * 0.3, bodyY - s * 0.6, cx + side * w * 0.5,
                                         bodyY - s * 0.5, cx + side * w * 0.48, bodyY - s * 0.3);
                          cairo_curve_to(c, cx + side * w * 0.42, bodyY - s * 0.18, cx + side * w * 0.36,
                                         bodyY - s * 0.08, cx + side * s * 0.14, bodyY + s * 0.02);
                          cairo_close_path(c);
                      },
                      {.base = hex(0xffffff),
                       .outline = hex(0x8a7ab8),
                       .outlineWidth = lw,
                       .gloss = 0.4,
                       .dark = 0.15});
        }
    }
    // Tail.
    glossFill(cr, [&](cairo_t* c) { ellipsePath(c, cx + s * 0.3, bodyY + s * 0.04, s * 0.12, s * 0.07); },
              {.base = pet == 4 ? hex(0xff8ad8) : extra, .outlineWidth = lw, .gloss = 0.3});
    // Body and feet.
    for (int side : {-1, 1}) {
        // The feet precede the body, which covers their upper halves.
        glossFill(
            cr,
            [&](cairo_t* c) { ellipsePath(c, cx + side * s * 0.13, bodyY + s * 0.24, s * 0.1, s * 0.07); },
            {.base = darken(body, 0.08), .outlineWidth = lw, .gloss = 0.2});
    }
    glossFill(cr, [&](cairo_t* c) { ellipsePath(c, cx, bodyY, s * 0.27, s * 0.26); },
              {.base = body, .outlineWidth = lw});
    // No outline here, so the belly looks like a patch of lighter fur.
    glossFill(cr, [&](cairo_t* c) { ellipsePath(c, cx, bodyY + s * 0.06, s * 0.16, s * 0.15); },
              {.base = belly, .outlineWidth = 0, .gloss = 0});
    for (int side : {-1, 1}) {  // little arms
        // Centred near the body's edge and painted after it, so the arms lie in front.
        glossFill(
            cr,
            [&](cairo_t* c) { ellipsePath(c, cx + side * s * 0.26, bodyY - s * 0.02, s * 0.07, s * 0.1); },
            {.base = body, .outlineWidth = lw, .gloss = 0.2});
    }
    // The band starts level with the body's top, where head and body meet. The head is painted
    // afterwards and overlaps its upper edge.
    if (look >= 1) {
        // A scarf (look 1) that stays under the crown (look 2).
        glossFill(
            cr,
            [&](cairo_t* c) { roundRect(c, cx - s * 0.25, bodyY - s * 0.26, s * 0.5, s * 0.1, s * 0.05); },
            {.base = look == 2 ? hex(0xff4d6d) : hex(0x4fd6a8), .outlineWidth = lw, .gloss = 0.3});
        // The hanging end of the scarf repeats the band's colour choice, so the two expressions
        // must be changed together.
        glossFill(
            cr, [&](cairo_t* c) { roundRect(c, cx + s * 0.08, bodyY - s * 0.2, s * 0.1, s * 0.2, s * 0.04); },
            {.base = look == 2 ? hex(0xff4d6d) : hex(0x4fd6a8), .outlineWidth = lw, .gloss = 0.2});
    }
    drawPetHead(cr, pet, cx, headY, s * 0.9);
    if (look == 1) {
        // A bow on the head.
        for (int side : {-1, 1}) {
            glossFill(cr,
                      [&](cairo_t* c) {
                          // Both triangles share this point as their tip, which forms the knot,
                          // and side opens one to the left and the other to the right.
                          cairo_move_to(c, cx + s * 0.26, headY - s * 0.26);
                          cairo_line_to(c, cx + s * 0.26 + side * s * 0.12, headY - s * 0.34);
                          cairo_line_to(c, cx + s * 0.26 + side * s * 0.12, headY - s * 0.18);
                          cairo_close_path(c);
                      },
                      {.base = hex(0xff6fa6), .outlineWidth = lw, .gloss = 0.3});
        }
    } else if (look == 2) {
        icon::crown(cr, cx, headY - s * 0.44, s * 0.3);
        // Positions are fractions of the box, not of s: x runs over 0.12, 0.37, 0.62 and 0.87 of
        // w, while y alternates between 0.12 and 0.42 of h.
        for (int i = 0; i < 4; ++i)
            icon::sparkle(cr, w * (0.12 + 0.25 * i), h * (0.12 + 0.3 * (i % 2)), s * 0.12);
    }
}

void drawPetIcon(cairo_t* cr, int pet, double s) {
    const double c = s / 2;
    auto ring = [&](cairo_t* k) { cairo_arc(k, c, c, s * 0.46, 0, 2 * M_PI); };
    softShadow(cr, ring, 0, s * 0.02, s * 0.04, 0.35);
    glossFill(cr, ring, {.base = kGold, .outlineWidth = s * 0.04, .gloss = 0.4});
    glossFill(cr, [&](cairo_t* k) { cairo_arc(k, c, c, s * 0.38, 0, 2 * M_PI); },
              {.base = hex(0xfff6e0), .outlineWidth = s * 0.025, .gloss = 0.2, .dark = 0.1});
    // The clip confines the head and its ears to the cream disc so that they cannot run over the
    // ring. Save and restore are needed to lift it again for whoever draws on cr next.
    cairo_save(cr);
    cairo_arc(cr, c, c, s * 0.38, 0, 2 * M_PI);
    cairo_clip(cr);
    // Shifted down by 0.06 s to make room for ears and horns. At s = 60 the head is centred at y =
    // 33.6 with size 37.2, and even the horn, 23 px above that, stays below the disc's top at 7.2.
    drawPetHead(cr, pet, c, c + s * 0.06, s * 0.62);
    cairo_restore(cr);
}

}  // namespace artgen
