/*
 * Drives the layer that shows native forms above the stage: which touches it takes, how buttons
 * click, how fields gain focus and receive typed text and live compositions, and what is drawn.
 * The fixture builds one form from files held in memory, places it for a 480 by 800 viewport and
 * attaches it. Tests call the layer directly, or connect it to a runtime that delivers queued
 * input in step(). Touches the layer leaves alone end up in stageLog, starts and stops of text
 * input in the recording control, and drawing is checked by reading pixels back.
 */
#include <SDL.h>

#include <cstring>

#include <gtest/gtest.h>

#include "engine/display/AssetSource.h"
#include "engine/display/Image.h"
#include "engine/display/Stage.h"
#include "engine/native/NativeClipLibrary.h"
#include "engine/native/NativeLayer.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/SdlEventPump.h"
#include "tests/engine/display/TestImages.h"
#include "tests/engine/support/TempFolder.h"

namespace {

using namespace engine;
using engine::test::pngOf;
using engine::test::solidPng;

// The colours are written as RGBA with red in the top byte, which the dark pixel checks below
// compare with 0x80. Form, field and stage count as light; the button, with red 0x30, counts as
// dark.
constexpr std::uint32_t kFormColour = 0xF0E0C0FF;
constexpr std::uint32_t kFieldColour = 0xFFFFFFFF;
constexpr std::uint32_t kButtonColour = 0x3080F0FF;
constexpr std::uint32_t kStageColour = 0xC03020FF;

// A small add-friend style form, 396 x 297 design units, made in the test.
const char* kForm = R"({
  "name": "friendAddWindow", "width": 396, "height": 297, "background": "native/form.png",
  "children": [
    {"name": "field", "kind": "image", "rect": [40, 100, 316, 50], "picture": "native/field.png"},
    {"name": "idFld", "kind": "input", "rect": [40, 100, 316, 50], "font": "NanumGothic ExtraBold",
     "size": 26, "color": "#202020", "maxLength": 12},
    {"name": "codeFld", "kind": "input", "rect": [40, 160, 316, 40], "size": 20, "color": "#202020"},
    {"name": "infoText", "kind": "text", "rect": [20, 20, 356, 60], "font": "NanumGothic ExtraBold",
     "size": 20, "color": "#402000", "align": "center", "text": "친구의 아이디를 입력하면\n친구 요청을 보냅니다."},
    {"name": "bt", "kind": "button", "rect": [120, 220, 156, 56], "picture": "native/bt.png"},
    {"name": "closeBt", "kind": "button", "rect": [340, 8, 48, 48], "picture": "native/bt.png"}
  ]})";

class NativeLayerTest : public testing::Test {
protected:
    // The files must be in the asset source before the form is instantiated. At 480 pixels wide
    // the scale is 1 and the form covers x 42..438, y 150..447, which the fixed touch points in
    // the tests rely on.
    NativeLayerTest() {
        assets.put("native/friendAddWindow.json",
                   std::vector<std::uint8_t>(kForm, kForm + std::strlen(kForm)));
        assets.put("native/form.png", solidPng(32, 24, kFormColour));
        assets.put("native/field.png", solidPng(8, 8, kFieldColour));
        assets.put("native/bt.png", solidPng(8, 8, kButtonColour));
        form = library.instantiate("friendAddWindow", {{"idFld", NativeChildKind::Input},
                                                       {"bt", NativeChildKind::Button},
                                                       {"infoText", NativeChildKind::Text}});
        place(DeviceRect{0, 0, 480, 800});
        layer.attach(form);
    }

    // The scale comes from the rounded device width, not from the viewport, so the drawn width
    // matches the placed rectangle. For a 614 pixel viewport it is 507 / 396, about 1.28.
    void place(const DeviceRect& viewport) {
        DeviceRect r = placeForm(viewport, form->width(), form->height(), 150);
        form->x = r.x;
        form->y = r.y;
        form->scale = r.width / form->width();
    }

