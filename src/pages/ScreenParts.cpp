#include "pages/ScreenParts.h"

#include "data/GameAsset.h"

namespace parts {

std::shared_ptr<engine::SubTexture> region(const std::string& atlas, const std::string& name) {
    return GameAsset::_ins().getTextureFromAtlas(atlas, name);
}

std::shared_ptr<engine::SubTexture> uiRegion(const std::string& name) {
    return region(GameAsset::ATLAS_UI, name);
}

std::shared_ptr<engine::SubTexture> gameRegion(const std::string& name) {
    return region(GameAsset::ATLAS_GAME, name);
}

std::shared_ptr<engine::Image> image(std::shared_ptr<engine::SubTexture> texture, bool touchable) {
    auto made = std::make_shared<engine::Image>(std::move(texture));
    made->setTouchable(touchable);
    return made;
}

std::shared_ptr<engine::Image> image(engine::Container& parent, std::shared_ptr<engine::SubTexture> texture,
                                     double x, double y, double scale, bool touchable) {
    auto made = image(std::move(texture), touchable);
    made->setPosition(x, y);
    made->setScale(scale);
    parent.addChild(made);
    return made;
}

std::shared_ptr<engine::Image> picture(engine::Container& parent, const std::string& atlas,
                                       const std::string& name, double x, double y, double scale,
                                       bool touchable) {
    auto made = image(parent, region(atlas, name), x, y, scale, touchable);
    made->setName(name);
    return made;
}

std::shared_ptr<engine::Container> layer(engine::Container& parent, double x, double y) {
    auto made = std::make_shared<engine::Container>();
    made->setPosition(x, y);
    made->setTouchable(false);
    parent.addChild(made);
    return made;
}

std::shared_ptr<engine::TextField> text(engine::Container& parent, const TextSpec& spec) {
    auto field = std::make_shared<engine::TextField>(spec.width, spec.height, spec.text, spec.font, spec.size,
                                                     spec.color);
    if (!spec.name.empty()) field->setName(spec.name);
    field->setHAlign(spec.align);
    field->setVAlign(spec.vAlign);
    field->setPosition(spec.x, spec.y);
    parent.addChild(field);
    return field;
}

std::shared_ptr<engine::TextField> text(engine::Container& parent, const LayoutEntry& place, TextSpec spec) {
    spec.x = place.x;
    spec.y = place.y;
    spec.width = place.width.value_or(spec.width);
    spec.height = place.height.value_or(spec.height);
    spec.size = place.size.value_or(spec.size);
    if (place.color) spec.color = engine::Color::fromRgb(*place.color);
    return text(parent, spec);
}

}  // namespace parts
