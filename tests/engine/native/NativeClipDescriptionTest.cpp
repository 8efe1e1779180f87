/*
 * Checks the parsing of native form descriptions and the arithmetic that places a form in a
 * viewport. A JSON text becomes a clip with its children, and require() then compares these with
 * the names and kinds a caller depends on. Malformed descriptions and unmet requirements both
 * surface as NativeClipError.
 */
#include <gtest/gtest.h>

#include "engine/native/FormPlacement.h"
#include "engine/native/NativeClipDescription.h"

namespace {

using engine::NativeChildKind;
using engine::NativeClipDescription;
using engine::NativeClipError;

// The two colour forms are both here on purpose: six digits get a full alpha, so #333333 reads as
// 0x333333ff, while eight digits carry their own.
const char* kCoupon = R"({
  "name": "couponWindow", "width": 396, "height": 297, "background": "native/bg.png",
  "children": [
    {"name": "idFld", "kind": "input", "rect": [40, 120, 316, 44], "font": "NanumGothic ExtraBold",
     "size": 22, "color": "#333333", "align": "left", "maxLength": 8},
    {"name": "errorFld", "kind": "text", "rect": [40, 170, 316, 30], "color": "#FF000080", "align": "center"},
    {"name": "bt", "kind": "button", "rect": [120, 220, 156, 56], "picture": "native/bt.png"},
    {"name": "closeBt", "kind": "button", "rect": [340, 8, 48, 48], "picture": "native/close.png"}
  ]})";

TEST(NativeClipDescription, ParsesChildrenInOrder) {
    auto clip = NativeClipDescription::parse(kCoupon);
    EXPECT_EQ(clip.name, "couponWindow");
    EXPECT_EQ(clip.width, 396);
    ASSERT_EQ(clip.children.size(), 4u);
    const auto* field = clip.find("idFld");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->kind, NativeChildKind::Input);
    EXPECT_EQ(field->maxLength, 8u);
    EXPECT_EQ(field->color, 0x333333ffu);
    EXPECT_EQ(clip.find("errorFld")->color, 0xff000080u);
    EXPECT_EQ(clip.find("errorFld")->align, engine::NativeAlign::Center);
    EXPECT_EQ(clip.children[3].name, "closeBt");
    EXPECT_NO_THROW(clip.require({{"idFld", NativeChildKind::Input}, {"bt", NativeChildKind::Button}}));
}

TEST(NativeClipDescription, AMissingOrMistypedChildIsALoadError) {
    auto clip = NativeClipDescription::parse(kCoupon);
    // A try block instead of EXPECT_THROW, because the message must name both the clip and the
    // child. FAIL() is reached only if require() accepts the list.
    try {
        clip.require({{"idFld", NativeChildKind::Input}, {"codeFld", NativeChildKind::Input}});
        FAIL();
    } catch (const NativeClipError& e) {
        EXPECT_STREQ(e.what(), "native clip \"couponWindow\": missing child \"codeFld\"");
    }
    EXPECT_THROW(clip.require({{"bt", NativeChildKind::Input}}), NativeClipError);
}

TEST(NativeClipDescription, BadFilesGiveClearErrors) {
    // In order: empty text, a top level that is no object, no children, a negative width, an
    // unknown kind, a rect of three numbers, an image without a picture, a colour that is not hex,
    // and a name used twice.
    const char* bad[] = {
        "",
        "[1]",
        R"({"name": "x", "width": 10, "height": 10})",
        R"({"name": "x", "width": -1, "height": 10, "children": []})",
        R"({"name": "x", "width": 10, "height": 10, "children": [{"name": "a", "kind": "video", "rect": [0,0,1,1]}]})",
        R"({"name": "x", "width": 10, "height": 10, "children": [{"name": "a", "kind": "image", "rect": [0,0,1]}]})",
        R"({"name": "x", "width": 10, "height": 10, "children": [{"name": "a", "kind": "image", "rect": [0,0,1,1]}]})",
        R"({"name": "x", "width": 10, "height": 10, "children": [{"name": "a", "kind": "text", "rect": [0,0,1,1],
            "color": "red"}]})",
        R"({"name": "x", "width": 10, "height": 10, "children": [{"name": "a", "kind": "text", "rect": [0,0,1,1]},
            {"name": "a", "kind": "text", "rect": [0,0,1,1]}]})",
    };
    for (const char* json : bad)
        EXPECT_THROW(NativeClipDescription::parse(json), NativeClipError) << json;
}

// The scale is the viewport width over 480 and results are rounded. For the tablet, 614 / 480 is
// about 1.279, so 396 becomes 507, 297 becomes 380 and the top 150 becomes 192. The left edge is
// 77 + (614 - 506.55) / 2, about 130.7, so 131.
TEST(FormPlacement, ScalesByTheViewportWidthAndCentresInIt) {
    struct Case {
        engine::DeviceRect viewport;
        engine::DeviceRect form;
    };
    const Case cases[] = {
        {{0, 0, 480, 800}, {42, 150, 396, 297}},
        {{0, 0, 1080, 1920}, {95, 338, 891, 668}},   // k = 2.25: 891 x 668.25, top 337.5
        {{77, 0, 614, 1024}, {131, 192, 507, 380}},  // a tablet: inside the 614-pixel viewport
    };
    for (const Case& c : cases) {
        auto r = engine::placeForm(c.viewport, 396, 297, 150);
        EXPECT_EQ(r.x, c.form.x);
        EXPECT_EQ(r.y, c.form.y);
        EXPECT_EQ(r.width, c.form.width);
        EXPECT_EQ(r.height, c.form.height);
        EXPECT_GE(r.x, c.viewport.x);
        EXPECT_LE(r.x + r.width, c.viewport.x + c.viewport.width);
    }
}

}  // namespace
