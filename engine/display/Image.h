#pragma once

#include <memory>
#include <string>

#include "engine/display/Color.h"
#include "engine/display/DisplayObject.h"
#include "engine/display/SubTexture.h"

namespace engine {

// Shows a SubTexture; drawn at the region size times its scale. Hit on its whole region rectangle,
// transparent pixels included.
class Image : public DisplayObject {
public:
    explicit Image(std::shared_ptr<SubTexture> texture) : texture_(std::move(texture)) {}

    const std::shared_ptr<SubTexture>& texture() const { return texture_; }
    // Keeps scaleX and scaleY, so the drawn size follows the new region.
    void setTexture(std::shared_ptr<SubTexture> texture) { texture_ = std::move(texture); }
    // The region's name, or empty without a texture.
    std::string textureName() const { return texture_ ? texture_->name() : std::string(); }

    // Multiplies the texture's colours; white shows them unchanged.
    Color color() const { return color_; }
    void setColor(Color c) { color_ = c; }

    void render(Painter& painter, const Matrix& world, double alpha) override;

protected:
    std::optional<Rect> contentBounds() const override;

private:
    std::shared_ptr<SubTexture> texture_;
    Color color_;
};

}  // namespace engine
