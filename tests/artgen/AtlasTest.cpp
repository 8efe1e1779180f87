/*
 * Checks the generated atlases: first the region lists against the expected names, sizes and
 * layout, then the pixels of the images. The atlases are parsed once and shared by the tests
 * through atlases(), and the pixel tests open the PNG files again to count opaque pixels in a
 * region. Names and counts are held against both the manifest and the lists in ExpectedRegions.h,
 * so a new region has to be entered in each of them. Many checks select regions by name prefix and
 * therefore also require a minimum or exact number of matches.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <set>

#include "tests/artgen/AssetFiles.h"
#include "tests/artgen/ExpectedRegions.h"
#include "tools/artgen/AssetManifest.h"

namespace artgen_test {
namespace {

namespace manifest = artgen::manifest;

// Loads the manifest's atlases on first use and keeps them for the whole run. The tests look names
// up with at(), which throws for an atlas the manifest does not list.
std::map<std::string, Atlas>& atlases() {
    static std::map<std::string, Atlas> all = [] {
        std::map<std::string, Atlas> m;
        for (const auto& a : manifest::kAtlases)
            m[std::string(a.name)] = loadAtlas(std::string(a.name));
        return m;
    }();
    return all;
}

// The pointer refers into the atlas passed in, so it stays valid for atlases from atlases(). It is
// null when no region has that name.
const Rect* find(const Atlas& a, const std::string& name) {
    for (const Rect& r : a.regions)
        if (r.name == name) return &r;
    return nullptr;
}

// The parameter is unsigned char because tolower is undefined for negative values other than EOF.
std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

TEST(Atlases, AreWellFormedAndNameTheirImage) {
    for (const auto& [name, a] : atlases()) {
        EXPECT_TRUE(a.problems.empty()) << name << ": " << (a.problems.empty() ? "" : a.problems.front());
        EXPECT_EQ(a.imagePath, name + ".png");
        // A size of zero is how loadAtlas reports an image it could not open.
        EXPECT_GT(a.textureW, 0) << name << ".png is missing or not a PNG";
        EXPECT_LE(a.textureW, 2048);
        EXPECT_LE(a.textureH, 2048);
    }
}

TEST(Atlases, HoldExactlyTheNamesTheGameAsksFor) {
    const auto expected = expectedRegions();
    int total = 0;
    for (const auto& m : manifest::kAtlases) {
        const Atlas& a = atlases().at(std::string(m.name));
        std::set<std::string> want(expected.at(std::string(m.name)).begin(),
                                   expected.at(std::string(m.name)).end());
        // The set is filled while checking: insert() returns false in second for a name that is
        // already there.
        std::set<std::string> have;
        for (const Rect& r : a.regions)
            EXPECT_TRUE(have.insert(r.name).second) << m.name << ": " << r.name << " twice";
        // Three sources have to agree: the expected list, the manifest's count and the file.
        // Comparing the first two separately tells a stale list from a wrong atlas.
        EXPECT_EQ(int(want.size()), m.regions)
            << "the expected list of " << m.name << " disagrees with the manifest";
        EXPECT_EQ(int(a.regions.size()), m.regions) << m.name;
        for (const auto& n : want)
            EXPECT_TRUE(have.count(n)) << m.name << " lacks " << n;
        for (const auto& n : have)
            EXPECT_TRUE(want.count(n)) << m.name << " has an unknown region " << n;
        total += int(a.regions.size());
    }
    // The sum over the manifest's atlases, to be changed together with any region that is added or
    // removed.
    EXPECT_EQ(total, 758);
}

TEST(Atlases, ListRegionsInCharacterCodeOrder) {
    for (const auto& [name, a] : atlases()) {
        // Strictly less, so two equal names next to each other fail as well.
        for (size_t i = 1; i < a.regions.size(); ++i)
            EXPECT_LT(a.regions[i - 1].name, a.regions[i].name) << name;
    }
}

TEST(Atlases, RegionsLieInsideTheTextureWithPaddingAndNeverOverlap) {
    // Pixels kept free between two regions and between a region and the texture's edge.
    constexpr int pad = 2;
    for (const auto& [name, a] : atlases()) {
        for (const Rect& r : a.regions) {
            EXPECT_GE(r.x, pad) << name << " " << r.name;
            EXPECT_GE(r.y, pad) << name << " " << r.name;
            EXPECT_LE(r.x + r.w + pad, a.textureW) << name << " " << r.name;
            EXPECT_LE(r.y + r.h + pad, a.textureH) << name << " " << r.name;
        }
        for (size_t i = 0; i < a.regions.size(); ++i)
            for (size_t j = i + 1; j < a.regions.size(); ++j) {
                const Rect &p = a.regions[i], &q = a.regions[j];
                // Two regions are apart if there is a gap on at least one axis. With p.x = 2 and
                // p.w = 100, q clears it on the right from q.x = 104 on.
                const bool apart = p.x + p.w + pad <= q.x || q.x + q.w + pad <= p.x ||
                                   p.y + p.h + pad <= q.y || q.y + q.h + pad <= p.y;
                EXPECT_TRUE(apart) << name << ": " << p.name << " and " << q.name << " touch or overlap";
            }
    }
}

TEST(Atlases, SizesGivenByTheGameAreExact) {
    for (const Size& s : fixedSizes()) {
        const Rect* r = find(atlases().at(s.atlas), s.region);
        // Stops the test here, because r is dereferenced right below.
        ASSERT_NE(r, nullptr) << s.atlas << " " << s.region;
        EXPECT_EQ(r->w, s.w) << s.region;
        EXPECT_EQ(r->h, s.h) << s.region;
    }
}

TEST(Atlases, GroupsShareTheirSizes) {
    // Whole groups whose size the board, the HUD and the pages rely on.
    struct Group {
        std::string atlas, prefix;
        int w, h;
        // Names that match prefix and number but have a size of their own.
        std::set<std::string> except;
    };
    const Group groups[] = {
        {"gameAssets", "block", 100, 100, {}},
        {"gameAssets", "drakBlock", 100, 100, {}},
        {"gameAssets", "item", 100, 100, {"item6"}},
        {"gameAssets", "e", 100, 100, {}},
        {"gameAssets", "mon", 138, 138, {}},
        {"gameAssets", "magicMon", 100, 100, {}},
        {"gameAssets", "f", 100, 100, {}},
        {"gameAssets", "num", 34, 40, {"num0011"}},
        {"gameAssets", "comboNumber", 40, 56, {}},
        {"uiAsset", "uiNum", 26, 39, {"uiNum0011"}},
        {"uiAsset", "main_NS", 26, 39, {}},
        {"uiAsset", "uiPinknum", 22, 32, {"uiPinknum12"}},
        {"monsterView", "numPink_", 22, 32, {"numPink_0012.png"}},
        {"uiAsset", "uiBT_", 138, 105, {"uiBT_shop", "uiBT_way0", "uiBT_shop_2"}},
    };
    for (const Group& g : groups) {
        int seen = 0;
        for (const Rect& r : atlases().at(g.atlas).regions) {
            // "e" means e1..e18 and their hurt forms, not "effLight": a number follows the prefix.
            const bool numbered =
                g.prefix.back() == '_' || (r.name.size() > g.prefix.size() &&
                                           std::isdigit(static_cast<unsigned char>(r.name[g.prefix.size()])));
            // Skips other prefixes, names without a digit after the prefix, and the exceptions. A
            // prefix ending in '_' needs no digit, since the underscore already marks off the
            // group.
            if (r.name.rfind(g.prefix, 0) != 0 || !numbered || g.except.count(r.name)) continue;
            ++seen;
            EXPECT_EQ(r.w, g.w) << r.name;
            EXPECT_EQ(r.h, g.h) << r.name;
        }
        // Without this, a renamed group would match nothing and pass.
        EXPECT_GT(seen, 0) << g.prefix;
    }
    // In this atlas and in help, one pixel more than the nominal size is accepted.
    for (const Rect& r : atlases().at("gameAssets0").regions) {
        EXPECT_TRUE(r.w == 180 || r.w == 181) << r.name;
        EXPECT_TRUE(r.h == 180 || r.h == 181) << r.name;
    }
    for (const Rect& r : atlases().at("help").regions) {
        EXPECT_TRUE(r.w == 480 || r.w == 481) << r.name;
        EXPECT_EQ(r.h, 768) << r.name;
    }
    for (const char* wide : {"storyBg", "story5"}) {
        const Rect* r = find(atlases().at("story"), wide);
        ASSERT_NE(r, nullptr);
        EXPECT_TRUE(r->w >= 480 && r->w <= 482) << wide;
    }
}

TEST(Atlases, FrameSequencesSortIntoTheirPlayingOrder) {
    for (const Sequence& s : kSequences) {
        std::vector<std::string> frames;
        for (const Rect& r : atlases().at(s.atlas).regions)
            if (r.name.rfind(s.prefix, 0) == 0) frames.push_back(r.name);
        // Frames are ordered without regard to case, unlike the order of the regions in the file.
        std::sort(frames.begin(), frames.end(),
                  [](const std::string& a, const std::string& b) { return lower(a) < lower(b); });
        ASSERT_EQ(int(frames.size()), s.frames) << s.prefix;
        // A sequence listed with no frames has passed by now, as the count above proved that
        // nothing matches its prefix. front() and back() may not be called on an empty vector.
        if (s.frames == 0) continue;
        EXPECT_EQ(frames.front(), s.first) << s.prefix;
        EXPECT_EQ(frames.back(), s.last) << s.prefix;
        // Zero-padded numbers: the playing order is the numeric order.
        for (size_t i = 1; i < frames.size(); ++i) {
            // Reads the digits at the end of a name: "numPink_0012.png" loses its ending and gives
            // 12. A name made of digits alone is read from its start.
            auto number = [](std::string n) {  // the trailing number, before a ".png" ending
                if (n.size() > 4 && n.ends_with(".png")) n.resize(n.size() - 4);
                const auto d = n.find_last_not_of("0123456789");
                return std::atoi(n.c_str() + (d == std::string::npos ? 0 : d + 1));
            };
            // The upgrade frames are exempt from the numeric check only; their count, first and
            // last name are still compared.
            if (std::string(s.prefix) != "upgrade") {
                EXPECT_LT(number(frames[i - 1]), number(frames[i])) << frames[i];
            }
        }
    }
}

TEST(Atlases, EveryRegionShowsSomething) {
    for (const auto& [name, a] : atlases()) {
        Png png(assetDir() / (name + ".png"));
        // More than one percent of the area must have an alpha of at least 16, so a 100 by 100
        // region needs over 100 such pixels.
        for (const Rect& r : a.regions)
            EXPECT_GT(png.opaquePixels(r.x, r.y, r.w, r.h, 16), long(r.w) * r.h / 100)
                << name << " " << r.name << " is blank";
    }
}

TEST(Atlases, BackdropsAreOpaque) {
    const std::pair<const char*, const char*> opaque[] = {{"uiAsset", "bgStart"},
                                                          {"bgAsset0", "bgMain"},
                                                          {"gameAssets", "monsterbgNight"},
                                                          {"story", "storyBg"}};
    for (auto [atlas, region] : opaque) {
        Png png(assetDir() / (std::string(atlas) + ".png"));
        const Rect* r = find(atlases().at(atlas), region);
        ASSERT_NE(r, nullptr);
        // Each pixel has to reach the full alpha of 255, so the count must equal the area.
        EXPECT_EQ(png.opaquePixels(r->x, r->y, r->w, r->h, 255), long(r->w) * r->h) << region;
    }
}

// Full figures stand free on a transparent ground: nothing they draw (a hat tip, a wing, a glow) may
// be cut off by the edge of their region.
TEST(Atlases, FiguresAreNotCutOffAtTheirEdges) {
    std::vector<std::pair<std::string, std::string>> figures = {{"bgAsset", "mainLoading3"}};
    // Adds seven figures in three looks each, "selmon1", "selmon11" and "selmon12" for the first,
    // which makes 22 with the loading picture.
    for (int p = 1; p <= 7; ++p)
        for (const char* look : {"", "1", "2"})
            figures.emplace_back("monsterView", "selmon" + std::to_string(p) + look);
    for (const auto& [atlas, region] : figures) {
        Png png(assetDir() / (atlas + ".png"));
        const Rect* r = find(atlases().at(atlas), region);
        ASSERT_NE(r, nullptr) << region;
        // Adds up four strips one pixel wide along the sides. Corners are counted twice, which
        // does no harm as the sum must be zero. Alpha below 32 is ignored, so a faint fringe may
        // reach the edge.
        const long edge =
            png.opaquePixels(r->x, r->y, r->w, 1, 32) + png.opaquePixels(r->x, r->y + r->h - 1, r->w, 1, 32) +
            png.opaquePixels(r->x, r->y, 1, r->h, 32) + png.opaquePixels(r->x + r->w - 1, r->y, 1, r->h, 32);
        EXPECT_EQ(edge, 0) << region << " touches the edge of its region";
    }
}

// The loading caption's frames add a dot each; the word before the dots must not move between them.
TEST(Atlases, LoadingCaptionKeepsItsWordInPlace) {
    const Atlas& atlas = atlases().at("bgAsset");
    Png png(assetDir() / "bgAsset.png");
    // Without a surface there would be no pixel data to read below.
    ASSERT_NE(png.s, nullptr);
    // Cairo asks for a flush before the pixel memory is read directly.
    cairo_surface_flush(png.s);
    const unsigned char* data = cairo_image_surface_get_data(png.s);
    const int stride = cairo_image_surface_get_stride(png.s);
    const Rect* first = find(atlas, "LoadingMc0000");
    ASSERT_NE(first, nullptr);
    for (const char* name : {"LoadingMc0001", "LoadingMc0002"}) {
        const Rect* r = find(atlas, name);
        ASSERT_NE(r, nullptr) << name;
        // The word "로딩중" fills the left 110 px of the caption.
        long differing = 0;
        // Compares the frames byte by byte, four bytes to a pixel. Each frame lies at its own
        // place in the texture, so x and y count from the corner of the region.
        for (int y = 0; y < r->h; ++y)
            for (int x = 0; x < 110; ++x)
                for (int b = 0; b < 4; ++b)
                    differing += data[(first->y + y) * stride + (first->x + x) * 4 + b] !=
                                 data[(r->y + y) * stride + (r->x + x) * 4 + b];
        EXPECT_EQ(differing, 0) << name;
    }
}

// Digit and comma cells of the number sets: nothing of a glyph (a comma's tail, an outline) may be cut
// off by the top or bottom of its cell.
TEST(Atlases, NumberGlyphsFitTheirCells) {
    const std::pair<const char*, const char*> sets[] = {
        {"gameAssets", "num"},    {"gameAssets", "comboNumber"}, {"uiAsset", "uiNum"},
        {"uiAsset", "uiPinknum"}, {"uiAsset", "main_NS"},        {"monsterView", "numPink_"},
    };
    for (auto [atlasName, prefix] : sets) {
        const Atlas& atlas = atlases().at(atlasName);
        Png png(assetDir() / (std::string(atlasName) + ".png"));
        int cells = 0;
        for (const Rect& r : atlas.regions) {
            if (r.name.rfind(prefix, 0) != 0) continue;
            ++cells;
            // Only the top and bottom rows are examined; a glyph may reach the left and right
            // sides.
            const long edge =
                png.opaquePixels(r.x, r.y, r.w, 1, 32) + png.opaquePixels(r.x, r.y + r.h - 1, r.w, 1, 32);
            EXPECT_EQ(edge, 0) << r.name << " is cut off at the top or bottom";
        }
        // A set has at least the ten digits, and a prefix that matches nothing fails here.
        EXPECT_GE(cells, 10) << prefix;
    }
}

}  // namespace
}  // namespace artgen_test
