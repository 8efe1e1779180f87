#include <cmath>

#include "tools/artgen/Icons.h"
#include "tools/artgen/Palette.h"
#include "tools/artgen/Scenes.h"
#include "tools/artgen/UiParts.h"
#include "tools/artgen/Widgets.h"

namespace artgen::ui {

namespace {

// The unselected form is made in two steps: the card colour is mixed towards a greyish brown and
// the label gets duller fills, then the finished pixels are adjusted.
DrawFn tab(const std::string& label, IconFn ic, Rgb base, bool selected) {
    return [=](Canvas& c) {
        const Rgb b = selected ? base : mix(base, hex(0x8a7a70), 0.6);
        // Only the top corners are curved; the bottom ones at (4, 88) and (206, 88) stay square,
        // which gives the tab a flat foot.
        auto shape = [](cairo_t* k) {
            cairo_move_to(k, 4, 88);
            cairo_line_to(k, 4, 26);
            cairo_curve_to(k, 4, 8, 14, 4, 30, 4);
            cairo_line_to(k, 180, 4);
            cairo_curve_to(k, 196, 4, 206, 8, 206, 26);
            cairo_line_to(k, 206, 88);
            cairo_close_path(k);
        };
        glossFill(c.cr, shape, {.base = b, .outlineWidth = 4, .gloss = selected ? 0.5 : 0.15});
        ic(c.cr, 44, 48, 52);
        text(c.cr, label, 130, 48, 130, 50,
             {.size = 34,
              .fill = selected ? hex(0xffffff) : hex(0xe0d8d0),
              .fillBottom = selected ? hex(0xfff2c0) : hex(0xc8c0b8),
              .outline = darken(b, 0.6),
              .outlineWidth = 3.5});
        // Adjusting the surface last also reaches the icon, which takes no colour from this
        // function.
        if (!selected) adjustPixels(c.surface, 0.85, 0.6);
    };
}

DrawFn amount(const std::string& label, Rgb colour, const std::string& badge = "") {
    return [=](Canvas& c) {
        // Filled in the pack's own colour: a white fill fades into the box's cream.
        TextStyle t{.size = 36,
                    .fill = lighten(colour, 0.2),
                    .fillBottom = darken(colour, 0.25),
                    .outline = darken(colour, 0.65),
                    .outlineWidth = 4};
        const double right = badge.empty() ? 0 : 48;
        text(c.cr, label, (c.w - right) / 2.0, c.h / 2.0, c.w - right - 4, c.h - 4, t);
        if (!badge.empty()) {
            glossFill(c.cr, [&](cairo_t* k) { roundRect(k, c.w - 50, 4, 46, 36, 12); },
                      {.base = hex(0xff4d6d), .outlineWidth = 2.5});
            text(c.cr, badge, c.w - 27, 22, 40, 28, {.size = 20, .outlineWidth = 2.5});
        }
    };
}

// Not only for sound: the story and how-to-play buttons use it too. The card fills a 150 by 150
// region up to a margin of 6, and the label at y 118 is painted after the icon, so it stays
// readable if they touch.
DrawFn soundButton(const std::string& label, IconFn ic, Scheme s) {
    return [=](Canvas& c) {
        const Rgb base = schemeColour(s);
        auto card = [](cairo_t* k) { roundRect(k, 6, 6, 138, 138, 34); };
        softShadow(c.cr, card, 0, 4, 6, 0.35);
        glossFill(c.cr, card, {.base = base, .outlineWidth = 4.5, .gloss = 0.5});
        ic(c.cr, 75, 62, 70);
        text(c.cr, label, 75, 118, 124, 34, {.size = 28, .outline = darken(base, 0.6), .outlineWidth = 3.5});
    };
}

// Two heads, two stems and the beam form one path, so they share a fill and an outline. Lengths
// are fractions of s around the centre, but the outline has a floor of 2, which takes over below s
// = 40. At soundButton's s of 70 it is 3.5.
void note(cairo_t* cr, double cx, double cy, double s) {
    glossFill(cr,
              [&](cairo_t* k) {
                  cairo_arc(k, cx - s * 0.18, cy + s * 0.26, s * 0.14, 0, 2 * M_PI);
                  // Without a new sub-path, the next arc would be joined to the end of this one by
                  // a straight line.
                  cairo_new_sub_path(k);
                  cairo_arc(k, cx + s * 0.26, cy + s * 0.18, s * 0.14, 0, 2 * M_PI);
                  cairo_new_sub_path(k);
                  // This outline runs up the left stem, along the beam, down the right stem and
                  // back along the inside, leaving the gap between the stems open. It turns
                  // clockwise like the arcs, so where it overlaps the heads cairo's default
                  // winding rule adds up and doesn't cut holes.
                  cairo_move_to(k, cx - s * 0.08, cy + s * 0.26);
                  cairo_line_to(k, cx - s * 0.08, cy - s * 0.34);
                  cairo_line_to(k, cx + s * 0.38, cy - s * 0.44);
                  cairo_line_to(k, cx + s * 0.38, cy + s * 0.18);
                  cairo_line_to(k, cx + s * 0.3, cy + s * 0.18);
                  cairo_line_to(k, cx + s * 0.3, cy - s * 0.26);
                  cairo_line_to(k, cx, cy - s * 0.2);
                  cairo_line_to(k, cx, cy + s * 0.26);
                  cairo_close_path(k);
              },
              {.base = hex(0xffffff), .outlineWidth = std::max(2.0, s * 0.05), .gloss = 0, .dark = 0.1});
}

void speaker(cairo_t* cr, double cx, double cy, double s) {
    glossFill(cr,
              [&](cairo_t* k) {
                  cairo_move_to(k, cx - s * 0.36, cy - s * 0.12);
                  cairo_line_to(k, cx - s * 0.16, cy - s * 0.12);
                  cairo_line_to(k, cx + s * 0.08, cy - s * 0.34);
                  cairo_line_to(k, cx + s * 0.08, cy + s * 0.34);
                  cairo_line_to(k, cx - s * 0.16, cy + s * 0.12);
                  cairo_line_to(k, cx - s * 0.36, cy + s * 0.12);
                  cairo_close_path(k);
              },
              {.base = hex(0xffffff), .outlineWidth = std::max(2.0, s * 0.05), .gloss = 0, .dark = 0.1});
    for (int i = 1; i <= 2; ++i) {
        // The radii come out at 0.2 s and 0.35 s, so 14 and 24.5 at s = 70. The angles, in
        // radians, open about 52 degrees to either side of the rightward axis.
        cairo_arc(cr, cx + s * 0.1, cy, s * 0.15 * i + s * 0.05, -0.9, 0.9);
        setRgb(cr, hex(0xffffff));
        cairo_set_line_width(cr, s * 0.06);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
    }
}

}  // namespace

void addShop(AtlasBuilder& a) {
    // IconFn passes only a centre and a size, while these icon functions have further settings;
    // the lambdas leave those at their defaults. The coin is also drawn at 0.9 of the size asked
    // for.
    const IconFn dia = [](cairo_t* cr, double x, double y, double s) { icon::diamond(cr, x, y, s); };
    const IconFn coin = [](cairo_t* cr, double x, double y, double s) { icon::coin(cr, x, y, s * 0.9); };
    const IconFn sprout = [](cairo_t* cr, double x, double y, double s) { icon::sprout(cr, x, y, s); };
    a.add("titleDia", 210, 90, tab("다이아", dia, hex(0x3fa0ff), true));
    a.add("titleCoin", 210, 90, tab("골드", coin, hex(0xffa82a), true));
    a.add("titleEnergy", 210, 90, tab("새싹", sprout, hex(0x52c83a), true));
    // The trailing 1 marks the unselected form of the tab with the same name.
    a.add("titleDia1", 210, 90, tab("다이아", dia, hex(0x3fa0ff), false));
    a.add("titleCoin1", 210, 90, tab("골드", coin, hex(0xffa82a), false));
    a.add("titleEnergy1", 210, 90, tab("새싹", sprout, hex(0x52c83a), false));
    a.add("couponBt", 160, 80, [](Canvas& c) { button(c.cr, 0, 0, c.w, c.h, "쿠폰", Scheme::Purple); });
    a.add("shopBox.png", 204, 300, [](Canvas& c) {
        auto card = [](cairo_t* k) { roundRect(k, 4, 4, 196, 292, 26); };
        softShadow(c.cr, card, 0, 4, 6, 0.3);
        glossFill(
            c.cr, card,
            {.base = hex(0xfff4dc), .outline = hex(0x8a5a2a), .outlineWidth = 4, .gloss = 0.2, .dark = 0.08});
        // The pack's picture sits on a sunburst window; the buy strip goes under it.
        cairo_save(c.cr);
        roundRect(c.cr, 14, 14, 176, 200, 18);
        // The clip keeps the path, so the same rounded window is filled next. It also trims the
        // sunburst: the rays are 160 long from the window's centre (102, 114) and its corners are
        // at most about 133 away, so the rays fill it right into the corners.
        cairo_clip_preserve(c.cr);
        setRgb(c.cr, hex(0xffe2b0));
        cairo_fill(c.cr);
        for (int i = 0; i < 16; ++i) {
            const double ang = i * M_PI / 8;
            cairo_move_to(c.cr, 102, 114);
            cairo_arc(c.cr, 102, 114, 160, ang, ang + M_PI / 16);
            cairo_close_path(c.cr);
        }
        setRgb(c.cr, hex(0xfff6dc), 0.8);
        cairo_fill(c.cr);
        cairo_restore(c.cr);
        // The border is built again after the restore, since the fill used up the path, and
        // outside the clip, which would have cut off the outer half of the stroke.
        roundRect(c.cr, 14, 14, 176, 200, 18);
        setRgb(c.cr, hex(0xe0b070));
        cairo_set_line_width(c.cr, 2.5);
        cairo_stroke(c.cr);
        icon::sparkle(c.cr, 40, 40, 22);
        icon::sparkle(c.cr, 168, 188, 16);
    });
    a.add("box1", 136, 62, [](Canvas& c) { button(c.cr, 0, 0, c.w, c.h, "", Scheme::Green); });
    a.add("box2", 136, 62, [](Canvas& c) { button(c.cr, 0, 0, c.w, c.h, "", Scheme::Orange); });
    const Rgb lifeC = hex(0x52c83a), coinC = hex(0xffa82a), diaC = hex(0x3fa0ff);
    const std::pair<const char*, const char*> lives[] = {
        {"x10", "x10"}, {"x20", "x20"}, {"x30", "x30"}, {"x100", "x100"}, {"x999", "x999"}};
    for (auto [n, l] : lives)
        a.add(n, 160, 45, amount(l, lifeC));
    // Coin packs; the 130,000-coin pack's region is named short by a zero.
    const std::pair<const char*, const char*> coins[] = {{"x10000", "x10,000"},
                                                         {"x22000", "x22,000"},
                                                         {"x60000", "x60,000"},
                                                         {"x13000", "x130,000"},
                                                         {"x210000", "x210,000"}};
    for (auto [n, l] : coins)
        a.add(n, 160, 45, amount(l, coinC));
    // Diamond packs 2-4 credit twice their base amount.
    const std::pair<const char*, const char*> doubled[] = {
        {"x55_2", "x110"}, {"x120_2", "x250"}, {"x200_2", "x450"}, {"x10_2", "x20"}};
    // The label is taken from the table and isn't worked out from the name: x120_2 reads x250.
    for (auto [n, l] : doubled)
        a.add(n, 160, 45, amount(l, diaC, "2배"));
    for (const char* n : {"x40", "x55", "x120", "x200"})
        a.add(n, 160, 45, amount(n, diaC));
    a.add("x12unlimit.png", 160, 45, amount("12시간 무제한", lifeC));
    a.add("x24unlimit.png", 160, 45, amount("24시간 무제한", lifeC));
    for (int p : {10, 20, 30, 40, 50, 100, 150}) {
        a.add("coinPrice" + std::to_string(p), 100, 40, [=](Canvas& c) {
            drawCaption(c, std::to_string(p),
                        {.size = 32,
                         .fill = hex(0xffffff),
                         .fillBottom = hex(0xd8f6ff),
                         .outline = hex(0x1a4a8a),
                         .outlineWidth = 3.5},
                        2);
        });
    }
    const char* won[4] = {"1,100원", "11,000원", "22,000원", "33,000원"};
    for (int i = 0; i < 4; ++i) {
        a.add(numbered("shopPreice", i + 1, 1), 150, 40, [=](Canvas& c) {
            drawCaption(c, won[i],
                        {.size = 30,
                         .fill = hex(0xffffff),
                         .fillBottom = hex(0xfff2c0),
                         .outline = hex(0x1e5a12),
                         .outlineWidth = 3.5},
                        2);
        });
    }
    for (int n : {0, 10, 20, 30, 33, 40, 120, 150, 200}) {
        a.add("saleText" + std::to_string(n), 120, 40, [=](Canvas& c) {
            // 0 is shown as a word on a grey-blue plaque and not as +0%; 30 becomes +30%.
            plaque(c.cr, 0, 0, c.w, c.h, n == 0 ? "기본" : "+" + std::to_string(n) + "%",
                   n == 0 ? hex(0x8a9ab0) : hex(0xff4d6d));
        });
    }
    a.add("shopVATinclude.png", 300, 25, [](Canvas& c) {
        // Equal top and bottom fills give a flat colour, and the outline is the same cream as the
        // shopBox card.
        drawCaption(c, "부가세 포함",
                    {.size = 20,
                     .fill = hex(0x6a4a2a),
                     .fillBottom = hex(0x6a4a2a),
                     .outline = hex(0xfff4dc),
                     .outlineWidth = 2,
                     .shadow = 0},
                    1);
    });
    a.add("btBgm", 150, 150, soundButton("배경음", note, Scheme::Blue));
    a.add("btEff", 150, 150, soundButton("효과음", speaker, Scheme::Mint));
    a.add("btStory", 150, 150,
          soundButton(
              "스토리", [](cairo_t* cr, double x, double y, double s) { icon::book(cr, x, y, s); },
              Scheme::Pink));
    a.add("btWay", 150, 150,
          soundButton(
              "게임 방법",
              [](cairo_t* cr, double x, double y, double s) {
                  glossFill(cr, [&](cairo_t* k) { cairo_arc(k, x, y, s * 0.4, 0, 2 * M_PI); },
                            {.base = hex(0xffffff), .outlineWidth = s * 0.05, .gloss = 0, .dark = 0.1});
                  text(cr, "?", x, y, s * 0.6, s * 0.6,
                       {.size = s * 0.6,
                        .fill = hex(0xff9a2a),
                        .fillBottom = hex(0xff7a1a),
                        .outlineWidth = s * 0.03});
              },
              Scheme::Orange));
    a.add("setup_souundOn", 60, 60, [](Canvas& c) { plaque(c.cr, 2, 12, 56, 36, "ON", hex(0x52c83a)); });
    a.add("setup_souundOff", 60, 60, [](Canvas& c) { plaque(c.cr, 2, 12, 56, 36, "OFF", hex(0x8a8a94)); });
    a.add("btHelpMovie", 230, 100, [](Canvas& c) {
        button(c.cr, 0, 0, c.w, c.h, "동영상 보기", Scheme::Red,
               [](cairo_t* cr, double x, double y, double s) {
                   glossFill(cr,
                             [&](cairo_t* k) {
                                 // The tip lies 0.35 s from the centre and the back edge only 0.25
                                 // s, which puts the triangle's centre of mass just 0.05 s to the
                                 // left, so it looks centred.
                                 cairo_move_to(k, x - s * 0.25, y - s * 0.32);
                                 cairo_line_to(k, x + s * 0.35, y);
                                 cairo_line_to(k, x - s * 0.25, y + s * 0.32);
                                 cairo_close_path(k);
                             },
                             {.base = hex(0xffffff), .outlineWidth = s * 0.06, .gloss = 0, .dark = 0.1});
               });
    });
}

}  // namespace artgen::ui
