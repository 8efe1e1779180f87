#pragma once

#include <memory>
#include <string>

#include "engine/display/Container.h"
#include "engine/display/Image.h"
#include "engine/display/TextField.h"
#include "pages/LayoutEntry.h"
#include "pages/Palette.h"

namespace engine {
class SubTexture;
}

// The parts the screens and the HUD build by hand, each made one way: the texture of an atlas region,
// a picture of it placed on a parent, a text field. Free functions, so a piece that is no PageView
// builds its parts the same way.
namespace parts {

// An atlas region as the asset store caches it; null when the atlas lacks it.
std::shared_ptr<engine::SubTexture> region(const std::string& atlas, const std::string& name);
// A region of the UI atlas and of the game atlas, the two the screens take most from.
std::shared_ptr<engine::SubTexture> uiRegion(const std::string& name);
std::shared_ptr<engine::SubTexture> gameRegion(const std::string& name);

// A picture of `texture` at (0, 0) on no parent yet, unnamed.
std::shared_ptr<engine::Image> image(std::shared_ptr<engine::SubTexture> texture, bool touchable = false);
// A picture of `texture` at (x, y) on top of `parent`, unnamed.
std::shared_ptr<engine::Image> image(engine::Container& parent, std::shared_ptr<engine::SubTexture> texture,
                                     double x, double y, double scale = 1, bool touchable = false);
// A picture of an atlas region at (x, y) on top of `parent`, named after the region.
std::shared_ptr<engine::Image> picture(engine::Container& parent, const std::string& atlas,
                                       const std::string& region, double x, double y, double scale = 1,
                                       bool touchable = false);

// An empty layer at (x, y) on top of `parent`, which takes no touches of its own.
std::shared_ptr<engine::Container> layer(engine::Container& parent, double x = 0, double y = 0);

// A text field: its box at (x, y) and how it draws. The alignments are the text field's own defaults.
struct TextSpec {
    double x = 0;
    double y = 0;
    double width = 100;
    double height = 20;
    double size = 12;
    engine::Color color = palette::TEXT_ON_CREAM;
    std::string font = "NanumGothic ExtraBold";
    engine::HAlign align = engine::HAlign::Center;
    engine::VAlign vAlign = engine::VAlign::Center;
    std::string name{};
    std::string text{};
};
// The field on top of `parent`.
std::shared_ptr<engine::TextField> text(engine::Container& parent, const TextSpec& spec);
// The same with the box of a position record: its x and y, and its width, height, size and colour
// where it has them.
std::shared_ptr<engine::TextField> text(engine::Container& parent, const LayoutEntry& place, TextSpec spec);

}  // namespace parts
