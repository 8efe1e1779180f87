/*
 * Paints the frames of short effect animations with cairo and registers them in an AtlasBuilder
 * under numbered names. buildGameAssets0 gives sequence a name prefix, a frame count and a frame
 * function; sequence adds one entry per frame, whose callback passes the canvas and a time t
 * between 0 and 1 to that function. The frame functions keep no state between calls: position,
 * size and opacity all follow from t, so a frame does not depend on the one before it. They share
 * radial for soft discs, and the item effects share envelope for fading. addLightEffects registers
 * its loops with inline callbacks driven by the frame index, while drawMagicCircle paints straight
 * into the caller's context.
 */
#include "tools/artgen/Effects.h"

#include <cmath>
#include <cstdio>

#include "tools/artgen/Icons.h"
#include "tools/artgen/Jobs.h"
#include "tools/artgen/Palette.h"
#include "tools/artgen/Scenes.h"

namespace artgen {

namespace {

// The zero padding makes alphabetical order match frame order: "shield" and 7 give "shield0007".
// snprintf cuts a name off at 63 characters rather than overrun buf.
std::string frameName(const char* prefix, int i) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s%04d", prefix, i);
    return buf;
}

// Fills a disc with a gradient running from the centre (offset 0) to r (offset 1). Each stop is
// offset, 0xRRGGBB colour and alpha. The fill ends at r, so a last stop with alpha 0 gives a soft
// edge and an opaque one a hard rim. The arc joins onto any path still open in cr, so callers must
// have filled, stroked or cleared theirs first.
void radial(cairo_t* cr, double cx, double cy, double r,
            std::initializer_list<std::tuple<double, unsigned, double>> stops) {
    cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    for (auto& [t, c, a] : stops) {
        const Rgb k = hex(c);
        cairo_pattern_add_color_stop_rgba(g, t, k.r, k.g, k.b, a);
    }
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    // cairo_set_source took its own reference, so this releases only ours; the gradient stays the
    // current source until the next colour is set.
    cairo_pattern_destroy(g);
}

// Fade-in over the first frames and fade-out over the last third.
double envelope(double t) {
    // Full strength lasts from t = 1/6 to t = 2/3. With 14 frames the first has t = 0.036 and gets
    // 0.21, the last has t = 0.964 and gets 0.11, so neither end frame is blank.
    return std::min(1.0, t * 6) * std::min(1.0, (1 - t) * 3);
}

void boomFrame(cairo_t* cr, double w, double h, double t) {
    const double cx = w / 2, cy = h / 2, e = envelope(t);
    // The square root makes the blast burst out and then slow down: the radius is already 55 at t
    // = 0.25 and approaches 90, half the cell, at the end.
    const double r = 20 + 70 * std::sqrt(t);
    radial(cr, cx, cy, r,
           {{0, 0xffffff, e}, {0.3, 0xfff07a, e}, {0.65, 0xff8a2a, e * 0.9}, {1, 0xd8201a, 0}});
    cairo_arc(cr, cx, cy, r * 1.05, 0, 2 * M_PI);
    setRgb(cr, hex(0xfff2c0), e * (1 - t));
    cairo_set_line_width(cr, 8 * (1 - t) + 1);
    cairo_stroke(cr);
    // Scatter is rebuilt with the same argument in each frame so that star i keeps its angle and
    // its share of r, and flies outward only because r grows. Sharing one Scatter across frames
    // would make the stars jump about.
    Scatter s(3);
    for (int i = 0; i < 14; ++i) {
        const double a = s.next() * 2 * M_PI, v = 0.5 + s.next() * 0.5, d = r * (0.4 + v * 0.7);
        icon::star(cr, cx + std::cos(a) * d, cy + std::sin(a) * d, 12 * (1 - t) + 3,
                   i % 2 ? hex(0xffe04a) : hex(0xff7a2a));
    }
    if (t > 0.5) {  // smoke puffs
        for (int i = 0; i < 6; ++i) {
            const double a = i * M_PI / 3 + 0.3;
            cairo_arc(cr, cx + std::cos(a) * r * 0.7, cy + std::sin(a) * r * 0.7, 16 * t, 0, 2 * M_PI);
            // The alpha works out to 1 - t, so the puffs appear at just under half opacity and
            // thin out as they swell.
            setRgb(cr, hex(0x8a7a8a), 0.5 * (1 - t) * 2);
            cairo_fill(cr);
        }
    }
}

void crossFrame(cairo_t* cr, double w, double h, double t) {
    const double cx = w / 2, cy = h / 2, e = envelope(t);
    // The arms reach the cell edge at t = 1/3 and stay there, while their half thickness swells
    // from 10 to 26 at mid-run and shrinks back.
    const double len = std::min(1.0, t * 3) * w / 2, thick = 10 + 16 * std::sin(t * M_PI);
    for (int dir = 0; dir < 2; ++dir) {
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        // Both arms are the same horizontal bar, the second turned a quarter. The gradient is set
        // while the rotation is active, so its bright core turns with the bar.
        cairo_rotate(cr, dir * M_PI / 2);
        cairo_pattern_t* g = cairo_pattern_create_linear(0, -thick, 0, thick);
        cairo_pattern_add_color_stop_rgba(g, 0, 0.25, 0.55, 1, 0);
        cairo_pattern_add_color_stop_rgba(g, 0.35, 0.4, 0.75, 1, e * 0.9);
        cairo_pattern_add_color_stop_rgba(g, 0.5, 1, 1, 1, e);
        cairo_pattern_add_color_stop_rgba(g, 0.65, 0.4, 0.75, 1, e * 0.9);
        cairo_pattern_add_color_stop_rgba(g, 1, 0.25, 0.55, 1, 0);
        cairo_rectangle(cr, -len, -thick, 2 * len, 2 * thick);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
        cairo_restore(cr);
    }
    radial(cr, cx, cy, 30 + 20 * t, {{0, 0xffffff, e}, {1, 0x3f8cff, 0}});
    for (int i = 0; i < 4; ++i) {
        const double a = i * M_PI / 2;
        icon::sparkle(cr, cx + std::cos(a) * len * 0.9, cy + std::sin(a) * len * 0.9, 22 * e);
    }
}

void rainbowFrame(cairo_t* cr, double w, double h, double t) {
    static const unsigned rb[6] = {0xff4d5e, 0xff9a2e, 0xffe03a, 0x4fd65a, 0x3f8cff, 0xa360f0};
    const double cx = w / 2, cy = h / 2, e = envelope(t);
    for (int i = 0; i < 6; ++i) {
        // The rings are spaced 6 apart and stroked 6 wide, so the bands touch without gaps. At t =
        // 0.5 their radii run from 47 for red to 77 for violet.
        const double r = 12 + t * 70 + i * 6;
        cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
        setRgb(cr, hex(rb[i]), e * 0.85);
        cairo_set_line_width(cr, 6);
        cairo_stroke(cr);
    }
    radial(cr, cx, cy, 26 + 30 * t, {{0, 0xffffff, e}, {1, 0xffffff, 0}});
    Scatter s(9);
    for (int i = 0; i < 10; ++i) {
        // Each sparkle takes three values in a fixed order: angle, distance, then size. Adding or
        // moving a next() call shifts the values of all later sparkles. The t terms turn the group
        // by 2 radians and push it outward by 40 over the run.
        const double a = s.next() * 2 * M_PI + t * 2, d = 20 + (t + s.next()) * 40;
        icon::sparkle(cr, cx + std::cos(a) * d, cy + std::sin(a) * d, 14 + 8 * s.next(), e);
    }
}

void swirlFrame(cairo_t* cr, double w, double h, double t) {
    const double cx = w / 2, cy = h / 2, e = envelope(t);
    radial(cr, cx, cy, 80, {{0, 0xfff6b0, e * 0.7}, {1, 0xffc22e, 0}});
    for (int i = 0; i < 4; ++i) {
        // Two full turns over the run. The four arcs start a quarter turn (1.57) apart and are 1.1
        // long, which leaves a gap for each arrowhead.
        const double a0 = t * 4 * M_PI + i * M_PI / 2, r = 24 + 44 * t;
        cairo_arc(cr, cx, cy, r, a0, a0 + 1.1);
        setRgb(cr, hex(0xffffff), e);
        cairo_set_line_width(cr, 9);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
        const double a1 = a0 + 1.1, hx = cx + r * std::cos(a1), hy = cy + r * std::sin(a1);
        cairo_save(cr);
        cairo_translate(cr, hx, hy);
        // After this rotation local x points away from the centre and local y along the direction
        // of travel, so the triangle's tip at (0, 16) leads the arc.
        cairo_rotate(cr, a1);
        cairo_move_to(cr, -12, 0);
        cairo_line_to(cr, 12, 0);
        cairo_line_to(cr, 0, 16);
        cairo_close_path(cr);
        setRgb(cr, hex(0xffffff), e);
        cairo_fill(cr);
        cairo_restore(cr);
    }
}

void slashFrame(cairo_t* cr, double w, double h, double t) {
    const double cx = w / 2, cy = h / 2, e = envelope(t);
    // The sweep: an arc of light from upper left to lower right, then a horizontal flash.
    const double sweep = std::min(1.0, t * 2.2);
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, -M_PI / 4);
    // Three nested strokes build the blade: a wide faint violet one at radius 80, then narrower,
    // more opaque white ones at 72 and 64.
    for (int k = 0; k < 3; ++k) {
        cairo_new_path(cr);
        cairo_arc(cr, 0, 30, 80 - k * 8, -M_PI * 0.95, -M_PI * (0.95 - 0.9 * sweep));
        setRgb(cr, k == 0 ? hex(0xc89aff) : hex(0xffffff), e * (0.5 + 0.25 * k));
        cairo_set_line_width(cr, 14 - k * 4);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
    if (t > 0.35) {
        const double f = (t - 0.35) / 0.65;
        // The band shrinks from 56 high to 8, but the gradient keeps its span of 30 either side of
        // the middle. Narrowing therefore trims the faint edges and leaves the bright core.
        cairo_rectangle(cr, 0, cy - 24 * (1 - f) - 4, w, 48 * (1 - f) + 8);
        cairo_pattern_t* g = cairo_pattern_create_linear(0, cy - 30, 0, cy + 30);
        cairo_pattern_add_color_stop_rgba(g, 0, 1, 0.6, 0.3, 0);
        cairo_pattern_add_color_stop_rgba(g, 0.5, 1, 0.95, 0.8, e);
        cairo_pattern_add_color_stop_rgba(g, 1, 1, 0.6, 0.3, 0);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
        for (int i = 0; i < 5; ++i)
            icon::flame(cr, 20 + i * 35, cy - 10, 30 * (1 - f) + 6, 0.7);
    }
}

void fireballFrame(cairo_t* cr, double w, double h, double t) {
    // flick completes two whole waves over the run, so head and trail sizes carry on smoothly when
    // the animation repeats. There is no envelope here: the ball stays lit throughout.
    const double cx = w * 0.64, cy = h / 2, flick = std::sin(t * 2 * M_PI * 2);
    // The trail, towards the left.
    for (int i = 6; i >= 1; --i) {
        const double x = cx - i * 16, r = 30 - i * 3.5 + flick * 2;
        cairo_arc(cr, x, cy + std::sin(t * 2 * M_PI + i) * 4, r, 0, 2 * M_PI);
        setRgb(cr, mix(hex(0xffd04a), hex(0xd8201a), i / 6.0), 0.18 + 0.06 * (6 - i));
        cairo_fill(cr);
    }
    radial(cr, cx, cy, 44 + flick * 3,
           {{0, 0xffffff, 1}, {0.35, 0xfff07a, 1}, {0.7, 0xff7a1a, 0.95}, {1, 0xd8201a, 0}});
    for (int i = 0; i < 5; ++i) {
        const double a = M_PI * 0.6 + i * 0.2 + t * 3;
        icon::sparkle(cr, cx - 40 - i * 12, cy + std::sin(a) * 30, 10);
    }
}

void shieldFrame(cairo_t* cr, double w, double h, double t) {
    const double cx = w / 2, cy = h / 2;
    // Two phases, each with its own k from 0 to 1: the bubble swells, then bursts. With 14 frames,
    // 0 to 5 show the bubble, cracked from frame 3 on, and 6 to 13 show the shards.
    if (t < 0.4) {
        const double k = t / 0.4, r = 60 + 10 * k;
        radial(cr, cx, cy, r, {{0, 0x9fe0ff, 0.1}, {0.8, 0x6ab8ff, 0.45}, {1, 0xffffff, 0.9}});
        ellipsePath(cr, cx - r * 0.35, cy - r * 0.4, r * 0.25, r * 0.14);
        setRgb(cr, {1, 1, 1}, 0.7);
        cairo_fill(cr);
        if (k > 0.5) {  // cracks
            setRgb(cr, {1, 1, 1}, 0.9);
            cairo_set_line_width(cr, 3);
            cairo_move_to(cr, cx, cy - r);
            cairo_line_to(cr, cx - 10, cy - 20);
            cairo_line_to(cr, cx + 8, cy);
            cairo_line_to(cr, cx - 4, cy + r);
            cairo_stroke(cr);
        }
        return;
    }
    const double k = (t - 0.4) / 0.6;
    radial(cr, cx, cy, 40 + 40 * k, {{0, 0xffffff, 1 - k}, {1, 0x6ab8ff, 0}});
    for (int i = 0; i < 10; ++i) {
        // The shards start at about the bubble's radius and drift outward. Each is drawn around a
        // translated origin, so the rotation spins it about its own centre.
        const double a = i * 2 * M_PI / 10 + 0.2, d = 60 + 40 * k;
        cairo_save(cr);
        cairo_translate(cr, cx + std::cos(a) * d, cy + std::sin(a) * d);
        cairo_rotate(cr, a + k * 3);
        regularPolygon(cr, 0, 0, 9, 3, 0);
        setRgb(cr, hex(0xbfe6ff), 1 - k);
        cairo_fill_preserve(cr);
        setRgb(cr, {1, 1, 1}, 1 - k);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        cairo_restore(cr);
    }
}

using FrameFn = void (*)(cairo_t*, double, double, double);

// t is taken at the middle of each frame, so it never reaches 0 or 1: 14 frames run from 0.036 to
// 0.964. The callback captures by copy, which keeps its own i and fn valid once the loop has moved
// on.
void sequence(AtlasBuilder& a, const char* prefix, int frames, FrameFn fn) {
    for (int i = 0; i < frames; ++i) {
        a.add(frameName(prefix, i), 181, 180, [=](Canvas& c) { fn(c.cr, c.w, c.h, (i + 0.5) / frames); });
    }
}

}  // namespace

