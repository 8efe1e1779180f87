#include "tools/artgen/Scenes.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/artgen/Icons.h"
#include "tools/artgen/Palette.h"

namespace artgen {

namespace {

// Only sets the source on cr; the caller lays the path and fills. Stops run from 0 at y0 to 1 at
// y1, and beyond those ends the outermost colours continue. The pattern can be destroyed at once
// because cairo_set_source holds its own reference.
void verticalGradient(cairo_t* cr, double y0, double y1,
                      std::initializer_list<std::pair<double, unsigned>> stops, double alpha = 1) {
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y0, 0, y1);
    for (auto& [t, c] : stops) {
        const Rgb k = hex(c);
        cairo_pattern_add_color_stop_rgba(g, t, k.r, k.g, k.b, alpha);
    }
    cairo_set_source(cr, g);
    cairo_pattern_destroy(g);
}

// Fills everything from a sine ridge down to h. The ridge has 49 points and 1.3 waves across w,
// swings amp pixels around y, and is shifted sideways by phase so that stacked hills do not run
// parallel.
void hill(cairo_t* cr, double w, double y, double amp, double phase, Rgb colour, double h) {
    cairo_move_to(cr, 0, h);
    for (int x = 0; x <= 48; ++x) {
        const double px = w * x / 48.0;
        cairo_line_to(cr, px, y + amp * std::sin(px / w * 2 * M_PI * 1.3 + phase));
    }
    cairo_line_to(cr, w, h);
    cairo_close_path(cr);
    setRgb(cr, colour);
    cairo_fill(cr);
}

}  // namespace

void drawStars(cairo_t* cr, double w, double h, int count, unsigned seed, double alpha) {
    Scatter r(seed);
    for (int i = 0; i < count; ++i) {
        // Sizes start at 2 and go up to 9 when next() spans 0 to 1; those above 7 become sparkles.
        // The dots draw one more number for their brightness, so changing the threshold also moves
        // every star after the first one affected.
        const double x = r.next() * w, y = r.next() * h, s = 2 + r.next() * 7;
        if (s > 7)
            icon::sparkle(cr, x, y, s * 1.6, alpha * 0.9);
        else {
            cairo_arc(cr, x, y, s * 0.3, 0, 2 * M_PI);
            setRgb(cr, hex(0xfff8d0), alpha * (0.4 + 0.6 * r.next()));
            cairo_fill(cr);
        }
    }
}

void drawMeadow(cairo_t* cr, double w, double h) {
    cairo_rectangle(cr, 0, 0, w, h);
    verticalGradient(cr, 0, h * 0.7, {{0, 0x9fd8ff}, {0.6, 0xd8f0ff}, {1, 0xfff0f6}});
    cairo_fill(cr);
    // Soft clouds.
    Scatter r(7);
    // Clouds and flowers share r. Each cloud takes three numbers, so a different cloud count would
    // rearrange the flowers too.
    for (int i = 0; i < 6; ++i) {
        const double x = r.next() * w, y = h * (0.05 + r.next() * 0.3), s = 40 + r.next() * 40;
        for (int k = 0; k < 4; ++k) {
            cairo_arc(cr, x + (k - 1.5) * s * 0.5, y + (k % 2) * s * 0.1, s * (0.35 + 0.1 * (k % 2)), 0,
                      2 * M_PI);
            setRgb(cr, {1, 1, 1}, 0.8);
            cairo_fill(cr);
        }
    }
    // Painted from far to near, each hill covering the lower part of the one before.
    hill(cr, w, h * 0.55, 18, 0.4, hex(0xa8e890), h);
    hill(cr, w, h * 0.64, 24, 2.2, hex(0x86d870), h);
    hill(cr, w, h * 0.76, 16, 4.0, hex(0x6cc85e), h);
    // Flowers scattered over the grass, denser towards the front.
    static const unsigned petals[5] = {0xff7eb6, 0xfff07a, 0xffffff, 0xb08aff, 0xff9a6a};
    std::vector<std::pair<double, double>> spots;  // depth, x
    for (int i = 0; i < 90; ++i) {
        const double t = r.next();
        spots.push_back({t, r.next() * w});
    }
    std::sort(spots.begin(), spots.end());  // far ones first, so near flowers stand in front
    for (size_t i = 0; i < spots.size(); ++i) {
        const auto [t, x] = spots[i];
        // t is depth, 0 far and 1 near, and sets both height and size. At t = 0.5 a flower sits at
        // 0.79 h with size 21 and is drawn in full; at t = 0.2 its size is 14.4 and it becomes
        // dots.
        const double y = h * (0.6 + 0.38 * t), s = 10 + 22 * t;
        if (s >= 18) {
            icon::flower(cr, x, y, s, hex(petals[i % 5]), 5, 0.8);
            continue;
        }
        // Far away: soft dots without outlines, so they do not read as specks of dirt.
        for (int k = 0; k < 5; ++k) {
            const double ang = k * 2 * M_PI / 5;
            cairo_arc(cr, x + std::cos(ang) * s * 0.2, y + std::sin(ang) * s * 0.2, s * 0.16, 0, 2 * M_PI);
            setRgb(cr, hex(petals[i % 5]));
            cairo_fill(cr);
        }
        cairo_arc(cr, x, y, s * 0.1, 0, 2 * M_PI);
        setRgb(cr, hex(0xffd23a));
        cairo_fill(cr);
    }
}

