#include <cmath>
#include <stdexcept>
#include <string>

#include "tools/artgen/AssetManifest.h"
#include "tools/artgen/Icons.h"
#include "tools/artgen/Jobs.h"
#include "tools/artgen/Palette.h"
#include "tools/artgen/Scenes.h"
#include "tools/artgen/Widgets.h"

namespace artgen {

namespace {

constexpr int k = manifest::kNativeScale;

const manifest::NativeSlot& slot(std::string_view form, std::string_view child) {
    for (const auto& s : manifest::kNativeSlots)
        if (s.form == form && s.child == child) return s;
    throw std::runtime_error("no native slot " + std::string(form) + "." + std::string(child));
}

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
    writePng(s, path);
    cairo_surface_destroy(s);
}

}  // namespace

void writeNativePictures(const std::string& dir) {
    for (const auto& p : manifest::kNativePictures) {
        const std::string file(p.file), path = dir + "/" + file;
        const int w = p.designW, h = p.designH;
        std::function<void(cairo_t*)> draw;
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
            draw = [=](cairo_t* cr) {
                roundButton(cr, w / 2.0, h / 2.0, w * 0.46, Scheme::Red,
                            [](cairo_t* c, double x, double y, double s) {
                                icon::cross(c, x, y, s * 0.6, {1, 1, 1});
                            });
            };
        } else {
            const std::string caption = file.find("loginBeta") != std::string::npos ? "시작하기" : "확인";
            draw = [=](cairo_t* cr) { button(cr, 0, 0, w, h, caption, Scheme::Green); };
        }
        writeScaled(path, w, h, draw);
    }
}

}  // namespace artgen
