#include <cmath>

#include "tools/artgen/Blocks.h"
#include "tools/artgen/Effects.h"
#include "tools/artgen/Icons.h"
#include "tools/artgen/Jobs.h"
#include "tools/artgen/Monsters.h"
#include "tools/artgen/Palette.h"
#include "tools/artgen/People.h"
#include "tools/artgen/Pets.h"
#include "tools/artgen/Scenes.h"
#include "tools/artgen/Widgets.h"

namespace artgen {

namespace {

// Fills the canvas with a vertical gradient and asks for stars in the upper 70% only. The star
// count follows the whole area: 482 x 900 gives 72 and 721 x 772 gives 92. The fixed seed keeps
// each sky the same from run to run.
void nightSky(cairo_t* cr, double w, double h, unsigned top, unsigned bottom, unsigned seed) {
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
    const Rgb a = hex(top), b = hex(bottom);
    cairo_pattern_add_color_stop_rgb(g, 0, a.r, a.g, a.b);
    cairo_pattern_add_color_stop_rgb(g, 1, b.r, b.g, b.b);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    // The context holds its own reference to the pattern, so this releases only the one made here.
    cairo_pattern_destroy(g);
    drawStars(cr, w, h * 0.7, int(w * h / 6000), seed);
}

// A framed page: the picture inside a rounded card with a gilt border.
void pageFrame(Canvas& c, const std::function<void(cairo_t*, double, double)>& scene) {
    // The clip lives only between save and restore. If it were still active below, it would cut
    // off the outer half of the border.
    cairo_save(c.cr);
    roundRect(c.cr, 8, 8, c.w - 16, c.h - 16, 40);
    cairo_clip(c.cr);
    scene(c.cr, c.w, c.h);
    cairo_restore(c.cr);
    // cairo_clip consumed the first path, so the same outline is laid again for the border.
    roundRect(c.cr, 8, 8, c.w - 16, c.h - 16, 40);
    setRgb(c.cr, kGold);
    cairo_set_line_width(c.cr, 8);
    // Preserving the path lets the ink line run along the middle of the gold one: 8 px of gold
    // under 3 px of ink leaves 2.5 px of gold on each side.
    cairo_stroke_preserve(c.cr);
    setRgb(c.cr, kInkRgb);
    cairo_set_line_width(c.cr, 3);
    cairo_stroke(c.cr);
}

// (x, y) is the middle of the roof's lower edge, and all sizes scale with s. The walls are drawn
// first so that the roof covers their top.
void house(cairo_t* cr, double x, double y, double s, Rgb roof) {
    glossFill(cr, [&](cairo_t* k) { roundRect(k, x - s * 0.3, y - s * 0.1, s * 0.6, s * 0.5, s * 0.08); },
              {.base = hex(0xfff0dc), .outlineWidth = 3, .gloss = 0.2});
    glossFill(cr,
              [&](cairo_t* k) {
                  cairo_move_to(k, x - s * 0.46, y);
                  // With both control points 0.6 * s up, the curve itself peaks at three quarters
                  // of that, 0.45 * s above y: 67.5 px for s = 150.
                  cairo_curve_to(k, x - s * 0.4, y - s * 0.6, x + s * 0.4, y - s * 0.6, x + s * 0.46, y);
                  cairo_close_path(k);
              },
              {.base = roof, .outlineWidth = 3});
    for (int i = 0; i < 3; ++i) {
        // Three white dots on the roof, the middle one a little lower.
        cairo_arc(cr, x - s * 0.2 + i * s * 0.2, y - s * 0.22 + (i % 2) * s * 0.08, s * 0.05, 0, 2 * M_PI);
        setRgb(cr, {1, 1, 1});
        cairo_fill(cr);
    }
    glossFill(cr, [&](cairo_t* k) { roundRect(k, x - s * 0.08, y + s * 0.12, s * 0.16, s * 0.28, s * 0.08); },
              {.base = hex(0xb07a4a), .outlineWidth = 2.5, .gloss = 0.1});
}

// Translating before scaling keeps x and y in page pixels, whatever the scale. Save and restore
// stop the transform from reaching the next figure.
void figureAt(cairo_t* cr, double x, double y, double scale, const std::function<void(cairo_t*)>& draw) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, scale, scale);
    draw(cr);
    cairo_restore(cr);
}

void story1(cairo_t* cr, double w, double h) {
    drawMeadow(cr, w, h);
    house(cr, 150, 420, 150, hex(0xff6a6a));
    house(cr, 560, 400, 170, hex(0xb08aff));
    house(cr, 360, 360, 110, hex(0xffb02e));
    for (int p = 0; p < kPets; ++p) {
        // Pets stand 98 px apart and odd ones 70 px lower, which gives two staggered rows. The
        // shift by 50 below is about half of the scaled width, 264 * 0.38 = 100.
        const double x = 70 + p * 98, y = 520 + (p % 2) * 70;
        figureAt(cr, x - 50, y, 0.38, [&](cairo_t* k) { drawPetFigure(k, p, 0, 264, 361); });
    }
    icon::sparkle(cr, 620, 90, 40);
}

void story2(cairo_t* cr, double w, double h) {
    nightSky(cr, w, h, 0x1a0a2a, 0x5a1a4a, 12);
    drawMagicCircle(cr, 250, 420, 230, hex(0xd06aff), 0.9);
    drawWitchFigure(cr, 250, 140, 560, 0);
    // Her creatures turn into tile monsters.
    for (int i = 0; i < 4; ++i) {
        // The tiles zigzag between two columns while stepping down: (450, 160), (580, 290), (450,
        // 420), (580, 550).
        figureAt(cr, 450 + (i % 2) * 130, 160 + i * 130, 1.2,
                 [&](cairo_t* k) { drawMonsterTile(k, i * 3, 100, false); });
    }
    // The remainders scatter the sparkles without a random source. For i = 7, x is 420 + 259 = 679
    // and y is 120 + 581 % 560 = 141.
    for (int i = 0; i < 8; ++i)
        icon::sparkle(cr, 420 + (i * 37) % 260, 120 + (i * 83) % 560, 24);
}

