#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/display/AnimationClock.h"
#include "engine/display/TouchRouter.h"
#include "pages/PageView.h"
#include "pages/ScreenParts.h"
#include "tests/pages/SharedAssets.h"

namespace {

// A page whose table mixes the kinds of entry: plain images, a texture without a view, a movie
// clip, an image left out of the names, and a record that holds only a place and sizes.
class Screen : public PageView {
public:
    // The table and the names have to be filled before createLayout runs, because it builds from
    // them. The page itself is passed as the parent, so the views become its children.
    void init() {
        viewData = {
            {"bg",
             {.x = 0,
              .y = 0,
              .scale = 1,
              .atlasName = GameAsset::BG0,
              .name = "bgMain",
              .type = "image",
              .touchable = true}},
            {"coinA",
             {.x = 10,
              .y = 20,
              .scale = 0.5,
              .atlasName = GameAsset::ATLAS_UI,
              .name = "uiCoin",
              .type = "image"}},
            {"coinB",
             {.x = 200,
              .y = 20,
              .scale = 0.5,
              .atlasName = GameAsset::ATLAS_UI,
              .name = "uiCoin",
              .type = "image",
              .touchable = true}},
            {"start",
             {.x = 100,
              .y = 600,
              .atlasName = GameAsset::ATLAS_UI,
              .name = "btStart",
              .type = "imageTexture"}},
            {"loading",
             {.x = 300,
              .y = 300,
              .scale = 0.8,
              .atlasName = GameAsset::ATLAS_UI,
              .name = "loopLoading",
              .type = "mov"}},
            {"unlisted",
             {.x = 0, .y = 0, .atlasName = GameAsset::ATLAS_UI, .name = "uiDia50", .type = "image"}},
            {"labelPlace", {.x = 40, .y = 50, .width = 100, .height = 20, .size = 18}},
        };
        names = {"bg", "coinA", "coinB", "start", "loading"};
        inited = true;
        createLayout(*this);
    }
};

using PageViewTest = pagetest::SharedAssets<>;

TEST_F(PageViewTest, ConstructedHiddenAndNotInited) {
    auto screen = std::make_shared<Screen>();
    EXPECT_FALSE(screen->visible());
    EXPECT_FALSE(screen->inited);
    EXPECT_EQ(screen->numChildren(), 0);
}

TEST_F(PageViewTest, LayoutBuildFollowsTheNames) {
    auto screen = std::make_shared<Screen>();
    screen->init();
    EXPECT_TRUE(screen->inited);
    EXPECT_FALSE(screen->visible());  // shown only by startEvent

    // Drawing order is the list order; the texture-only entry and the record build nothing.
    ASSERT_EQ(screen->numChildren(), 4);
    EXPECT_EQ(screen->getChildAt(0), screen->views["bg"]);
    EXPECT_EQ(screen->getChildAt(1), screen->views["coinA"]);
    EXPECT_EQ(screen->getChildAt(3), screen->views["loading"]);
    EXPECT_NE(screen->textures["start"].texture, nullptr);
    // Asking with count leaves the map as it is; the index operator of a standard map would insert
    // an empty entry for a key that is not there.
    EXPECT_EQ(screen->views.count("start"), 0u);
    EXPECT_EQ(screen->textures.count("unlisted"), 0u);
    EXPECT_EQ(screen->views.count("unlisted"), 0u);

    // Two entries of one region share its texture; each is placed and scaled by its entry.
    EXPECT_EQ(screen->textures["coinA"].texture, screen->textures["coinB"].texture);
    EXPECT_EQ(screen->textures["coinA"].texture, assets().getTextureFromAtlas(GameAsset::ATLAS_UI, "uiCoin"));
    const auto& coinA = *screen->views["coinA"];
    EXPECT_EQ(coinA.x(), 10);
    EXPECT_EQ(coinA.y(), 20);
    EXPECT_EQ(coinA.scaleX(), 0.5);
    EXPECT_EQ(coinA.scaleY(), 0.5);
    EXPECT_FALSE(coinA.touchable());
    EXPECT_TRUE(screen->views["coinB"]->touchable());

    // The clip shows its first frame at 24 frames per second and waits to be started.
    auto clip = std::dynamic_pointer_cast<engine::FrameClip>(screen->views["loading"]);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->numFrames(), 12);
    EXPECT_EQ(clip->fps(), 24);
    EXPECT_FALSE(clip->playing());
    EXPECT_EQ(clip->currentFrame(), 0);
    EXPECT_EQ(clip->textureName(), "loopLoading0001.png");
    // The layout puts the clip on no clock. Being on a visible page is therefore not enough: the
    // ten steps below leave it at frame 0, and it moves only after it is added to the clock and
    // played.
    EXPECT_FALSE(h().host().animationClock().contains(clip.get()));
    h().stage().addChild(screen);
    screen->setVisible(true);
    h().step(10);
    EXPECT_EQ(clip->currentFrame(), 0);
    h().host().animationClock().add(clip);
    clip->play();
    h().step(10);
    EXPECT_GT(clip->currentFrame(), 0);
    // The clock belongs to the harness that the whole suite shares, so the clip is taken off
    // before the case ends.
    h().host().animationClock().remove(clip.get());
}