// All sizes scale with r. The save and restore bracket the line settings, but the two radial calls
// lie outside it, so the caller's source colour is replaced.
void drawMagicCircle(cairo_t* cr, double cx, double cy, double r, Rgb colour, double alpha) {
    radial(cr, cx, cy, r, {{0, 0x3a1a6a, 0.0}, {0.7, 0x3a1a6a, 0.55 * alpha}, {1, 0x3a1a6a, 0.0}});
    cairo_save(cr);
    setRgb(cr, colour, alpha);
    cairo_set_line_width(cr, r * 0.03);
    cairo_arc(cr, cx, cy, r * 0.92, 0, 2 * M_PI);
    cairo_stroke(cr);
    cairo_arc(cr, cx, cy, r * 0.78, 0, 2 * M_PI);
    cairo_stroke(cr);
    starPath(cr, cx, cy, r * 0.78, r * 0.3, 6, 0);
    setRgb(cr, colour, alpha * 0.8);
    cairo_set_line_width(cr, r * 0.02);
    cairo_stroke(cr);
    // Runes between the rings.
    for (int i = 0; i < 16; ++i) {
        const double a = i * M_PI / 8;
        cairo_save(cr);
        // 0.85 is midway between the rings at 0.78 and 0.92, and a rune radius of 0.035 clears
        // both strokes. The shapes cycle through 3, 4 and 5 sides.
        cairo_translate(cr, cx + std::cos(a) * r * 0.85, cy + std::sin(a) * r * 0.85);
        cairo_rotate(cr, a);
        regularPolygon(cr, 0, 0, r * 0.035, 3 + i % 3, 0);
        setRgb(cr, lighten(colour, 0.5), alpha);
        cairo_fill(cr);
        cairo_restore(cr);
    }
    cairo_restore(cr);
    radial(cr, cx, cy, r * 0.5, {{0, 0xffffff, 0.35 * alpha}, {1, 0xffffff, 0}});
}

