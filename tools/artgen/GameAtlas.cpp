#include <cmath>
#include <cstdio>

#include "tools/artgen/Blocks.h"
#include "tools/artgen/Effects.h"
#include "tools/artgen/Icons.h"
#include "tools/artgen/Jobs.h"
#include "tools/artgen/Monsters.h"
#include "tools/artgen/Palette.h"
#include "tools/artgen/Pets.h"
#include "tools/artgen/Scenes.h"

namespace artgen {

namespace {

// Zero-pads n to at least the given number of digits: ("num", 3, 4) gives "num0003" and ("mon",
// 12, 2) gives "mon12". The width is a minimum, so a longer number is kept whole. The buffer holds
// 63 characters plus the terminator, and snprintf cuts off anything beyond that.
std::string numbered(const char* prefix, int n, int digits) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s%0*d", prefix, digits, n);
    return buf;
}

void addDigits(AtlasBuilder& a) {
    const DigitStyle hud{.top = hex(0xffffff),
                         .bottom = hex(0xd8ecff),
                         .outline = hex(0x1a2a6a),
                         .size = 36,
                         .outlineWidth = 3.5,
                         .baseline = 35};
    for (int i = 0; i <= 9; ++i)
        a.add(numbered("num", i, 4), 34, 40, [=](Canvas& c) { drawDigit(c, std::to_string(i), hud); });
    a.add("num0010", 34, 40, [=](Canvas& c) { drawDigit(c, ":", hud); });
    a.add("num0011", 20, commaCellHeight(hud), [=](Canvas& c) { drawDigit(c, ",", hud); });
    // Combo digits: frame 0001 is 0, 0010 is 9.
    const DigitStyle combo{.top = hex(0xfff27a),
                           .bottom = hex(0xff6a1a),
                           .outline = hex(0x6a1a0a),
                           .size = 54,
                           .outlineWidth = 4,
                           .baseline = 50};
    for (int i = 0; i <= 9; ++i)
        a.add(numbered("comboNumber", i + 1, 4), 40, 56,
              [=](Canvas& c) { drawDigit(c, std::to_string(i), combo); });
    const TextStyle comboText{.size = 44,
                              .fill = hex(0xfff27a),
                              .fillBottom = hex(0xff7a1a),
                              .outline = hex(0x6a1a0a),
                              .outlineWidth = 4,
                              .letterSpacing = 1};
    a.add("comboStr2", 180, 60, [=](Canvas& c) { drawCaption(c, "COMBO", comboText); });
    a.add("comboStr", 180, 60, [=](Canvas& c) { drawCaption(c, "COMBO!", comboText); });
}

void addGauges(AtlasBuilder& a) {
    // Twenty frames of a draining bar, with frame 0 full.
    for (int i = 0; i < 20; ++i) {
        a.add(numbered("gaugeBar", i, 4), 82, 16, [=](Canvas& c) {
            cairo_t* cr = c.cr;
            glossFill(cr, [](cairo_t* k) { roundRect(k, 1, 1, 80, 14, 7); },
                      {.base = hex(0x2a2440), .outlineWidth = 2, .gloss = 0.1});
            // The share still left in the bar: i = 0 gives 1.0 and a fill 76 px wide in full
            // green, i = 10 gives 0.5 and 38 px, i = 19 gives 0.05 and 3.8 px close to red. No
            // frame is quite empty.
            const double f = (20 - i) / 20.0;
            const Rgb col = mix(hex(0xff3a3a), hex(0x5ee04a), f);
            glossFill(cr, [=](cairo_t* k) { roundRect(k, 3, 3, 76 * f, 10, 5); },
                      {.base = col, .outlineWidth = 0, .gloss = 0.6});
        });
    }
    a.add("timeBarOver0000", 461, 24, [](Canvas& c) {
        cairo_t* cr = c.cr;
        roundRect(cr, 1, 1, 459, 22, 11);
        cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 461, 0);
        cairo_pattern_add_color_stop_rgb(g, 0, 0.2, 0.9, 1.0);
        cairo_pattern_add_color_stop_rgb(g, 1, 1.0, 0.92, 0.25);
        cairo_set_source(cr, g);
        // The path is kept because the ink stroke below follows the same outline as the fill.
        cairo_fill_preserve(cr);
        // The context holds its own reference to the pattern once it is the source, so this drops
        // just the one from the create call. Leaving it out would leak the pattern.
        cairo_pattern_destroy(g);
        setRgb(cr, kInkRgb, 0.6);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        // A pale strip along the upper part of the bar, drawn last so that it lies over both
        // gradient and outline.
        roundRect(cr, 6, 4, 449, 7, 3.5);
        setRgb(cr, {1, 1, 1}, 0.55);
        cairo_fill(cr);
    });
}

