#pragma once

#include <memory>
#include <string>

#include "data/GameAsset.h"
#include "engine/display/Container.h"
#include "engine/display/Image.h"

// The pictures and plain layers that the game screen's parts are made of.
namespace gameLayer {

inline std::shared_ptr<engine::SubTexture> picture(const std::string& atlas, const std::string& region) {
    return GameAsset::_ins().getTextureFromAtlas(atlas, region);
}

inline std::shared_ptr<engine::SubTexture> gamePicture(const std::string& region) {
    return picture(GameAsset::ATLAS_GAME, region);
}

inline std::shared_ptr<engine::Image> image(std::shared_ptr<engine::SubTexture> texture,
                                            bool touchable = false) {
    auto i = std::make_shared<engine::Image>(std::move(texture));
    i->setTouchable(touchable);
    return i;
}

// An empty layer at (x, y) of its parent, which takes no touches of its own.
inline std::shared_ptr<engine::Container> layer(engine::Container& parent, double x = 0, double y = 0) {
    auto c = std::make_shared<engine::Container>();
    c->setPosition(x, y);
    c->setTouchable(false);
    parent.addChild(c);
    return c;
}

}  // namespace gameLayer
