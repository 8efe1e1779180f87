#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/display/AssetSource.h"
#include "engine/display/Button.h"
#include "engine/display/FrameClip.h"
#include "engine/display/TextField.h"
#include "engine/display/TextureAtlas.h"
#include "engine/native/NativeClipLibrary.h"
#include "engine/native/NativeLayer.h"
#include "engine/runtime/Harness.h"
#include "tests/engine/display/TestImages.h"

namespace engine {
namespace {

using test::blue;
using test::green;
using test::red;

// The text shadows the screens use: "the shadow" at distance 1 or 2 (outer or inner) and the title's.
std::vector<DropShadow> shadowPreset(double d, bool inner) {
    return {DropShadow{d, 45, 0x000000, 0.8, d, d, 1, inner}};
}
std::vector<DropShadow> titlePreset() {
    return {DropShadow{0, 45, 0x330000, 1, 3, 3, 1, true}, DropShadow{1, 90, 0xFFE6E6, 1, 1, 1, 0.3, false}};
}

const char* kAtlas = R"(<TextureAtlas imagePath="demo.png">
  <SubTexture name="bg" x="0" y="0" width="16" height="16"/>
  <SubTexture name="btnUp" x="16" y="0" width="16" height="16"/>
  <SubTexture name="btnDown" x="32" y="0" width="16" height="16"/>
  <SubTexture name="frame0" x="0" y="16" width="16" height="16"/>
  <SubTexture name="frame1" x="16" y="16" width="16" height="16"/>
  <SubTexture name="icon" x="32" y="16" width="16" height="16"/>
</TextureAtlas>)";

const char* kForm = R"({
  "name": "couponWindow", "width": 396, "height": 297, "background": "native/bg.png",
  "children": [
    {"name": "infoText", "kind": "text", "rect": [20, 20, 356, 60], "font": "NanumGothic ExtraBold",
     "size": 20, "color": "#402000", "align": "center", "text": "쿠폰 번호를 입력하세요"},
    {"name": "field", "kind": "image", "rect": [40, 100, 316, 50], "picture": "native/field.png"},
    {"name": "codeFld", "kind": "input", "rect": [40, 100, 316, 50], "font": "NanumGothic ExtraBold",
     "size": 26, "color": "#202020", "maxLength": 12},
    {"name": "bt", "kind": "button", "rect": [120, 220, 156, 56], "picture": "native/bt.png"}
  ]})";

// Pixels of a device rectangle darker than `level` on average over the three channels.
int darkPixels(Harness& h, Rect r, int level) {
    int n = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.bottom()); ++y)
        for (int x = static_cast<int>(r.x); x < static_cast<int>(r.right()); ++x) {
            std::uint32_t p = h.pixel(x, y);
            n += (red(p) + green(p) + blue(p)) / 3 < level ? 1 : 0;
        }
    return n;
}

// The whole demo scene at 1x and at a phone's 2.25x: an atlas image, a clip on the animation clock, a
// pressed button, Korean text with each shadow preset, and a native form with typed Korean above it.
class ShowcaseScene : public testing::TestWithParam<int> {};