void addFlowers(AtlasBuilder& a) {
    // f00 and f01 are fixed pictures that come before the numbered flower levels.
    a.add("f00", 100, 100, [](Canvas& c) {
        glossFill(c.cr, [](cairo_t* k) { ellipsePath(k, 50, 56, 16, 22); },
                  {.base = hex(0xa8743a), .outlineWidth = 4});
        icon::sprout(c.cr, 50, 30, 30);
    });
    a.add("f01", 100, 100, [](Canvas& c) {
        glossFill(c.cr,
                  [](cairo_t* k) {
                      cairo_move_to(k, 50, 14);
                      cairo_curve_to(k, 86, 30, 80, 78, 50, 88);
                      cairo_curve_to(k, 20, 78, 14, 30, 50, 14);
                      cairo_close_path(k);
                  },
                  {.base = hex(0xff9ac8), .outlineWidth = 4});
    });
    // Flower levels 0..19: a bud opening into a radiant bloom, warming from pink to gold.
    for (int i = 0; i < 20; ++i) {
        // Levels follow the two fixed pictures, so level i is stored as i + 2: level 0 is f02 and
        // level 19 is f21.
        a.add(numbered("f", i + 2, 2), 100, 100, [=](Canvas& c) {
            // Runs from 0 at level 0 to exactly 1 at level 19, and drives size, colour and
            // openness together.
            const double t = i / 19.0;
            if (i == 0) {
                icon::bud(c.cr, 50, 50, 84, hex(0xff8ac0));
                return;
            }
            // The halo starts at level 12. Up to level 19 the value 10 + i grows from 22 to 29 and
            // the last one from about 0.72 to 0.9. It is painted before the petals so that it
            // stays behind them.
            if (i >= 12)
                glow(
                    c.cr, [](cairo_t* k) { cairo_arc(k, 50, 50, 34, 0, 2 * M_PI); }, 10 + i, hex(0xfff0a0),
                    0.4 + 0.5 * t);
            if (i >= 16) {
                // Twelve thin wedges, 30 degrees apart and 0.12 radians wide, collected into one
                // path and filled together. cairo_arc joins the centre to the start of the arc by
                // itself, and closing the path draws the way back.
                for (int r = 0; r < 12; ++r) {
                    const double ang = r * M_PI / 6;
                    cairo_move_to(c.cr, 50, 50);
                    cairo_arc(c.cr, 50, 50, 50, ang, ang + 0.12);
                    cairo_close_path(c.cr);
                }
                setRgb(c.cr, hex(0xfff6c0), 0.5);
                cairo_fill(c.cr);
            }
            // Levels 1 to 9 move towards a deeper pink, and from level 10 the target is gold. The
            // factor 1.2 makes the blend finish early: level 15 reaches about 0.95, level 16 would
            // be 1.01 and is capped at 1.
            const Rgb petal =
                mix(hex(0xff8ac0), i < 10 ? hex(0xff5aa0) : hex(0xffc23a), std::min(1.0, t * 1.2));
            // Integer division adds a petal every five levels: 5 petals up to level 4, 6 up to
            // level 9, 7 up to level 14 and 8 from level 15.
            const int petals = 5 + i / 5;
            icon::flower(c.cr, 50, 50, 64 + 28 * t, petal, petals, 0.45 + 0.55 * t);
            if (i >= 8) icon::sparkle(c.cr, 80, 22, 14 + t * 10);
        });
    }
}

