/*
 * Builds display objects and filter settings from plain numbers: a placed, scaled button, and
 * shadow lists that are made anew on each call, so a caller may change its own list without
 * touching another's.
 */
#include "data/Config.h"
#include "engine/display/Button.h"
#include "engine/display/DropShadow.h"

std::shared_ptr<engine::Button> Config::getScaleButton(std::shared_ptr<engine::SubTexture> texture, double x,
                                                       double y, double scale, double pressFactor) {
    auto button = std::make_shared<engine::Button>(std::move(texture));
    button->setPosition(x, y);
    button->setScale(scale);
    button->setPressScale(pressFactor);
    // The button is handed out disabled; whoever wants it to react has to enable it first.
    button->setEnabled(false);
    return button;
}

std::vector<engine::DropShadow> Config::getBitmapFilter(double distance, bool inner) {
    // The distance also sets the blur on both axes: 4 gives a shadow moved by 4 and blurred by 4,
    // and 0 gives neither shift nor blur.
    return {engine::DropShadow{.distance = distance,
                               .angle = 45,
                               .color = 0x000000,
                               .alpha = 0.8,
                               .blurX = distance,
                               .blurY = distance,
                               .strength = 1,
                               .inner = inner}};
}

std::vector<engine::DropShadow> Config::getBitmapTitleFilter() {
    // The dark inner shadow has no offset, so its angle has no effect; only the faint outer one is
    // shifted.
    return {
        engine::DropShadow{.distance = 0,
                           .angle = 90,
                           .color = 0x330000,
                           .alpha = 1,
                           .blurX = 3,
                           .blurY = 3,
                           .strength = 1,
                           .inner = true},
        engine::DropShadow{.distance = 1,
                           .angle = 90,
                           .color = 0xFFE6E6,
                           .alpha = 1,
                           .blurX = 1,
                           .blurY = 1,
                           .strength = 0.3,
                           .inner = false},
    };
}
