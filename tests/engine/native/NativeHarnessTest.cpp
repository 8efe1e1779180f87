#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "engine/display/AssetSource.h"
#include "engine/display/Image.h"
#include "engine/native/NativeClipLibrary.h"
#include "engine/native/NativeLayer.h"
#include "engine/runtime/Harness.h"
#include "tests/engine/display/TestImages.h"
#include "tests/engine/support/TempFolder.h"

namespace {

using namespace engine;

const char* kLogin = R"({
  "name": "loginBeta", "width": 396, "height": 330, "background": "native/loginBeta_bg.png",
  "children": [
    {"name": "idFld", "kind": "input", "rect": [40, 110, 316, 50], "font": "NanumGothic ExtraBold",
     "size": 26, "color": "#202020", "maxLength": 12},
    {"name": "codeFld", "kind": "input", "rect": [40, 190, 316, 50], "font": "NanumGothic ExtraBold",
     "size": 26, "color": "#202020", "maxLength": 8},
    {"name": "bt", "kind": "button", "rect": [108, 260, 180, 56], "picture": "native/loginBeta_bt.png"}
  ]})";

// The whole path a player's input takes on a tablet-shaped screen: the harness's queue, the host's
// routing (native layer first), the form, and a screenshot of stage and form together.
TEST(NativeHarness, AFormTakesItsTouchesAndTypedKoreanShowsAboveTheStage) {
    Harness h(HarnessOptions{.width = 768, .height = 1024});
    h.stage().setViewport(Rect{77, 0, 614, 1024});
    h.stage().setStageHeight(800);
    auto backdrop = std::make_shared<Image>(
        SubTexture::whole(h.renderer().createTexture(test::solidPng(480, 800, 0x2060A0FF)), "backdrop"));
    int stageTouches = 0;
    backdrop->addTouchListener([&](const TouchEvent& e) { stageTouches += e.phase == TouchPhase::Began; });
    h.stage().addChild(backdrop);

    MemoryAssetSource assets;
    assets.put("native/loginBeta.json", std::vector<std::uint8_t>(kLogin, kLogin + std::strlen(kLogin)));
    assets.put("native/loginBeta_bg.png", test::solidPng(64, 64, 0xFFF4E0FF));
    assets.put("native/loginBeta_bt.png", test::solidPng(16, 16, 0xF08020FF));
    RecordingTextInputControl ime;
    NativeLayer layer(h.renderer(), h.runtime().clock(), ime);
    layer.install(h.host());
    auto subscriptions = layer.connect(h.runtime());
    NativeClipLibrary library(assets, h.renderer());
    auto form = library.instantiate("loginBeta", {{"idFld", NativeChildKind::Input},
                                                  {"codeFld", NativeChildKind::Input},
                                                  {"bt", NativeChildKind::Button}});
    auto placeLogin = [&](const DeviceRect& viewport) {
        DeviceRect r = placeForm(viewport, form->width(), form->height(), 100);
        form->x = r.x;
        form->y = r.y;
        form->scale = r.width / form->width();
    };
    auto placing = layer.onViewportChanged(placeLogin);
    layer.setViewport({77, 0, 614, 1024});
    layer.attach(form);
    int submits = 0;
    form->button("bt").setOnClick([&] {
        ++submits;
        form->button("bt").setAlpha(0.25);
    });

    // Stage points: the name field of the form, then a point below the form.
    auto stagePointOf = [&](const NativeRect& device) {
        return h.host().toStage(Point{device.x + device.width / 2, device.y + device.height / 2});
    };
    h.tap(stagePointOf(form->deviceRect(form->input("idFld").rect())));
    ASSERT_EQ(layer.focused(), &form->input("idFld"));
    h.textInput("홍길");
    h.textEditing("동");
    h.step();
    EXPECT_EQ(form->input("idFld").textForSubmit(), "홍길동");
    EXPECT_EQ(stageTouches, 0);

    h.tap(stagePointOf(form->deviceRect(form->button("bt").rect())));
    EXPECT_EQ(submits, 1);
    EXPECT_EQ(form->input("idFld").text(), "홍길동");  // the touch blurred the field and kept the syllable
    h.tap(Point{240, 780});
    EXPECT_EQ(stageTouches, 1);

    enginetest::TempFolder tmp;
    h.screenshot((tmp.path() / "login.png").string());
    if (const char* keep = std::getenv("NATIVE_HARNESS_SCREENSHOT")) h.screenshot(keep);
    NativeRect bounds = form->deviceBounds();
    EXPECT_GE(bounds.x, 77);
    EXPECT_LE(bounds.x + bounds.width, 77 + 614);
    EXPECT_EQ(h.pixel(int(bounds.x) + 5, int(bounds.y) + 5), 0xFFF4E0FFu);
    EXPECT_EQ(h.pixel(300, 1000), 0x2060A0FFu);
    EXPECT_EQ(h.pixel(20, 500), 0x000000FFu);  // the tablet's side band
}

// The layer and the host it hooked into may go in either order.
TEST(NativeHarness, TheHostMayGoBeforeTheLayer) {
    RecordingTextInputControl ime;
    auto h = std::make_unique<Harness>();
    {
        NativeLayer first(h->renderer(), h->runtime().clock(), ime);
        first.install(h->host());
    }
    h->step();  // the hooks of the layer that went are gone
    auto layer = std::make_unique<NativeLayer>(h->renderer(), h->runtime().clock(), ime);
    layer->install(h->host());
    h->step();
    h.reset();
    layer.reset();  // no host left to unhook from
}

}  // namespace
