// What the pictures must leave readable where the game lays texts and numbers over or beside them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tests/artgen/AssetFiles.h"

namespace artgen_test {
namespace {

const Rect& region(const Atlas& atlas, const std::string& name) {
    static const Rect none{};
    for (const Rect& r : atlas.regions)
        if (r.name == name) return r;
    ADD_FAILURE() << "no region " << name;
    return none;
}

// The first and last rows of a region that hold ink.
struct Rows {
    int top = -1, bottom = -1;
};
Rows inkRows(const Png& png, const Rect& r) {
    Rows rows;
    for (int y = 0; y < r.h; ++y) {
        if (png.opaquePixels(r.x, r.y + y, r.w, 1, 128) == 0) continue;
        if (rows.top < 0) rows.top = y;
        rows.bottom = y;
    }
    return rows;
}

double channel(uint32_t premultiplied, int shift) {
    const double alpha = (premultiplied >> 24) / 255.0;
    const double c = ((premultiplied >> shift) & 0xff) / 255.0 / (alpha > 0 ? alpha : 1);
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
double luminance(uint32_t argb) {
    return 0.2126 * channel(argb, 16) + 0.7152 * channel(argb, 8) + 0.0722 * channel(argb, 0);
}
double contrast(double a, double b) {
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// A comma stands on the baseline of its digits and hangs below them: one lifted into the digits' cell
// floats at mid-height, and 26,472 reads like 26'472.
TEST(Legibility, CommasStandOnTheirDigitsBaseline) {
    struct Set {
        const char *atlas, *digit, *comma;
    };
    const Set sets[] = {{"gameAssets", "num0000", "num0011"},
                        {"uiAsset", "uiNum0000", "uiNum0011"},
                        {"uiAsset", "uiPinknum10", "uiPinknum12"},
                        {"monsterView", "numPink_0010.png", "numPink_0012.png"}};
    for (const Set& set : sets) {
        SCOPED_TRACE(set.comma);
        const Atlas atlas = loadAtlas(set.atlas);
        const Png png(assetDir() / (std::string(set.atlas) + ".png"));
        const Rows digit = inkRows(png, region(atlas, set.digit));
        const Rows comma = inkRows(png, region(atlas, set.comma));
        ASSERT_GE(digit.top, 0);
        ASSERT_GE(comma.top, 0);
        EXPECT_GT(comma.top, (digit.top + digit.bottom) / 2) << "the comma reaches above the digits' middle";
        EXPECT_GT(comma.bottom, digit.bottom) << "the comma's tail does not hang below the digits";
    }
}

// The item screen writes the day's mission across the middle of the bar, so its dividers stay at the edges.
TEST(Legibility, TheMissionBarKeepsItsMiddlePlain) {
    const Atlas atlas = loadAtlas("uiAsset");
    const Png png(assetDir() / "uiAsset.png");
    const Rect& bar = region(atlas, "rateBonus.png");
    for (int divider = 1; divider < 5; ++divider) {
        const int x = 3 + divider * 78;
        for (int y = 24; y <= 36; ++y) {
            const uint32_t at = png.pixel(bar.x + x, bar.y + y), beside = png.pixel(bar.x + x - 6, bar.y + y);
            for (int shift : {0, 8, 16, 24})
                EXPECT_NEAR(int((at >> shift) & 0xff), int((beside >> shift) & 0xff), 16)
                    << "divider " << divider << " row " << y;
        }
    }
}

// The amounts of the shop's packs lie on the cream of their boxes: nearly all of their ink must stand
// out from it, the fill as well as the outline.
TEST(Legibility, ShopAmountsStandOutFromTheirBoxes) {
    const Atlas atlas = loadAtlas("uiAsset");
    const Png png(assetDir() / "uiAsset.png");
    const double cream = luminance(0xffffe2b0);
    for (const char* name : {"x10", "x20", "x30", "x100", "x999", "x10000", "x22000", "x60000", "x13000",
                             "x210000", "x55_2", "x120_2", "x200_2"}) {
        const Rect& r = region(atlas, name);
        int ink = 0, standing = 0;
        for (int y = 0; y < r.h; ++y)
            for (int x = 0; x < r.w; ++x) {
                const uint32_t px = png.pixel(r.x + x, r.y + y);
                if ((px >> 24) < 250) continue;
                ++ink;
                if (contrast(luminance(px), cream) >= 1.5) ++standing;
            }
        ASSERT_GT(ink, 0) << name;
        EXPECT_GE(double(standing) / ink, 0.9) << name;
    }
}

}  // namespace
}  // namespace artgen_test