TEST_F(PageViewTest, UntouchablePicturesLetTouchesThrough) {
    auto screen = std::make_shared<Screen>();
    screen->init();
    // init leaves the page hidden, so the case shows it by hand before it taps.
    screen->setVisible(true);
    h().stage().addChild(screen);
    int below = 0;
    int coinB = 0;
    screen->views["bg"]->addTouchListener([&](const engine::TouchEvent& e) {
        if (e.phase == engine::TouchPhase::Ended && e.target.get() == screen->views["bg"].get()) ++below;
    });
    screen->views["coinB"]->addTouchListener([&](const engine::TouchEvent& e) {
        if (e.phase == engine::TouchPhase::Ended) ++coinB;
    });
    h().tap({15, 25});  // on coinA, which takes no touch
    EXPECT_EQ(below, 1);
    h().tap({205, 25});  // on coinB, built with its entry's flag
    EXPECT_EQ(coinB, 1);
    // Still 1 from the first tap: coinB took the second touch, and the background behind it got
    // nothing.
    EXPECT_EQ(below, 1);
}

TEST_F(PageViewTest, FactoriesWithPivotsAndRecords) {
    // Used without init, so createLayout does not run; the case replaces the table and fills in
    // the textures that the factories look up.
    Screen screen;
    screen.viewData = {
        {"plain", {.x = 50, .y = 60, .atlasName = GameAsset::ATLAS_GAME, .name = "block1", .type = "image"}},
        {"turned",
         {.x = 200,
          .y = 300,
          .atlasName = GameAsset::ATLAS_GAME,
          .name = "block1",
          .type = "image",
          .pivotX = 50,
          .pivotY = 0,
          .rotation = 90}},
    };
    screen.textures["plain"].texture = assets().getTextureFromAtlas(GameAsset::ATLAS_GAME, "block1");
    screen.textures["turned"] = screen.textures["plain"];
    engine::Container parent;

    // For an entry without pivot or rotation both factories must give the same result. The scale
    // comes from the call, and the picture takes no touches unless asked to.
    auto a = screen.getImage("plain", parent, 0.5);
    auto b = screen.getImagePivot("plain", parent, 0.5);
    for (const auto& img : {a, b}) {
        EXPECT_EQ(img->x(), 50);
        EXPECT_EQ(img->scaleX(), 0.5);
        EXPECT_EQ(img->pivotX(), 0);
        EXPECT_EQ(img->rotation(), 0);
        EXPECT_FALSE(img->touchable());
    }

    // The entry's point places the pivot, and the picture turns about it.
    auto turned = screen.getImagePivot("turned", parent);
    // The entry gives its angle in degrees and the display object holds radians, so 90 becomes pi
    // / 2.
    EXPECT_DOUBLE_EQ(turned->rotation(), std::numbers::pi / 2);
    const auto pivot = turned->localToGlobal({50, 0});
    // Compared with a tolerance, because the cosine of pi / 2 is not exactly 0 in floating point.
    EXPECT_NEAR(pivot.x, 200, 1e-9);
    EXPECT_NEAR(pivot.y, 300, 1e-9);
    const auto corner = turned->localToGlobal({100, 0});  // right of the pivot, turned to below it
    EXPECT_NEAR(corner.x, 200, 1e-9);
    EXPECT_NEAR(corner.y, 350, 1e-9);

    // A bare record with just a place: the texture or the frames are handed in by the caller, so
    // no atlas or name is needed.
    const LayoutEntry record{.x = 5, .y = 7};
    auto byData = PageView::getImageByData(screen.textures["plain"].texture, record, parent, 2, true);
    EXPECT_EQ(byData->x(), 5);
    EXPECT_EQ(byData->scaleY(), 2);
    EXPECT_TRUE(byData->touchable());
    auto frames = assets().getMovieTexturesFromAtlas(GameAsset::ATLAS_GAME, "effLight");
    auto clip = PageView::getFrameClipByData(*frames, record, parent, 1, false);
    ASSERT_NE(clip, nullptr);
    EXPECT_FALSE(clip->playing());
    EXPECT_EQ(clip->currentFrame(), 0);
    // An empty frame list gives null and adds no child, so the parent ends with five: two plain
    // images, the turned one, the one by data and one clip.
    EXPECT_EQ(PageView::getFrameClipByData({}, record, parent), nullptr);
    EXPECT_EQ(parent.numChildren(), 5);
}

