#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/display/Button.h"
#include "engine/display/FrameClip.h"
#include "engine/display/TextField.h"
#include "engine/runtime/Harness.h"

namespace engine {
namespace {

std::shared_ptr<SubTexture> solid(Harness& h, int w, int hh, Uint8 r, Uint8 g, Uint8 b,
                                  const std::string& name) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, hh, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, r, g, b, 255));
    auto texture = h.renderer().createTexture(s);
    SDL_FreeSurface(s);
    return SubTexture::whole(texture, name);
}

std::uint32_t rgb(std::uint32_t rgba) {
    return rgba >> 8;
}

// A scene run through the real step, routing and software drawing: a button that looks larger while
// pressed and fires on release, a clip on the animation clock, a tween that ends on its end value.
TEST(DemoScene, ButtonClipAndTweenHeadless) {
    Harness h;
    auto button = std::make_shared<Button>(solid(h, 100, 50, 0, 0, 255, "blue"));
    button->setName("ok");
    button->setPosition(100, 100);
    button->setPressScale(1.2);
    int fired = 0;
    button->setOnTriggered([&] { ++fired; });
    h.stage().addChild(button);

    auto clip = std::make_shared<FrameClip>(
        std::vector{solid(h, 20, 20, 255, 0, 0, "f0"), solid(h, 20, 20, 0, 255, 0, "f1")}, 24.0);
    clip->setPosition(300, 300);
    h.stage().addChild(clip);
    h.host().animationClock().add(clip);

    auto mover = std::make_shared<Image>(solid(h, 10, 10, 255, 255, 0, "yellow"));
    h.stage().addChild(mover);
    h.tweens().to(mover, {.x = 400, .y = 600}, {.durationMs = 500, .ease = Ease::OutBounce});

    h.step(3);  // 0, 16 and 33 ms: the clip still on frame 0
    EXPECT_EQ(clip->currentFrame(), 0);
    EXPECT_EQ(rgb(h.pixel(310, 310)), 0xFF0000u);
    h.step();  // 50 ms, past 1/24 s
    EXPECT_EQ(clip->currentFrame(), 1);
    EXPECT_EQ(rgb(h.pixel(310, 310)), 0x00FF00u);

    EXPECT_EQ(rgb(h.pixel(95, 125)), 0u);  // left of the rest bounds
    h.touch(1, TouchPhase::Began, {150, 125});
    h.step();
    EXPECT_TRUE(button->pressed());
    EXPECT_EQ(rgb(h.pixel(95, 125)), 0x0000FFu);  // the pressed picture grows about the centre
    h.touch(1, TouchPhase::Ended, {150, 125});
    h.step();
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(rgb(h.pixel(95, 125)), 0u);

    h.advance(500);
    EXPECT_EQ(mover->x(), 400);
    EXPECT_EQ(mover->y(), 600);
    EXPECT_EQ(rgb(h.pixel(405, 605)), 0xFFFF00u);

    h.tap(*Harness::find(h.stage(), "ok"));
    EXPECT_EQ(fired, 2);

    // Korean text with a drop shadow, on a grey backdrop: white glyphs and a darker shadow.
    auto backdrop = std::make_shared<Image>(solid(h, 240, 60, 128, 128, 128, "grey"));
    backdrop->setPosition(20, 400);
    h.stage().addChild(backdrop);
    auto label =
        std::make_shared<TextField>(240, 60, "\xEC\x95\x88\xEB\x85\x95\xED\x95\x98\xEC\x84\xB8\xEC\x9A\x94",
                                    "NanumGothic ExtraBold", 30, Color{255, 255, 255});
    label->setFilters(
        {DropShadow{.distance = 2, .angle = 45, .color = 0, .alpha = 0.8, .blurX = 2, .blurY = 2}});
    label->setPosition(20, 400);
    h.stage().addChild(label);
    h.step();
    int white = 0;
    int dark = 0;
    for (int y = 400; y < 460; ++y) {
        for (int x = 20; x < 260; ++x) {
            const std::uint32_t p = rgb(h.pixel(x, y));
            if (p == 0xFFFFFFu) ++white;
            if (((p >> 16) & 255) < 100) ++dark;
        }
    }
    EXPECT_GT(white, 100);
    EXPECT_GT(dark, 50);

    // Left for a person to look at when MB_SCREENSHOT_DIR is set.
    std::random_device rd;
    const char* keep = std::getenv("MB_SCREENSHOT_DIR");
    const auto dir = keep ? std::filesystem::path(keep)
                          : std::filesystem::temp_directory_path() / ("engine-demo-" + std::to_string(rd()));
    std::filesystem::create_directories(dir);
    h.screenshot((dir / "demo-scene.png").string());
    EXPECT_TRUE(std::filesystem::exists(dir / "demo-scene.png"));
    if (!keep) std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace engine
