#pragma once

#include <memory>
#include <string>

#include "engine/display/Geometry.h"
#include "engine/display/Texture.h"

namespace engine {

// A named rectangle of a shared texture. Owns nothing but its share: releasing it never frees the
// texture while anything else still holds it.
class SubTexture {
public:
    SubTexture(std::shared_ptr<Texture> texture, Rect region, std::string name)
        : texture_(std::move(texture)), region_(region), name_(std::move(name)) {}
    // The whole texture as one region.
    static std::shared_ptr<SubTexture> whole(std::shared_ptr<Texture> texture, std::string name) {
        Rect r{0, 0, static_cast<double>(texture->width()), static_cast<double>(texture->height())};
        return std::make_shared<SubTexture>(std::move(texture), r, std::move(name));
    }

    const std::shared_ptr<Texture>& texture() const { return texture_; }
    const Rect& region() const { return region_; }
    const std::string& name() const { return name_; }
    double width() const { return region_.width; }
    double height() const { return region_.height; }

private:
    std::shared_ptr<Texture> texture_;
    Rect region_;
    std::string name_;
};

}  // namespace engine
