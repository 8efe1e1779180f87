#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/display/TextureAtlas.h"

namespace engine {
class AssetSource;
}

// The region tables of the eight atlases, read from the descriptions the art tool writes beside the
// atlas pictures ("<atlas>.xml"), so the tables always match the pictures they describe.
class XMLData {
public:
    struct Description {
        std::string imagePath;
        std::vector<engine::TextureAtlas::Region> regions;
    };

    // The eight atlas names, in the order the textures are uploaded.
    static const std::vector<std::string>& atlasNames();

    // Reads and checks all eight descriptions; throws engine::AssetError naming the atlas when one is
    // missing, malformed or empty.
    explicit XMLData(const engine::AssetSource& source);

    // The description of an atlas; null for any other name, "fontAsset" included.
    const Description* getData(std::string_view atlasName) const;

private:
    std::map<std::string, Description, std::less<>> datas;
};