// A one-shot clip waits on its first frame, runs once when played and stays on its last frame.
TEST_F(PageViewTest, AOneShotClipPlaysOnceAndKeepsItsLastFrame) {
    auto clip = PageView::oneShotClip(GameAsset::ATLAS_GAME, "effLight", 24);
    ASSERT_NE(clip, nullptr);
    EXPECT_FALSE(clip->playing());
    EXPECT_EQ(clip->currentFrame(), 0);
    EXPECT_FALSE(clip->touchable());
    EXPECT_EQ(clip->parent(), nullptr);
    engine::AnimationClock clock;
    clock.add(clip);
    clip->play();
    clock.advanceSeconds(10);
    EXPECT_TRUE(clip->finished());
    EXPECT_EQ(clip->currentFrame(), clip->numFrames() - 1);
    EXPECT_EQ(PageView::oneShotClip(GameAsset::ATLAS_GAME, "noSuchFrames", 24), nullptr);
}

// A text field placed by a record takes the record's box and colour where it has them, the rest from
// its spec.
TEST_F(PageViewTest, TextFieldsTakeTheBoxOfTheirRecord) {
    engine::Container parent;
    const LayoutEntry full{.x = 40, .y = 50, .width = 100, .height = 20, .size = 18, .color = 0x112233};
    auto a = parts::text(parent, full,
                         {.width = 1,
                          .height = 2,
                          .size = 3,
                          .color = palette::TEXT_ON_DARK,
                          .align = engine::HAlign::Left,
                          .name = "a",
                          .text = "가"});
    EXPECT_EQ(a->x(), 40);
    EXPECT_EQ(a->y(), 50);
    EXPECT_EQ(a->boxWidth(), 100);
    EXPECT_EQ(a->boxHeight(), 20);
    EXPECT_EQ(a->fontSize(), 18);
    EXPECT_EQ(a->color(), engine::Color::fromRgb(0x112233));
    EXPECT_EQ(a->hAlign(), engine::HAlign::Left);
    EXPECT_EQ(a->name(), "a");
    EXPECT_EQ(a->text(), "가");

    auto b = parts::text(parent, LayoutEntry{.x = 5, .y = 6}, {.width = 70, .height = 30, .size = 14});
    EXPECT_EQ(b->x(), 5);
    EXPECT_EQ(b->boxWidth(), 70);
    EXPECT_EQ(b->boxHeight(), 30);
    EXPECT_EQ(b->fontSize(), 14);
    EXPECT_EQ(b->color(), palette::TEXT_ON_CREAM);
    EXPECT_EQ(b->hAlign(), engine::HAlign::Center);
    EXPECT_EQ(b->vAlign(), engine::VAlign::Center);
    EXPECT_EQ(parent.getChildAt(1), b);
}