void addLightEffects(AtlasBuilder& a) {
    for (int i = 0; i < 10; ++i) {
        a.add(frameName("effLight", i), 82, 82, [=](Canvas& c) {
            // One full sine wave over ten frames, so a frame 10 would equal frame 0 and the pulse
            // loops without a jump.
            const double p = 0.5 + 0.5 * std::sin(i * 2 * M_PI / 10);
            cairo_arc(c.cr, 41, 41, 33 + 4 * p, 0, 2 * M_PI);
            setRgb(c.cr, hex(0xfff6a0), 0.5 + 0.4 * p);
            cairo_set_line_width(c.cr, 5 + 3 * p);
            cairo_stroke(c.cr);
            glow(
                c.cr,
                [=](cairo_t* k) {
                    cairo_arc(k, 41, 41, 36 + 3 * p, 0, 2 * M_PI);
                    cairo_set_line_width(k, 6);
                    cairo_stroke_preserve(k);
                    cairo_new_path(k);
                    cairo_arc(k, 41, 41, 37, 0, 2 * M_PI);
                    // Running the inner circle backwards cancels the winding inside it, so a fill
                    // of this path covers only the ring between 31 and 37.
                    cairo_arc_negative(k, 41, 41, 31, 2 * M_PI, 0);
                },
                8, hex(0xffe05a), 0.7);
            for (int s = 0; s < 4; ++s) {
                // Ten steps of pi/20 add up to a quarter turn, the spacing of the four sparkles,
                // so the last frame leads back into the first.
                const double ang = s * M_PI / 2 + i * M_PI / 20;
                icon::sparkle(c.cr, 41 + std::cos(ang) * 36, 41 + std::sin(ang) * 36, 10 + 6 * p);
            }
        });
    }
    // A ring gauge in 5% steps, with both ends included, hence 21 frames. It fills clockwise from
    // the top: frame 5 has f = 0.25 and ends at the right-hand side.
    for (int i = 0; i <= 20; ++i) {
        a.add(frameName("perLight", i), 100, 100, [=](Canvas& c) {
            const double f = i / 20.0;
            cairo_arc(c.cr, 50, 50, 44, 0, 2 * M_PI);
            setRgb(c.cr, hex(0xffffff), 0.15);
            cairo_set_line_width(c.cr, 7);
            cairo_stroke(c.cr);
            // The empty gauge shows only the faint track; going on would put a sparkle at the top.
            if (i == 0) return;
            glow(
                c.cr,
                [=](cairo_t* k) {
                    cairo_arc(k, 50, 50, 47, -M_PI / 2, -M_PI / 2 + f * 2 * M_PI);
                    cairo_arc_negative(k, 50, 50, 41, -M_PI / 2 + f * 2 * M_PI, -M_PI / 2);
                    cairo_close_path(k);
                },
                6, hex(0xffd84a), 0.9);
            cairo_arc(c.cr, 50, 50, 44, -M_PI / 2, -M_PI / 2 + f * 2 * M_PI);
            setRgb(c.cr, hex(0xfff8c8));
            cairo_set_line_width(c.cr, 5);
            cairo_set_line_cap(c.cr, CAIRO_LINE_CAP_ROUND);
            cairo_stroke(c.cr);
            const double ang = -M_PI / 2 + f * 2 * M_PI;
            icon::sparkle(c.cr, 50 + std::cos(ang) * 44, 50 + std::sin(ang) * 44, 16);
        });
    }
    for (int i = 0; i < 10; ++i) {
        a.add(frameName("movieData2wefwef", i), 150, 150, [=](Canvas& c) {
            // The squared term holds the brightness early and drops it late: e is 0.75 at t = 0.5
            // but about 0.1 in the last frame.
            const double t = (i + 0.5) / 10, e = 1 - t * t;
            radial(c.cr, 75, 75, 30 + 40 * t, {{0, 0xffffff, e}, {0.6, 0xfff0a0, e * 0.6}, {1, 0xffd04a, 0}});
            starPath(c.cr, 75, 75, 28 + 42 * t, 10 + 12 * t, 8, t * 0.6);
            setRgb(c.cr, hex(0xffffff), e * 0.8);
            cairo_fill(c.cr);
            for (int s = 0; s < 8; ++s) {
                const double ang = s * M_PI / 4 + 0.4, d = 20 + 50 * t;
                icon::sparkle(c.cr, 75 + std::cos(ang) * d, 75 + std::sin(ang) * d, 18 * e + 4, e);
            }
        });
    }
}

// The counts set both the number of names, such as item5Effect0000 to item5Effect0015, and how
// finely t is sampled. Changing one alters the smoothness of the motion, not its shape.
void buildGameAssets0(AtlasBuilder& a) {
    sequence(a, "fireBall", 13, fireballFrame);
    sequence(a, "item1Effect", 14, boomFrame);
    sequence(a, "item2Effect", 14, crossFrame);
    sequence(a, "item3Effect", 13, rainbowFrame);
    sequence(a, "item4Effect", 13, swirlFrame);
    sequence(a, "item5Effect", 16, slashFrame);
    sequence(a, "shield", 14, shieldFrame);
}

}  // namespace artgen
