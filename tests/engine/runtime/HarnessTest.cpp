/*
 * Drives the engine through Harness, without a real display or real time: a manual clock fixes
 * when steps fall due, touches and keys are injected, and the drawn picture is read back pixel by
 * pixel. The usual pattern is to set up the stage, inject input, run steps and then look at the
 * state, since input, tweens and loader completions take effect as steps run. The fixture records
 * the touches that reach the stage, while tests that need another window or the native layer build
 * it themselves.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/display/AssetSource.h"
#include "engine/display/Button.h"
#include "engine/display/Container.h"
#include "engine/display/Image.h"
#include "engine/display/TextureLoader.h"
#include "engine/native/NativeClipLibrary.h"
#include "engine/native/NativeLayer.h"
#include "engine/runtime/Harness.h"

namespace engine {
namespace {

// Makes a one-colour picture as PNG bytes, the form in which the renderer and the asset source
// receive files.
std::vector<std::uint8_t> solidPng(int w, int h, Uint8 r, Uint8 g, Uint8 b) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, r, g, b, 255));
    // The memory stream can't grow, so the buffer starts at the raw pixel size plus 4096 bytes for
    // what PNG adds; a 4 x 4 picture gets 64 + 4096.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(w * h * 4 + 4096));
    SDL_RWops* rw = SDL_RWFromMem(bytes.data(), static_cast<int>(bytes.size()));
    // The 0 keeps the stream open, because its position is still needed to learn how many bytes
    // were written.
    IMG_SavePNG_RW(s, rw, 0);
    bytes.resize(static_cast<std::size_t>(SDL_RWtell(rw)));
    SDL_RWclose(rw);
    SDL_FreeSurface(s);
    return bytes;
}

// The random number in the name keeps test runs apart that share one temporary directory. The
// caller removes the directory.
std::filesystem::path freshDir() {
    std::random_device rd;
    auto dir = std::filesystem::temp_directory_path() / ("engine-runtime-" + std::to_string(rd()));
    std::filesystem::create_directories(dir);
    return dir;
}

// One touch event as the stage saw it, with the point in stage units.
struct Routed {
    TouchId id;
    TouchPhase phase;
    Point at;
};

class HarnessTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Nothing else on the stage: every stage touch targets the stage itself.
        h.stage().addTouchListener([this](const TouchEvent& e) {
            // Cancelled touches are only counted, so routed holds just the Began, Moved and Ended
            // phases.
            if (e.phase == TouchPhase::Cancelled) {
                ++cancelled;
            } else {
                routed.push_back({e.id, e.phase, e.stagePoint});
            }
        });
    }
    Harness h;
    std::vector<Routed> routed;
    int cancelled = 0;
};

TEST_F(HarnessTest, StepsRunOnTheFixedScheduleOfTheManualClock) {
    std::vector<std::int64_t> seen;
    // The returned handle keeps the callback registered, so it must be held for as long as the
    // callback is wanted.
    auto f = h.runtime().onFrame([&] { seen.push_back(h.runtime().nowMs()); });
    // Step n falls due at n * 1000 / 60 ms, rounded down: 0, 16, 33 and 50.
    h.step(4);
    EXPECT_EQ(seen, (std::vector<std::int64_t>{0, 16, 33, 50}));
    h.advance(50);  // steps 4, 5 and 6 fall due at 66, 83 and 100
    EXPECT_EQ(seen.size(), 7u);
    EXPECT_EQ(h.clock().nowMs(), 100);
    int n = 0;
    // The condition turns true on its fourth check, well within the limit of 10.
    EXPECT_TRUE(h.runUntil([&] { return ++n > 3; }, 10));
}

TEST_F(HarnessTest, ATweenMovesAnImageThatTheSoftwareRendererDraws) {
    auto texture = h.renderer().createTexture(solidPng(40, 40, 255, 0, 0));
    auto img = std::make_shared<Image>(SubTexture::whole(texture, "red"));
    img->setName("block");
    auto layer = std::make_shared<Container>();
    layer->setName("layer");
    layer->addChild(img);
    h.stage().addChild(layer);
    bool done = false;
    h.tweens().to(img, {.x = 200, .y = 300}, {.durationMs = 250, .onComplete = [&] { done = true; }});
    // Sixteen steps are numbers 0 to 15, and step 15 falls due at 15 * 1000 / 60 = 250 ms, just
    // when the tween ends.
    h.step(16);  // 250 ms after the first step
    EXPECT_TRUE(done);
    EXPECT_EQ(img->x(), 200);
    // A name alone is found at any depth, while a path must go from the outer object to the inner
    // one, so "block/layer" finds nothing.
    EXPECT_EQ(Harness::find(h.stage(), "layer/block"), img);
    EXPECT_EQ(Harness::find(h.stage(), "block"), img);
    EXPECT_EQ(Harness::find(h.stage(), "block/layer"), nullptr);
    // The lowest byte of a pixel is alpha, and the shift leaves red, green and blue. The 40 x 40
    // image now starts at (200, 300), so this point is its middle.
    EXPECT_EQ(h.pixel(220, 320) >> 8, 0xFF0000u);
    EXPECT_EQ(h.pixel(10, 10) >> 8, 0u);

    const auto dir = freshDir();
    const auto path = dir / "tween.png";
    h.screenshot(path.string());
    EXPECT_GT(std::filesystem::file_size(path), 0u);
    std::filesystem::remove_all(dir);
}

TEST_F(HarnessTest, InjectedTouchesReachTheStageInStageUnitsThroughTheViewport) {
    Harness tablet({.width = 768, .height = 1024});
    std::vector<Routed> got;
    tablet.stage().addTouchListener([&](const TouchEvent& e) {
        got.push_back({e.id, e.phase, e.stagePoint});
    });
    // The viewport is 614 pixels wide in a window of 768, with 77 left on either side, so window
    // and stage coordinates differ and a missing conversion would show.
    tablet.stage().setViewport(Rect{77, 0, 614, 1024});
    tablet.drag(Point{100, 200}, Point{300, 600}, 2);
    // Began, two moves and Ended make four events; the first move is halfway, at x = 200.
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0].phase, TouchPhase::Began);
    EXPECT_NEAR(got[0].at.x, 100, 1e-9);
    EXPECT_NEAR(got[0].at.y, 200, 1e-9);
    EXPECT_NEAR(got[1].at.x, 200, 1e-9);
    EXPECT_EQ(got[3].phase, TouchPhase::Ended);
    EXPECT_NEAR(got[3].at.y, 600, 1e-9);
}

TEST_F(HarnessTest, NativeLayerOwnsTheTouchesThatBeginOnIt) {
    std::vector<PointerPhase> native;
    // The first function decides who gets a touch and is asked about where it begins: here the
    // native side takes everything above y = 100.
    h.host().setNativeRouting([](Point p) { return p.y < 100; },
                              [&](const PointerInput& p) { native.push_back(p.phase); });
    h.touch(1, TouchPhase::Began, Point{50, 50});
    h.touch(2, TouchPhase::Began, Point{50, 500});
    h.touch(1, TouchPhase::Moved, Point{50, 500});  // leaves the native clip: still native
    h.touch(1, TouchPhase::Ended, Point{50, 500});
    // The opposite crossing: this touch began on the stage and stays with it, although it ends in
    // the native area.
    h.touch(2, TouchPhase::Ended, Point{50, 50});
    h.step();
    EXPECT_EQ(native,
              (std::vector<PointerPhase>{PointerPhase::Began, PointerPhase::Moved, PointerPhase::Ended}));
    // Only the Began and Ended of touch 2 reach the stage; all of touch 1 went to the native side.
    ASSERT_EQ(routed.size(), 2u);
    EXPECT_EQ(routed[0].id, 2);
    EXPECT_EQ(routed[1].phase, TouchPhase::Ended);
}

TEST_F(HarnessTest, TheRealNativeLayerTakesTouchesAboveTheStage) {
    // One button fills the whole 200 x 100 form, so any tap on the form hits it.
    const std::string form = R"({"name": "form", "width": 200, "height": 100, "background": "native/bg.png",
        "children": [{"name": "bt", "kind": "button", "rect": [0, 0, 200, 100], "picture": "native/bg.png"}]})";
    MemoryAssetSource assets;
    assets.put("native/form.json", std::vector<std::uint8_t>(form.begin(), form.end()));
    assets.put("native/bg.png", solidPng(4, 4, 0, 0, 255));
    NativeClipLibrary library(assets, h.renderer());
    auto clip = library.instantiate("form");
    int nativeClicks = 0;
    clip->button("bt").setOnClick([&] { ++nativeClicks; });
    RecordingTextInputControl ime;
    NativeLayer layer(h.renderer(), h.runtime().clock(), ime, &h.host().fonts());
    layer.install(h.host());
    auto subscriptions = layer.connect(h.runtime());
    layer.attach(clip);

    // At 300 x 300 this button also lies under the form, so the first tap could reach both and
    // shows which one wins.
    auto below = std::make_shared<Button>(
        SubTexture::whole(h.renderer().createTexture(solidPng(300, 300, 255, 0, 0)), "red"));
    int stageClicks = 0;
    below->setOnTriggered([&] { ++stageClicks; });
    h.stage().addChild(below);

    h.tap(Point{100, 50});   // on the form, above the button
    h.tap(Point{100, 250});  // below the form
    EXPECT_EQ(nativeClicks, 1);
    // One click and not two: the tap on the form didn't pass through to the stage as well.
    EXPECT_EQ(stageClicks, 1);
    EXPECT_EQ(h.pixel(100, 50) >> 8, 0x0000FFu);  // the layer is drawn over the stage
    EXPECT_EQ(h.pixel(100, 250) >> 8, 0xFF0000u);
}

TEST_F(HarnessTest, DeactivationDropsTouchesWithoutAnEndedPhase) {
    h.touch(1, TouchPhase::Began, Point{10, 10});
    // Delivers the Began before the deactivation, so there is a touch under way to cancel.
    h.step();
    h.deactivate();
    // The touch is already gone, so this late release must not reach the stage; routed keeps its
    // single Began.
    h.touch(1, TouchPhase::Ended, Point{10, 10});
    h.step();
    ASSERT_EQ(routed.size(), 1u);
    EXPECT_EQ(cancelled, 1);
    EXPECT_FALSE(h.runtime().active());
    h.activate();
    h.step();
    EXPECT_TRUE(h.runtime().active());
}

TEST_F(HarnessTest, ContextCreatedOnceResizeAndDeviceReset) {
    std::vector<std::string> log;
    auto c = h.runtime().onContextCreated([&] { log.push_back("created"); });
    auto r = h.runtime().onContextRestored([&] { log.push_back("restored"); });
    auto s = h.runtime().onResize(
        [&](int w, int hh) { log.push_back(std::to_string(w) + "x" + std::to_string(hh)); });
    auto texture = h.renderer().createTexture(solidPng(8, 8, 0, 255, 0));
    auto img = std::make_shared<Image>(SubTexture::whole(texture, "green"));
    h.stage().addChild(img);
    h.step();
    EXPECT_EQ(h.runtime().fullScreenWidth(), 480);
    h.resize(1080, 1920);
    h.deviceReset();
    h.step();
    // The reset reports only "restored"; "created" appears once for the whole run.
    EXPECT_EQ(log, (std::vector<std::string>{"created", "1080x1920", "restored"}));
    EXPECT_EQ(h.runtime().fullScreenHeight(), 1920);
    // The same Texture object draws after the reset.
    EXPECT_EQ(h.pixel(5, 5) >> 8, 0x00FF00u);
}

// After a lost context every texture is rebuilt from what it keeps: a picture with a way to read its
// bytes again reads them (here, as a changed file would, another picture), one without keeps its bytes,
// one made from pixels keeps a copy of them; one that cannot be rebuilt is logged and goes on drawing.
TEST_F(HarnessTest, ADeviceResetRebuildsEveryTextureFromWhatItKeeps) {
    int rereads = 0;
    // The reader returns blue where the first picture was red, so the colour drawn later tells
    // whether it was used.
    auto reread = h.renderer().createTexture(solidPng(8, 8, 255, 0, 0), [&] {
        ++rereads;
        return solidPng(8, 8, 0, 0, 255);
    });
    auto kept = h.renderer().createTexture(solidPng(8, 8, 0, 255, 0));
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 255, 0, 255));
    auto pixels = h.renderer().createTexture(s);
    // Freed before the reset, so the rebuild can't depend on the surface.
    SDL_FreeSurface(s);
    auto failing = h.renderer().createTexture(solidPng(8, 8, 255, 0, 255), []() -> std::vector<std::uint8_t> {
        throw TextureError("the file is gone");
    });
    int x = 0;
    // The pictures are 8 wide and placed 10 apart, so x = 4, 14, 24 and 34 each lie in the middle
    // of one.
    for (const auto& t : {reread, kept, pixels, failing}) {
        auto img = std::make_shared<Image>(SubTexture::whole(t, "t"));
        img->setPosition(x, 0);
        x += 10;
        h.stage().addChild(img);
    }
    h.step();
    // Ordinary drawing must not read the file again; only a lost context does.
    EXPECT_EQ(rereads, 0);
    h.deviceReset();
    h.step();
    EXPECT_EQ(rereads, 1);
    EXPECT_EQ(h.pixel(4, 4) >> 8, 0x0000FFu);
    EXPECT_EQ(h.pixel(14, 4) >> 8, 0x00FF00u);
    EXPECT_EQ(h.pixel(24, 4) >> 8, 0xFFFF00u);
    // The reader of this texture throws, yet its first colour is still drawn.
    EXPECT_EQ(h.pixel(34, 4) >> 8, 0xFF00FFu);
}

TEST_F(HarnessTest, UploadCompletionsArriveOnePerStepThroughThePostedTasks) {
    TextureLoader loader(h.renderer(), h.runtime());
    std::vector<std::pair<std::int64_t, int>> done;  // (step, texture width)
    // Width 0 stands for a picture that can't be decoded, made of three arbitrary bytes.
    for (int w : {4, 0, 8}) {
        auto bytes = w > 0 ? solidPng(w, 2, 1, 2, 3) : std::vector<std::uint8_t>{1, 2, 3};
        loader.loadTextureAsync(std::move(bytes), [&](std::shared_ptr<Texture> t) {
            // During a step nextStepIndex already points to the following one, so one less is the
            // step now running.
            done.emplace_back(h.runtime().nextStepIndex() - 1, t->width());
        });
    }
    // A completion never arrives from within loadTextureAsync itself, so nothing is done before
    // the first step.
    EXPECT_TRUE(done.empty());
    // One step more than there are pictures, which would reveal a surplus completion.
    h.step(4);
    // A broken picture completes too, with the 1x1 placeholder.
    EXPECT_EQ(done, (std::vector<std::pair<std::int64_t, int>>{{0, 4}, {1, 1}, {2, 8}}));
}

TEST_F(HarnessTest, BackKeyQuitsUnlessPrevented) {
    auto k = h.runtime().onKeyDown([](KeyEvent& e) { e.preventDefault(); });
    h.backKey();
    h.step();
    EXPECT_FALSE(h.runtime().quitRequested());
    // Dropping the handle removes the handler, so the next back key meets nobody who prevents its
    // default action.
    k.reset();
    h.backKey();
    h.step();
    EXPECT_TRUE(h.runtime().quitRequested());
    EXPECT_EQ(h.runtime().shutdown(), 0);
}

}  // namespace
}  // namespace engine
