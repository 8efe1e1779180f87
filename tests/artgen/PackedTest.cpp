#include <SDL.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/display/Texture.h"
#include "tests/artgen/AssetFiles.h"
#include "tools/artgen/AssetManifest.h"

// The packed pixels the game loads at launch hold the very picture of the PNG beside them.
namespace artgen_test {
namespace {

namespace manifest = artgen::manifest;

bool samePixels(const SDL_Surface& a, const SDL_Surface& b) {
    if (a.w != b.w || a.h != b.h || a.format->format != b.format->format) return false;
    for (int y = 0; y < a.h; ++y) {
        const auto* ra = static_cast<const std::uint8_t*>(a.pixels) + static_cast<std::size_t>(y) * a.pitch;
        const auto* rb = static_cast<const std::uint8_t*>(b.pixels) + static_cast<std::size_t>(y) * b.pitch;
        if (!std::equal(ra, ra + static_cast<std::size_t>(a.w) * 4, rb)) return false;
    }
    return true;
}

TEST(PackedPixels, EveryTextureAndNativePictureMatchesItsPng) {
    std::vector<std::string> stems;
    for (const auto& a : manifest::kAtlases)
        stems.emplace_back(a.name);
    stems.emplace_back(manifest::kFontTextureStem);
    for (const auto& p : manifest::kNativePictures) {
        const std::string file(p.file);
        stems.push_back(file.substr(0, file.size() - 4));
    }
    for (const std::string& stem : stems) {
        SCOPED_TRACE(stem);
        const auto png = engine::decodePicture(fileBytes(assetDir() / (stem + ".png")));
        const auto packed = engine::decodePicture(fileBytes(assetDir() / (stem + ".pixels")));
        EXPECT_TRUE(samePixels(*png, *packed));
    }
}

}  // namespace
}  // namespace artgen_test
