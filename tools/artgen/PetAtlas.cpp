/*
 * Registers the sprites of the pet selection screen with an AtlasBuilder, each as a name, a pixel
 * size and a callback that paints its canvas. The drawing itself mostly lives in shared helpers
 * for pets, icons, captions and widgets; what is settled here is the naming, the cell sizes and
 * the variants. Names are built from one-based numbers, while the pet functions take zero-based
 * indices.
 */
#include <cmath>
#include <cstdio>

#include "tools/artgen/Icons.h"
#include "tools/artgen/Jobs.h"
#include "tools/artgen/Palette.h"
#include "tools/artgen/Pets.h"
#include "tools/artgen/Scenes.h"
#include "tools/artgen/Widgets.h"

namespace artgen {

namespace {

// Pads n with zeros to at least the given number of digits: ("monselbt", 3, 4, ".png") gives
// "monselbt0003.png". Names longer than 63 characters are cut off by snprintf.
std::string numbered(const char* prefix, int n, int digits, const char* suffix = "") {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s%0*d%s", prefix, digits, n, suffix);
    return buf;
}

// Widths from the per-pet placement on the pet screen; all figures are 361 high.
constexpr int kFigureW[kPets] = {264, 375, 315, 298, 328, 280, 393};
constexpr int kFigureH = 361;

// shine runs from 0 to 1, and a negative value leaves the button plain. The label is empty because
// the caption is a separate sprite, buytext.
void buyButton(Canvas& c, double shine) {
    button(c.cr, 0, 0, c.w, c.h, "", Scheme::Green);
    if (shine < 0) return;
    // A diagonal shine sweeping across the button.
    cairo_save(c.cr);
    // The clip keeps the band within the button's face. It stays in force until the matching
    // restore.
    roundRect(c.cr, 6, 6, c.w - 12, c.h - 20, 30);
    cairo_clip(c.cr);
    // Starts and ends out of sight: at width 180, x goes from -60 to 240, so the slanted band is
    // left of the clip at 0 and right of it at 1.
    const double x = -60 + shine * (c.w + 120);
    cairo_move_to(c.cr, x, 0);
    cairo_line_to(c.cr, x + 30, 0);
    cairo_line_to(c.cr, x - 10, c.h);
    cairo_line_to(c.cr, x - 40, c.h);
    cairo_close_path(c.cr);
    setRgb(c.cr, {1, 1, 1}, 0.55);
    cairo_fill(c.cr);
    cairo_restore(c.cr);
}

}  // namespace

void buildMonsterView(AtlasBuilder& a) {
    for (int p = 0; p < kPets; ++p) {
        const int w = kFigureW[p];
        // The look is appended to the pet number, so pet 1 yields selmon1, selmon11 and selmon12.
        // This is unambiguous only while pet numbers have one digit: an eleventh pet would also be
        // selmon11. Callbacks capture by value, so they keep their own p and w after the loop
        // moves on.
        a.add(numbered("selmon", p + 1, 1), w, kFigureH,
              [=](Canvas& c) { drawPetFigure(c.cr, p, 0, c.w, c.h); });
        a.add(numbered("selmon", p + 1, 1, "1"), w, kFigureH,
              [=](Canvas& c) { drawPetFigure(c.cr, p, 1, c.w, c.h); });
        a.add(numbered("selmon", p + 1, 1, "2"), w, kFigureH,
              [=](Canvas& c) { drawPetFigure(c.cr, p, 2, c.w, c.h); });
        a.add(numbered("monNames", p + 1, 4), 240, 50, [=](Canvas& c) {
            drawCaption(c, kPetNames[p],
                        {.size = 38,
                         .fill = hex(0xffffff),
                         .fillBottom = hex(0xfff0b0),
                         .outline = hex(0x5a2a8a),
                         .outlineWidth = 4});
        });
        for (int sel = 0; sel < 2; ++sel) {
            a.add(numbered(sel == 0 ? "monselbt" : "monselbt1", p + 1, 4, ".png"), 60, 60, [=](Canvas& c) {
                drawPetIcon(c.cr, p, 60);
                if (sel == 1) adjustPixels(c.surface, 0.7, 0.0);
            });
        }
    }
    a.add("selMonMainTitle", 300, 60,
          [](Canvas& c) { ribbon(c.cr, 0, 0, c.w, c.h, "펫 선택", hex(0x9a6af0)); });
    for (int lv = 1; lv <= 5; ++lv) {
        a.add(numbered("upgrade", lv, 1), 80, 80, [=](Canvas& c) {
            glossFill(c.cr, [](cairo_t* k) { cairo_arc(k, 40, 40, 36, 0, 2 * M_PI); },
                      {.base = lv == 5 ? kGold : hex(0x6a5ad8), .outlineWidth = 4, .gloss = 0.45});
            text(c.cr, "Lv." + std::to_string(lv), 40, 32, 60, 30, {.size = 24, .outlineWidth = 3});
            for (int s = 0; s < lv; ++s) {
                // Centres the row on x = 40: four stars land at 22, 34, 46 and 58. The division
                // must be by 2.0, or even counts would sit half a step off.
                const double x = 40 + (s - (lv - 1) / 2.0) * 12;
                icon::star(c.cr, x, 56, 14, hex(0xffe04a));
            }
        });
    }
    // Starts at 2 because level 1 is not the result of an upgrade.
    for (int lv = 2; lv <= 5; ++lv) {
        a.add(numbered("upgradetext", lv, 1), 120, 40, [=](Canvas& c) {
            drawCaption(c, "Lv." + std::to_string(lv) + " 업그레이드",
                        {.size = 22, .outline = hex(0x1e5a12), .outlineWidth = 3}, 2);
        });
    }
    a.add("buytext", 120, 40, [](Canvas& c) {
        drawCaption(c, "구매", {.size = 32, .outline = hex(0x1e5a12), .outlineWidth = 3.5}, 2);
    });
    for (int i = 0; i < 15; ++i) {
        // The shine crosses in the first two thirds of the loop, then the button rests.
        const double t = i / 10.0;
        // Frames 0 to 10 carry the shine, and frames 11 to 14 pass -1 for the resting button.
        a.add(numbered("buyMotion", i, 4), 180, 90, [=](Canvas& c) { buyButton(c, t <= 1.0 ? t : -1); });
    }
    // The lambda captures nothing, as addPinkDigits takes a plain function pointer.
    addPinkDigits(a, [](int n) { return numbered("numPink_", n, 4, ".png"); });
    a.add("mcoinMov2", 50, 50, [](Canvas& c) { icon::coin(c.cr, 25, 25, 44); });
    a.add("dia50", 50, 50, [](Canvas& c) { icon::diamond(c.cr, 25, 26, 46); });
    a.add("dia", 40, 40, [](Canvas& c) { icon::diamond(c.cr, 20, 21, 36); });
    a.add("uiDia100", 101, 101, [](Canvas& c) {
        glow(
            c.cr, [](cairo_t* k) { cairo_arc(k, 50.5, 52, 36, 0, 2 * M_PI); }, 10, hex(0x9fefff), 0.6);
        icon::diamond(c.cr, 50.5, 52, 88);
        icon::sparkle(c.cr, 80, 20, 20);
    });
    a.add("freetext", 120, 40, [](Canvas& c) { plaque(c.cr, 0, 0, c.w, c.h, "FREE", hex(0x52c83a)); });
    a.add("mbtOK01", 230, 100, [](Canvas& c) { button(c.cr, 0, 0, c.w, c.h, "확인", Scheme::Green); });
    a.add("off30.png", 100, 50, [](Canvas& c) { plaque(c.cr, 0, 0, c.w, c.h, "30% OFF", hex(0xff4d6d)); });
}

}  // namespace artgen