void addFire(AtlasBuilder& a) {
    for (int lv = 1; lv <= 6; ++lv) {
        a.add(numbered("fire", lv + 1, 1), 400, 160, [=](Canvas& c) {
            const double heat = (lv - 1) / 5.0;
            // A crown of flames rising behind the word, taller and redder per level.
            glow(
                c.cr, [](cairo_t* k) { roundRect(k, 30, 60, 340, 90, 45); }, 18,
                mix(hex(0xffb02e), hex(0xff3a1a), heat), 0.55 + 0.35 * heat);
            const int flames = 4 + lv;
            for (int i = 0; i < flames; ++i) {
                const double x = 40 + i * (320.0 / (flames - 1));
                const double s = 62 + 40 * heat + ((i * 7) % 3) * 10;
                icon::flame(c.cr, x, 20 + s * 0.5 - (i % 2) * 10, s, heat);
            }

            TextStyle t{.size = 96,
                        .fill = hex(0xfff6a0),
                        .fillBottom = mix(hex(0xff9a2a), hex(0xe8201a), heat),
                        .outline = hex(0x5a0a0a),
                        .outlineWidth = 6,
                        .letterSpacing = 4};
            // The word keeps left of x 310: the game draws the boss view's "NEW" or "NEXT" badge over the
            // picture's right end.
            text(c.cr, "FIRE " + std::to_string(lv), 162, 106, 296, 100, t);
        });
    }
    // Drawn stretched to 480 x 500; a vertical gradient loses nothing at a fraction of that.
    a.add("firebg", 60, 250, [](Canvas& c) {
        cairo_rectangle(c.cr, 0, 0, 60, 250);
        cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, 250);
        cairo_pattern_add_color_stop_rgba(g, 0, 1, 0.5, 0.1, 0);
        cairo_pattern_add_color_stop_rgba(g, 0.6, 1, 0.45, 0.1, 0.35);
        cairo_pattern_add_color_stop_rgba(g, 1, 1, 0.75, 0.2, 0.75);
        cairo_set_source(c.cr, g);
        cairo_fill(c.cr);
        cairo_pattern_destroy(g);
    });
}

void addCoinsAndPops(AtlasBuilder& a) {
    a.add("coin", 40, 40, [](Canvas& c) { icon::coin(c.cr, 20, 20, 36); });
    a.add("coinAct", 40, 40, [](Canvas& c) {
        icon::coin(c.cr, 20, 20, 34);
        icon::sparkle(c.cr, 32, 8, 12);
    });
    a.add("gameDia", 40, 40, [](Canvas& c) { icon::diamond(c.cr, 20, 21, 36); });
    for (int i = 0; i < 7; ++i) {
        // The seven frames cover one full turn, and the cosine is the visible width of the coin:
        // 1, 0.62, -0.22, -0.90, -0.90, -0.22, 0.62. icon::coin uses the absolute value and drops
        // the letter on the two narrow frames. Frame 0 is the one key with a .png ending.
        a.add(i == 0 ? std::string("coinMov0.png") : numbered("coinMov", i, 1), 30, 30,
              [=](Canvas& c) { icon::coin(c.cr, 15, 15, 27, false, std::cos(i * 2 * M_PI / 7)); });
    }
    // Builds a paint callback for a speech bubble. The word arrives as a reference to a temporary
    // string, so the returned lambda has to own a copy, which the capture by value gives it.
    auto pop = [](const std::string& word, Rgb colour) {
        return [=](Canvas& c) {
            // The tail ends under the middle, at the pivot the game scales the bubble around.
            icon::bubble(c.cr, c.w / 2.0, c.h / 2.0 - 10, c.w - 10, c.h - 18, colour, 0.0);

            text(c.cr, word, c.w / 2.0, c.h * 0.4, c.w - 26, c.h * 0.5,
                 {.size = 34, .fill = hex(0xffffff), .outline = hex(kInk), .outlineWidth = 3.5});
        };
    };
    a.add("popSmile", 132, 100, pop("메롱~", hex(0xff8ac0)));
    a.add("popBad", 132, 100, pop("아야!", hex(0x7ab8ff)));
    // Same pattern as pop, for a pill-shaped label: the corner radius is half the height, which
    // makes the ends full half circles.
    auto badge = [](const std::string& word, Rgb colour) {
        return [=](Canvas& c) {
            glossFill(c.cr, [&](cairo_t* k) { roundRect(k, 4, 6, c.w - 8, c.h - 12, (c.h - 12) / 2.0); },
                      {.base = colour, .outlineWidth = 3.5});
            text(c.cr, word, c.w / 2.0, c.h / 2.0, c.w - 20, c.h - 16, {.size = 30, .outlineWidth = 3});
        };
    };
    a.add("popNew", 120, 60, badge("NEW", hex(0xff4d6d)));
    a.add("popNext", 120, 60, badge("NEXT", hex(0x3fa8ff)));
    a.add("popBest", 120, 60, badge("BEST", hex(0xffb02e)));
}

