#include <cmath>

#include "tools/artgen/Icons.h"
#include "tools/artgen/Jobs.h"
#include "tools/artgen/Palette.h"
#include "tools/artgen/Scenes.h"
#include "tools/artgen/UiParts.h"
#include "tools/artgen/Widgets.h"

namespace artgen {

namespace ui {

void addChrome(AtlasBuilder& a) {
    a.add("bgStart", 482, 900, [](Canvas& c) {
        cairo_set_source_rgb(c.cr, 0, 0, 0);
        cairo_paint(c.cr);
    });
    auto close = [](Scheme s) {
        // The scheme is captured by value because the parameter is gone once close returns and the
        // drawing function still needs it.
        return [=](Canvas& c) {
            roundButton(c.cr, c.w / 2.0, c.h / 2.0 - 2, c.w * 0.46, s,
                        [](cairo_t* cr, double x, double y, double sz) {
                            icon::cross(cr, x, y, sz * 0.62, {1, 1, 1});
                        });
        };
    };
    a.add("closeAlert", 102, 102, close(Scheme::Red));
    a.add("close2", 102, 102, close(Scheme::Purple));
    a.add("btOkAlert", 230, 100, [](Canvas& c) { button(c.cr, 0, 0, c.w, c.h, "확인", Scheme::Green); });
    a.add("btOK01", 230, 100, [](Canvas& c) { button(c.cr, 0, 0, c.w, c.h, "다시 하기", Scheme::Orange); });
    a.add("pauseWinResume", 355, 105,
          [](Canvas& c) { button(c.cr, 0, 0, c.w, c.h, "계속하기", Scheme::Green); });
    a.add("pauseWinMain", 355, 105,
          [](Canvas& c) { button(c.cr, 0, 0, c.w, c.h, "메인으로", Scheme::Blue); });
    a.add("pauseWinExit", 355, 105,
          [](Canvas& c) { button(c.cr, 0, 0, c.w, c.h, "게임 종료", Scheme::Red); });
    a.add("bgItemTextBg", 420, 40, [](Canvas& c) {
        // The radius is half the 40 px height, so the bar ends in full half circles.
        roundRect(c.cr, 0, 0, c.w, c.h, 20);
        setRgb(c.cr, hex(0x1a1030), 0.65);
        cairo_fill(c.cr);
    });
    a.add("main_line", 427, 2, [](Canvas& c) {
        cairo_rectangle(c.cr, 0, 0, c.w, c.h);
        cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, c.w, 0);
        // The four stops share one colour and differ only in alpha. The line fades in over the
        // first tenth, about 43 px, holds at 0.7 and fades out over the last tenth.
        cairo_pattern_add_color_stop_rgba(g, 0, 0.55, 0.35, 0.2, 0);
        cairo_pattern_add_color_stop_rgba(g, 0.1, 0.55, 0.35, 0.2, 0.7);
        cairo_pattern_add_color_stop_rgba(g, 0.9, 0.55, 0.35, 0.2, 0.7);
        cairo_pattern_add_color_stop_rgba(g, 1, 0.55, 0.35, 0.2, 0);
        cairo_set_source(c.cr, g);
        cairo_fill(c.cr);
        cairo_pattern_destroy(g);
    });
    a.add("main_highlight", 427, 72,
          [](Canvas& c) { glassPanel(c, 14, hex(0xffd84a), 0.35, hex(0xffb02e), 0.9); });
    // These frames count from 1 and their names take a ".png" suffix, unlike the sets further
    // down, which start at 0.
    for (int i = 1; i <= 12; ++i) {
        a.add(numbered("loopLoading", i, 4, ".png"), 60, 60, [=](Canvas& c) {
            // Twelve dots; the bright head moves one step per frame.
            for (int k = 0; k < 12; ++k) {
                // Dot 0 sits at the top, and since y grows downwards the dots run clockwise in
                // steps of 30 degrees.
                const double ang = -M_PI / 2 + k * M_PI / 6;
                // Counts how many steps a dot lies behind the head, with + 12 keeping the value
                // from going negative. In frame 1, dot 0 has age 0, dot 11 has age 1 and dot 1 has
                // age 11.
                const int age = ((i - 1) - k + 12) % 12;
                // Runs from 1 at the head to 1/12 at the oldest dot, so the radius shrinks from
                // 6.5 to about 3.3 and the opacity from 1 to about 0.31.
                const double f = 1 - age / 12.0;
                cairo_arc(c.cr, 30 + std::cos(ang) * 21, 30 + std::sin(ang) * 21, 3 + 3.5 * f, 0, 2 * M_PI);
                setRgb(c.cr, mix(hex(0xffffff), hex(0xffc83a), f), 0.25 + 0.75 * f);
                cairo_fill(c.cr);
            }
        });
    }
}

void addTopAndBottom(AtlasBuilder& a) {
    a.add("uiCoin", 39, 39, [](Canvas& c) { icon::coin(c.cr, 19.5, 19.5, 35); });
    a.add("uiCoinOff", 39, 39, [](Canvas& c) { icon::coin(c.cr, 19.5, 19.5, 35, true); });
    a.add("uiDia50", 50, 50, [](Canvas& c) { icon::diamond(c.cr, 25, 26, 46); });
    a.add("uiDia100", 100, 100, [](Canvas& c) {
        glow(
            c.cr, [](cairo_t* k) { cairo_arc(k, 50, 52, 36, 0, 2 * M_PI); }, 10, hex(0x9fefff), 0.6);
        icon::diamond(c.cr, 50, 52, 88);
        icon::sparkle(c.cr, 80, 20, 20);
    });
    a.add("levelText", 60, 30, [](Canvas& c) {
        drawCaption(c, "LV",
                    {.size = 26, .fill = hex(0xfff27a), .fillBottom = hex(0xffb02e), .outlineWidth = 3}, 2);
    });
    for (int i = 0; i < 20; ++i) {
        // 0000 is full, 0019 empty.
        a.add(numbered("uiGaugeBar", i, 4), 120, 30, [=](Canvas& c) {
            glossFill(c.cr, [](cairo_t* k) { roundRect(k, 2, 3, 116, 24, 12); },
                      {.base = hex(0x2a2450), .outlineWidth = 2.5, .gloss = 0.1});
            const double f = (19 - i) / 19.0;
            if (f > 0)
                glossFill(c.cr, [=](cairo_t* k) { roundRect(k, 6, 7, std::max(16.0, 108 * f), 16, 8); },
                          {.base = hex(0x5ad8ff), .outlineWidth = 0, .gloss = 0.6});
        });
    }
    const DigitStyle white{.top = hex(0xffffff),
                           .bottom = hex(0xe6eeff),
                           .outline = hex(kInk),
                           .size = 34,
                           .outlineWidth = 3,
                           .baseline = 33};
    for (int i = 0; i <= 9; ++i)
        a.add(numbered("uiNum", i, 4), 26, 39, [=](Canvas& c) { drawDigit(c, std::to_string(i), white); });
    a.add("uiNum0010", 26, 39, [=](Canvas& c) { drawDigit(c, ".", white); });
    a.add("uiNum0011", 20, commaCellHeight(white), [=](Canvas& c) { drawDigit(c, ",", white); });
    a.add("uiNum0012", 26, 39, [=](Canvas& c) { drawDigit(c, "-", white); });

    auto menu = [](const std::string& label, Scheme scheme, IconFn ic, const std::string& flag = "") {
        return [=](Canvas& c) {
            const double top = c.h - 105;
            const Rgb base = schemeColour(scheme);
            auto body = [=](cairo_t* k) { roundRect(k, 6, top + 6, c.w - 12, 93, 26); };
            softShadow(c.cr, body, 0, 4, 6, 0.35);
            glossFill(c.cr, body, {.base = base, .outlineWidth = 4, .gloss = 0.5});
            ic(c.cr, c.w / 2.0, top + 40, 54);
            text(c.cr, label, c.w / 2.0, top + 80, c.w - 20, 26,
                 {.size = 22, .outline = darken(base, 0.6), .outlineWidth = 3});
            if (!flag.empty()) {
                // The flag rises above the button (the taller art).
                glossFill(c.cr, [](cairo_t* k) { roundRect(k, 8, 4, 122, 34, 12); },
                          {.base = hex(0xff4d6d), .outlineWidth = 3});
                text(c.cr, flag, c.w / 2.0, 21, 112, 26, {.size = 20, .outlineWidth = 2.5});
            }
        };
    };
    const IconFn bookI = [](cairo_t* cr, double x, double y, double s) { icon::book(cr, x, y, s); };
    const IconFn mailI = [](cairo_t* cr, double x, double y, double s) { icon::envelope(cr, x, y, s); };
    const IconFn friendI = [](cairo_t* cr, double x, double y, double s) { icon::person(cr, x, y, s, true); };
    const IconFn gearI = [](cairo_t* cr, double x, double y, double s) { icon::gear(cr, x, y, s); };
    const IconFn bagI = [](cairo_t* cr, double x, double y, double s) { icon::bag(cr, x, y, s); };
    a.add("uiBT_collection", 138, 105, menu("도감", Scheme::Blue, bookI));
    a.add("uiBT_message", 138, 105, menu("메시지", Scheme::Orange, mailI));
    a.add("uiBT_way", 138, 105, menu("친구추가", Scheme::Green, friendI));
    a.add("uiBT_info", 138, 105, menu("설정", Scheme::Purple, gearI));
    a.add("uiBT_shop", 138, 140, [=](Canvas& c) {
        menu("상점", Scheme::Pink, bagI)(c);
        icon::sparkle(c.cr, 30, 40, 26);
        icon::star(c.cr, 108, 26, 30, kGold);
        text(c.cr, "SALE", 69, 20, 80, 28,
             {.size = 22, .fill = hex(0xfff27a), .fillBottom = hex(0xffb02e), .outlineWidth = 3});
    });
    a.add("uiBT_way0", 138, 140, menu("친구추가", Scheme::Green, friendI, "추천인 입력!"));
    a.add("uiBT_shop_2", 138, 140, [=](Canvas& c) {
        menu("상점", Scheme::Gold, bagI)(c);
        icon::coin(c.cr, 40, 22, 30);
        icon::diamond(c.cr, 98, 22, 30);
    });
    a.add("newNumBg", 60, 60, [](Canvas& c) {
        glossFill(c.cr, [](cairo_t* k) { cairo_arc(k, 30, 30, 26, 0, 2 * M_PI); },
                  {.base = hex(0xff3a4a), .outline = hex(0xffffff), .outlineWidth = 4});
    });
}

}  // namespace ui

void buildUiAsset(AtlasBuilder& a) {
    ui::addChrome(a);
    ui::addTopAndBottom(a);
    ui::addLobby(a);
    ui::addRows(a);
    ui::addResult(a);
    ui::addShop(a);
}

}  // namespace artgen
