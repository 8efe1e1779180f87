/*
 * Builds the seven help pages as finished 480 x 768 pictures. buildHelp walks the kPages table
 * and, for each entry, paints the background, title ribbon and picture card, calls the entry's art
 * function, and then adds the text card with body and page number. The art functions draw straight
 * in page coordinates and have to stay inside the picture card, which covers x 20 to 460 and y 130
 * to 390. They share miniBlock, miniBoard and tapHand, which show small pieces of the playing
 * field.
 */
#include <cmath>

#include "tools/artgen/Blocks.h"
#include "tools/artgen/Icons.h"
#include "tools/artgen/Jobs.h"
#include "tools/artgen/Monsters.h"
#include "tools/artgen/Palette.h"
#include "tools/artgen/Pets.h"
#include "tools/artgen/Scenes.h"
#include "tools/artgen/Widgets.h"

namespace artgen {

namespace {

// Draws one block with its top left corner at (x, y) and side s. drawBlock paints onto a Canvas
// and not a bare context, so the block is first rendered to its own 100 x 100 surface and then
// scaled down, by 0.44 for s = 44.
void miniBlock(cairo_t* cr, int letter, double x, double y, double s, bool dark = false) {
    cairo_surface_t* pic = renderPicture(
        100, 100, [=](Canvas& c) { drawBlock(c, letter, dark ? BlockForm::Dark : BlockForm::Normal); });
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, s / 100, s / 100);
    cairo_set_source_surface(cr, pic, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
    // This function owns the temporary surface and must free it. The restore above has already
    // dropped it as the source of cr, so nothing still uses it.
    cairo_surface_destroy(pic);
}

// Draws a board from a string read row by row without separators, so cells must hold at least cols
// * rows characters. 'A' to 'E' pick the block letter, and 'a' to 'e' pick the same letter and add
// a yellow frame. With hint set, the blocks without a frame are drawn dark.
void miniBoard(cairo_t* cr, double x, double y, double s, const char* cells, int cols, int rows,
               bool hint = false) {
    roundRect(cr, x - 8, y - 8, cols * s + 16, rows * s + 16, 18);
    setRgb(cr, hex(0x22244e));
    cairo_fill(cr);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const char ch = cells[r * cols + c];
            const bool lit = ch >= 'a' && ch <= 'e';
            // Both cases map to 0 to 4, so 'C' and 'c' are each block letter 2. Any other
            // character would give an index outside that range.
            const int letter = lit ? ch - 'a' : ch - 'A';
            miniBlock(cr, letter, x + c * s, y + r * s, s, hint && !lit);
            if (lit) {
                roundRect(cr, x + c * s + 2, y + r * s + 2, s - 4, s - 4, s * 0.2);
                setRgb(cr, hex(0xfff27a));
                cairo_set_line_width(cr, 4);
                cairo_stroke(cr);
            }
        }
}

// The point (x, y) is the fingertip: finger and palm extend downwards from it, and two arcs of
// radius 14 and 24 above it suggest the tap.
void tapHand(cairo_t* cr, double x, double y) {
    glossFill(cr, [&](cairo_t* k) { roundRect(k, x - 10, y - 4, 20, 44, 10); },
              {.base = hex(0xffd2b0), .outlineWidth = 3});
    glossFill(cr, [&](cairo_t* k) { roundRect(k, x - 18, y + 22, 40, 40, 14); },
              {.base = hex(0xffd2b0), .outlineWidth = 3});
    for (int i = 1; i <= 2; ++i) {
        // Cairo angles grow clockwise because y points down, so 1.1 pi to 1.9 pi is the upper side
        // of the circle.
        cairo_arc(cr, x, y - 4, 10.0 * i + 4, M_PI * 1.1, M_PI * 1.9);
        setRgb(cr, hex(0xffffff));
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    }
}

using Art = void (*)(cairo_t*);

void art1(cairo_t* cr) {
    for (int i = 0; i < 3; ++i) {
        cairo_save(cr);
        cairo_translate(cr, 110 + i * 90, 140);
        cairo_scale(cr, 0.6, 0.6);
        drawMonsterTile(cr, i, 100, false);
        cairo_restore(cr);
    }
    // The lit cells form an L of three: column 1 in the middle row, columns 1 and 2 in the bottom
    // row. The tap at (208, 300) lands on the middle one, and the arrow at x = 196 sits over the
    // centre of column 1 (130 + 1.5 * 44). Moving the board means moving both.
    miniBoard(cr, 130, 236, 44,
              "ABCDE"
              "AaDCB"
              "BaaEA",
              5, 3);
    tapHand(cr, 208, 300);
    icon::arrowUp(cr, 196, 214, 28, hex(0xfff27a));
    icon::clock(cr, 410, 170, 50);
}

void art2(cairo_t* cr) {
    cairo_save(cr);
    cairo_translate(cr, 150, 130);
    cairo_scale(cr, 1.3, 1.3);
    drawPortrait(cr, 3, 138, Mood::Normal);
    cairo_restore(cr);
    for (int i = 0; i < 4; ++i) {
        cairo_save(cr);
        // Two columns at x = 40 and 370 and two rows at y = 160 and 260, leaving the middle to the
        // large portrait.
        cairo_translate(cr, 40 + (i % 2) * 330, 160 + (i / 2) * 100);
        cairo_scale(cr, 0.7, 0.7);
        drawMonsterTile(cr, 4 + i, 100, false);
        cairo_restore(cr);
    }
    text(cr, "보너스 시간!", 240, 345, 220, 40,
         {.size = 34, .fill = hex(0xfff27a), .fillBottom = hex(0xffb02e), .outlineWidth = 3.5});
}

void art3(cairo_t* cr) {
    text(cr, "12 COMBO", 240, 200, 380, 80,
         {.size = 64,
          .fill = hex(0xfff27a),
          .fillBottom = hex(0xff6a1a),
          .outline = hex(0x6a1a0a),
          .outlineWidth = 5});
    // Flames on both sides, growing outwards, leaving the middle to the word.
    const double flameX[4] = {125, 60, 355, 420};
    // All four flames are 70 px; the alternating term changes just their heat. The inner ones at
    // 125 and 355 get 0.4 and the outer ones at 60 and 420 get 0.6.
    for (int i = 0; i < 4; ++i)
        icon::flame(cr, flameX[i], 300, 70, 0.4 + 0.2 * (i % 2));
    text(cr, "FIRE!", 240, 300, 200, 60,
         {.size = 50,
          .fill = hex(0xffffff),
          .fillBottom = hex(0xffd04a),
          .outline = hex(0x6a1a0a),
          .outlineWidth = 4});
}

void art4(cairo_t* cr) {
    const std::pair<int, int> items[5] = {{1, 3}, {2, 1}, {3, 1}, {4, 1}, {5, 1}};
    const char* names[5] = {"폭탄", "십자", "같은색", "정렬", "가로"};
    // Columns are 88 px apart, and the 76 px item starting at 26 is centred on 64, where its label
    // is placed. The last item ends at 454, just inside the card.
    for (int i = 0; i < 5; ++i) {
        drawItem(cr, items[i].first, items[i].second, 26 + i * 88, 180, 76);
        text(cr, names[i], 64 + i * 88, 280, 84, 30, {.size = 22, .outlineWidth = 3});
        glossFill(cr, [&](cairo_t* k) { roundRect(k, 32 + i * 88, 310, 64, 14, 7); },
                  {.base = hex(0x2a2440), .outlineWidth = 2, .gloss = 0});
        // Sample fill levels that rise from 30 to 90 percent, 18 to 54 px wide, set 2 px inside
        // the trough.
        glossFill(cr, [&](cairo_t* k) { roundRect(k, 34 + i * 88, 312, 60 * (0.3 + 0.15 * i), 10, 5); },
                  {.base = blockColour(i), .outlineWidth = 0, .gloss = 0.5});
    }
}

void art5(cairo_t* cr) {
    cairo_save(cr);
    cairo_translate(cr, 170, 150);
    cairo_scale(cr, 1.4, 1.4);
    drawPetIcon(cr, 4, 100);
    cairo_restore(cr);
    // Three quarters of a ring, clockwise from the top to the left side. Its centre matches the
    // pet icon, which is 140 px wide from (170, 150).
    cairo_arc(cr, 240, 220, 84, -M_PI / 2, M_PI);
    setRgb(cr, hex(0xfff27a));
    cairo_set_line_width(cr, 8);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    icon::sparkle(cr, 330, 150, 40);
    icon::bolt(cr, 360, 300, 60);
}

void art6(cairo_t* cr) {
    // The bottom row holds a group of three and stays bright. The two E blocks in the last column
    // touch but are one short of a group, so they are dark like the rest.
    miniBoard(cr, 60, 170, 56,
              "ABAB"
              "CDCE"
              "aaaE",

              4, 3, true);
    icon::shield(cr, 380, 210, 90, hex(0x7ab8ff));
    icon::cross(cr, 380, 320, 50, hex(0xff4d5a));
}

void art7(cairo_t* cr) {
    cairo_save(cr);
    cairo_translate(cr, 40, 150);
    drawPetIcon(cr, 6, 110);
    cairo_restore(cr);
    // Five sprouts of which the last two are grey, showing a partly filled stock.
    for (int i = 0; i < 5; ++i)
        icon::sprout(cr, 180 + i * 46, 200, 44, i >= 3);
    icon::shield(cr, 200, 300, 60, hex(0x7ab8ff));
    icon::clock(cr, 280, 300, 60);
    icon::fist(cr, 360, 300, 56);
    text(cr, "15분", 425, 200, 60, 40, {.size = 28, .outlineWidth = 3});
}

// One help page: name is the atlas key, art paints the picture card. The text pointers refer to
// string literals, so copying a Page into a callback is cheap and stays valid.
struct Page {
    const char* name;
    const char* title;
    const char* body;
    Art art;
};

// The order here sets the page number printed on the page, not the key: the first page is stored
// as magic9, and magic0 to magic5 follow as pages 2 to 7. The size 7 is repeated in the loop and
// in the " / 7" text of buildHelp, so all three change together.
const Page kPages[7] = {
    {"magic9", "게임 목표",
     "같은 블록 3개 이상을 터치하세요!\n사라진 칸이 위쪽 줄의 타일몹을\n곧게 공격해요. 제한 시간은 60초!",
     art1},
    {"magic0", "타일몹과 보스",
     "위쪽 세 줄에 타일몹이 나타나요.\n2×2 칸의 보스를 물리치면\n다음 무리와 보너스 시간이 와요!", art2},
    {"magic1", "콤보와 불꽃",
     "쉬지 않고 블록을 터뜨리면 콤보!\n콤보 게이지가 가득 차면\n불꽃 모드가 시작돼요.", art3},
    {"magic2", "아이템 블록",
     "블록을 터뜨려 게이지를 채우면\n폭탄, 십자, 같은색, 정렬, 가로\n다섯 가지 아이템 블록이 생겨요.", art4},
    {"magic3", "펫 블록", "콤보가 쌓일 때마다 펫 블록이 나와요.\n펫 블록은 보스에게\n큰 피해를 줘요!", art5},
    {"magic4", "실수와 방패",
     "짝이 없는 블록을 누르면 실수!\n방패가 실수를 막아 줘요.\n어두운 블록은 짝이 없는 블록이에요.", art6},
    {"magic5", "펫과 아이템",
     "펫과 시작 아이템으로 더 강해져요.\n새싹은 최대 5개,\n15분마다 하나씩 채워져요.", art7},
};

}  // namespace