    // Sends one touch through the layer; what the layer does not take reaches `stageLog`.
    void touch(std::int64_t id, PointerPhase phase, double x, double y) {
        layer.routePointer(PointerInput{id, phase, x, y},
                           [&](const PointerInput& p) { stageLog.push_back(p.phase); });
    }
    void tap(double x, double y, std::int64_t id = 1) {
        touch(id, PointerPhase::Began, x, y);
        touch(id, PointerPhase::Ended, x, y);
    }
    // The centre of a child in device pixels.
    std::pair<double, double> centre(std::string_view name) {
        // The result of find() is used unchecked, so the name must be a child of the form.
        NativeRect r = form->deviceRect(form->find(name)->rect());
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
    void tapChild(std::string_view name) {
        auto [x, y] = centre(name);
        tap(x, y);
    }

    // The renderer, clock and text input control must stand before the layer, and the assets
    // before the library, because members are built in this order and these are passed on to the
    // later ones.
    MemoryAssetSource assets;
    SoftwareRenderer renderer{480, 800};
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    RecordingTextInputControl ime;
    NativeLayer layer{renderer, clock, ime};
    NativeClipLibrary library{assets, renderer};
    std::shared_ptr<NativeClip> form;
    std::vector<PointerPhase> stageLog;
};

// Where a touch begins decides who gets all of it. The first begins on the form and stays there
// when it moves out to (5, 5); the second begins below the form and stays with the stage when it
// moves over it.
TEST_F(NativeLayerTest, ATouchInsideAFormNeverReachesTheStageOneOutsideDoes) {
    touch(1, PointerPhase::Began, 100, 200);
    touch(1, PointerPhase::Moved, 5, 5);
    touch(1, PointerPhase::Ended, 5, 5);
    EXPECT_TRUE(stageLog.empty());

    touch(2, PointerPhase::Began, 10, 700);
    touch(2, PointerPhase::Moved, 100, 200);
    touch(2, PointerPhase::Ended, 100, 200);
    EXPECT_EQ(stageLog, (std::vector{PointerPhase::Began, PointerPhase::Moved, PointerPhase::Ended}));

    stageLog.clear();
    form->visible = false;
    tap(100, 200);
    layer.detach(form);
    form->visible = true;
    tap(100, 200);
    // Two phases from the tap on the hidden form and two from the tap after detaching: a form
    // takes touches only while it is both visible and attached.
    EXPECT_EQ(stageLog.size(), 4u);
}

TEST_F(NativeLayerTest, AClickBeginsAndEndsOnTheSameButton) {
    int clicks = 0;
    NativeButton& bt = form->button("bt");
    bt.setOnClick([&] { ++clicks; });
    tapChild("bt");
    EXPECT_EQ(clicks, 1);

    auto [x, y] = centre("bt");
    // This lift, 200 pixels above the button's centre, lands on the explanation text, still inside
    // the form. Neither this touch nor the next one, which only ends on the button, may add a
    // click.
    touch(1, PointerPhase::Began, x, y);
    touch(1, PointerPhase::Ended, x, y - 200);  // lifted elsewhere on the form
    auto [fx, fy] = centre("infoText");
    touch(1, PointerPhase::Began, fx, fy);
    touch(1, PointerPhase::Ended, x, y);  // began elsewhere
    EXPECT_EQ(clicks, 1);

    // One slot: a new handler replaces the old one, and a handler may detach its own form.
    bt.setOnClick([&] {
        // The handler removes its form from the layer and then empties the slot it is running
        // from. The click must survive both, and the count goes from 1 to 11, which shows that the
        // old handler did not run as well.
        clicks += 10;
        layer.detach(form);
        bt.clearOnClick();
    });
    tapChild("bt");
    EXPECT_EQ(clicks, 11);
    EXPECT_FALSE(layer.contains(form));
    EXPECT_FALSE(bt.hasOnClick());
}

TEST_F(NativeLayerTest, FocusFollowsClicksAndFeedsTheField) {
    NativeInputField& id = form->input("idFld");
    tapChild("idFld");
    ASSERT_EQ(layer.focused(), &id);
    NativeRect r = form->deviceRect(id.rect());
    // Focus starts text input with the field's rectangle in device pixels. At scale 1 it is 42 +
    // 40 = 82 and 150 + 100 = 250, so the call reads "start 82,250,316,50".
    EXPECT_EQ(
        ime.calls,
        (std::vector<std::string>{"start " + std::to_string(int(r.x)) + "," + std::to_string(int(r.y)) + "," +
                                  std::to_string(int(r.width)) + "," + std::to_string(int(r.height))}));

    // A commit goes into text(). A composition is held apart, each update replacing the one
    // before, and only textForSubmit() joins it to the text.
    layer.handleTextInput({"홍길"});
    layer.handleTextEditing({"ㄷ", 1, 0});
    layer.handleTextEditing({"도", 1, 0});
    layer.handleTextEditing({"동", 1, 0});
    EXPECT_EQ(id.text(), "홍길");
    EXPECT_EQ(id.textForSubmit(), "홍길동");
    // A plain letter key is not taken, as its character arrives as text input instead.
    EXPECT_FALSE(layer.handleKey(SDLK_a));
    EXPECT_TRUE(layer.handleKey(SDLK_BACKSPACE));  // the input method's while it composes
    // The commit replaces the composition, giving 홍길동 with the caret at the end. Left puts the
    // caret before 동, so Backspace removes 길 and leaves 홍동.
    layer.handleTextInput({"동"});
    EXPECT_TRUE(layer.handleKey(SDLK_LEFT));
    EXPECT_TRUE(layer.handleKey(SDLK_BACKSPACE));
    EXPECT_EQ(id.text(), "홍동");

    // Another field takes focus; the first keeps its text.
    tapChild("codeFld");
    EXPECT_EQ(layer.focused(), &form->input("codeFld"));
    layer.handleTextInput({"AB12"});
    EXPECT_EQ(form->input("codeFld").text(), "AB12");
    EXPECT_EQ(id.text(), "홍동");

    // A touch elsewhere, on the form or on the stage, blurs and keeps the live composition.
    layer.handleTextEditing({"가", 1, 0});
    tap(10, 700);
    EXPECT_EQ(layer.focused(), nullptr);
    EXPECT_EQ(form->input("codeFld").text(), "AB12가");
    EXPECT_EQ(ime.calls.back(), "stop");
    // With no field in focus the text is dropped; it must not reach the field that was edited
    // last.
    layer.handleTextInput({"ignored"});
    EXPECT_EQ(form->input("codeFld").text(), "AB12가");
}

// Blurring keeps the syllable as text, and the input method may then commit that same syllable.
// The layer swallows this one late commit, or it would appear in the newly focused field; the next
// identical commit counts as typing.
TEST_F(NativeLayerTest, AnInputMethodsOwnCommitAfterBlurIsNotTypedTwice) {
    tapChild("idFld");
    layer.handleTextEditing({"각", 1, 0});
    tapChild("codeFld");            // blurs the name field, which keeps 각
    layer.handleTextInput({"각"});  // the input method commits its composition late
    EXPECT_EQ(form->input("idFld").text(), "각");
    EXPECT_EQ(form->input("codeFld").text(), "");
    layer.handleTextInput({"각"});  // typed for real this time
    EXPECT_EQ(form->input("codeFld").text(), "각");
}

// Detaching ends the focus as a blur does: text input stops, and the syllable being composed stays
// in the form, which can still be read after it has left the layer.
TEST_F(NativeLayerTest, DetachingTheFormEndsItsEditing) {
    tapChild("idFld");
    ASSERT_TRUE(ime.active);
    layer.handleTextEditing({"각", 1, 0});
    layer.detach(form);
    EXPECT_FALSE(ime.active);
    EXPECT_EQ(layer.focused(), nullptr);
    EXPECT_EQ(form->input("idFld").text(), "각");
}

TEST_F(NativeLayerTest, FormsFollowTheViewportOnResize) {
    std::vector<DeviceRect> seen;
    auto subscription = layer.onViewportChanged([&](const DeviceRect& v) {
        seen.push_back(v);
        place(v);
    });
    layer.setViewport({77, 0, 614, 1024});
    // Called once for a real change. Setting the same viewport again below must not call it, so
    // the count stays at 1.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_GE(form->x, 77);
    // The allowance of half a pixel covers the rounding of the placed width.
    EXPECT_LE(form->x + form->width() * form->scale, 77 + 614 + 0.5);
    layer.setViewport({77, 0, 614, 1024});
    EXPECT_EQ(seen.size(), 1u);
}

TEST_F(NativeLayerTest, MissingChildrenAndFilesAreLoadErrors) {
    // The child exists but is a button, so a wrong kind fails just as the absent name after it
    // does.
    EXPECT_THROW(library.instantiate("friendAddWindow", {{"closeBt", NativeChildKind::Input}}),
                 NativeClipError);
    EXPECT_THROW(library.instantiate("friendAddWindow", {{"nope", NativeChildKind::Button}}),
                 NativeClipError);
    // No description was stored under either of these names, and the failure must be a
    // NativeClipError like the others.
    EXPECT_THROW(library.instantiate("couponWindow"), NativeClipError);
    EXPECT_THROW(library.instantiate("../x"), NativeClipError);
    // The typed accessors check the kind too, so a field cannot be fetched as a button.
    EXPECT_THROW(form->button("idFld"), NativeClipError);
    EXPECT_NO_THROW(form->label("infoText"));
}

TEST_F(NativeLayerTest, RuntimeDeliversTouchesTextAndKeysThroughTheLayer) {
    Runtime runtime(clock);
    auto subscriptions = layer.connect(runtime);
    std::vector<int> gameKeys;
    // Registered beside the layer's own subscriptions, this sees only the keys the layer did not
    // use.
    auto keys = runtime.onKeyDown([&](KeyEvent& key) { gameKeys.push_back(key.keyCode()); });
    runtime.setPointerSink([&](const PointerInput& p) {
        layer.routePointer(p, [&](const PointerInput& q) { stageLog.push_back(q.phase); });
    });
    auto [x, y] = centre("idFld");
    runtime.pushInput(PointerInput{kMousePointerId, PointerPhase::Began, x, y});
    runtime.pushInput(PointerInput{kMousePointerId, PointerPhase::Ended, x, y});
    // The tab is no text for a one-line field and is left out, so "ab" is stored.
    runtime.pushInput(TextInput{"a\tb"});
    runtime.pushInput(TextEditing{"ㄱ", 1, 0});
    runtime.pushInput(TextEditing{"가", 1, 0});
    runtime.pushInput(TextInput{"가"});
    runtime.pushInput(KeyInput{SDLK_LEFT, false});
    runtime.pushInput(KeyInput{SDLK_a, false});
    // The queue is worked off in order within one step: the tap has to focus the field before the
    // text arrives. After ab가 the caret stands at 3, and the Left key moves it to 2.
    runtime.step();
    EXPECT_TRUE(stageLog.empty());
    EXPECT_EQ(form->input("idFld").text(), "ab가");
    EXPECT_EQ(form->input("idFld").field().caret(), 2u);
    EXPECT_EQ(gameKeys, std::vector<int>{SDLK_a});  // the field used the arrow

    // This point lies outside the form, so both phases pass on to the stage and the field loses
    // focus.
    runtime.pushInput(PointerInput{kMousePointerId, PointerPhase::Began, 5, 790});
    runtime.pushInput(PointerInput{kMousePointerId, PointerPhase::Ended, 5, 790});
    runtime.step();
    EXPECT_EQ(stageLog.size(), 2u);
    EXPECT_EQ(layer.focused(), nullptr);
}

// SDL sends a held key again with its repeat mark; Backspace held deletes on, a held Escape acts once.
TEST_F(NativeLayerTest, AHeldBackspaceGoesOnDeletingThroughThePump) {
    Runtime runtime(clock);
    auto subscriptions = layer.connect(runtime);
    SdlEventPump pump(runtime, nullptr, nullptr);
    int backs = 0;
    auto keys = runtime.onKeyDown([&](KeyEvent& key) {
        // The handler claims the back key with preventDefault(), and the test expects that no quit
        // is requested.
        if (key.isBack()) ++backs, key.preventDefault();
    });
    tapChild("idFld");
    // Put straight into the field, so the pump and the runtime carry nothing but the keys under
    // test.
    form->input("idFld").field().feedCommit("abcde");
    auto key = [&](SDL_Keycode sym, bool repeat) {
        // Zeroed first, so the fields of the event that are not set here hold no stray values.
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = sym;
        e.key.repeat = repeat ? 1 : 0;
        pump.translate(e);
    };
    // One press and two repeats delete three characters, so abcde becomes ab. The same pattern
    // with Escape must count as a single back.
    key(SDLK_BACKSPACE, false);
    key(SDLK_BACKSPACE, true);
    key(SDLK_BACKSPACE, true);
    key(SDLK_ESCAPE, false);
    key(SDLK_ESCAPE, true);
    key(SDLK_ESCAPE, true);
    runtime.step();
    EXPECT_EQ(form->input("idFld").text(), "ab");
    EXPECT_EQ(backs, 1);
    EXPECT_FALSE(runtime.quitRequested());
}

// Escape belongs to a live composition; once the field loses focus mid-syllable (and the input method
// drops the composition without a word) it is the back key again.
TEST_F(NativeLayerTest, TheBackKeyReturnsWhenEditingEndsMidComposition) {
    Runtime runtime(clock);
    auto subscriptions = layer.connect(runtime);
    int backs = 0;
    auto keys = runtime.onKeyDown([&](KeyEvent& key) {
        if (key.isBack()) ++backs, key.preventDefault();
    });
    tapChild("idFld");
    runtime.pushInput(TextEditing{"가", 1, 0});
    runtime.pushInput(KeyInput{SDLK_ESCAPE, true});
    runtime.step();
    EXPECT_EQ(backs, 0);
    EXPECT_TRUE(runtime.imeComposing());

    // The tap goes straight to the layer, so the runtime sees no input that says the composition
    // is over. It must still learn of it, or it would go on leaving Escape to the input method.
    tap(5, 790);  // outside the form: the field loses focus, keeping the syllable
    EXPECT_EQ(form->input("idFld").text(), "가");
    runtime.pushInput(KeyInput{SDLK_ESCAPE, true});
    runtime.step();
    EXPECT_FALSE(runtime.imeComposing());
    EXPECT_EQ(backs, 1);
}

TEST_F(NativeLayerTest, ALongValueScrollsToKeepTheCaretInView) {
    auto stage = std::make_shared<Stage>(480, 800);
    auto frame = [&] { renderFrame(renderer, *stage, nullptr, [&](Painter& p) { layer.draw(p); }); };
    NativeInputField& code = form->input("codeFld");
    tapChild("codeFld");
    // Far wider than the 316 pixel field at this size. This field has no maxLength in the
    // description, so all 60 letters are kept.
    layer.handleTextInput({std::string(60, 'W')});
    frame();
    EXPECT_GT(code.scroll, 0);
    NativeRect box = form->deviceRect(code.rect());
    // The caret, at the end of the text, is drawn inside the field's right part.
    int caretColumn = -1;
    // Looks leftwards from the right edge along the middle row and stops at the first dark column.
    // If the right half holds none, caretColumn stays -1 and the check after the loop fails.
    for (int x = int(box.x + box.width) - 1; x > int(box.x + box.width / 2) && caretColumn < 0; --x) {
        if ((renderer.pixel(x, int(box.y + box.height / 2)) >> 24) < 0x80) caretColumn = x;
    }
    EXPECT_GT(caretColumn, 0);
    // Home moves the caret to the start, and the next frame must scroll all the way back to show
    // it.
    layer.handleKey(SDLK_HOME);
    frame();
    EXPECT_EQ(code.scroll, 0);
}

// A GPU scene with the form above it, drawn headless: the form covers the stage, typed Korean (a
// commit and a live composition) shows in the field, and the caret blinks by the clock.
TEST_F(NativeLayerTest, TheFormDrawsAboveTheStageWithTypedKorean) {
    auto stage = std::make_shared<Stage>(480, 800);
    auto backdrop = std::make_shared<Image>(
        SubTexture::whole(renderer.createTexture(solidPng(480, 800, kStageColour)), "bg"));
    stage->addChild(backdrop);
    tapChild("idFld");
    layer.handleTextInput({"홍길"});
    layer.handleTextEditing({"동", 1, 0});

    // The layer is drawn from the callback handed to renderFrame, which puts it over the stage in
    // the same frame.
    auto frame = [&] { renderFrame(renderer, *stage, nullptr, [&](Painter& p) { layer.draw(p); }); };
    frame();
    enginetest::TempFolder tmp;
    renderer.saveScreenshotPng((tmp.path() / "form.png").string());
    // Setting this variable to a path keeps a copy of the picture to look at, since the one above
    // goes into a temporary folder.
    if (const char* keep = std::getenv("NATIVE_SCREENSHOT")) renderer.saveScreenshotPng(keep);
    EXPECT_TRUE(std::filesystem::file_size(tmp.path() / "form.png") > 0);

    EXPECT_EQ(renderer.pixel(10, 10), kStageColour);
    // This point is 18 pixels in and 10 down from the form's corner, clear of every child, so it
    // shows the bare background.
    EXPECT_EQ(renderer.pixel(60, 160), kFormColour);
    auto [bx, by] = centre("bt");
    EXPECT_EQ(renderer.pixel(int(bx), int(by)), kButtonColour);

    // Dark text pixels inside the field, and an underline under the composition.
    NativeRect field = form->deviceRect(form->input("idFld").rect());
    // Counts pixels whose red byte is under 0x80. Text and caret are dark and the field is white,
    // so inside the field the count measures what has been typed. The upper bounds are excluded.
    auto darkIn = [&](int x0, int x1, int y0, int y1) {
        int dark = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                dark += (renderer.pixel(x, y) >> 24) < 0x80;
        return dark;
    };
    int textDark =
        darkIn(int(field.x), int(field.x + field.width), int(field.y), int(field.y + field.height));
    EXPECT_GT(textDark, 50);
    // The three syllables start at the left edge, so the right half of the field must have no dark
    // pixel at all.
    EXPECT_EQ(darkIn(int(field.x + field.width / 2), int(field.x + field.width), int(field.y),
                     int(field.y + field.height)),
              0);

    // The caret is off for the next 500 ms, then on again.
    clock->advance(NativeLayer::kCaretBlinkMs);
    frame();
    int blinkedOff =
        darkIn(int(field.x), int(field.x + field.width), int(field.y), int(field.y + field.height));
    EXPECT_LT(blinkedOff, textDark);
    // A second interval brings the caret back. Text and underline have not changed, so the count
    // must match the first frame exactly, not just grow.
    clock->advance(NativeLayer::kCaretBlinkMs);
    frame();
    EXPECT_EQ(darkIn(int(field.x), int(field.x + field.width), int(field.y), int(field.y + field.height)),
              textDark);

    // The centred explanation lies in the middle of its box (the close button at its corner left out).
    NativeRect info = form->deviceRect(form->label("infoText").rect());
    // The close button overlaps the text box and its colour counts as dark, which would pull the
    // average to the right. The scan therefore stops at its left edge, 42 + 340 = 382.
    const int closeX = int(form->deviceRect(form->button("closeBt").rect()).x);
    double sum = 0;
    int count = 0;
    for (int y = int(info.y); y < int(info.y + info.height); ++y)
        for (int x = int(info.x); x < closeX; ++x)
            if ((renderer.pixel(x, y) >> 24) < 0x80) sum += x, ++count;
    ASSERT_GT(count, 100);
    // The average column of the dark pixels should lie near the middle of the box, 62 + 178 = 240.
    // The 12 pixel tolerance allows for lines whose ink is not evenly spread.
    EXPECT_NEAR(sum / count, info.x + info.width / 2, 12);

    // Dimmed button: the stage shows through.
    form->button("bt").setAlpha(0.25);
    frame();
    // Only a change from the solid colour is checked, so the test does not depend on the exact
    // blended value.
    EXPECT_NE(renderer.pixel(int(bx), int(by)), kButtonColour);
}

}  // namespace
