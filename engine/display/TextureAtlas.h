#pragma once

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/display/SubTexture.h"

namespace engine {

class AtlasError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A texture bound to its table of named regions.
class TextureAtlas {
public:
    struct Region {
        std::string name;
        Rect rect;
    };

    // Throws AtlasError for a region outside the texture, an empty name or a name given twice.
    TextureAtlas(std::shared_ptr<Texture> texture, const std::vector<Region>& regions);
    // Reads <TextureAtlas imagePath><SubTexture name x y width height/>...; trimmed or rotated
    // regions are refused with AtlasError, as is malformed XML.
    static TextureAtlas fromXml(std::shared_ptr<Texture> texture, std::string_view xml);
    static std::vector<Region> parseXml(std::string_view xml, std::string* imagePath = nullptr);

    // Exact, case-sensitive; null when absent. The same name always gives the same object.
    std::shared_ptr<SubTexture> texture(std::string_view name) const;
    // Every region whose name starts with `prefix`, ordered by ASCII-lowercased name, then by name.
    std::vector<std::shared_ptr<SubTexture>> textures(std::string_view prefix) const;
    std::vector<std::string> names() const;
    const std::shared_ptr<Texture>& baseTexture() const { return texture_; }

private:
    std::shared_ptr<Texture> texture_;
    std::map<std::string, std::shared_ptr<SubTexture>, std::less<>> regions_;
};

}  // namespace engine
