/*
 * Draws the buttons, frames, plaques, ribbons, titles and panels with cairo, mostly sized from the
 * height, radius or canvas passed in. Shapes are painted back to front on the caller's context, so
 * the order of calls decides what covers what. Many are handed to glossFill as small functions
 * that lay down a path, which lets one outline serve for shadow, lip, body or clip. Darker shades
 * for lips and outlines are derived from the same base colour as the body.
 */
#include "tools/artgen/Widgets.h"

#include <cmath>

#include "tools/artgen/Palette.h"

namespace artgen {

Rgb schemeColour(Scheme s) {
    switch (s) {
        case Scheme::Green:
            return hex(0x52c83a);
        case Scheme::Orange:
            return hex(0xff9a2a);
        case Scheme::Pink:
            return hex(0xff6fa6);
        case Scheme::Blue:
            return hex(0x3fa0ff);
        case Scheme::Red:
            return hex(0xff4d5a);
        case Scheme::Purple:
            return hex(0x9a6af0);
        case Scheme::Grey:
            return hex(0x9a9aa8);
        case Scheme::Gold:
            return hex(0xffc02a);
        case Scheme::Mint:
            return hex(0x3fd0b0);
        case Scheme::Wood:
            return hex(0xc0864a);
    }
    // Reached only when s matches no case, for example after a cast from an integer.
    return hex(0x808080);
}

void button(cairo_t* cr, double x, double y, double w, double h, const std::string& label, Scheme scheme,
            const IconFn& icon, double textSize, bool pressed) {
    const Rgb base = schemeColour(scheme);
    // The outline is taken off every side and the lip off the bottom, so the lowered lip still
    // ends inside the box. For w = 300 and h = 100: lip 9, r = min(42, 90) = 42, ow 4.5 and bh 82,
    // which puts the lip's bottom at y + 4.5 + 9 + 82 = y + 95.5.
    const double lip = h * 0.09, r = std::min(h * 0.42, w * 0.3), ow = std::max(2.0, h * 0.045);
    const double bx = x + ow, bw = w - 2 * ow, by = y + ow, bh = h - 2 * ow - lip;
    // The inner lambda copies its values because dy, a parameter of the outer one, would dangle by
    // reference once body returns.
    auto body = [&](double dy) { return [=](cairo_t* k) { roundRect(k, bx, by + dy, bw, bh, r); }; };
    softShadow(cr, body(lip), 0, h * 0.03, h * 0.06, 0.35);
    glossFill(cr, body(lip), {.base = darken(base, 0.35), .outlineWidth = ow, .gloss = 0});
    // Pressing lowers the body by 70% of the lip, so the rest stays visible; shine, icon and label
    // follow through dy and cy.
    const double dy = pressed ? lip * 0.7 : 0;
    glossFill(cr, body(dy),
              {.base = pressed ? darken(base, 0.1) : base, .outlineWidth = ow, .gloss = 0.55, .light = 0.4});
    // A small shine dot at the top left keeps the candy look.
    ellipsePath(cr, bx + r * 0.7, by + dy + bh * 0.22, r * 0.22, r * 0.12);
    setRgb(cr, {1, 1, 1}, 0.75);
    cairo_fill(cr);
    const double cy = by + dy + bh / 2;
    double tx = x + w / 2, tw = bw - r * 0.6;
    if (icon) {
        const double is = bh * 0.8;
        icon(cr, bx + r * 0.35 + is / 2, cy, is);
        // Centres the label between the icon and the body's right edge. With bw = 291, r = 42 and
        // is = 65.6 that space is 210.7, and tw keeps another 14.7 free, leaving 196.
        tx = bx + r * 0.35 + is + (bw - r * 0.35 - is) / 2;
        tw = bw - r * 0.35 - is - r * 0.35;
    }
    if (!label.empty()) {
        TextStyle t{.size = textSize > 0 ? textSize : bh * 0.5,
                    .outline = darken(base, 0.6),
                    .outlineWidth = std::max(2.0, bh * 0.07)};
        text(cr, label, tx, cy, tw, bh * 0.8, t);
    }
}

void roundButton(cairo_t* cr, double cx, double cy, double r, Scheme scheme, const IconFn& icon) {
    const Rgb base = schemeColour(scheme);
    // Rim and lip offset are both 8% of r, so the lowered disc just stays within r: for r = 50 its
    // radius is 46 and its shift 4.
    const double ow = std::max(2.0, r * 0.08);
    auto disc = [&](double dy) {
        return [=](cairo_t* k) { cairo_arc(k, cx, cy + dy, r - ow, 0, 2 * M_PI); };
    };
    softShadow(cr, disc(r * 0.08), 0, r * 0.05, r * 0.1, 0.35);
    glossFill(cr, disc(r * 0.08), {.base = darken(base, 0.35), .outlineWidth = ow, .gloss = 0});
    glossFill(cr, disc(0), {.base = base, .outlineWidth = ow, .gloss = 0.55, .light = 0.4});
    if (icon) icon(cr, cx, cy, r * 1.1);
}

void woodFrame(cairo_t* cr, double x, double y, double w, double h, double radius, double border, Rgb inner) {
    auto outer = [&](cairo_t* k) { roundRect(k, x + 3, y + 3, w - 6, h - 6, radius); };
    glossFill(cr, outer,
              {.base = kWood,
               .outline = hex(0x3a1e0e),
               .outlineWidth = 5,
               .gloss = 0.15,
               .light = 0.2,
               .dark = 0.3});
    // Wood grain.
    cairo_save(cr);
    outer(cr);
    // Clipping also clears the path, so the grain starts from an empty one.
    cairo_clip(cr);
    for (double gy = y + 10; gy < y + h; gy += 13) {
        cairo_move_to(cr, x, gy);
        for (double gx = x; gx <= x + w; gx += 24)
            cairo_line_to(cr, gx, gy + 2.5 * std::sin(gx * 0.05 + gy * 0.3));
    }
    setRgb(cr, kWoodDark, 0.25);
    cairo_set_line_width(cr, 2);
    // Stroking all lines at once keeps the alpha even where they touch.
    cairo_stroke(cr);
    cairo_restore(cr);
    // The gilt edge and the inner panel.
    roundRect(cr, x + 9, y + 9, w - 18, h - 18, radius * 0.8);
    setRgb(cr, kGold, 0.9);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    auto panel = [&](cairo_t* k) {
        roundRect(k, x + border, y + border, w - 2 * border, h - 2 * border, radius * 0.6);
    };
    glossFill(
        cr, panel,
        {.base = inner, .outline = hex(0x4a2a14), .outlineWidth = 3, .gloss = 0, .light = 0.08, .dark = 0.1});
    // An inner shadow under the top edge.
    cairo_save(cr);
    panel(cr);
    cairo_clip(cr);
    // Past its last stop the gradient stays at alpha 0, so painting the whole clip darkens only
    // the top 18 units. The context holds its own reference to the pattern, so it can be destroyed
    // before the restore.
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y + border, 0, y + border + 18);
    cairo_pattern_add_color_stop_rgba(g, 0, 0.2, 0.1, 0.05, 0.35);
    cairo_pattern_add_color_stop_rgba(g, 1, 0.2, 0.1, 0.05, 0);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
    cairo_restore(cr);
    // Corner studs.
    for (double sx : {x + 14.0, x + w - 14})
        for (double sy : {y + 14.0, y + h - 14}) {
            // Studs come last so that they stay on top when a thin border lets the panel reach
            // under them.
            glossFill(cr, [=](cairo_t* k) { cairo_arc(k, sx, sy, 5, 0, 2 * M_PI); },
                      {.base = kGold, .outlineWidth = 1.5, .gloss = 0.6});
        }
}

