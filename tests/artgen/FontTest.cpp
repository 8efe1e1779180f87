/*
 * Checks the bitmap font's XML description by itself and against its texture. The fixture parses
 * the XML once for the whole suite and keeps the glyphs in a map by code point, which the tests
 * only read. They go from the header values, through the characters the game's texts need, to the
 * place of each glyph on the texture.
 */
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <map>
#include <string>

#include "tests/artgen/AssetFiles.h"
#include "tools/artgen/AssetManifest.h"

namespace artgen_test {
namespace {

namespace manifest = artgen::manifest;

// One glyph: its rectangle on the texture, the offset at which it is drawn, and how far the pen
// moves on afterwards.
struct Char {
    int x, y, w, h, xoffset, yoffset, xadvance;
};

class BitmapFont : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ok_ = bool(doc_.load_file((assetDir() / std::string(manifest::kFontDescription)).c_str()));
        for (pugi::xml_node c : doc_.child("font").child("chars").children("char")) {
            // A repeated id overwrites the earlier entry, so the map ends up smaller than the
            // count attribute, and the header test notices it.
            chars_[char32_t(c.attribute("id").as_uint())] = {
                c.attribute("x").as_int(),       c.attribute("y").as_int(),
                c.attribute("width").as_int(),   c.attribute("height").as_int(),
                c.attribute("xoffset").as_int(), c.attribute("yoffset").as_int(),
                c.attribute("xadvance").as_int()};
        }
    }
    static pugi::xml_document doc_;
    static bool ok_;
    static std::map<char32_t, Char> chars_;
};
pugi::xml_document BitmapFont::doc_;
bool BitmapFont::ok_ = false;
std::map<char32_t, Char> BitmapFont::chars_;

// Turns UTF-8 into code points. The input must be well formed: a sequence cut off at the end would
// be read past the string, which is fine for the literals used here.
std::u32string decode(const std::string& s) {
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = s[i];
        // The first byte tells the length: below 0x80 one byte, below 0xe0 two, below 0xf0 three,
        // otherwise four.
        const int n = c < 0x80 ? 1 : c < 0xe0 ? 2 : c < 0xf0 ? 3 : 4;
        // Keeps the payload bits of the first byte; each further byte adds six. For U+CD08 the
        // bytes are EC B4 88: EC & 0x0f is 0xC, adding 0x34 gives 0x334, and adding 0x08 gives
        // 0xCD08.
        char32_t cp = n == 1 ? c : c & (0xff >> (n + 1));
        for (int k = 1; k < n; ++k)
            cp = (cp << 6) | (s[i + k] & 0x3f);
        out += cp;
        i += n;
    }
    return out;
}

TEST_F(BitmapFont, DescribesItsFaceAndPage) {
    ASSERT_TRUE(ok_);
    const pugi::xml_node font = doc_.child("font");
    EXPECT_STREQ(font.child("info").attribute("face").value(), "ExtraBold");
    EXPECT_EQ(font.child("info").attribute("size").as_int(), manifest::kFontNativeSize);
    const pugi::xml_node common = font.child("common");
    EXPECT_GT(common.attribute("lineHeight").as_int(), 30);
    EXPECT_GT(common.attribute("base").as_int(), 20);
    EXPECT_LE(common.attribute("base").as_int(), common.attribute("lineHeight").as_int());
    EXPECT_EQ(common.attribute("pages").as_int(), 1);
    // The comparison reads up to a terminating zero, so kFontTexture has to refer to
    // zero-terminated text.
    EXPECT_STREQ(font.child("pages").child("page").attribute("file").value(), manifest::kFontTexture.data());
    Png tex(assetDir() / std::string(manifest::kFontTexture));
    EXPECT_EQ(tex.width(), common.attribute("scaleW").as_int());
    EXPECT_EQ(tex.height(), common.attribute("scaleH").as_int());
    EXPECT_EQ(font.child("chars").attribute("count").as_int(), int(chars_.size()));
    EXPECT_TRUE(font.child("kernings"));
}

TEST_F(BitmapFont, CoversTheMessageAndCountdownTextsAndEveryName) {
    const std::string needed[] = {
        "0123456789:초분 []!,",
        "님께서\r새싹을 보냈어요!",  // \r is a line break, not a glyph
        "[친구 요청]",
        "님 추천!]",
        "[초대 친구 : 10,000코인]",
        "[쿠밍 타일몹]10 다이아 선물!",
        "구께냈님다대몹물밍보분새서선싹아어요을이인일천청초추친코쿠타",
    };
    for (const std::string& text : needed)
        for (char32_t c : decode(text)) {
            if (c != U'\r') {
                EXPECT_TRUE(chars_.count(c)) << "no glyph for U+" << std::hex << uint32_t(c);
            }
        }
    for (char32_t c = 0x20; c <= 0x7e; ++c)
        EXPECT_TRUE(chars_.count(c)) << "no glyph for ASCII " << uint32_t(c);
    int hangul = 0;
    // Counts the ids in the Unicode block of precomposed Hangul syllables; each true comparison
    // adds 1.
    for (const auto& [id, ch] : chars_)
        hangul += id >= 0xac00 && id <= 0xd7a3;
    EXPECT_EQ(hangul, 2350);  // the syllables of KS X 1001
}

TEST_F(BitmapFont, GlyphsLieOnTheTextureApartAndAreDrawn) {
    Png tex(assetDir() / std::string(manifest::kFontTexture));
    std::vector<std::pair<char32_t, Char>> drawn;
    for (const auto& [id, c] : chars_) {
        EXPECT_GT(c.xadvance, 0) << uint32_t(id);
        // A glyph of zero width has nothing to look for on the texture, so it skips the bounds and
        // overlap checks. Its advance has already been checked, since a space must still move the
        // pen.
        if (c.w == 0) {
            EXPECT_EQ(id, U' ') << "only the space has no picture";
            continue;
        }
        EXPECT_GE(c.x, 0);
        EXPECT_GE(c.y, 0);
        EXPECT_LE(c.x + c.w, tex.width());
        EXPECT_LE(c.y + c.h, tex.height());
        EXPECT_GT(tex.opaquePixels(c.x, c.y, c.w, c.h, 128), 0)
            << "blank glyph U+" << std::hex << uint32_t(id);
        drawn.push_back({id, c});
    }
    // Sorts by top edge, then by left edge. The overlap loop depends on this: once a glyph starts
    // at or below the bottom of glyph i, all later ones do too, and the inner loop can stop.
    std::sort(drawn.begin(), drawn.end(), [](auto& a, auto& b) {
        return a.second.y != b.second.y ? a.second.y < b.second.y : a.second.x < b.second.x;
    });
    for (size_t i = 0; i < drawn.size(); ++i)
        for (size_t j = i + 1; j < drawn.size() && drawn[j].second.y < drawn[i].second.y + drawn[i].second.h;
             ++j) {
            const Char &p = drawn[i].second, &q = drawn[j].second;
            // Rectangles that only touch count as apart: one at x 10 with width 5 ends at 15,
            // where the next may begin.
            const bool apart = p.x + p.w <= q.x || q.x + q.w <= p.x || p.y + p.h <= q.y || q.y + q.h <= p.y;
            EXPECT_TRUE(apart) << uint32_t(drawn[i].first) << " overlaps " << uint32_t(drawn[j].first);
        }
}

}  // namespace
}  // namespace artgen_test
