/*
 * Draws a cartoon face from a mood and a FaceStyle, with positions and shapes scaled by the face
 * size s. drawFace paints back to front: both eyes through eye, then brows, cheeks and mouth, so
 * later parts cover earlier ones. Each part builds a path, fills it if needed and usually ends in
 * line, which strokes and clears it for the next part. Nothing is kept between calls, but colour,
 * line width, caps and joins stay changed in the caller's context.
 */
#include "tools/artgen/Faces.h"

#include <cmath>

#include "tools/artgen/Palette.h"

namespace artgen {

namespace {

// Strokes and consumes the current path. Filled shapes must therefore use cairo_fill_preserve
// beforehand, or no path is left to outline.
void line(cairo_t* cr, double w, Rgb c = kInkRgb) {
    setRgb(cr, c);
    cairo_set_line_width(cr, w);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

// side is +1 when the nose lies to the right of this eye and -1 when it lies to the left, which
// lets one routine draw both. The special moods return early; Normal goes on to the open eye below
// the switch.
void eye(cairo_t* cr, double x, double y, double s, double side, Mood mood, const FaceStyle& f) {
    // With s = 100 and the default style the eye is 20 high and 15.6 wide with a 3.5 line. The
    // floor of 1.5 keeps outlines visible on faces smaller than about 43.
    const double h = s * f.eyeSize, w = h * 0.78, lw = std::max(1.5, s * 0.035);
    switch (mood) {
        case Mood::Hurt:  // squeezed shut: > <
            cairo_move_to(cr, x - side * w * 0.5, y - h * 0.35);
            cairo_line_to(cr, x + side * w * 0.4, y);
            cairo_line_to(cr, x - side * w * 0.5, y + h * 0.35);
            line(cr, lw * 1.3);
            return;
        case Mood::Dizzy:  // spirals
            // With no current point the first cairo_line_to acts as a move, so the path must be
            // cleared or a stray line would lead into the spiral. It makes nearly three turns (18
            // radians), and side reverses the winding.
            cairo_new_path(cr);
            for (int i = 0; i <= 40; ++i) {
                const double a = i * 0.45 * side, r = h * 0.5 * i / 40.0;
                cairo_line_to(cr, x + r * std::cos(a), y + r * std::sin(a));
            }
            line(cr, lw);
            return;
        case Mood::Smug:  // half-closed, looking sideways
            ellipsePath(cr, x, y, w / 2, h / 2);
            setRgb(cr, {1, 1, 1});
            cairo_fill_preserve(cr);
            line(cr, lw);
            cairo_save(cr);
            ellipsePath(cr, x, y, w / 2, h / 2);
            // The clip keeps the iris and the lid rectangle inside the eye. The iris offset
            // ignores side, so both eyes glance the same way. The clip has to end before the lid
            // line, which sticks out past the eye.
            cairo_clip(cr);
            cairo_arc(cr, x + w * 0.15, y + h * 0.15, w * 0.3, 0, 2 * M_PI);
            setRgb(cr, f.glowingEyes ? hex(0xff3030) : f.iris);
            cairo_fill(cr);
            cairo_rectangle(cr, x - w, y - h, w * 2, h * 0.95);
            setRgb(cr, kInkRgb);
            cairo_fill(cr);
            cairo_restore(cr);
            cairo_move_to(cr, x - w * 0.6, y - h * 0.05);
            cairo_line_to(cr, x + w * 0.6, y - h * 0.05);
            line(cr, lw * 1.3);
            return;
        case Mood::Normal:
            break;
    }
    ellipsePath(cr, x, y, w / 2, h / 2);
    setRgb(cr, {1, 1, 1});
    cairo_fill_preserve(cr);
    line(cr, lw);
    // Anger shrinks the pupil from 0.38 to 0.26 of the eye width and shifts it slightly towards
    // the nose.
    const double pr = w * (0.38 - 0.12 * f.anger);
    cairo_arc(cr, x + side * w * 0.05 * f.anger, y + h * 0.08, pr, 0, 2 * M_PI);
    setRgb(cr, f.glowingEyes ? hex(0xff2a2a) : f.iris);
    cairo_fill(cr);
    cairo_arc(cr, x - pr * 0.35, y - pr * 0.2, pr * 0.38, 0, 2 * M_PI);
    setRgb(cr, {1, 1, 1});
    cairo_fill(cr);
    if (f.anger > 0.2) {
        // An eyelid slanting down towards the nose.
        cairo_save(cr);
        // The clip is larger than the eye by lw so that the lid also covers the outline.
        ellipsePath(cr, x, y, w / 2 + lw, h / 2 + lw);
        cairo_clip(cr);
        const double drop = h * (0.12 + 0.4 * f.anger);
        cairo_move_to(cr, x - w, y - h);
        cairo_line_to(cr, x + w, y - h);
        // The edge nearer the nose takes the full drop and the other a quarter of it. At anger 1
        // that is 0.52 and 0.13 of the eye height, measured a full eye width either side of the
        // centre.
        cairo_line_to(cr, x + w, y - h / 2 + (side > 0 ? drop : drop * 0.25));
        cairo_line_to(cr, x - w, y - h / 2 + (side > 0 ? drop * 0.25 : drop));
        cairo_close_path(cr);
        setRgb(cr, kInkRgb);
        cairo_fill(cr);
        cairo_restore(cr);
    }
}

}  // namespace

void drawFace(cairo_t* cr, double cx, double cy, double s, Mood mood, const FaceStyle& f) {
    // gap is half the eye distance: 18 each way for s = 100 and the default eyeGap.
    const double gap = s * f.eyeGap / 2, lw = std::max(1.5, s * 0.035);
    // side: +1 for the left eye (its inner edge is to the right), -1 for the right eye.
    eye(cr, cx - gap, cy, s, 1, mood, f);
    eye(cr, cx + gap, cy, s, -1, mood, f);
    if (f.anger > 0.2 && mood != Mood::Hurt && mood != Mood::Dizzy) {
        for (int side : {1, -1}) {
            const double ex = cx - side * gap;
            // The outer end rises and the inner end sinks with anger: at 1 they sit 0.18 and 0.07
            // of s above the eye line, against 0.164 and 0.11 near the 0.2 threshold.
            cairo_move_to(cr, ex - side * s * 0.09, cy - s * (0.16 + 0.02 * f.anger));
            cairo_line_to(cr, ex + side * s * 0.07, cy - s * (0.12 - 0.05 * f.anger));
            line(cr, lw * 1.5);
        }
    }
    if (f.blush && f.anger < 0.5) {
        // Here side is the plain x direction, -1 for left, the reverse of the brow loop. Anger
        // from 0.2 to 0.5 can show both brows and blush.
        for (int side : {-1, 1}) {
            ellipsePath(cr, cx + side * gap * 1.45, cy + s * 0.12, s * 0.06, s * 0.035);
            setRgb(cr, hex(0xff6f8f), 0.45);
            cairo_fill(cr);
        }
    }
    const double my = cy + s * 0.17;
    switch (mood) {
        case Mood::Normal:
            // Fangs affect only this mood; the other mouths ignore the flag.
            if (f.fangs) {
                cairo_move_to(cr, cx - s * 0.13, my - s * 0.02);
                cairo_curve_to(cr, cx - s * 0.05, my + s * 0.06, cx + s * 0.05, my + s * 0.06, cx + s * 0.13,
                               my - s * 0.02);
                cairo_close_path(cr);
                setRgb(cr, hex(0x5a1030));
                cairo_fill_preserve(cr);
                line(cr, lw);
                for (int side : {-1, 1}) {
                    cairo_move_to(cr, cx + side * s * 0.1, my - s * 0.01);
                    cairo_line_to(cr, cx + side * s * 0.065, my + s * 0.06);
                    cairo_line_to(cr, cx + side * s * 0.035, my + s * 0.02);
                    cairo_close_path(cr);
                    setRgb(cr, {1, 1, 1});
                    cairo_fill_preserve(cr);
                    line(cr, lw * 0.6);
                }
            } else {
                // Angles grow downwards on screen, so this range is the bottom of the circle: a
                // smile.
                cairo_arc(cr, cx, my - s * 0.04, s * 0.06, 0.15 * M_PI, 0.85 * M_PI);
                line(cr, lw);
            }
            break;
        case Mood::Hurt:
            cairo_move_to(cr, cx - s * 0.08, my + s * 0.02);
            // Four equal steps alternate up and down, giving a wavy mouth centred on cx.
            for (int i = 1; i <= 4; ++i)
                cairo_line_to(cr, cx - s * 0.08 + i * s * 0.04, my + (i % 2 ? -s * 0.02 : s * 0.02));
            line(cr, lw);
            break;
        case Mood::Dizzy:
            ellipsePath(cr, cx, my, s * 0.05, s * 0.06);
            setRgb(cr, hex(0x5a1030));
            cairo_fill_preserve(cr);
            line(cr, lw);
            break;
        case Mood::Smug:
            cairo_move_to(cr, cx - s * 0.14, my - s * 0.03);
            cairo_curve_to(cr, cx - s * 0.05, my + s * 0.07, cx + s * 0.08, my + s * 0.05, cx + s * 0.15,
                           my - s * 0.06);
            cairo_close_path(cr);
            setRgb(cr, hex(0x5a1030));
            cairo_fill_preserve(cr);
            line(cr, lw);
            // The tongue.
            cairo_move_to(cr, cx - s * 0.02, my + s * 0.03);
            // The path stays open: the fill closes it by itself, but the stroke leaves the top
            // edge unlined, so the tongue seems to come out of the mouth.
            cairo_curve_to(cr, cx - s * 0.03, my + s * 0.12, cx + s * 0.08, my + s * 0.12, cx + s * 0.07,
                           my + s * 0.02);
            setRgb(cr, hex(0xff6f8f));
            cairo_fill_preserve(cr);
            line(cr, lw * 0.8);
            break;
    }
}

}  // namespace artgen