void drawBoardBackground(cairo_t* cr, double w, double h, bool fire) {
    // The board's top row is 42 px down; its first three rows (59 px each) are the monster rows.
    const double cell = 59, boardTop = 42, x0 = (w - 8 * cell) / 2;
    // Normally 42 + 177 = 219; the minimum keeps the sky inside a shorter canvas.
    const double skyH = std::min(h, boardTop + 3 * cell);
    cairo_rectangle(cr, 0, 0, w, h);
    if (fire)
        verticalGradient(cr, 0, skyH, {{0, 0x5a0a1a}, {0.6, 0xc8361a}, {1, 0xff8a2a}});
    else
        verticalGradient(cr, 0, skyH, {{0, 0x1a1a4a}, {0.7, 0x3a3a8a}, {1, 0x5a5aa8}});
    cairo_fill(cr);
    drawStars(cr, w, skyH * 0.8, fire ? 12 : 30, fire ? 11 : 3, fire ? 0.5 : 1.0);
    // Hills silhouetted along the monster rows.
    hill(cr, w, skyH * 0.78, 10, 1.0, fire ? hex(0x7a1a1a) : hex(0x2a2a62), skyH);
    // The board panel: rows 3..9, a softly checkered inset.
    const double py = skyH - 4, ph = h - py;
    cairo_rectangle(cr, 0, py, w, ph);
    if (fire)
        verticalGradient(cr, py, h, {{0, 0x4a1010}, {1, 0x2a0808}});
    else
        verticalGradient(cr, py, h, {{0, 0x26285a}, {1, 0x181a3a}});
    cairo_fill(cr);
    // Stops early once a row would start below the canvas. x0 centres the eight columns: at w =
    // 480 they take 472 and leave 4 on each side.
    for (int r = 0; r < 7 && skyH + r * cell < h; ++r)
        for (int c = 0; c < 8; ++c) {
            if ((r + c) % 2) continue;
            cairo_rectangle(cr, x0 + c * cell, skyH + r * cell, cell, cell);
            setRgb(cr, {1, 1, 1}, 0.035);
            cairo_fill(cr);
        }
    // This strip straddles the panel's upper edge and hides the seam between sky and panel.
    cairo_rectangle(cr, 0, py - 3, w, 6);
    setRgb(cr, fire ? hex(0xffb02e) : hex(0x8a8ad8), 0.8);
    cairo_fill(cr);
}