void addShields(AtlasBuilder& a) {
    a.add("iconShield", 64, 64, [](Canvas& c) { icon::shield(c.cr, 32, 32, 58, hex(0x7ab8ff)); });
    for (int i = 1; i <= 3; ++i) {
        a.add(numbered("iconShieldBoom", i, 1), 64, 64, [=](Canvas& c) {
            // Item kinds count from 1 and block colours from 0, hence the subtraction when the
            // shield is coloured.
            static const int kind[3] = {1, 2, 3};
            icon::shield(c.cr, 32, 32, 58, blockColour(kind[i - 1] - 1));
            cairo_save(c.cr);
            // drawItem works from the top left corner, so a 36 px item moved to x = 14 is centred
            // on the shield at 32.
            cairo_translate(c.cr, 14, 12);
            drawItem(c.cr, kind[i - 1], 1, 0, 0, 36);
            cairo_restore(c.cr);
        });
    }
}

void addBackgrounds(AtlasBuilder& a) {
    a.add("monsterbgNight", 480, 635, [](Canvas& c) { drawBoardBackground(c.cr, c.w, c.h, false); });
    a.add("monsterbgNightUp", 480, 400, [](Canvas& c) { drawUpperBackground(c.cr, c.w, c.h, false); });
    a.add("monsterbgNightCover", 480, 50, [](Canvas& c) { drawClockCover(c.cr, c.w, c.h, false); });
    a.add("monsterbgNightUpClose", 90, 90, [](Canvas& c) {
        auto disc = [](cairo_t* k) { cairo_arc(k, 45, 45, 38, 0, 2 * M_PI); };
        softShadow(c.cr, disc, 0, 3, 5, 0.4);
        glossFill(c.cr, disc, {.base = hex(0x6a6ad8), .outlineWidth = 4});
        // Two upright bars, spanning x = 31 to 41 and 49 to 59, placed evenly about the centre at
        // 45.
        for (int s : {-1, 1})
            glossFill(c.cr, [=](cairo_t* k) { roundRect(k, 45 + s * 9 - 5, 28, 10, 34, 4); },
                      {.base = hex(0xffffff), .outlineWidth = 2.5, .gloss = 0});
    });
    for (int side = 0; side < 2; ++side) {
        a.add(side == 0 ? "alertBg1" : "alertBg2", 36, 600, [=](Canvas& c) {
            cairo_rectangle(c.cr, 0, 0, 36, 600);
            // The second picture runs the same gradient from right to left, so alertBg1 is
            // strongest at its left edge and alertBg2 at its right edge.
            cairo_pattern_t* g = cairo_pattern_create_linear(side == 0 ? 0 : 36, 0, side == 0 ? 36 : 0, 0);
            cairo_pattern_add_color_stop_rgba(g, 0, 1, 0.1, 0.15, 0.85);
            cairo_pattern_add_color_stop_rgba(g, 1, 1, 0.1, 0.15, 0.0);
            cairo_set_source(c.cr, g);
            cairo_fill(c.cr);
            cairo_pattern_destroy(g);
        });
    }
    a.add("bossmonBg", 200, 200, [](Canvas& c) { drawMagicCircle(c.cr, 100, 100, 96, hex(0xb08aff), 1.0); });
}

}  // namespace

