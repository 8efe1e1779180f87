#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "TestImages.h"
#include "engine/display/AssetSource.h"
#include "engine/display/Button.h"
#include "engine/display/Fonts.h"
#include "engine/display/FrameClip.h"
#include "engine/display/Stage.h"
#include "engine/display/TextField.h"
#include "engine/display/TextureAtlas.h"
#include "engine/display/TextureLoader.h"
#include "engine/display/TouchRouter.h"
#include "engine/tween/TweenEngine.h"

namespace engine {
namespace {

using test::blue;
using test::green;
using test::red;

// A small scene as the game builds one: assets from a folder, an atlas uploaded asynchronously,
// an image, a clip on the animation clock, a button pressed by a touch and Korean text with a
// shadow, drawn headless at a device scale of 1.5 and saved for a person to look at.
TEST(DemoScene, RendersHeadlessAndReactsToTouches) {
    test::TempDir tmp;
    auto png = test::pngOf(128, 64,
                           {{0, 0, 20, 20, 0xE04040FF},
                            {20, 0, 20, 20, 0x40C040FF},  // block1, block2
                            {40, 0, 16, 16, 0xFFFF00FF},
                            {56, 0, 16, 16, 0xFF8000FF},  // mov frames 0, 1
                            {72, 0, 16, 16, 0xFF00FFFF},
                            {0, 20, 60, 30, 0x3060F0FF},  // mov frame 2, button
                            {4, 24, 52, 22, 0x5080FFFF}});
    {
        std::ofstream(tmp.path() / "demo.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        std::ofstream(tmp.path() / "demo.xml") << R"(<TextureAtlas imagePath="demo.png">
          <SubTexture name="block1" x="0" y="0" width="20" height="20"/>
          <SubTexture name="block2" x="20" y="0" width="20" height="20"/>
          <SubTexture name="mov0002" x="72" y="0" width="16" height="16"/>
          <SubTexture name="mov0000" x="40" y="0" width="16" height="16"/>
          <SubTexture name="mov0001" x="56" y="0" width="16" height="16"/>
          <SubTexture name="button" x="0" y="20" width="60" height="30"/>
        </TextureAtlas>)";
    }
    FolderAssetSource assets(tmp.path());

    SoftwareRenderer renderer(720, 1200);
    Fonts fonts;
    TaskQueue steps;
    TextureLoader loader(renderer, steps);
    std::shared_ptr<Texture> texture;
    loader.loadTextureAsync(assets.read("demo.png"),
                            [&](std::shared_ptr<Texture> t) { texture = std::move(t); });
    EXPECT_FALSE(texture);
    steps.runPending();
    ASSERT_TRUE(texture);
    auto xml = assets.read("demo.xml");
    TextureAtlas atlas = TextureAtlas::fromXml(texture, std::string(xml.begin(), xml.end()));

    auto stage = std::make_shared<Stage>(480, 800);
    stage->setViewport(Rect{0, 0, 720, 1200});
    auto bg = std::make_shared<Image>(atlas.texture("block2"));
    bg->setWidth(480);
    bg->setHeight(800);
    bg->setBlendMode(BlendMode::None);
    bg->setTouchable(false);
    stage->addChild(bg);

    auto block = std::make_shared<Image>(atlas.texture("block1"));
    block->setPosition(40, 100);
    block->setScale(3);
    stage->addChild(block);

    AnimationClock clock;
    auto clip = std::make_shared<FrameClip>(atlas.textures("mov"), 24);
    clip->setPosition(200, 100);
    clip->setScale(4);
    stage->addChild(clip);
    clock.add(clip);

    auto button = std::make_shared<Button>(atlas.texture("button"));
    button->setPressScale(1.2);
    button->setPosition(300, 300);
    button->setScale(2);
    stage->addChild(button);
    int fired = 0;
    button->setOnTriggered([&] { ++fired; });

    auto label = std::make_shared<TextField>(440, 100, "몬스터를 물리쳐라!", "NanumGothic ExtraBold", 36,
                                             Color::fromRgb(0xFFFFFF));
    label->setPosition(20, 500);
    label->setFilters({DropShadow{2, 45, 0x000000, 0.8, 2, 2, 1, false}});
    stage->addChild(label);

    // Five 60 Hz steps are 83 ms: frame 1 of a 24 fps clip (41.7 .. 83.3 ms); one more is frame 2.
    for (int k = 0; k < 5; ++k)
        clock.advance(((k + 1) * 1000 / 60 - k * 1000 / 60) * 1000);
    EXPECT_EQ(clip->currentFrame(), 1);
    EXPECT_EQ(clip->textureName(), "mov0001");
    clock.advance(17'000);
    EXPECT_EQ(clip->textureName(), "mov0002");

    // A tween moves the block and ends on its end value.
    TweenEngine tweens;
    bool moved = false;
    tweens.to(block, {.x = 100, .y = 180}, {.durationMs = 300, .onComplete = [&] { moved = true; }});
    for (int k = 0; k < 18; ++k)
        tweens.advance((k + 1) * 1000 / 60 - k * 1000 / 60);
    EXPECT_TRUE(moved);
    EXPECT_EQ(block->x(), 100);
    EXPECT_EQ(block->y(), 180);

    TouchRouter router(*stage);
    const Size device = renderer.outputSize();
    // The button's centre, given as a device pixel and converted as the event pump does.
    Point centre = stage->toStage({(300 + 60) * 1.5, (300 + 30) * 1.5}, device);
    router.began(1, centre);
    renderFrame(renderer, *stage, &fonts);
    renderer.saveScreenshotPng(test::screenshotPath(tmp, "demo_pressed.png").string());
    EXPECT_TRUE(button->pressed());
    // Pressed, the picture grows about the centre: device box 450..630 x 450..540 becomes
    // 432..648 x 441..549.
    EXPECT_EQ(blue(renderer.pixel(440, 545)), 0xF0);
    EXPECT_EQ(blue(renderer.pixel(640, 445)), 0xF0);
    EXPECT_EQ(blue(renderer.pixel(428, 500)), 0x40);  // beyond it: the background

    router.ended(1, centre);
    renderFrame(renderer, *stage, &fonts);
    renderer.saveScreenshotPng(test::screenshotPath(tmp, "demo_released.png").string());
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(blue(renderer.pixel(440, 545)), 0x40);
    EXPECT_EQ(blue(renderer.pixel(455, 455)), 0xF0);

    // Coarse pixel checks on the rest of the scene.
    EXPECT_EQ(renderer.pixel(100 * 1.5 + 10, 180 * 1.5 + 10), 0xE04040FFu);  // block1, moved
    EXPECT_EQ(renderer.pixel(100 * 1.5 - 2, 180 * 1.5 + 10), 0x40C040FFu);
    EXPECT_EQ(renderer.pixel(200 * 1.5 + 10, 100 * 1.5 + 10), 0xFF00FFFFu);  // the clip's frame 2
    int white = 0, shadow = 0;
    for (int y = 750; y < 900; ++y) {
        for (int x = 30; x < 690; ++x) {
            std::uint32_t p = renderer.pixel(x, y);
            white += red(p) > 240 && green(p) > 240 && blue(p) > 240;
            shadow += green(p) < 150 && red(p) < 40;
        }
    }
    EXPECT_GT(white, 1000);
    EXPECT_GT(shadow, 200);
}

TEST(WindowRenderer, StartsUnderTheDummyDriverAndDrawsAFrame) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);  // as CTest sets it, also when run by hand
    WindowRenderer window(WindowOptions{"display test", 480, 800, true});
    ASSERT_NE(window.window(), nullptr);
    Size size = window.outputSize();
    EXPECT_GT(size.width, 0);
    auto stage = std::make_shared<Stage>(480, 800);
    stage->setViewport(Rect{0, 0, static_cast<double>(size.width), static_cast<double>(size.height)});
    auto img = std::make_shared<Image>(
        SubTexture::whole(window.createTexture(test::solidPng(8, 8, 0xFFFFFFFF)), "w"));
    stage->addChild(img);
    Fonts fonts;
    stage->addChild(std::make_shared<TextField>(200, 40, "창", "NanumGothic ExtraBold", 20, Color{}));
    for (int i = 0; i < 3; ++i) {
        renderFrame(window, *stage, &fonts);
        window.present();
    }
    window.restoreTextures();
    renderFrame(window, *stage, &fonts);
    test::TempDir tmp;
    EXPECT_NO_THROW(window.saveScreenshotPng((tmp.path() / "window.png").string()));
    window.present();
}

}  // namespace
}  // namespace engine