// The lower gradient colour equals the upper one in drawBoardBackground for both modes, so the two
// join smoothly when this is placed above. Change them together.
void drawUpperBackground(cairo_t* cr, double w, double h, bool fire) {
    cairo_rectangle(cr, 0, 0, w, h);
    if (fire)
        verticalGradient(cr, 0, h, {{0, 0x2a0410}, {1, 0x5a0a1a}});
    else
        verticalGradient(cr, 0, h, {{0, 0x0a0a2a}, {1, 0x1a1a4a}});
    cairo_fill(cr);
    drawStars(cr, w, h, fire ? 20 : 60, fire ? 21 : 5, fire ? 0.5 : 1.0);
    // The moon (or a red moon in fire mode).
    const double mx = w * 0.8, my = h * 0.3, mr = 34;
    glow(
        cr, [&](cairo_t* c) { cairo_arc(c, mx, my, mr, 0, 2 * M_PI); }, 24,
        fire ? hex(0xff5a2a) : hex(0xfff0b0), 0.6);
    cairo_arc(cr, mx, my, mr, 0, 2 * M_PI);
    setRgb(cr, fire ? hex(0xff8a5a) : hex(0xfff4c8));
    cairo_fill(cr);
    // Each entry is an offset from the moon's centre and a radius, small enough to stay inside the
    // disc of 34.
    for (auto [dx, dy, r] : {std::tuple{-10.0, -6.0, 7.0}, {8.0, 10.0, 5.0}, {12.0, -12.0, 4.0}}) {
        cairo_arc(cr, mx + dx, my + dy, r, 0, 2 * M_PI);
        setRgb(cr, fire ? hex(0xd85a3a) : hex(0xe8dca8));
        cairo_fill(cr);
    }
}

void drawClockCover(cairo_t* cr, double w, double h, bool fire) {
    // A frame around the time bar: a rounded rail with a transparent slot.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    auto frame = [&](cairo_t* c) {
        roundRect(c, 4, 4, w - 8, h - 8, (h - 8) / 2);
        // Under the even-odd rule the area inside both outlines counts as outside, which leaves
        // this 20 px slot unpainted.
        roundRect(c, 14, h / 2 - 10, w - 28, 20, 10);
    };
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    glossFill(cr, frame, {.base = fire ? hex(0xc8461a) : hex(0x4a4a9a), .outlineWidth = 3, .gloss = 0.35});
    // The fill rule persists on cr, so it is put back before the clock and any later drawing.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    icon::clock(cr, 22, h / 2, h * 0.8);
}

void drawDigit(Canvas& c, const std::string& glyph, const DigitStyle& s) {
    TextStyle t{.font = s.font,
                .size = s.size,
                .fill = s.top,
                .fillBottom = s.bottom,
                .outline = s.outline,
                .outlineWidth = s.outlineWidth,
                .shadow = 0.0};
    // A comma stands a little right of its cell's middle: the digit before it reaches into the cell, and
    // the one after it starts a whole digit's margin further on.
    textAtBaseline(c.cr, glyph, c.w * (glyph == "," ? 0.62 : 0.5), s.baseline, t);
}

int commaCellHeight(const DigitStyle& s) {
    return static_cast<int>(std::ceil(s.baseline + s.size * 0.24 + s.outlineWidth + 1));
}

void addPinkDigits(AtlasBuilder& a, std::string (*name)(int n)) {
    const DigitStyle pink{.top = hex(0xffa8d0),
                          .bottom = hex(0xff4d9a),
                          .outline = hex(0x6a1040),
                          .size = 28,
                          .outlineWidth = 2.5,
                          .baseline = 28};
    for (int n = 1; n <= 12; ++n) {
        const std::string glyph = n <= 9 ? std::to_string(n) : n == 10 ? "0" : n == 11 ? "+" : ",";
        a.add(name(n), n == 12 ? 16 : 22, n == 12 ? commaCellHeight(pink) : 32,
              [=](Canvas& c) { drawDigit(c, glyph, pink); });
    }
}

void drawCaption(Canvas& c, const std::string& text, const TextStyle& s, double margin) {
    // The namespace is spelled out because the parameter named text hides the function. The margin
    // comes off both sides: 2 on a 120 x 40 canvas leaves 116 x 36.
    artgen::text(c.cr, text, c.w / 2.0, c.h / 2.0, c.w - 2 * margin, c.h - 2 * margin, s);
}

}  // namespace artgen
