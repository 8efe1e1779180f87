#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <vector>

#include "engine/runtime/SdlEventPump.h"

namespace engine {
namespace {

// Headless: a software renderer on a memory surface gives the drawable size for finger coordinates.
class SdlEventPumpTest : public ::testing::Test {
protected:
    void SetUp() override {
        surface = SDL_CreateRGBSurfaceWithFormat(0, 200, 400, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(surface, nullptr);
        renderer = SDL_CreateSoftwareRenderer(surface);
        ASSERT_NE(renderer, nullptr);
        pump = std::make_unique<SdlEventPump>(rt, nullptr, renderer);
        rt.setPointerSink([this](const PointerInput& p) { got.push_back(p); });
    }
    // Reverse order of creation: the pump was given the renderer, and the renderer draws on the
    // surface, so each goes before what it uses.
    void TearDown() override {
        pump.reset();
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }

    SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }

    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    Runtime rt{clock};
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<SdlEventPump> pump;
    std::vector<PointerInput> got;
};

TEST_F(SdlEventPumpTest, FingersBecomePointersInDevicePixelsAndMotionIsCoalesced) {
    pump->translate(finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f));
    for (float x : {0.1f, 0.2f, 0.3f, 0.4f, 0.75f})
        pump->translate(finger(SDL_FINGERMOTION, 7, x, 0.5f));
    // The press and all five motions share this step, so the motions shrink to the one at 0.75.
    // The release gets a step of its own.
    rt.step();
    pump->translate(finger(SDL_FINGERUP, 7, 0.75f, 0.5f));
    rt.step();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].phase, PointerPhase::Began);
    // Finger coordinates are fractions of the drawable: 0.5 * 200 = 100 here, 0.25 * 400 = 100 for
    // y, and the last motion gives 0.75 * 200 = 150.
    EXPECT_DOUBLE_EQ(got[0].x, 100);
    EXPECT_DOUBLE_EQ(got[0].y, 100);
    EXPECT_EQ(got[1].phase, PointerPhase::Moved);
    EXPECT_DOUBLE_EQ(got[1].x, 150);
    EXPECT_DOUBLE_EQ(got[1].y, 200);
    EXPECT_EQ(got[2].phase, PointerPhase::Ended);
    EXPECT_EQ(got[2].id, 7);
}

TEST_F(SdlEventPumpTest, MouseIsOnePointerAndSyntheticEventsAreIgnored) {
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = 5;
    pump->translate(move);  // no button held: no touch
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_LEFT;
    down.button.x = 10;
    down.button.y = 20;
    pump->translate(down);
    SDL_Event fromTouch = down;
    // SDL marks mouse events it derives from touches this way. The finger event already gives a
    // pointer, so accepting both would report one touch twice.
    fromTouch.button.which = SDL_TOUCH_MOUSEID;
    pump->translate(fromTouch);
    SDL_Event fake = finger(SDL_FINGERDOWN, 1, 0, 0);
    fake.tfinger.touchId = SDL_MOUSE_TOUCHID;
    pump->translate(fake);
    SDL_Event up = down;
    up.type = SDL_MOUSEBUTTONUP;
    pump->translate(up);
    rt.step();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].id, kMousePointerId);
    EXPECT_EQ(got[0].phase, PointerPhase::Began);
    EXPECT_DOUBLE_EQ(got[0].x, 10);
    EXPECT_EQ(got[1].phase, PointerPhase::Ended);
}

TEST_F(SdlEventPumpTest, LifecycleKeysAndResets) {
    std::vector<std::string> log;
    auto created = rt.onContextCreated([&] { log.push_back("created"); });
    auto restored = rt.onContextRestored([&] { log.push_back("restored"); });
    auto off = rt.onDeactivate([&] { log.push_back("deactivate"); });
    auto on = rt.onActivate([&] { log.push_back("activate"); });
    auto key = rt.onKeyDown([&](KeyEvent& e) {
        log.push_back(e.isBack() ? "back" : "key");
        // Keeps Back from requesting a quit, so the final quit check depends on the close button
        // alone.
        e.preventDefault();
    });
    rt.pushInput(LifecycleInput{Lifecycle::ContextCreated});
    auto window = [&](Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        pump->translate(e);
    };
    // Losing focus and being minimized give one deactivation, and the two events that undo them
    // give one activation, since repeats of the current state are dropped.
    window(SDL_WINDOWEVENT_FOCUS_LOST);
    window(SDL_WINDOWEVENT_MINIMIZED);
    window(SDL_WINDOWEVENT_RESTORED);
    window(SDL_WINDOWEVENT_FOCUS_GAINED);
    SDL_Event k{};
    k.type = SDL_KEYDOWN;
    k.key.keysym.sym = SDLK_AC_BACK;
    pump->translate(k);
    k.key.keysym.sym = SDLK_ESCAPE;
    pump->translate(k);
    // An auto-repeated Escape is dropped, so the log holds "back" twice: for SDLK_AC_BACK and for
    // the first Escape.
    k.key.repeat = 1;
    pump->translate(k);
    k.key.repeat = 0;
    k.key.keysym.sym = SDLK_SPACE;
    pump->translate(k);
    SDL_Event reset{};
    reset.type = SDL_RENDER_TARGETS_RESET;
    pump->translate(reset);
    window(SDL_WINDOWEVENT_SIZE_CHANGED);
    window(SDL_WINDOWEVENT_CLOSE);
    rt.step();
    EXPECT_EQ(log, (std::vector<std::string>{"created", "deactivate", "activate", "back", "back", "key",
                                             "restored"}));
    // The test puts no size in the window event, so these numbers come from the renderer's output.
    EXPECT_EQ(rt.fullScreenWidth(), 200);
    EXPECT_EQ(rt.fullScreenHeight(), 400);
    EXPECT_TRUE(rt.quitRequested());  // the close button
}

TEST_F(SdlEventPumpTest, AnExposedWindowIsDrawnAgainWhileRenderingIsStopped) {
    int renders = 0;
    rt.setRenderer([&] { ++renders; });
    rt.setRendering(false);
    rt.step();
    rt.render();
    EXPECT_EQ(renders, 0);
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_EXPOSED;
    pump->translate(e);
    rt.step();
    rt.render();
    EXPECT_EQ(renders, 1);
}

}  // namespace
}  // namespace engine
