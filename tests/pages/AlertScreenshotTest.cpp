/*
 * Draws the alert box over a made-up lobby screen and checks by pixels and taps that it dims and
 * blocks what lies beneath. The lobby sits in a layer below the one the box uses and records its
 * button presses. The same steps run on stages 800 and 1040 units high: sample a pixel and tap the
 * menu with no box open, open the box, then repeat both and compare. A screenshot is written at
 * the end.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "engine/display/Button.h"
#include "pages/PageView.h"
#include "pages/alertWin/AlertPop.h"
#include "tests/pages/SharedAssets.h"

namespace {

// A lobby-like screen laid out from a table: background, top bar, ranking panel, Start and the bottom
// menu, placed from the stage height as the real screens are.
class LobbyScreen : public PageView {
public:
    void init(const std::shared_ptr<engine::Container>& layer) {
        const double bottom = Config::mStageHeight;
        const double s = 0.66667;
        auto ui = [&](double x, double y, const char* region, const char* type = "image") {
            return LayoutEntry{
                .x = x, .y = y, .scale = s, .atlasName = GameAsset::ATLAS_UI, .name = region, .type = type};
        };
        viewData = {
            {"bg",
             {.x = 0, .y = 0, .scale = 1, .atlasName = GameAsset::BG0, .name = "bgMain", .type = "image"}},
            {"coin", ui(8, 8, "titleCoin")},
            {"dia", ui(166, 8, "titleDia")},
            {"energy", ui(324, 8, "titleEnergy")},
            {"panel",
             {.x = 20, .y = 80, .scale = s, .atlasName = GameAsset::BG, .name = "bgWood1", .type = "image"}},
            {"weekly", ui(40, 100, "textWeekly")},
            {"row1", ui(40, 150, "main_highlight")},
            {"line1", ui(40, 220, "main_line")},
            {"line2", ui(40, 270, "main_line")},
            {"start", ui(130, bottom - 170, "btStart", "imageTexture")},
        };
        names = {"bg", "coin", "dia", "energy", "panel", "weekly", "row1", "line1", "line2", "start"};
        const char* menu[] = {"uiBT_collection", "uiBT_message", "uiBT_shop", "uiBT_info", "uiBT_way"};
        for (int i = 0; i < 5; ++i) {
            const std::string name = std::string("menu") + std::to_string(i);
            viewData[name] = ui(10 + i * 93, bottom - 90, menu[i], "imageTexture");
            names.push_back(name);
        }
        inited = true;
        createLayout(*this);
        PageView::coverStage(*views["bg"]);  // the test screen's own backdrop, stretched on a tall stage
        for (const auto& name : names) {
            // The type decides what an entry becomes: "imageTexture" entries, Start and the menu,
            // become buttons here, added after createLayout so that they lie above its pictures.
            if (viewData[name].type != "imageTexture") continue;
            const auto& e = viewData[name];
            auto button = Config::getScaleButton(textures[name].texture, e.x, e.y, e.scale, 1.2);
            button->setName(name);
            button->setOnTriggered([this, name] { pressed.push_back(name); });
            addChild(button);
            buttons.push_back(button);
        }
        // shared_from_this needs a shared_ptr to own the screen already, so init can't move into
        // the constructor.
        layer->addChild(shared_from_this());
    }
    void startEvent() override {
        setVisible(true);
        for (auto& b : buttons)
            b->setEnabled(true);
    }

    std::vector<std::shared_ptr<engine::Button>> buttons;
    std::vector<std::string> pressed;
};

std::filesystem::path screenshotDir() {
    if (const char* keep = std::getenv("MB_SCREENSHOT_DIR")) return keep;
    std::random_device rd;
    return std::filesystem::temp_directory_path() / ("pages-shot-" + std::to_string(rd()));
}

// Red, green and blue of a pixel summed.
int brightness(std::uint32_t rgba) {
    return static_cast<int>((rgba >> 24) + ((rgba >> 16) & 255) + ((rgba >> 8) & 255));
}

template <int StageHeight>
void alertOverLobby(engine::Harness& h, const std::string& file) {
    auto content = std::make_shared<engine::Container>();
    auto ui = std::make_shared<engine::Container>();
    h.stage().addChild(content);
    h.stage().addChild(ui);
    auto lobby = std::make_shared<LobbyScreen>();
    lobby->init(content);
    lobby->startEvent();
    auto alert = std::make_shared<AlertPop>();
    alert->init(ui);

    h.step();
    const engine::Point low{6, StageHeight - 110.0};  // below the dimmer picture's 900 units on a tall stage
    // x = 6 is left of the first menu button at 10, and the row is 20 units above the menu, so the
    // sample misses both the menu and the panel.
    const int before = brightness(h.pixel(6, StageHeight - 110));
    h.tap({200, StageHeight - 55.0});  // the bottom menu answers while no box is open
    // At x = 200 the tap meets the third menu button, which starts at 10 + 2 * 93 = 196. Without
    // this hit, the unchanged count after the later taps would prove nothing.
    ASSERT_EQ(lobby->pressed.size(), 1u);

    alert->openAlert(AlertPop::LACKINGCOIN, true, {}, "350 ");
    h.step();
    const int after = brightness(h.pixel(static_cast<int>(low.x), static_cast<int>(low.y)));
    // A black cover at alpha 0.5 would take a brightness of 400 to about 200, under the limit of
    // 240; with no cover the value would stay at 400 and fail.
    EXPECT_LT(after, before * 0.6) << "the dimmer leaves the bottom of the stage bright";
    h.tap({200, StageHeight - 55.0});
    h.tap({240, StageHeight - 3.0});
    EXPECT_EQ(lobby->pressed.size(), 1u) << "a touch reached the screen beneath the box";

    // The box itself: its frame in the middle, the white text with its shadow inside.
    int white = 0;
    // The same area as the alert's text box, 315 by 144 units, with rows counted from sy so that
    // they follow the box. Shifting the alpha byte away leaves the colour, and just pure white
    // counts.
    for (int y = static_cast<int>(alert->sy) + 67; y < alert->sy + 211; ++y) {
        for (int x = 84; x < 84 + 315; ++x) {
            if ((h.pixel(x, y) >> 8) == 0xFFFFFFu) ++white;
        }
    }
    EXPECT_GT(white, 300);

    const auto dir = screenshotDir();
    std::filesystem::create_directories(dir);
    h.screenshot((dir / file).string());
    EXPECT_TRUE(std::filesystem::exists(dir / file));
    // Removes just the directory with the random name; one named by the variable is kept, with
    // whatever else it holds.
    if (!std::getenv("MB_SCREENSHOT_DIR")) std::filesystem::remove_all(dir);
}

using AlertScreenshot = pagetest::SharedAssets<800>;
TEST_F(AlertScreenshot, AlertOverALaidOutScreen) {
    alertOverLobby<800>(h(), "alert-over-lobby.png");
}

using TallAlertScreenshot = pagetest::SharedAssets<1040>;
// The sampled row is 1040 - 110 = 930, past the picture's own 900 units, so an unstretched dimmer
// would leave it bright.
TEST_F(TallAlertScreenshot, DimmerCoversATallStage) {
    alertOverLobby<1040>(h(), "alert-over-lobby-tall.png");
}

}  // namespace
