/*
 * Fills the atlas with regions for the friend and ranking rows, the title icons, the message
 * buttons and the result screens. addRows and addResult are separate entry points that don't
 * depend on each other. Families that differ in a word, a colour or a number come from small
 * factories (shareButton, sendLife, titleIcon, burst, offer) that return a painting callback.
 * Those callbacks hold copies of their settings, so they don't rely on the factories' arguments or
 * on loop variables that have moved on.
 */
#include <cmath>

#include "tools/artgen/Icons.h"
#include "tools/artgen/Palette.h"
#include "tools/artgen/Pets.h"
#include "tools/artgen/Scenes.h"
#include "tools/artgen/UiParts.h"
#include "tools/artgen/Widgets.h"

namespace artgen::ui {

namespace {

// The scheme button serves as the rim: a disc of radius 36 in the given colour, 0.85 opaque,
// covers the radius 44 button and leaves about 8 units showing around it. The share sign and the
// word go on top, laid out for a 96 by 96 region.
DrawFn shareButton(const std::string& word, Rgb colour) {
    // A round candy button with the game's own share sign and a word: it stays clear of every outside
    // brand's mark (no logo shapes, no logo colours on a speech bubble).
    return [=](Canvas& c) {
        roundButton(c.cr, 48, 46, 44, Scheme::Blue, nullptr);
        cairo_save(c.cr);
        cairo_arc(c.cr, 48, 46, 36, 0, 2 * M_PI);
        setRgb(c.cr, colour, 0.85);
        cairo_fill(c.cr);
        cairo_restore(c.cr);
        // Three linked dots: the share sign.
        const double pts[3][2] = {{36, 32}, {60, 22}, {60, 42}};
        // The line starts at the upper right dot, bends at the left one and ends at the lower
        // right one, so one open path gives both links. It is stroked before the dots so that they
        // cover its ends.
        cairo_move_to(c.cr, pts[1][0], pts[1][1]);
        cairo_line_to(c.cr, pts[0][0], pts[0][1]);
        cairo_line_to(c.cr, pts[2][0], pts[2][1]);
        setRgb(c.cr, hex(0xffffff));
        cairo_set_line_width(c.cr, 3.5);
        cairo_stroke(c.cr);
        for (auto& p : pts)
            glossFill(c.cr, [&](cairo_t* k) { cairo_arc(k, p[0], p[1], 6.5, 0, 2 * M_PI); },
                      {.base = hex(0xffffff), .outlineWidth = 2, .gloss = 0, .dark = 0.1});
        text(c.cr, word, 48, 66, 70, 26, {.size = 22, .outline = darken(colour, 0.6), .outlineWidth = 3});
    };
}

}  // namespace

void addRows(AtlasBuilder& a) {
    for (int r = 1; r <= 3; ++r)
        a.add(numbered("main_NL", r, 1), 66, 66, [=](Canvas& c) { icon::medal(c.cr, 33, 33, 62, r); });
    const DigitStyle brown{.top = hex(0x8a4a1a),
                           .bottom = hex(0x5a2a0a),
                           .outline = hex(0xfff0d0),
                           .size = 34,
                           .outlineWidth = 2.5,
                           .baseline = 33};
    for (int i = 0; i <= 9; ++i)
        a.add(numbered("main_NS", i, 1), 26, 39, [=](Canvas& c) { drawDigit(c, std::to_string(i), brown); });
    addPinkDigits(a, [](int n) { return numbered("uiPinknum", n, 1); });
    // Region numbers start at 1 but pet indices at 0, so petFriend1 shows pet 0.
    for (int p = 0; p < kPets; ++p)
        a.add(numbered("petFriend", p + 1, 1), 90, 90, [=](Canvas& c) {
            glossFill(c.cr, [](cairo_t* k) { cairo_arc(k, 45, 45, 40, 0, 2 * M_PI); },
                      {.base = hex(0xfff0d8), .outline = hex(0xb07a3a), .outlineWidth = 4, .gloss = 0.2});
            cairo_save(c.cr);
            // The clip circle is 2 units smaller than the disc, which keeps the head off the ring.
            // cairo_clip can only narrow the area, so the save and restore around it are what lift
            // it again.
            cairo_arc(c.cr, 45, 45, 38, 0, 2 * M_PI);
            cairo_clip(c.cr);
            drawPetHead(c.cr, p, 45, 50, 60);
            cairo_restore(c.cr);
        });
    // The button starts 6 units down and is 6 shorter, so the sprout and the arrow can stick out
    // over its top edge without leaving the region.
    auto sendLife = [](Scheme s) {
        return [=](Canvas& c) {
            button(c.cr, 0, 6, c.w, c.h - 6, "보내기", s, nullptr, 22);
            icon::sprout(c.cr, 13, 13, 24);
            icon::arrowUp(c.cr, 84, 11, 18, hex(0xfff27a));
        };
    };
    a.add("main_energyadd1", 96, 66, sendLife(Scheme::Pink));
    a.add("main_energyadd3", 96, 66, sendLife(Scheme::Mint));
    a.add("main_energyadd2", 80, 80, [](Canvas& c) {
        icon::gift(c.cr, 40, 48, 62, hex(0xff7eb6), hex(0xffe04a));
        icon::sprout(c.cr, 40, 22, 34);
    });
    a.add("energyIconGray50", 50, 50, [](Canvas& c) { icon::sprout(c.cr, 25, 25, 46, true); });
    a.add("energyIcon50", 50, 50, [](Canvas& c) { icon::sprout(c.cr, 25, 25, 46); });
    a.add("friend_event_copy1", 400, 90, [](Canvas& c) {
        glossFill(c.cr, [](cairo_t* k) { roundRect(k, 4, 6, 392, 78, 24); },
                  {.base = hex(0xff8ac0), .outlineWidth = 4, .gloss = 0.45});
        drawPetHead(c.cr, 4, 50, 48, 62);
        text(c.cr, "친구 10명 초대하면\n매직펫 포니콘!", 226, 45, 290, 70,
             {.size = 26,
              .fill = hex(0xffffff),
              .fillBottom = hex(0xfff2b0),
              .outline = hex(0x8a1a4a),
              .outlineWidth = 3});
    });
    // 0 to 10 are counts of lit dots and 11 is the finished form. The digits argument of numbered
    // is a minimum width, so 10 and 11 are written in full, as in friendNumGamge11.
    for (int n = 0; n <= 11; ++n) {
        a.add(numbered("friendNumGamge", n, 1), 190, 60, [=](Canvas& c) {
            glossFill(c.cr, [](cairo_t* k) { roundRect(k, 3, 10, 184, 40, 20); },
                      {.base = hex(0x4a2a60), .outlineWidth = 3, .gloss = 0.1});
            // The green bar has the same shape as the dark one and covers it. The return skips the
            // dots, which would otherwise all be lit and lie over the word.
            if (n == 11) {
                glossFill(c.cr, [](cairo_t* k) { roundRect(k, 3, 10, 184, 40, 20); },
                          {.base = hex(0x52c83a), .outlineWidth = 3});
                text(c.cr, "완료", 95, 30, 120, 32,
                     {.size = 28, .outline = hex(0x1e5a12), .outlineWidth = 3});
                return;
            }
            for (int i = 0; i < 10; ++i) {
                // The centres run from 16 to 174.4, so with radius 7 the dots span 9 to 181.4 and
                // stay inside the bar, which spans 3 to 187. With n = 4, dots 0 to 3 are lit, the
                // last of them at 68.8.
                const double x = 16 + i * 17.6;
                const bool lit = i < n;
                glossFill(c.cr, [=](cairo_t* k) { cairo_arc(k, x, 30, 7, 0, 2 * M_PI); },
                          {.base = lit ? hex(0xffd84a) : hex(0x6a5a7a),
                           .outlineWidth = 2,
                           .gloss = lit ? 0.6 : 0.1});
            }
        });
    }
    a.add("requestKAKAO", 96, 96, shareButton("카톡", hex(0xff9a4a)));
    a.add("linebutton", 96, 96, shareButton("LINE", hex(0x3fb8a0)));
    a.add("kakaostory", 96, 96, shareButton("스토리", hex(0xff6fa6)));
    a.add("kakao_shop", 96, 96, shareButton("선물", hex(0x9a6af0)));
    a.add("btFB", 96, 96, shareButton("공유", hex(0x3fa0ff)));
    auto titleIcon = [](IconFn f, Rgb base) {
        return [=](Canvas& c) {
            glossFill(c.cr, [](cairo_t* k) { cairo_arc(k, 40, 40, 36, 0, 2 * M_PI); },
                      {.base = base, .outlineWidth = 4, .gloss = 0.4});
            f(c.cr, 40, 41, 50);
        };
    };
    a.add("iMessage.png", 80, 80,
          titleIcon([](cairo_t* cr, double x, double y, double s) { icon::envelope(cr, x, y, s); },
                    hex(0xff9a2a)));
    a.add("iFriend.png", 80, 80,
          titleIcon([](cairo_t* cr, double x, double y, double s) { icon::person(cr, x, y, s, false); },
                    hex(0x52c83a)));
    a.add(
        "iBuy.png", 80, 80,
        titleIcon([](cairo_t* cr, double x, double y, double s) { icon::bag(cr, x, y, s); }, hex(0xff6fa6)));
    a.add(
        "iCollection.png", 80, 80,
        titleIcon([](cairo_t* cr, double x, double y, double s) { icon::book(cr, x, y, s); }, hex(0x3fa0ff)));
    a.add(
        "setting.png", 80, 80,
        titleIcon([](cairo_t* cr, double x, double y, double s) { icon::gear(cr, x, y, s); }, hex(0x9a6af0)));
    a.add("messageBtLife", 110, 90, [](Canvas& c) { button(c.cr, 0, 0, c.w, c.h, "받기", Scheme::Green); });
    a.add("messageBtFriend", 110, 90, [](Canvas& c) { button(c.cr, 0, 0, c.w, c.h, "수락", Scheme::Blue); });
    a.add("messageBtFriendX", 90, 90, [](Canvas& c) {
        roundButton(c.cr, 45, 43, 40, Scheme::Red, [](cairo_t* cr, double x, double y, double s) {
            icon::cross(cr, x, y, s * 0.6, {1, 1, 1});
        });
    });
    a.add("messageBtFriendAll", 240, 90,
          [](Canvas& c) { button(c.cr, 0, 0, c.w, c.h, "모두 받기", Scheme::Orange); });
}

// The callbacks get their data by copy: [=] copies even a whole array such as buds, so reading
// buds[i] doesn't reach back into this function's frame.
void addResult(AtlasBuilder& a) {
    const unsigned buds[3] = {0xff8ac0, 0xffd84a, 0x7ab8ff};
    for (int i = 0; i < 3; ++i)
        a.add(numbered("dayBonusF", i + 1, 1), 180, 180, [=](Canvas& c) {
            // The glow goes down first and the bud covers its middle, so it shows as a halo.
            glow(
                c.cr, [](cairo_t* k) { cairo_arc(k, 90, 80, 60, 0, 2 * M_PI); }, 16, hex(0xfff6c0), 0.7);
            icon::bud(c.cr, 90, 90, 160, hex(buds[i]));
            icon::sparkle(c.cr, 140, 40, 26);
            icon::sparkle(c.cr, 42, 64, 18);
        });
    a.add("dayIconLife", 100, 100, [](Canvas& c) {
        icon::sprout(c.cr, 30, 56, 48);
        icon::sprout(c.cr, 70, 56, 48);
        icon::sprout(c.cr, 50, 46, 56);
    });
    a.add("dayIconCoin", 100, 100, [](Canvas& c) {
        for (int i = 0; i < 3; ++i)
            icon::coin(c.cr, 30 + i * 20, 70 - (i % 2) * 4, 40, false, 0.35);
        icon::coin(c.cr, 40, 40, 44);
        icon::coin(c.cr, 64, 46, 40);
    });
    a.add("mbg01", 120, 120, [](Canvas& c) {
        glossFill(c.cr, [](cairo_t* k) { cairo_arc(k, 60, 60, 56, 0, 2 * M_PI); },
                  {.base = hex(0x3a2a4a), .outlineWidth = 4, .gloss = 0.15});
    });
    a.add("mbg02", 120, 120, [](Canvas& c) {
        glossFill(c.cr, [](cairo_t* k) { cairo_arc(k, 60, 60, 56, 0, 2 * M_PI); },
                  {.base = hex(0xffc83a), .outlineWidth = 4, .gloss = 0.6});
        icon::star(c.cr, 60, 60, 60, hex(0xfff6b0));
    });
    const int prices[5] = {100, 300, 500, 1000, 3000};
    for (int i = 1; i <= 5; ++i) {
        const std::string label = std::to_string(prices[i - 1]) + " 코인";
        a.add(numbered("collectionPrice", i, 1), 120, 40,
              [=](Canvas& c) { plaque(c.cr, 0, 0, c.w, c.h, label, hex(0xffb02e)); });
        // The fifth name ends in Off with a capital, the others in off; a lookup has to spell it
        // the same way.
        a.add(numbered("collectionPrice", i, 1, i == 5 ? "Off" : "off"), 120, 40,
              [=](Canvas& c) { plaque(c.cr, 0, 0, c.w, c.h, label, hex(0x8a8a94), hex(0xd8d8e0)); });
    }
    a.add("resultText.png", 240, 60, [](Canvas& c) { bigTitle(c, "결과", hex(0xfff6c0), hex(0xffb02e)); });
    a.add("bestscore_img", 300, 70,
          [](Canvas& c) { bigTitle(c, "최고 기록!", hex(0xfff27a), hex(0xff7a2a)); });
    auto burst = [](Rgb colour, int rays) {
        return [=](Canvas& c) {
            const double cx = c.w / 2.0, cy = c.h / 2.0;
            for (int i = 0; i < rays; ++i) {
                // A step is a full turn divided by rays, and a ray fills half of it: 24 rays give
                // steps of 15 degrees, 7.5 painted and 7.5 left open.
                const double ang = i * 2 * M_PI / rays;
                cairo_move_to(c.cr, cx, cy);
                // cairo_arc first joins the current point to the arc's start, so the move to the
                // centre turns it into a wedge. The wedges stay in one path and are filled
                // together.
                cairo_arc(c.cr, cx, cy, c.w * 0.5, ang, ang + M_PI / rays);
                cairo_close_path(c.cr);
            }
            // Alpha falls from 0.9 to 0 at half the region's width, so the rays fade out without a
            // hard rim.
            cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy, 0, cx, cy, c.w * 0.5);
            cairo_pattern_add_color_stop_rgba(g, 0, colour.r, colour.g, colour.b, 0.9);
            cairo_pattern_add_color_stop_rgba(g, 1, colour.r, colour.g, colour.b, 0.0);
            cairo_set_source(c.cr, g);
            cairo_fill(c.cr);
            cairo_arc(c.cr, cx, cy, c.w * 0.5, 0, 2 * M_PI);
            cairo_set_source(c.cr, g);
            // The context holds its own reference to a source pattern, so ours can be dropped
            // while g is still set.
            cairo_pattern_destroy(g);
            // A white core fills the disc path built above. Its gradient ends at 0.3 of the width,
            // 180 of 600, and past that the transparent last stop continues, so the outer rays
            // aren't touched.
            cairo_pattern_t* core = cairo_pattern_create_radial(cx, cy, 0, cx, cy, c.w * 0.3);
            cairo_pattern_add_color_stop_rgba(core, 0, 1, 1, 1, 0.8);
            cairo_pattern_add_color_stop_rgba(core, 1, 1, 1, 1, 0);
            cairo_set_source(c.cr, core);
            cairo_fill(c.cr);
            cairo_pattern_destroy(core);
        };
    };
    a.add("ending0", 600, 600, burst(hex(0xfff0a0), 24));
    a.add("ending1", 600, 600, burst(hex(0xffb0e0), 16));
    a.add("ending2", 400, 120, [](Canvas& c) { ribbon(c.cr, 0, 0, c.w, c.h, "축하합니다!", hex(0xff5a8a)); });
    a.add("levelup", 360, 120, [](Canvas& c) {
        // The stars go over the title's top corners: beneath it they would only peek out.
        bigTitle(c, "LEVEL UP!", hex(0xfff27a), hex(0xff8a2a), 64);
        icon::star(c.cr, 20, 22, 32, kGold);
        icon::star(c.cr, 342, 20, 28, kGold);
    });
    a.add("ending3", 360, 90, [](Canvas& c) { bigTitle(c, "TIME OVER", hex(0xffd0d8), hex(0xff3a5a), 58); });
    // The button gets no label because its content is drawn by hand over it. In the pressed form
    // that content moves down by dy, 6 units, to follow the button; a new element here needs the
    // same offset.
    auto offer = [](const std::string& label, bool pressed) {
        return [=](Canvas& c) {
            button(c.cr, 0, 0, c.w, c.h, "", Scheme::Blue, nullptr, 0, pressed);
            const double dy = pressed ? 6 : 0;
            icon::clock(c.cr, 50, 44 + dy, 56);
            text(c.cr, label, 150, 44 + dy, 110, 60,
                 {.size = 44, .fill = hex(0xfff6a0), .fillBottom = hex(0xffc02a), .outlineWidth = 4});
            icon::diamond(c.cr, 228, 44 + dy, 36);
            text(c.cr, "x5", 268, 46 + dy, 50, 40, {.size = 28, .outlineWidth = 3});
        };
    };
    a.add("add15", 300, 100, offer("+15초", false));
    a.add("add10", 300, 100, offer("+10초", false));
    a.add("add15_", 300, 100, offer("+15초", true));
}

}  // namespace artgen::ui
