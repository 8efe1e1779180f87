/*
 * Draws one texture region as a single quad with its corner at the local origin, and reports that
 * same rectangle as its content; without a texture both do nothing.
 */
#include "engine/display/Image.h"

#include "engine/display/Painter.h"

namespace engine {

std::optional<Rect> Image::contentBounds() const {
    if (!texture_) return std::nullopt;
    return Rect{0, 0, texture_->width(), texture_->height()};
}

void Image::render(Painter& painter, const Matrix& world, double alpha) {
    if (!texture_ || !texture_->texture()) return;
    painter.drawQuad(*texture_->texture(), texture_->region(), {0, 0, texture_->width(), texture_->height()},
                     world, color_, alpha, blendMode());
}

}  // namespace engine