void story3(cairo_t* cr, double w, double h) {
    cairo_rectangle(cr, 0, 0, w, h);
    // On a 721 x 772 page the farthest corner is about 557 px from the centre, so the outer radius
    // of 577 px reaches past it.
    cairo_pattern_t* g = cairo_pattern_create_radial(w / 2, h * 0.55, 20, w / 2, h * 0.55, w * 0.8);
    cairo_pattern_add_color_stop_rgb(g, 0, 1, 0.96, 0.75);
    cairo_pattern_add_color_stop_rgb(g, 0.5, 1, 0.7, 0.8);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.45, 0.4, 0.9);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    // Each ray covers 7.5 degrees of a 15 degree step, so rays and gaps are equally wide. The
    // radius w runs beyond the page corners and the clip trims it.
    for (int i = 0; i < 24; ++i) {
        const double ang = i * M_PI / 12;
        cairo_move_to(cr, w / 2, h * 0.55);
        cairo_arc(cr, w / 2, h * 0.55, w, ang, ang + M_PI / 24);
        cairo_close_path(cr);
    }
    // All rays are one path filled once, which gives them the same 20% white.
    setRgb(cr, {1, 1, 1}, 0.2);
    cairo_fill(cr);
    drawHeroine(cr, w / 2 - 40, 90, 640, true);
    figureAt(cr, 470, 470, 0.6, [&](cairo_t* k) { drawPetFigure(k, 0, 1, 264, 361); });
}

void story4(cairo_t* cr, double w, double h) {
    nightSky(cr, w, h, 0x2a2a7a, 0x8a5ad8, 31);
    drawHeroine(cr, 190, 200, 520, true);
    // The emblems climb to the right from (370, 460) to (530, 220). The glow comes first so that
    // it lies behind its emblem.
    for (int l = 0; l < 5; ++l) {
        glow(
            cr, [&](cairo_t* k) { cairo_arc(k, 370 + l * 40, 460 - l * 60, 34, 0, 2 * M_PI); }, 14,
            hex(0xffffff), 0.7);
        blockEmblem(cr, l, 370 + l * 40, 460 - l * 60, 56);
    }
    for (int i = 0; i < 3; ++i)
        figureAt(cr, 520 + (i % 2) * 80, 120 + i * 150, 1.1,
                 [&](cairo_t* k) { drawMonsterTile(k, 6 + i * 4, 100, i == 1); });
    icon::star(cr, 480, 300, 60, hex(0xffe04a));
}

// Entry i belongs to scenes[i] in buildStory, so the two arrays have to keep the same order.
const char* kNarration[4] = {
    "꽃이 가득한 마을에서\n펫들과 사람들이 사이좋게 살았어요.",
    "어느 날 마녀가 나타나\n마을의 친구들을 타일몹으로 바꿔 버렸어요!",
    "꼬마 마법사 미렐이\n펫과 함께 일어섰어요.",
    "블록 마법으로 타일몹을 물리치고\n친구들을 구하러 떠나요!",
};

}  // namespace

void buildStory(AtlasBuilder& a) {
    a.add("storyBg", 482, 900, [](Canvas& c) { nightSky(c.cr, c.w, c.h, 0x0a0a3a, 0x2a3a8a, 2); });
    const std::function<void(cairo_t*, double, double)> scenes[4] = {story1, story2, story3, story4};
    for (int i = 0; i < 4; ++i) {
        a.add("story" + std::to_string(i + 1), 721, 772, [=](Canvas& c) { pageFrame(c, scenes[i]); });
        a.add("stotyText" + std::to_string(i + 1), 721, 200, [=](Canvas& c) {
            glossFill(c.cr, [](cairo_t* k) { roundRect(k, 10, 10, 701, 180, 40); },
                      {.base = hex(0xfff4dc),
                       .outline = hex(0x8a5a2a),
                       .outlineWidth = 5,
                       .gloss = 0.15,
                       .dark = 0.08});
            text(c.cr, kNarration[i], 360, 100, 660, 160,
                 {.size = 44,
                  .fill = hex(0x5a2e12),
                  .fillBottom = hex(0x5a2e12),
                  .outline = hex(0xffffff),
                  .outlineWidth = 3,
                  .shadow = 0});
        });
    }
    a.add("story5", 482, 900, [](Canvas& c) {
        nightSky(c.cr, c.w, c.h, 0x3a2a8a, 0xff9ac0, 8);
        drawWitchFigure(c.cr, 380, 210, 280, 1);
        drawHeroine(c.cr, 200, 270, 400, true);
        // The pets end above y 728: a stage 800 units high shows the picture down to y 801, and Skip and
        // Next stand in its last 68 units (taller stages scale it up and show more of it above them).
        for (int p = 0; p < kPets; ++p)
            figureAt(c.cr, 10 + p * 66, 604 + (p % 2) * 20, 0.28,
                     [&](cairo_t* k) { drawPetFigure(k, p, 0, 264, 361); });
        drawLogo(c.cr, 20, 30, 442, 200);
    });
    a.add("stopStory", 200, 100, [](Canvas& c) { button(c.cr, 0, 0, c.w, c.h, "건너뛰기", Scheme::Grey); });
    a.add("nextStory", 200, 100, [](Canvas& c) { button(c.cr, 0, 0, c.w, c.h, "다음", Scheme::Green); });
}

}  // namespace artgen
