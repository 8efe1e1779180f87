#include <gtest/gtest.h>

#include <numbers>

#include "TestImages.h"
#include "engine/display/Image.h"
#include "engine/display/Stage.h"

namespace engine {
namespace {

using test::blue;
using test::green;
using test::red;

// A 480 x 800 stage drawn 1:1 into the software renderer, unless a test changes it.
class RenderTest : public testing::Test {
protected:
    SoftwareRenderer renderer{480, 800};
    std::shared_ptr<Stage> stage = std::make_shared<Stage>(480, 800);

    std::shared_ptr<Image> solid(int w, int h, std::uint32_t rgba, const std::string& name = "solid") {
        return std::make_shared<Image>(
            SubTexture::whole(renderer.createTexture(test::solidPng(w, h, rgba)), name));
    }
    std::uint32_t at(int x, int y) { return renderer.pixel(x, y); }
    void draw() { renderFrame(renderer, *stage, nullptr); }
};

TEST_F(RenderTest, ImageLandsAtItsPlaceAndScale) {
    auto img = solid(10, 10, 0xFF0000FF);
    img->setPosition(20, 30);
    img->setScale(2);
    stage->addChild(img);
    draw();
    EXPECT_EQ(at(25, 35), 0xFF0000FFu);
    EXPECT_EQ(at(38, 48), 0xFF0000FFu);
    EXPECT_EQ(at(41, 35), 0x000000FFu);
    EXPECT_EQ(at(19, 35), 0x000000FFu);
}

TEST_F(RenderTest, PivotAndRotationGoThroughTheWorldMatrix) {
    auto holder = std::make_shared<Container>();
    holder->setPosition(200, 200);
    holder->setScaleX(2);  // non-uniform scale above a rotation
    stage->addChild(holder);
    auto img = solid(40, 10, 0x00FF00FF);
    img->setPivotX(20);
    img->setPivotY(5);
    img->setRotation(std::numbers::pi / 2);  // now 10 wide and 40 tall about (0, 0) of the holder
    holder->addChild(img);
    draw();
    // Device box: x 200 +- 2*5, y 200 +- 20.
    EXPECT_EQ(green(at(205, 215)), 255);
    EXPECT_EQ(green(at(192, 185)), 255);
    EXPECT_EQ(green(at(213, 200)), 0);
    EXPECT_EQ(green(at(200, 223)), 0);
}

TEST_F(RenderTest, AlphaIsTheProductOfAncestorsNotGroupOpacity) {
    auto group = std::make_shared<Container>();
    group->setAlpha(0.5);
    stage->addChild(group);
    auto redImg = solid(40, 40, 0xFF0000FF);
    auto blueImg = solid(40, 40, 0x0000FFFF);
    blueImg->setPosition(20, 0);
    blueImg->setAlpha(0.5);
    group->addChild(redImg);
    group->addChild(blueImg);
    draw();
    EXPECT_NEAR(red(at(10, 10)), 128, 3);  // red at 0.5
    // Blue at 0.25 over the half red beneath it: the red shows through.
    EXPECT_NEAR(red(at(30, 10)), 96, 4);
    EXPECT_NEAR(blue(at(30, 10)), 64, 4);
    EXPECT_NEAR(blue(at(50, 10)), 64, 4);
    EXPECT_EQ(red(at(50, 10)), 0);
}

TEST_F(RenderTest, ClipRectanglesNestFollowTransformsAndRestore) {
    auto outer = std::make_shared<Container>();
    outer->setClipRect(Rect{10, 10, 100, 100});
    stage->addChild(outer);
    auto inner = std::make_shared<Container>();
    inner->setClipRect(Rect{50, 50, 100, 100});  // intersects to 50..110
    outer->addChild(inner);
    inner->addChild(solid(300, 300, 0xFFFFFFFF));
    auto after = solid(20, 20, 0xFF0000FF);  // drawn after the subtree: unclipped
    after->setPosition(300, 300);
    stage->addChild(after);

    draw();
    EXPECT_EQ(red(at(60, 60)), 255);
    EXPECT_EQ(red(at(109, 109)), 255);
    EXPECT_EQ(red(at(40, 60)), 0);   // inside the inner clip's own box but outside the outer
    EXPECT_EQ(red(at(60, 115)), 0);  // outside the outer clip
    EXPECT_EQ(red(at(310, 310)), 255);

    outer->setPosition(100, 0);  // the clip slides along with its container
    draw();
    EXPECT_EQ(red(at(60, 60)), 0);
    EXPECT_EQ(red(at(160, 60)), 255);
    EXPECT_EQ(red(at(205, 60)), 255);
    EXPECT_EQ(red(at(215, 60)), 0);

    outer->setScale(0.5);  // and scales with it: device box 105..155
    draw();
    EXPECT_EQ(red(at(130, 40)), 255);
    EXPECT_EQ(red(at(160, 40)), 0);
}

TEST_F(RenderTest, SkippedSubtreesAndBlendNone) {
    auto hidden = solid(20, 20, 0xFFFFFFFF);
    hidden->setVisible(false);
    auto transparent = solid(20, 20, 0xFFFFFFFF);
    transparent->setAlpha(0);
    transparent->setX(30);
    auto flat = solid(20, 20, 0xFFFFFFFF);
    flat->setScaleY(0);
    flat->setX(60);
    for (auto& o : {hidden, transparent, flat})
        stage->addChild(o);

    auto under = solid(20, 20, 0xFF0000FF);
    under->setPosition(100, 0);
    auto holes = solid(20, 20, 0x00FF0080);  // half-transparent green
    holes->setPosition(100, 0);
    holes->setBlendMode(BlendMode::None);
    stage->addChild(under);
    stage->addChild(holes);
    draw();
    EXPECT_EQ(at(10, 10), 0x000000FFu);
    EXPECT_EQ(at(40, 10), 0x000000FFu);
    EXPECT_EQ(at(70, 10), 0x000000FFu);
    // Not blended: the red beneath is replaced, not mixed in.
    EXPECT_EQ(red(at(110, 10)), 0);
    EXPECT_GT(green(at(110, 10)), 120);
}

TEST_F(RenderTest, ViewportScalesTheStageAndBandsStayBlack) {
    renderer.resize(640, 800);
    stage->setStageHeight(800);
    stage->setViewport(Rect{80, 0, 480, 800});
    auto slider = solid(200, 100, 0xFFFFFFFF);
    slider->setX(400);  // half of it beyond the stage's right edge
    stage->addChild(slider);
    auto left = solid(100, 100, 0xFFFFFFFF);
    left->setPosition(-50, 200);
    stage->addChild(left);
    draw();
    EXPECT_EQ(red(at(500, 50)), 255);
    EXPECT_EQ(red(at(559, 50)), 255);
    EXPECT_EQ(red(at(565, 50)), 0);  // right band
    EXPECT_EQ(red(at(70, 250)), 0);  // left band
    EXPECT_EQ(red(at(90, 250)), 255);

    // Device to stage: x through the viewport, outside it too.
    Point p = stage->toStage({80 + 240, 400}, renderer.outputSize());
    EXPECT_DOUBLE_EQ(p.x, 240);
    EXPECT_DOUBLE_EQ(p.y, 400);
    EXPECT_DOUBLE_EQ(stage->toStage({40, 0}, renderer.outputSize()).x, -40);
}

TEST_F(RenderTest, StageOfFractionalHeightFillsTheDevice) {
    renderer.resize(1080 / 4, 1920 / 4);
    stage->setStageHeight(853.33333333);
    stage->setViewport(Rect{0, 0, 270, 480});
    auto bottom = solid(480, 10, 0xFFFFFFFF);
    bottom->setY(853.33333333 - 10);
    stage->addChild(bottom);
    draw();
    EXPECT_EQ(red(at(100, 479)), 255);
    EXPECT_EQ(red(at(100, 470)), 0);
}

TEST_F(RenderTest, ScreenshotAndRestoredTexturesKeepDrawing) {
    auto img = solid(30, 30, 0x00FF00FF);
    auto before = img->texture()->texture().get();
    stage->addChild(img);
    renderer.restoreTextures();  // as after a lost device context
    EXPECT_EQ(img->texture()->texture().get(), before);
    renderer.resize(200, 100);  // a new renderer under the same textures
    draw();
    EXPECT_EQ(green(at(5, 2)), 255);  // the stage fills the 200 x 100 device

    test::TempDir tmp;
    auto path = tmp.path() / "shot.png";
    renderer.saveScreenshotPng(path.string());
    SDL_Surface* back = IMG_Load(path.string().c_str());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->w, 200);
    EXPECT_EQ(back->h, 100);
    SDL_FreeSurface(back);
    EXPECT_THROW(renderer.saveScreenshotPng((tmp.path() / "no" / "dir.png").string()), std::runtime_error);
}

}  // namespace
}  // namespace engine