void buildGameAssets(AtlasBuilder& a) {
    // Block letters count from 0 and keys from 1: letter 0 becomes block1, block1_light and
    // drakBlock1.
    for (int l = 0; l < 5; ++l) {
        a.add(numbered("block", l + 1, 1), 100, 100, [=](Canvas& c) { drawBlock(c, l, BlockForm::Normal); });
        a.add(numbered("block", l + 1, 1) + "_light", 100, 100,
              [=](Canvas& c) { drawBlock(c, l, BlockForm::Light); });
        a.add(numbered("drakBlock", l + 1, 1), 100, 100,
              [=](Canvas& c) { drawBlock(c, l, BlockForm::Dark); });
    }
    // Pairs of item kind and level. Just these twelve get a picture, so 1_1, 1_2 and 5_2 have no
    // key in the atlas.
    const std::pair<int, int> items[] = {{1, 3}, {2, 1}, {2, 2}, {2, 3}, {3, 1}, {3, 2},
                                         {3, 3}, {4, 1}, {4, 2}, {4, 3}, {5, 1}, {5, 3}};
    for (auto [kind, level] : items) {
        a.add("item" + std::to_string(kind) + "_" + std::to_string(level), 100, 100,
              [=](Canvas& c) { drawItem(c.cr, kind, level, 0, 0, 100); });
    }
    a.add("item6", 120, 120, [](Canvas& c) { drawItem(c.cr, 6, 3, 0, 0, 120); });
    for (int k = 0; k < kMonsterKinds; ++k) {
        a.add(numbered("e", k + 1, 1), 100, 100, [=](Canvas& c) { drawMonsterTile(c.cr, k, 100, false); });
        a.add(numbered("e", k + 1, 1) + "_att", 100, 100, [=](Canvas& c) {
            drawMonsterTile(c.cr, k, 100, true);
            // Tints the pixels painted so far, so it has to follow the tile and come before the
            // marks, which keep their own colours.
            tintPixels(c.surface, hex(0xff3030), 0.22);
            // Impact marks: the hit reads even without colour.
            icon::star(c.cr, 16, 22, 20, hex(0xfff27a));
            icon::sparkle(c.cr, 86, 30, 22);
        });
    }
    // Three moods for each of 21 portraits, told apart by suffix: mon01 is normal, mon01x dizzy
    // and mon01o smug.
    for (int line = 0; line < 21; ++line) {
        const std::string n = numbered("mon", line + 1, 2);
        a.add(n, 138, 138, [=](Canvas& c) { drawPortrait(c.cr, line, 138, Mood::Normal); });
        a.add(n + "x", 138, 138, [=](Canvas& c) { drawPortrait(c.cr, line, 138, Mood::Dizzy); });
        a.add(n + "o", 138, 138, [=](Canvas& c) { drawPortrait(c.cr, line, 138, Mood::Smug); });
    }
    for (int p = 0; p < 7; ++p)
        a.add(numbered("magicMon", p + 1, 4), 100, 100, [=](Canvas& c) { drawPetIcon(c.cr, p, 100); });
    addDigits(a);
    addGauges(a);
    addFlowers(a);
    addFire(a);
    addLightEffects(a);
    addCoinsAndPops(a);
    addShields(a);
    addBackgrounds(a);
}

}  // namespace artgen
