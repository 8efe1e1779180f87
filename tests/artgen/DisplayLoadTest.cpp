#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/display/BitmapFont.h"
#include "engine/display/Renderer.h"
#include "engine/display/TextureAtlas.h"
#include "tests/artgen/AssetFiles.h"
#include "tests/artgen/ExpectedRegions.h"
#include "tools/artgen/AssetManifest.h"

// The display layer reads what the art tool wrote: every atlas binds to its texture, the frame
// sequences come out in playing order, and the bitmap font registers with its glyphs.
namespace artgen_test {
namespace {

namespace manifest = artgen::manifest;

std::string fileText(const std::filesystem::path& p) {
    auto b = fileBytes(p);
    return {b.begin(), b.end()};
}

TEST(DisplayLayer, BindsEveryAtlasAndPlaysItsSequencesInOrder) {
    engine::SoftwareRenderer renderer(16, 16);
    std::map<std::string, engine::TextureAtlas> atlases;
    for (const auto& a : manifest::kAtlases) {
        const std::string name(a.name);
        auto tex = renderer.createTexture(fileBytes(assetDir() / (name + ".png")));
        // Stops the test at the first atlas that fails to parse, because the later at() calls
        // would throw for a missing entry.
        ASSERT_NO_THROW(
            atlases.emplace(name, engine::TextureAtlas::fromXml(tex, fileText(assetDir() / (name + ".xml")))))
            << name;
        EXPECT_EQ(int(atlases.at(name).names().size()), a.regions) << name;
    }
    for (const Sequence& s : kSequences) {
        const auto frames = atlases.at(s.atlas).textures(s.prefix);
        ASSERT_EQ(int(frames.size()), s.frames) << s.prefix;
        // A row with zero frames asserts that the prefix matches nothing; front() and back() on an
        // empty result would be undefined.
        if (s.frames == 0) continue;
        EXPECT_EQ(frames.front()->name(), s.first) << s.prefix;
        EXPECT_EQ(frames.back()->name(), s.last) << s.prefix;
    }
    // The ".png" ending is part of the region name here, so a lookup without it must give null.
    EXPECT_NE(atlases.at("monsterView").texture("off30.png"), nullptr);
    EXPECT_EQ(atlases.at("monsterView").texture("off30"), nullptr);
}

TEST(DisplayLayer, RegistersTheBitmapFontWithItsGlyphs) {
    engine::SoftwareRenderer renderer(16, 16);
    auto tex = renderer.createTexture(fileBytes(assetDir() / std::string(manifest::kFontTexture)));
    const engine::BitmapFont font(engine::SubTexture::whole(tex, "fontAsset"),
                                  fileText(assetDir() / std::string(manifest::kFontDescription)));
    EXPECT_GT(font.lineHeight(), font.base());
    for (char32_t c : {U'0', U'9', U':', U'초', U'분', U'님', U'쿠', U'@', U'_'})
        EXPECT_NE(font.glyph(c), nullptr);
    EXPECT_EQ(font.glyph(U'\x4e00'), nullptr);  // no Hanja: the text fields fall back to the TTF face
}

}  // namespace
}  // namespace artgen_test