// A window that slides out and hides at the end of the slide, and slides back in when it opens.
class SlidingWindow : public PageView {
public:
    void startEvent() override {
        setVisible(true);
        // Jumps to the hidden place first, so the slide in starts there wherever an earlier slide
        // left the window.
        setY(hiddenY());
        // shared_from_this needs the window to be owned by a shared_ptr, which is why the case
        // creates it with make_shared.
        slide(shared_from_this(), {.y = 0}, {.durationMs = 300, .ease = engine::Ease::OutQuart});
    }
    void endEvent() override {
        // The callback holds only a weak pointer, so it does not own the window and does nothing
        // if the window is gone by the end of the slide.
        std::weak_ptr<engine::DisplayObject> self = weak_from_this();
        slide(shared_from_this(), {.y = hiddenY()},
              {.durationMs = 300, .ease = engine::Ease::InQuart, .onComplete = [self] {
                   if (auto me = self.lock()) me->setVisible(false);
               }});
    }
};

TEST_F(PageViewTest, OpeningAgainStopsTheEarlierSlide) {
    auto window = std::make_shared<SlidingWindow>();
    h().stage().addChild(window);
    window->startEvent();
    h().advance(400);
    EXPECT_EQ(window->y(), 0);
    window->endEvent();
    h().advance(100);
    EXPECT_TRUE(window->sliding());
    // 100 of the 300 ms have passed. If the earlier slide went on, its callback would hide the
    // window 200 ms from now, well within the 1000 ms that follow.
    window->startEvent();  // opened again while the slide out still runs
    h().advance(1000);
    EXPECT_TRUE(window->visible());
    EXPECT_EQ(window->y(), 0);
    EXPECT_FALSE(window->sliding());
}

TEST_F(PageViewTest, WindowsCentreOnTheStage) {
    // Half of the space left over: (480 - 399) / 2 = 40.5 across, and (800 - 300) / 2 = 250 down.
    EXPECT_EQ(PageView::centreX(399), 41);  // 40.5 rounds up
    EXPECT_EQ(PageView::centreX(450), 15);
    EXPECT_EQ(PageView::centreY(300), 250);
    EXPECT_EQ(PageView::centreY(640), 80);
    EXPECT_EQ(PageView::hiddenY(), -810);
}

using TallStage = pagetest::SharedAssets<1040>;

// SharedAssets<1040> is a class of its own with its own static assets, so this suite gets a taller
// stage without changing the one PageViewTest uses.
TEST_F(TallStage, WindowsAndDimmersReachPastTheBottom) {
    EXPECT_EQ(PageView::centreY(300), 370);
    EXPECT_EQ(PageView::centreY(641), 200);  // 199.5 rounds up
    // Hidden, even the bottom of a 640-unit window centred on this stage stays above it.
    EXPECT_LE(PageView::hiddenY() + PageView::centreY(640) + 640, 0);

    engine::Image dimmer(assets().getTextureFromAtlas(GameAsset::ATLAS_UI, "bgStart"));
    // Starting at -1, the picture has to reach one unit past the right and bottom edges as well,
    // hence 481 and 1041 below.
    dimmer.setPosition(-1, -1);
    PageView::coverStage(dimmer);
    EXPECT_GE(dimmer.y() + dimmer.height(), 1041);
    EXPECT_GE(dimmer.x() + dimmer.width(), 481);
}

}  // namespace
