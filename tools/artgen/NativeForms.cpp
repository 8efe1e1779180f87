#include <cmath>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/artgen/AssetManifest.h"
#include "tools/artgen/Icons.h"
#include "tools/artgen/Jobs.h"
#include "tools/artgen/Palette.h"
#include "tools/artgen/Scenes.h"
#include "tools/artgen/Widgets.h"

namespace artgen {

namespace {

constexpr int k = manifest::kNativeScale;

// A linear search that returns the first match as a reference into the manifest table. An unknown
// pair throws, so a misspelt form or child name stops the run instead of yielding an empty
// rectangle.
const manifest::NativeSlot& slot(std::string_view form, std::string_view child) {
    for (const auto& s : manifest::kNativeSlots)
        if (s.form == form && s.child == child) return s;
    throw std::runtime_error("no native slot " + std::string(form) + "." + std::string(child));
}

// Paints the box for an input at the rectangle writeClip gives the same child. With gloss and
// light at 0 the upper part stays plain white, and only a 4% darkening towards the bottom remains.
void field(cairo_t* cr, std::string_view form, std::string_view child) {
    const auto& s = slot(form, child);
    glossFill(cr, [&](cairo_t* c) { roundRect(c, s.x, s.y, s.w, s.h, 12); },
              {.base = hex(0xffffff),
               .outline = hex(0xb08a5a),
               .outlineWidth = 2.5,
               .gloss = 0,
               .light = 0,
               .dark = 0.04});
}

void panel(cairo_t* cr, double w, double h, const std::string& title) {
    woodFrame(cr, 0, 0, w, h, 26, 16, hex(0xfff4dc));
    text(cr, title, w / 2, 36, w - 120, 40,
         {.size = 26,
          .fill = hex(0xffffff),
          .fillBottom = hex(0xfff0b0),
          .outline = hex(0x5a2e12),
          .outlineWidth = 3.5});
}

// text() takes the centre of its box, so half the width is added to make x the left edge: x = 52
// and w = 290 give a centre of 197, and left alignment starts again at 197 - 145 = 52.
void label(cairo_t* cr, const std::string& s, double x, double y, double w) {
    text(cr, s, x + w / 2, y, w, 24,
         {.size = 18,
          .fill = hex(0x5a2e12),
          .fillBottom = hex(0x5a2e12),
          .outlineWidth = 0,
          .shadow = 0,
          .alignLeft = true});
}

void writeScaled(const std::string& path, int w, int h, const std::function<void(cairo_t*)>& draw) {
    cairo_surface_t* s = renderPicture(w * k, h * k, [&](Canvas& c) {
        cairo_scale(c.cr, k, k);
        draw(c.cr);
    });
    // The native layer loads the packed pixels beside the PNG, as the atlases do.
    writeTexture(s, path.substr(0, path.size() - std::string_view(".png").size()));
    cairo_surface_destroy(s);
}

// Quotes a string for JSON, escaping quotes, backslashes and newlines. Other bytes pass unchanged,
// which keeps the UTF-8 Korean text intact.
std::string jsonText(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\')
            out += '\\', out += c;
        else if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out + "\"";
}

// One child of a clip description; the rectangle comes from the slot table unless given.
struct Child {
    std::string name, kind;
    std::string extra;  // further JSON members, already formatted
    // A negative x means "look the rectangle up", so a child with its own rectangle needs x >= 0
    // and all four numbers.
    int x = -1, y = 0, w = 0, h = 0;
};

void writeClip(const std::string& dir, const std::string& name, int w, int h, const std::string& background,
               const std::vector<Child>& children) {
    // The stream creates no folders, so dir/native has to exist already. If opening fails, the
    // writes below do nothing and the check at the end throws.
    std::ofstream f(dir + "/native/" + name + ".json", std::ios::binary);
    f << "{\n  \"name\": " << jsonText(name) << ", \"width\": " << w << ", \"height\": " << h
      << ", \"background\": " << jsonText(background) << ",\n  \"children\": [";
    for (size_t i = 0; i < children.size(); ++i) {
        Child c = children[i];
        // Lookup uses the clip name as the form, so both names must match the slot table exactly.
        // The values go into a local copy because the list is const.
        if (c.x < 0) {
            const auto& s = slot(name, c.name);
            c.x = s.x, c.y = s.y, c.w = s.w, c.h = s.h;
        }
        // The extra members follow the rectangle directly, so each non-empty one has to bring its
        // own leading comma, as the helpers below do.
        f << (i ? ",\n" : "\n") << "    {\"name\": " << jsonText(c.name) << ", \"kind\": " << jsonText(c.kind)
          << ", \"rect\": [" << c.x << ", " << c.y << ", " << c.w << ", " << c.h << "]" << c.extra << "}";
    }
    f << "\n  ]\n}\n";
    if (!f) throw std::runtime_error("cannot write native/" + name + ".json");
}

std::string input(int maxLength) {
    return ", \"font\": \"NanumGothic ExtraBold\", \"size\": 22, \"color\": \"#3a2414\", \"maxLength\": " +
           std::to_string(maxLength);
}
// Unlike the overload that paints on a cairo context, this one only returns JSON members. The
// colour is inserted without escaping, so it must be a plain "#rrggbb" string.
std::string label(const std::string& text, const std::string& colour) {
    return ", \"font\": \"NanumGothic ExtraBold\", \"size\": 17, \"color\": \"" + colour +
           "\", \"align\": \"center\", \"text\": " + jsonText(text);
}
std::string picture(const std::string& file) {
    return ", \"picture\": " + jsonText("native/" + file);
}

void writeClipDescriptions(const std::string& dir) {
    // Both rectangles are given here, so no slot is needed. The logo is centred: (480 - 320) / 2 =
    // 80 and (800 - 160) / 2 = 320.
    writeClip(dir, "logoView", 480, 800, "",
              {{"bg", "image", picture("logoView_bg.png"), 0, 0, 480, 800},
               {"logoClip", "image", picture("logoView_logoClip.png"), 80, 320, 320, 160}});
    writeClip(dir, "loginBeta", 396, 330, "native/loginBeta_bg.png",
              {{"idFld", "input", input(12)},
               {"codeFld", "input", input(8)},
               {"bt", "button", picture("loginBeta_bt.png")}});
    writeClip(dir, "friendAddWindow", 396, 297, "native/friendAddWindow_bg.png",
              {{"infoRQText", "text",
                label("나를 초대한 친구의 아이디를 입력하면\n다이아 10개를 드려요! (1회)", "#5a2e12")},
               {"infoText", "text", label("친구의 아이디를 입력하면\n친구 요청을 보냅니다.", "#5a2e12")},
               {"idFld", "input", input(12)},
               {"bt", "button", picture("friendAddWindow_bt.png")},
               {"closeBt", "button", picture("friendAddWindow_closeBt.png")}});
    // Room for the spaces and dashes a code is often typed with; they are taken out before it is sent.
    writeClip(dir, "couponWindow", 396, 297, "native/couponWindow_bg.png",
              {{"idFld", "input", input(16)},
               {"errorFld", "text", label("", "#d8343a")},
               {"bt", "button", picture("couponWindow_bt.png")},
               {"closeBt", "button", picture("couponWindow_closeBt.png")}});
}

}  // namespace

// The picture table decides what is drawn. Each entry's file is relative to dir, and its size is
// in design units.
void writeNativePictures(const std::string& dir) {
    writeClipDescriptions(dir);

    for (const auto& p : manifest::kNativePictures) {
        const std::string file(p.file), path = dir + "/" + file;
        const int w = p.designW, h = p.designH;
        std::function<void(cairo_t*)> draw;
        // The tests run in order and the last branch takes whatever is left, so a new picture that
        // is not a button needs its own test above that branch.
        if (file.ends_with("logoView_bg.png")) {
            draw = [](cairo_t* cr) {
                cairo_set_source_rgb(cr, 1, 1, 1);
                cairo_paint(cr);
            };
        } else if (file.ends_with("logoView_logoClip.png")) {
            draw = [=](cairo_t* cr) { drawLogo(cr, 0, 0, w, h); };
        } else if (file.ends_with("loginBeta_bg.png")) {
            draw = [=](cairo_t* cr) {
                panel(cr, w, h, "아이디를 만들어 주세요");
                label(cr, "아이디 (3자 이상)", 52, 98, 290);
                field(cr, "loginBeta", "idFld");
                label(cr, "추천 코드 (선택)", 52, 182, 290);
                field(cr, "loginBeta", "codeFld");
            };
        } else if (file.ends_with("friendAddWindow_bg.png")) {
            draw = [=](cairo_t* cr) {
                panel(cr, w, h, "친구 추가");
                field(cr, "friendAddWindow", "idFld");
            };
        } else if (file.ends_with("couponWindow_bg.png")) {
            draw = [=](cairo_t* cr) {
                panel(cr, w, h, "쿠폰 입력");
                text(cr, "8자리 쿠폰 코드를 입력하세요\n(다이아 50개)", w / 2.0, 90, w - 60, 52,
                     {.size = 18,
                      .fill = hex(0x5a2e12),
                      .fillBottom = hex(0x5a2e12),
                      .outlineWidth = 0,
                      .shadow = 0});
                field(cr, "couponWindow", "idFld");
            };
        } else if (file.ends_with("_closeBt.png")) {
            // One suffix serves the close button of every window; the sizes come from the
            // picture's own design size.
            draw = [=](cairo_t* cr) {
                roundButton(cr, w / 2.0, h / 2.0, w * 0.46, Scheme::Red,
                            [](cairo_t* c, double x, double y, double s) {
                                icon::cross(c, x, y, s * 0.6, {1, 1, 1});
                            });
            };
        } else {
            // Reached by any name not matched above, which is drawn as a green button filling the
            // picture. Only names containing loginBeta get the first caption.
            const std::string caption = file.find("loginBeta") != std::string::npos ? "시작하기" : "확인";
            draw = [=](cairo_t* cr) { button(cr, 0, 0, w, h, caption, Scheme::Green); };
        }
        writeScaled(path, w, h, draw);
    }
}

}  // namespace artgen
