#include <cmath>
#include <utility>

#include "tools/artgen/Blocks.h"
#include "tools/artgen/Icons.h"
#include "tools/artgen/Palette.h"
#include "tools/artgen/Scenes.h"
#include "tools/artgen/UiParts.h"
#include "tools/artgen/Widgets.h"

namespace artgen::ui {

namespace {

// A start item slot: a rounded card with the item's picture; the off form is greyed.
DrawFn startItem(std::function<void(cairo_t*)> art, const std::string& caption, Rgb base, bool off) {
    // The settings are captured by value, because the item table in addLobby is local and the
    // callback must not depend on it.
    return [=](Canvas& c) {
        // The coordinates are fixed for a 100 by 100 region: the card spans 5 to 95, which leaves
        // a margin for the outline and the shadow.
        auto card = [](cairo_t* k) { roundRect(k, 5, 5, 90, 90, 20); };
        softShadow(c.cr, card, 0, 3, 5, 0.3);
        glossFill(c.cr, card, {.base = base, .outlineWidth = 4, .gloss = 0.45});
        art(c.cr);
        if (!caption.empty())
            text(c.cr, caption, 50, 80, 84, 24,
                 {.size = 20, .outline = darken(base, 0.6), .outlineWidth = 3});
        // This works on the surface's pixels, so it has to come last: anything drawn after it
        // would keep its full colour.
        if (off) adjustPixels(c.surface, 0.75, 0.0);
    };
}

}  // namespace

void addLobby(AtlasBuilder& a) {
    a.add("main_energy", 48, 48, [](Canvas& c) { icon::sprout(c.cr, 24, 24, 44); });
    a.add("main_Plus", 48, 48, [](Canvas& c) {
        roundButton(c.cr, 24, 23, 22, Scheme::Green, [](cairo_t* cr, double x, double y, double s) {
            text(cr, "+", x, y, s, s * 0.8, {.size = s * 0.8, .outlineWidth = 2.5});
        });
    });
    a.add("start_1", 330, 110,
          [](Canvas& c) { button(c.cr, 0, 0, c.w, c.h, "게임 시작", Scheme::Green, nullptr, 46); });
    a.add("start_2", 330, 110, [](Canvas& c) {
        button(
            c.cr, 0, 0, c.w, c.h, "보너스 받기!", Scheme::Orange,
            [](cairo_t* cr, double x, double y, double s) {
                icon::gift(cr, x, y, s, hex(0xff5a8a), hex(0xffe04a));
            },
            40);
    });
    a.add("btStart", 330, 110,
          [](Canvas& c) { button(c.cr, 0, 0, c.w, c.h, "START", Scheme::Blue, nullptr, 50); });
    a.add("btStartUp", 330, 110,
          [](Canvas& c) { button(c.cr, 0, 0, c.w, c.h, "START", Scheme::Blue, nullptr, 50, true); });
    a.add("updateGameBt", 230, 100,
          [](Canvas& c) { button(c.cr, 0, 0, c.w, c.h, "업데이트", Scheme::Purple); });
    a.add("textWeekly", 200, 40, [](Canvas& c) {
        drawCaption(c, "주간 랭킹",
                    {.size = 30,
                     .fill = hex(0xfff6d8),
                     .fillBottom = hex(0xffd27a),
                     .outline = hex(0x5a2e12),
                     .outlineWidth = 3.5},
                    2);
    });

    struct Item {
        const char* on;
        const char* off;
        Rgb base;
        std::function<void(cairo_t*)> art;
        const char* caption;
    };
    const Item items[] = {
        {"map_item4", "map_item4x", hex(0x5ab8ff),
         [](cairo_t* cr) { icon::shield(cr, 50, 44, 62, hex(0x7ad0ff)); }, ""},
        {"map_item8", "map_item8x", hex(0xff9a2a), [](cairo_t* cr) { icon::questionBox(cr, 50, 48, 66); },
         ""},
        {"power50", "power50_off", hex(0xff5a5a), [](cairo_t* cr) { icon::fist(cr, 50, 38, 50); }, "POWER"},
        {"add5sec", "add5sec_off", hex(0x3fc0e0), [](cairo_t* cr) { icon::clock(cr, 50, 38, 50); }, "+5초"},
        {"xp2", "xp2_off", hex(0x9a6af0),
         [](cairo_t* cr) {
             text(cr, "XP", 50, 38, 70, 40,
                  {.size = 34, .fill = hex(0xfff27a), .fillBottom = hex(0xffb02e), .outlineWidth = 3.5});
         },
         "x2"},
        {"fireLight", "fireLight_off", hex(0xff7a2a), [](cairo_t* cr) { icon::flame(cr, 50, 40, 58, 0.7); },
         "FIRE"},
        {"allitem", "allitem_off", hex(0xff6fa6),
         [](cairo_t* cr) { icon::gift(cr, 50, 42, 56, hex(0xffe04a), hex(0x3fa0ff)); }, "ALL"},
    };
    for (const Item& it : items) {
        a.add(it.on, 100, 100, startItem(it.art, it.caption, it.base, false));
        a.add(it.off, 100, 100, startItem(it.art, it.caption, it.base, true));
    }
    a.add("rateBonus.png", 396, 60, [](Canvas& c) {
        glossFill(c.cr, [](cairo_t* k) { roundRect(k, 3, 10, 390, 40, 20); },
                  {.base = hex(0xffb02e), .outlineWidth = 3.5, .gloss = 0.6});
        // Ticks at the edges only: the mission text lies across the middle of a full bar.
        for (int i = 1; i < 5; ++i) {
            for (const auto& [from, to] : {std::pair{14, 19}, std::pair{41, 46}}) {
                cairo_move_to(c.cr, 3 + i * 78, from);
                cairo_line_to(c.cr, 3 + i * 78, to);
            }
        }
        setRgb(c.cr, hex(0xffffff), 0.5);
        cairo_set_line_width(c.cr, 2);
        cairo_stroke(c.cr);
    });
    a.add("greydia2", 66, 59, [](Canvas& c) { icon::diamond(c.cr, 33, 30, 54); });
    a.add("greydia", 66, 59, [](Canvas& c) { icon::diamond(c.cr, 33, 30, 54, true); });
    a.add("upgradeItemBt", 200, 80, [](Canvas& c) {
        button(c.cr, 0, 0, c.w, c.h, "업그레이드", Scheme::Orange,
               [](cairo_t* cr, double x, double y, double s) {
                   icon::arrowUp(cr, x, y, s * 0.8, hex(0x6ae05a));
               });
    });
    a.add("upgradeArraow", 40, 40, [](Canvas& c) { icon::arrowUp(c.cr, 20, 20, 36, hex(0x5ae04a)); });
    a.add("lockImg", 60, 60, [](Canvas& c) { icon::padlock(c.cr, 30, 30, 54); });
    a.add("page_mon_selector", 60, 60, [](Canvas& c) {
        glossFill(c.cr, [](cairo_t* k) { cairo_arc(k, 30, 30, 14, 0, 2 * M_PI); },
                  {.base = hex(0xffc83a), .outlineWidth = 3});
    });
    const std::pair<int, int> items2[] = {{1, 3}, {2, 1}, {2, 2}, {2, 3}, {3, 1}, {3, 2},
                                          {3, 3}, {4, 1}, {4, 2}, {4, 3}, {5, 1}, {5, 3}};
    for (auto [kind, level] : items2) {
        a.add("v_item" + std::to_string(kind) + "_" + std::to_string(level), 60, 60,
              [=](Canvas& c) { drawItem(c.cr, kind, level, 0, 0, 60); });
    }
    a.add("v_item5_1_dark", 60, 60, [](Canvas& c) {
        drawItem(c.cr, 5, 1, 0, 0, 60);
        adjustPixels(c.surface, 0.22, 0.0);
    });
}

}  // namespace artgen::ui
