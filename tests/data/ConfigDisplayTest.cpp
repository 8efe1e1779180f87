/*
 * Checks two display helpers of Config: the scaled button and the text shadow presets. The button
 * test puts a real atlas texture on the stage and sends touches through the harness, where step()
 * lets a queued touch take effect. It tries the same press before and after setEnabled(true),
 * since the helper returns the button disabled. The shadow test compares whole DropShadow values.
 */
#include <gtest/gtest.h>

#include "data/Config.h"
#include "engine/display/Button.h"
#include "engine/display/DropShadow.h"
#include "tests/data/LoadedAssets.h"

namespace {

TEST(ConfigButton, DoesNotReactUntilEnabled) {
    assettest::LoadedAssets loaded;
    auto& h = loaded.h();
    auto texture = loaded.assets().getTextureFromAtlas(GameAsset::ATLAS_UI, "btOkAlert");
    ASSERT_NE(texture, nullptr);
    auto button = Config::getScaleButton(texture, 100, 200, 0.66667, 1.2);
    EXPECT_EQ(button->x(), 100);
    EXPECT_EQ(button->y(), 200);
    EXPECT_DOUBLE_EQ(button->scaleX(), 0.66667);
    EXPECT_DOUBLE_EQ(button->scaleY(), 0.66667);
    EXPECT_DOUBLE_EQ(button->pressScale(), 1.2);
    EXPECT_EQ(button->alpha(), 1);  // disabled, yet at full opacity
    EXPECT_FALSE(button->enabled());
    int fired = 0;
    button->setOnTriggered([&] { ++fired; });
    h.stage().addChild(button);

    // The button's position is its top left corner, so the centre lies half the scaled size
    // further on; the unscaled size would aim too far right and down.
    const engine::Point centre{100 + texture->width() * 0.66667 / 2, 200 + texture->height() * 0.66667 / 2};
    h.touch(1, engine::TouchPhase::Began, centre);
    h.step();
    EXPECT_FALSE(button->pressed());
    h.touch(1, engine::TouchPhase::Ended, centre);
    h.step();
    EXPECT_EQ(fired, 0);

    button->setEnabled(true);
    // A new touch id makes this a fresh press that begins after the button is enabled. Each phase
    // gets its own step, so that the pressed state can be seen before the release fires the
    // handler.
    h.touch(2, engine::TouchPhase::Began, centre);
    h.step();
    EXPECT_TRUE(button->pressed());
    h.touch(2, engine::TouchPhase::Ended, centre);
    h.step();
    EXPECT_EQ(fired, 1);

    // Left out, the press scale is 1, so the button keeps its size under the finger.
    EXPECT_DOUBLE_EQ(Config::getScaleButton(texture, 0, 0, 1)->pressScale(), 1);
}

TEST(ConfigButton, TextShadowPresets) {
    const auto plain = Config::getBitmapFilter();
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_EQ(plain[0], (engine::DropShadow{.distance = 2,
                                            .angle = 45,
                                            .color = 0,
                                            .alpha = 0.8,
                                            .blurX = 2,
                                            .blurY = 2,
                                            .strength = 1,
                                            .inner = false}));
    // The first argument sets the distance and both blurs together, 1 in place of the default 2;
    // the second turns the shadow inward.
    const auto inner = Config::getBitmapFilter(1, true);
    EXPECT_EQ(inner[0].distance, 1);
    EXPECT_EQ(inner[0].blurX, 1);
    EXPECT_EQ(inner[0].blurY, 1);
    EXPECT_TRUE(inner[0].inner);

    const auto title = Config::getBitmapTitleFilter();
    // Two shadows in a fixed order: the dark inner one first, then the faint light one outside the
    // letters.
    ASSERT_EQ(title.size(), 2u);
    EXPECT_EQ(title[0], (engine::DropShadow{.distance = 0,
                                            .angle = 90,
                                            .color = 0x330000,
                                            .alpha = 1,
                                            .blurX = 3,
                                            .blurY = 3,
                                            .strength = 1,
                                            .inner = true}));
    EXPECT_EQ(title[1], (engine::DropShadow{.distance = 1,
                                            .angle = 90,
                                            .color = 0xFFE6E6,
                                            .alpha = 1,
                                            .blurX = 1,
                                            .blurY = 1,
                                            .strength = 0.3,
                                            .inner = false}));
}

}  // namespace