void buildHelp(AtlasBuilder& a) {
    for (int i = 0; i < 7; ++i) {
        const Page& p = kPages[i];
        a.add(p.name, 480, 768, [=](Canvas& c) {
            cairo_rectangle(c.cr, 0, 0, c.w, c.h);
            cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, c.h);
            cairo_pattern_add_color_stop_rgb(g, 0, 0.35, 0.3, 0.75);
            cairo_pattern_add_color_stop_rgb(g, 1, 0.2, 0.15, 0.45);
            cairo_set_source(c.cr, g);
            cairo_fill(c.cr);
            cairo_pattern_destroy(g);
            drawStars(c.cr, c.w, c.h, 30, 50 + i, 0.6);
            ribbon(c.cr, 60, 24, 360, 90, p.title, hex(0xff6fa6));
            glossFill(c.cr, [](cairo_t* k) { roundRect(k, 20, 130, 440, 260, 30); },
                      {.base = hex(0x2a2a5a), .outline = hex(0xffc83a), .outlineWidth = 4, .gloss = 0.1});
            // Must run after the picture card, which would otherwise cover the art, and before the
            // text card.
            p.art(c.cr);
            // The window's OK and video buttons sit over the bottom 80 px: the text card ends above them.
            glossFill(c.cr, [](cairo_t* k) { roundRect(k, 20, 410, 440, 270, 30); },
                      {.base = hex(0xfff4dc),
                       .outline = hex(0x8a5a2a),
                       .outlineWidth = 4,
                       .gloss = 0.1,
                       .dark = 0.06});
            text(c.cr, p.body, 240, 555, 400, 220,
                 {.size = 30,
                  .fill = hex(0x4a2a12),
                  .fillBottom = hex(0x4a2a12),
                  .outline = hex(0xffffff),
                  .outlineWidth = 2,
                  .shadow = 0});
            text(c.cr, std::to_string(i + 1) + " / 7", 405, 437, 90, 30,
                 {.size = 22, .fill = hex(0xff6fa6), .fillBottom = hex(0xd04a80), .outlineWidth = 2.5});
        });
    }
}

}  // namespace artgen
