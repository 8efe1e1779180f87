/*
 * Loads the region table of each atlas in atlasNames at construction and answers lookups by name
 * afterwards. One bad table stops the whole construction: read and parse errors are rethrown as
 * AssetError with the atlas or file named, so a finished object holds a non-empty table for each
 * of those names.
 */
#include "data/XMLData.h"

#include "data/GameAsset.h"
#include "engine/display/AssetSource.h"

const std::vector<std::string>& XMLData::atlasNames() {
    static const std::vector<std::string> names = {
        GameAsset::BG,
        GameAsset::BG0,
        GameAsset::ATLAS_GAME,
        GameAsset::ATLAS_GAME0,
        GameAsset::ATLAS_SELECT_MONSTER,
        GameAsset::ATLAS_UI,
        GameAsset::STORY,
        GameAsset::ATLAS_HELP,
    };
    return names;
}

XMLData::XMLData(const engine::AssetSource& source) {
    for (const auto& atlas : atlasNames()) {
        const std::string file = atlas + ".xml";
        std::vector<std::uint8_t> bytes;
        try {
            bytes = source.read(file);
        } catch (const engine::AssetError& e) {
            throw engine::AssetError("atlas \"" + atlas + "\" has no region table: " + e.what());
        }
        Description d;
        try {
            d.regions = engine::TextureAtlas::parseXml(
                std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), &d.imagePath);
        } catch (const engine::AtlasError& e) {
            throw engine::AssetError("region table " + file + " is malformed: " + e.what());
        }
        // Tested apart from parse errors, so that a table without regions stops the loading too
        // instead of surfacing at a later lookup.
        if (d.regions.empty()) throw engine::AssetError("region table " + file + " lists no region");
        datas.emplace(atlas, std::move(d));
    }
}

const XMLData::Description* XMLData::getData(std::string_view atlasName) const {
    auto it = datas.find(atlasName);
    return it == datas.end() ? nullptr : &it->second;
}
