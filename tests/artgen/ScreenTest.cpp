/*
 * Composes a game board and a lobby from atlas regions with cairo, and fails when a region is
 * missing or the picture stays mostly dark. Stage owns the canvas and loads an atlas the first
 * time a region of it is drawn. Drawing goes from back to front, so the order of the draw calls
 * decides what covers what. The positions are fixed numbers in a 480 x 800 stage.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "tests/artgen/AssetFiles.h"

// Builds two screens from the atlases the way the display layer will (regions by name, placed and scaled
// in stage units) and saves them beside the assets, so a person can look at the whole game at a glance:
// <build>/assets-preview/board.png and lobby.png.
namespace artgen_test {
namespace {

class Stage {
public:
    // cr_ is created from s_, so s_ must stay declared before it. The black ground makes unpainted
    // pixels count as unlit in litPixels.
    Stage(int w, int h) : s_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h)), cr_(cairo_create(s_)) {
        cairo_set_source_rgb(cr_, 0, 0, 0);
        cairo_paint(cr_);
    }
    ~Stage() {
        cairo_destroy(cr_);
        cairo_surface_destroy(s_);
    }
    // Draws a region at (x, y) scaled by sx, sy; false when the atlas has no such region.
    bool draw(const std::string& atlas, const std::string& region, double x, double y, double sx = 1,
              double sy = 0) {
        auto& a = atlas_[atlas];
        // A null picture marks a map entry that operator[] has just created. The PNG and its
        // region list are loaded then and kept for later draws.
        if (!a.first) a = {std::make_unique<Png>(assetDir() / (atlas + ".png")), loadAtlas(atlas)};
        for (const Rect& r : a.second.regions) {
            if (r.name != region) continue;
            // Save and restore undo the move, scale and clip, which would otherwise add up from
            // one draw to the next.
            cairo_save(cr_);
            cairo_translate(cr_, x, y);
            // The move comes before the scale, so x and y stay in stage pixels whatever the scale
            // is. A sy of 0, the default, means the same scale in both directions.
            cairo_scale(cr_, sx, sy > 0 ? sy : sx);
            cairo_rectangle(cr_, 0, 0, r.w, r.h);
            // Limits painting to the region's size; without the clip its neighbours in the atlas
            // would be drawn as well.
            cairo_clip(cr_);
            // Shifts the atlas so that the region's top left corner falls on the origin set above.
            cairo_set_source_surface(cr_, a.first->s, -r.x, -r.y);
            cairo_paint(cr_);
            cairo_restore(cr_);
            return true;
        }
        return false;
    }
    void save(const std::string& name) {
        std::filesystem::create_directories(previewDir());
        cairo_surface_write_to_png(s_, (previewDir() / name).c_str());
    }
    long litPixels() const {
        // Cairo requires a flush before the pixel memory is read directly, so that pending drawing
        // is included.
        cairo_surface_flush(s_);
        long n = 0;
        // A row may be longer than four bytes times the width, so rows are stepped by the stride.
        const int stride = cairo_image_surface_get_stride(s_);
        const unsigned char* d = cairo_image_surface_get_data(s_);
        // Looks at one colour byte per pixel, which is green on a little-endian machine, and
        // counts the pixel as lit when the value is above 40.
        for (int y = 0; y < cairo_image_surface_get_height(s_); ++y)
            for (int x = 0; x < cairo_image_surface_get_width(s_); ++x)
                n += d[y * stride + x * 4 + 1] > 40;
        return n;
    }
    static std::filesystem::path previewDir() { return assetDir().parent_path() / "assets-preview"; }

private:
    cairo_surface_t* s_;
    cairo_t* cr_;
    // Atlases by name, each with its picture and its regions. The unique_ptr means that a Stage
    // can't be copied, which would also free the cairo objects twice.
    std::map<std::string, std::pair<std::unique_ptr<Png>, Atlas>> atlas_;
};

TEST(Screens, ABoardWithMonstersBlocksAndTheHud) {
    Stage st(480, 800);
    // A cell is 59 pixels wide and k is 0.59, so a region of 100 pixels fills one cell. Eight
    // cells take 472 pixels, which leaves 4 on each side.
    const double cell = 59, x0 = 4, top = 207, k = cell / 100;
    EXPECT_TRUE(st.draw("gameAssets", "monsterbgNightUp", 0, -235));
    EXPECT_TRUE(st.draw("gameAssets", "monsterbgNight", 0, 165));
    // Numbers from 0, turned into "e1" to "e18" by adding 1. All 18 kinds appear. The zeros in
    // columns 3 and 4 of the first two rows only fill the space and are never drawn.
    const int kinds[3][8] = {
        {0, 3, 6, 0, 0, 9, 12, 15}, {1, 4, 7, 0, 0, 10, 13, 16}, {2, 5, 8, 11, 14, 17, 0, 1}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 8; ++c) {
            if (r < 2 && (c == 3 || c == 4)) continue;  // the boss's 2 x 2 cells
            const std::string name = "e" + std::to_string(kinds[r][c] + 1) + (r == 2 && c == 5 ? "_att" : "");
            EXPECT_TRUE(st.draw("gameAssets", name, x0 + c * cell, top + r * cell, k)) << name;
        }
    // The middle of the boss's four cells is (240, 266), and taking off 65 puts the corner at
    // (175, 201). The background is drawn before the boss so that it lies behind.
    EXPECT_TRUE(st.draw("gameAssets", "bossmonBg", x0 + 3 * cell + cell - 65, top + cell - 65, 0.65));
    // Scales a width of 138 pixels to two cells, which is 118 pixels or a factor of about 0.855.
    EXPECT_TRUE(st.draw("gameAssets", "mon05", x0 + 3 * cell, top, 2 * cell / 138));
    EXPECT_TRUE(st.draw("gameAssets", "gaugeBar0004", x0 + 4 * cell - 33, top + 2 * cell, 0.8));
    for (int r = 3; r < 10; ++r)
        for (int c = 0; c < 8; ++c) {
            // Mixes row and column into a pattern that looks random but is the same in each run.
            // The products are signed and must fit an int: the largest, 9 * 73856093, is
            // 664704837.
            const unsigned h = unsigned(r * 73856093) ^ unsigned(c * 19349663);
            std::string name = "block" + std::to_string((h >> 4) % 5 + 1);

            // The special cells replace the block chosen above, so these lines have to follow it.
            if (r == 9 && c < 3) name = "drakBlock" + std::to_string(c + 1);
            if (r == 6 && c == 2) name = "item2_2";
            if (r == 8 && c == 6) name = "item1_3";
            if (r == 4 && c == 5) name = "magicMon0003";
            EXPECT_TRUE(st.draw("gameAssets", name, x0 + c * cell, top + r * cell, k)) << name;
        }
    EXPECT_TRUE(st.draw("gameAssets", "monsterbgNightCover", 0, 150));
    EXPECT_TRUE(st.draw("gameAssets", "timeBarOver0000", 10, 163, 0.85, 1));
    const std::string score = "12,450";
    double pen = 20;  // digits advance 26, the comma 20
    // The pen starts at 20, so "1" lands at 20, "2" at 46, the comma at 72 and "4" at 92.
    for (char ch : score) {
        EXPECT_TRUE(st.draw("gameAssets", ch == ',' ? "num0011" : "num000" + std::string(1, ch), pen, 20));
        pen += ch == ',' ? 20 : 26;
    }

    EXPECT_TRUE(st.draw("gameAssets", "coinMov0.png", 20, 80));
    // The 2.0 matters: 2 / 3 in integers would be 0 and scale the picture away.
    EXPECT_TRUE(st.draw("gameAssets", "monsterbgNightUpClose", 410, 14, 2.0 / 3));
    EXPECT_TRUE(st.draw("gameAssets", "comboNumber0008", 300, 70));
    EXPECT_TRUE(st.draw("gameAssets", "comboStr2", 340, 76, 0.6));
    EXPECT_TRUE(st.draw("gameAssets", "magicMon0001", 200, 60, 0.8));
    EXPECT_TRUE(st.draw("gameAssets", "perLight0014", 200, 60, 0.8));
    st.save("board.png");
    // At least a third of the stage, 128000 pixels, has to be lit. The picture is saved first, so
    // it can be looked at even when this fails.
    EXPECT_GT(st.litPixels(), 480 * 800 / 3);
}

TEST(Screens, TheLobbyWithItsRankingAndMenu) {
    Stage st(480, 800);
    // The background is 950 pixels high, so moved up by 100 it still reaches below the bottom of
    // the stage.
    EXPECT_TRUE(st.draw("bgAsset0", "bgMain", 0, -100));
    EXPECT_TRUE(st.draw("uiAsset", "levelText", 8, 10, 0.8));
    EXPECT_TRUE(st.draw("uiAsset", "uiGaugeBar0006", 56, 10, 0.8));
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(st.draw("uiAsset", "main_energy", 160 + i * 30, 6, 0.66));
    EXPECT_TRUE(st.draw("uiAsset", "main_Plus", 312, 6, 0.66));
    EXPECT_TRUE(st.draw("uiAsset", "uiCoin", 350, 10, 0.66));
    EXPECT_TRUE(st.draw("bgAsset", "mainbgBase", 15, 60, 0.68));
    for (int r = 0; r < 6; ++r) {
        const double y = 150 + r * 49;
        // The first three places use "main_NL1" to "main_NL3"; the rows after them go on with
        // "main_NS4" to "main_NS6".
        if (r < 3)
            EXPECT_TRUE(st.draw("uiAsset", "main_NL" + std::to_string(r + 1), 45, y + 2, 0.6));
        else
            EXPECT_TRUE(st.draw("uiAsset", "main_NS" + std::to_string(r + 1), 55, y + 8, 0.66));
        EXPECT_TRUE(st.draw("uiAsset", "petFriend" + std::to_string(r % 7 + 1), 95, y, 0.5));
        // Falls from 98000 to 36275 over the six rows, so it always has five digits and never a
        // minus sign, for which no picture is chosen.
        const std::string score = std::to_string(98000 - r * 12345);
        for (size_t i = 0; i < score.size(); ++i) {
            // The pink digits are numbered from 1, so "uiPinknum10" stands for 0.
            const std::string d(1, score[i]);
            EXPECT_TRUE(
                st.draw("uiAsset", d == "0" ? "uiPinknum10" : "uiPinknum" + d, 150 + i * 15, y + 8, 0.7));
        }
        EXPECT_TRUE(st.draw("uiAsset", "main_energyadd1", 330, y + 2, 0.75));
        EXPECT_TRUE(st.draw("uiAsset", "main_line", 30, y + 47));
    }
    EXPECT_TRUE(st.draw("uiAsset", "friend_event_copy1", 40, 460, 2.0 / 3));
    EXPECT_TRUE(st.draw("uiAsset", "start_1", 130, 520, 2.0 / 3));
    EXPECT_TRUE(st.draw("uiAsset", "uiBT_shop", 8, 680, 2.0 / 3));
    const char* menu[4] = {"uiBT_collection", "uiBT_message", "uiBT_way0", "uiBT_info"};
    // The buttons stand 93 pixels apart, starting at 101. Entry 2, "uiBT_way0", begins at 680 like
    // the shop button, and the others start 35 scaled pixels lower, at about 703.
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(
            st.draw("uiAsset", menu[i], 8 + (i + 1) * 93, i == 2 ? 680 : 680 + 35 * 2.0 / 3, 2.0 / 3));
    EXPECT_TRUE(st.draw("uiAsset", "newNumBg", 200, 700, 0.5));
    st.save("lobby.png");
    EXPECT_GT(st.litPixels(), 480 * 800 / 3);
}

}  // namespace
}  // namespace artgen_test
