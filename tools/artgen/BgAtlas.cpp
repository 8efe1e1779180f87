/*
 * Registers the large pictures of two atlases: title art, loading words, framed windows, banners
 * and backgrounds. The build functions hand the builder a name, a size and a callback, and nothing
 * is drawn until the builder writes its atlas. Callbacks therefore run after the build function
 * has returned and may not refer to its local variables. Frames and backgrounds follow the size
 * given to add, while many texts and icons sit at fixed positions and must be moved by hand when a
 * size changes.
 */
#include <cmath>

#include "tools/artgen/Blocks.h"
#include "tools/artgen/Icons.h"
#include "tools/artgen/Jobs.h"
#include "tools/artgen/Palette.h"
#include "tools/artgen/People.h"
#include "tools/artgen/Scenes.h"
#include "tools/artgen/Widgets.h"

namespace artgen {

// The parts take their sizes mainly from h, while w spreads them out, so the same code serves a
// 661 x 270 box on the title screen and a 340 x 170 box in the event window. The glow is drawn
// first so that it lies behind the words.
void drawLogo(cairo_t* cr, double x, double y, double w, double h) {
    const double cx = x + w / 2;
    glow(
        cr, [&](cairo_t* k) { ellipsePath(k, cx, y + h * 0.45, w * 0.42, h * 0.32); }, h * 0.08,
        hex(0xffffff), 0.8);
    // The outline is a twentieth of the height but at least 3, so it stops shrinking once h falls
    // below 60.
    TextStyle t{.size = h * 0.5,
                .fill = hex(0xfff27a),
                .fillBottom = hex(0xff7ab0),
                .outline = hex(0x5a2a8a),
                .outlineWidth = std::max(3.0, h * 0.05),
                .shadow = 0.45,
                .letterSpacing = 2};
    text(cr, "쿠밍 타일몹", cx, y + h * 0.42, w * 0.92, h * 0.62, t);
    icon::flower(cr, x + w * 0.1, y + h * 0.18, h * 0.3, hex(0xff8ac0), 6, 1.0);
    icon::sparkle(cr, x + w * 0.9, y + h * 0.14, h * 0.2);
    // l - 2 centres the five emblems on cx: at h 270 they step by 54, from 108 left of it to 108
    // right of it.
    for (int l = 0; l < 5; ++l)
        blockEmblem(cr, l, cx + (l - 2) * h * 0.2, y + h * 0.84, h * 0.16);
}

// Adds fifteen regions, the number the manifest gives for bgAsset; a region added or removed here
// changes that count too.
void buildBgAsset(AtlasBuilder& a) {
    // The title screen: drawn at 0.64 from x 10, so 721 px span the stage's width. The game sets a pet
    // (about 315 x 540 px of this picture) over the lower right, so 미렐 stands on the left under the
    // logo and the lower right stays open for it.
    a.add("mainLoading3", 721, 1035, [](Canvas& c) {
        drawLogo(c.cr, 30, 10, c.w - 60, 270);
        drawHeroine(c.cr, 230, 340, c.h - 350, true);
        text(c.cr, "화면을 터치하세요!", 520, 975, 330, 60,
             {.size = 40,
              .fill = hex(0xffffff),
              .fillBottom = hex(0xfff0b0),
              .outline = hex(0x5a2a8a),
              .outlineWidth = 4});
    });
    for (int i = 0; i < 3; ++i) {
        // i is captured by value because the loop is over when the callback runs.
        a.add("LoadingMc000" + std::to_string(i), 273, 54, [=](Canvas& c) {
            // Set from a fixed left edge, so the word stays put while the dots grow.
            text(c.cr, "로딩중" + std::string(i + 1, '.'), 140, 27, 230, 50,
                 {.size = 38,
                  .fill = hex(0xffffff),
                  .fillBottom = hex(0xfff0b0),
                  .outline = hex(0x5a2a8a),
                  .outlineWidth = 3.5,
                  .alignLeft = true});
            // The lit stars match the dots: with i 1 the word has two dots, the first two stars
            // are yellow and the third is grey.
            for (int d = 0; d < 3; ++d)
                icon::star(c.cr, 226 + d * 16, 30, 12, d <= i ? hex(0xffe04a) : hex(0x8a7aa8));
        });
    }
    a.add("alertWinBg1", 599, 450, [](Canvas& c) { woodFrame(c.cr, 0, 0, c.w, c.h, 40, 26, hex(0xf6e2c0)); });
    a.add("alertBg", 520, 237, [](Canvas& c) { glassPanel(c, 26, hex(0x3a1a40), 0.82, hex(0xb07ad0), 0.6); });
    a.add("bgWood1", 662, 941, [](Canvas& c) { woodFrame(c.cr, 0, 0, c.w, c.h, 44, 30, hex(0xf2dcb4)); });
    a.add("monWoodBg", 610, 606, [](Canvas& c) {
        glossFill(c.cr, [&](cairo_t* k) { roundRect(k, 3, 3, c.w - 6, c.h - 6, 30); },
                  {.base = hex(0x8a5a32),
                   .outline = hex(0x4a2a14),
                   .outlineWidth = 4,
                   .gloss = 0.05,
                   .light = 0.1,
                   .dark = 0.2});
        // The grain lines start at x 0, outside the rounded panel, so they are clipped to its
        // outline. The restore at the end lifts the clip again.
        cairo_save(c.cr);
        roundRect(c.cr, 3, 3, c.w - 6, c.h - 6, 30);
        cairo_clip(c.cr);
        // One wavy line every 16 px, swinging 3 px either way. Adding gy to the phase shifts each
        // line against the next, so the waves do not line up.
        for (double gy = 14; gy < c.h; gy += 16) {
            cairo_move_to(c.cr, 0, gy);
            for (double gx = 0; gx <= c.w; gx += 30)
                cairo_line_to(c.cr, gx, gy + 3 * std::sin(gx * 0.04 + gy));
        }
        setRgb(c.cr, hex(0x5a3418), 0.35);
        cairo_set_line_width(c.cr, 2);
        cairo_stroke(c.cr);
        cairo_restore(c.cr);
    });
    // The lobby's board: the header holds the lives and the rank, the rows draw their own separators.
    a.add("mainbgBase", 662, 941, [](Canvas& c) { woodFrame(c.cr, 0, 0, c.w, c.h, 44, 30, hex(0xfff6e0)); });
    a.add("clearWin", 660, 767, [](Canvas& c) {
        woodFrame(c.cr, 0, 0, c.w, c.h, 44, 30, hex(0xf6e2c0));
        drawStars(c.cr, c.w, 200, 10, 77, 0.9);
    });
    for (int i = 1; i <= 2; ++i) {
        // The callback does not use i, so both names get the same picture.
        a.add("itemBg" + std::to_string(i), 630, 210, [](Canvas& c) {
            glossFill(c.cr, [&](cairo_t* k) { roundRect(k, 3, 3, c.w - 6, c.h - 6, 28); },
                      {.base = hex(0xe8c89a),
                       .outline = hex(0x8a5a2a),
                       .outlineWidth = 4,
                       .gloss = 0.15,
                       .dark = 0.1});
        });
    }
    a.add("timeAddBg", 400, 150, [](Canvas& c) {
        glossFill(c.cr, [&](cairo_t* k) { roundRect(k, 3, 3, c.w - 6, c.h - 6, 30); },
                  {.base = hex(0x5a4ad8), .outlineWidth = 4, .gloss = 0.3});
        icon::clock(c.cr, 70, 75, 90);
        drawStars(c.cr, c.w, c.h, 8, 5, 0.8);
    });
    a.add("title1", 600, 280, [](Canvas& c) { drawLogo(c.cr, 0, 0, c.w, c.h); });
    a.add("title2", 600, 130, [](Canvas& c) {
        ribbon(c.cr, 40, 10, 520, 110, "블록 마법으로 타일몹을 물리쳐요!", hex(0x9a6af0));
    });
}

// Adds five regions, again the manifest's count for this atlas.
void buildBgAsset0(AtlasBuilder& a) {
    a.add("bgMain", 480, 950, [](Canvas& c) { drawMeadow(c.cr, c.w, c.h); });
    a.add("monsterbgNight20000", 480, 635, [](Canvas& c) { drawBoardBackground(c.cr, c.w, c.h, true); });
    a.add("monsterbgNightUp20000", 480, 480, [](Canvas& c) { drawUpperBackground(c.cr, c.w, c.h, true); });
    a.add("monsterbgNightCover20000", 480, 50, [](Canvas& c) { drawClockCover(c.cr, c.w, c.h, true); });
    // The ending is part of the region's name and goes into the XML unchanged, so a lookup has to
    // include it.
    a.add("eventwindow01.png", 400, 500, [](Canvas& c) {
        woodFrame(c.cr, 0, 0, c.w, c.h, 30, 22, hex(0xfff0f6));
        drawLogo(c.cr, 30, 40, 340, 170);
        // Centres at 110, 200 and 290 keep the row in the middle of the 400 px window.
        for (int p = 0; p < 3; ++p)
            blockEmblem(c.cr, p, 110 + p * 90, 300, 60);
        ribbon(c.cr, 40, 380, 320, 80, "이벤트 진행 중!", hex(0xff6fa6));
    });
}

}  // namespace artgen