void plaque(cairo_t* cr, double x, double y, double w, double h, const std::string& label, Rgb base,
            Rgb textColour, double textSize) {
    const double ow = std::max(1.5, h * 0.06);
    glossFill(cr, [&](cairo_t* k) { roundRect(k, x + ow, y + ow, w - 2 * ow, h - 2 * ow, h * 0.35); },
              {.base = base, .outlineWidth = ow, .gloss = 0.4});
    TextStyle t{.size = textSize > 0 ? textSize : h * 0.6,
                .fill = textColour,
                .fillBottom = textColour,
                .outline = darken(base, 0.6),
                .outlineWidth = std::max(1.5, h * 0.07),
                .shadow = 0.25};
    text(cr, label, x + w / 2, y + h / 2, w - h * 0.5, h * 0.85, t);
}

void ribbon(cairo_t* cr, double x, double y, double w, double h, const std::string& label, Rgb base) {
    const double ow = std::max(2.0, h * 0.05), tail = h * 0.45;
    for (int side : {-1, 1}) {
        const double ex = side < 0 ? x + ow : x + w - ow;
        // The tails go first because the strip must hide their inner ends. For h = 100 the left
        // tail runs from x + 5 to x + 77 with its notch at x + 27.5; the strip starts at x + 45
        // and ends at y + 83, so the tail shows 12 units below it.
        glossFill(cr,
                  [&](cairo_t* k) {
                      cairo_move_to(k, ex - side * tail * 1.6, y + h * 0.3);
                      cairo_line_to(k, ex, y + h * 0.3);
                      cairo_line_to(k, ex + side * -tail * 0.5, y + h * 0.62);
                      cairo_line_to(k, ex, y + h * 0.95);
                      cairo_line_to(k, ex - side * tail * 1.6, y + h * 0.95);
                      cairo_close_path(k);
                  },
                  {.base = darken(base, 0.25), .outlineWidth = ow, .gloss = 0});
    }
    glossFill(cr, [&](cairo_t* k) { roundRect(k, x + tail, y + ow, w - 2 * tail, h * 0.78, h * 0.12); },
              {.base = base, .outlineWidth = ow, .gloss = 0.45});
    text(cr, label, x + w / 2, y + ow + h * 0.39, w - 2 * tail - h * 0.3, h * 0.62,
         {.size = h * 0.5, .outline = darken(base, 0.6), .outlineWidth = std::max(2.0, h * 0.06)});
}

void bigTitle(Canvas& c, const std::string& label, Rgb top, Rgb bottom, double size) {
    TextStyle t{.size = size > 0 ? size : c.h * 0.75,
                .fill = top,
                .fillBottom = bottom,
                .outline = hex(kInk),
                .outlineWidth = std::max(3.0, c.h * 0.06),
                .shadow = 0.4,
                .letterSpacing = 1};
    text(c.cr, label, c.w / 2.0, c.h / 2.0, c.w - 8, c.h - 8, t);
}

void glassPanel(Canvas& c, double radius, Rgb fill, double fillAlpha, Rgb edge, double edgeAlpha) {
    roundRect(c.cr, 2, 2, c.w - 4, c.h - 4, radius);
    setRgb(c.cr, fill, fillAlpha);
    // Keeps the path for the edge stroke. That line is 3 wide on a 2 px inset, so it reaches to
    // 0.5 px from the canvas border and is not cut off.
    cairo_fill_preserve(c.cr);
    setRgb(c.cr, edge, edgeAlpha);
    cairo_set_line_width(c.cr, 3);
    cairo_stroke(c.cr);
}

}  // namespace artgen