TEST_P(ShowcaseScene, RendersAtEveryDeviceScale) {
    const int width = GetParam();
    const double k = width / 480.0;
    Harness h(HarnessOptions{.width = width, .height = static_cast<int>(800 * k)});
    auto atlas =
        TextureAtlas::fromXml(h.renderer().createTexture(test::pngOf(48, 32,
                                                                     {{0, 0, 16, 16, 0xB4D2F0FF},
                                                                      {16, 0, 16, 16, 0x2050D0FF},
                                                                      {32, 0, 16, 16, 0xD05020FF},
                                                                      {0, 16, 16, 16, 0xE02020FF},
                                                                      {16, 16, 16, 16, 0x20C020FF},
                                                                      {32, 16, 16, 16, 0xF0C000FF}})),
                              kAtlas);
    auto bg = std::make_shared<Image>(atlas.texture("bg"));
    bg->setWidth(480);
    bg->setHeight(800);
    h.stage().addChild(bg);
    auto icon = std::make_shared<Image>(atlas.texture("icon"));
    icon->setPosition(20, 20);
    icon->setScale(3);
    h.stage().addChild(icon);
    auto clip = std::make_shared<FrameClip>(atlas.textures("frame"), 24.0);
    clip->setPosition(100, 20);
    clip->setScale(3);
    h.stage().addChild(clip);
    h.host().animationClock().add(clip);
    auto button = std::make_shared<Button>(atlas.texture("btnUp"), atlas.texture("btnDown"));
    button->setPosition(200, 20);
    button->setScale(3);
    button->setPressScale(1.2);
    h.stage().addChild(button);

    struct Label {
        const char* text;
        std::vector<DropShadow> filters;
    };
    const std::vector<Label> labels = {{"그림자 없음 12", {}},
                                       {"바깥 그림자 1", shadowPreset(1, false)},
                                       {"바깥 그림자 2", shadowPreset(2, false)},
                                       {"안쪽 그림자 1", shadowPreset(1, true)},
                                       {"안쪽 그림자 2", shadowPreset(2, true)},
                                       {"몬스터 블록 팡!", titlePreset()}};
    std::vector<std::shared_ptr<TextField>> fields;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        auto f =
            std::make_shared<TextField>(440, 40, labels[i].text, "NanumGothic ExtraBold", 28,
                                        i + 1 == labels.size() ? Color{255, 200, 40} : Color{255, 255, 255});
        f->setHAlign(HAlign::Left);
        f->setPosition(20, 90 + 44 * static_cast<double>(i));
        f->setFilters(labels[i].filters);
        h.stage().addChild(f);
        fields.push_back(f);
    }

    MemoryAssetSource assets;
    assets.put("native/couponWindow.json", std::vector<std::uint8_t>(kForm, kForm + std::strlen(kForm)));
    assets.put("native/bg.png", test::solidPng(32, 24, 0xF0E0C0FF));
    assets.put("native/field.png", test::solidPng(8, 8, 0xFFFFFFFF));
    assets.put("native/bt.png", test::solidPng(8, 8, 0x3080F0FF));
    RecordingTextInputControl ime;
    NativeLayer layer(h.renderer(), h.runtime().clock(), ime, &h.host().fonts());
    layer.install(h.host());
    auto subscriptions = layer.connect(h.runtime());
    NativeClipLibrary library(assets, h.renderer());
    auto form = library.instantiate("couponWindow", {{"codeFld", NativeChildKind::Input}});
    const DeviceRect viewport{0, 0, static_cast<double>(width), 800 * k};
    DeviceRect placed = placeForm(viewport, form->width(), form->height(), 430);
    form->x = placed.x;
    form->y = placed.y;
    form->scale = placed.width / form->width();
    layer.attach(form);

    h.step(4);  // 50 ms, past 1/24 s: the clip shows its second frame
    EXPECT_EQ(clip->currentFrame(), 1);
    h.touch(7, TouchPhase::Began, {224, 44});  // held on the button for the picture
    h.step();
    EXPECT_TRUE(button->pressed());
    // A second finger types into the form (a touch on the stage would end the editing).
    const NativeRect field = form->deviceRect(form->input("codeFld").rect());
    h.tap(h.host().toStage(Point{field.x + field.width / 2, field.y + field.height / 2}));
    h.textInput("쿠폰");
    h.textEditing("각");
    h.step();
    EXPECT_TRUE(button->pressed());
    EXPECT_EQ(form->input("codeFld").textForSubmit(), "쿠폰각");
    EXPECT_EQ(layer.focused(), &form->input("codeFld"));

    const std::string name = "showcase_" + std::to_string(width) + ".png";
    test::TempDir tmp;
    h.screenshot(test::screenshotPath(tmp, name).string());

    auto device = [&](double x, double y) {
        return h.pixel(static_cast<int>(x * k), static_cast<int>(y * k));
    };
    EXPECT_EQ(device(30, 30) >> 8, 0xF0C000u);                                           // the atlas image
    EXPECT_EQ(device(110, 30) >> 8, clip->currentFrame() == 1 ? 0x20C020u : 0xE02020u);  // the clip's frame
    EXPECT_EQ(device(196, 44) >> 8, 0xD05020u);   // the pressed picture, grown beyond the rest bounds
    EXPECT_EQ(device(240, 780) >> 8, 0xB4D2F0u);  // the stage below the form
    EXPECT_EQ(h.pixel(static_cast<int>(placed.x) + 4, static_cast<int>(placed.y) + 4) >> 8, 0xF0E0C0u);

    // The typed text shows in the field.
    EXPECT_GT(darkPixels(h, Rect{field.x, field.y, field.width, field.height}, 100), 200 * k * k);

    // Each shadow darkens visibly, at every scale, in proportion to the area: the darkening per logical
    // unit squared stays about the same from 1x to 2.25x.
    auto darkening = [&](std::size_t i) {
        const Rect box{20 * k, fields[i]->y() * k, 440 * k, 40 * k};
        return darkPixels(h, box, 150) / (k * k);
    };
    EXPECT_LT(darkening(0), 5);  // no shadow: nothing dark on the sky-blue backdrop (average 210)
    for (std::size_t i : {1, 2, 3, 4, 5}) {
        SCOPED_TRACE(labels[i].text);
        EXPECT_GT(darkening(i), 100);
    }

    // The caret blinks: 500 ms on, then off.
    const Rect fieldBox{field.x, field.y, field.width, field.height};
    const int withCaret = darkPixels(h, fieldBox, 100);
    h.advance(500);
    EXPECT_LT(darkPixels(h, fieldBox, 100), withCaret);
}

INSTANTIATE_TEST_SUITE_P(DeviceScales, ShowcaseScene, testing::Values(480, 1080));

}  // namespace
}  // namespace engine
