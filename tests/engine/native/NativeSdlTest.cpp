/*
 * Checks SDL text entry without creating a window: switching text input on and off, converting a
 * field's rectangle for the IME, and passing composition events on. Composition text goes from a
 * hand-built SDL_Event through the pump's translate to a runtime subscriber, and is compared after
 * one runtime step.
 */
#include <SDL.h>

#include <gtest/gtest.h>

#include "engine/native/TextInputControl.h"
#include "engine/runtime/SdlEventPump.h"

namespace {

using namespace engine;

TEST(NativeSdl, TextInputRunsOnlyWhileAFieldHasFocus) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    {
        // The inner scope destroys the control before video shuts down. Desktop SDL 2 can turn
        // text input on as video starts, so a new control must already have it off.
        SdlTextInputControl control;
        EXPECT_FALSE(SDL_IsTextInputActive());
        control.start({10, 20, 300, 40});
        EXPECT_TRUE(SDL_IsTextInputActive());
        control.stop();
        EXPECT_FALSE(SDL_IsTextInputActive());
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// The field's rectangle is in drawable pixels; the IME candidate window is placed in window points.
TEST(NativeSdl, TheTextInputRectangleIsInWindowPointsOnHiDpi) {
    struct Case {
        NativeRect device;
        int windowW, windowH, drawableW, drawableH;
        SDL_Rect expected;
    };
    // Each value is divided by drawable size over window size and rounded: 1080 / 480 is 2.25, so
    // x 42 becomes 18.67 and then 19. Zero sizes leave the rectangle unscaled.
    const Case cases[] = {
        {{42, 337.5, 711, 112.5}, 480, 800, 1080, 1800, {19, 150, 316, 50}},  // 2.25x
        {{100, 200, 300, 40}, 480, 800, 960, 1600, {50, 100, 150, 20}},       // 2x
        {{10, 20, 300, 40}, 480, 800, 480, 800, {10, 20, 300, 40}},           // 1x
        {{10, 20, 300, 40}, 0, 0, 0, 0, {10, 20, 300, 40}},                   // no window
    };
    for (const Case& c : cases) {
        SDL_Rect r =
            SdlTextInputControl::toWindowRect(c.device, c.windowW, c.windowH, c.drawableW, c.drawableH);
        EXPECT_EQ(r.x, c.expected.x);
        EXPECT_EQ(r.y, c.expected.y);
        EXPECT_EQ(r.w, c.expected.w);
        EXPECT_EQ(r.h, c.expected.h);
    }
}

TEST(NativeSdl, ExtendedCompositionEventsReachTheRuntime) {
    Runtime runtime(std::make_shared<ManualClock>());
    SdlEventPump pump(runtime, nullptr, nullptr);
    std::vector<std::string> seen;
    auto subscription = runtime.onTextEditing([&](const TextEditing& e) { seen.push_back(e.text); });

    const std::string longComposition = "가나다라마바사아자차카타파하가나다";  // over 32 bytes
    SDL_Event ext{};
    ext.type = SDL_TEXTEDITING_EXT;
    // The text must come from SDL's allocator and not point into longComposition, because the pump
    // releases it.
    ext.editExt.text = SDL_strdup(longComposition.c_str());
    ext.editExt.start = 3;
    pump.translate(ext);  // takes the text over and frees it
    SDL_Event plain{};
    plain.type = SDL_TEXTEDITING;
    SDL_strlcpy(plain.edit.text, "각", sizeof plain.edit.text);
    pump.translate(plain);
    runtime.step();
    EXPECT_EQ(seen, (std::vector<std::string>{longComposition, "각"}));
}

}  // namespace
