#include "data/Config.h"
#include "pages/Palette.h"
#include "pages/ScreenParts.h"
#include "pages/resultGame/ResultWindow.h"

// The layout of the result screen: one panel centred on the stage, and on it, top to bottom, the clear
// map, the clear text on its band, the title with the rank text, the three rows and the bottom button;
// the reward page's pictures in the same panel.

namespace {

constexpr double PRESS = 1.2;
// The panel's size is given in picture pixels and scaled here, while most offsets in the table are
// already in stage units.
constexpr double PANEL_WIDTH = 662 * PageView::UI_SCALE;
constexpr double PANEL_HEIGHT = 941 * PageView::UI_SCALE;
constexpr double MID = PANEL_WIDTH / 2;
// Must stay at 4: ResultViewText places the first four objects it receives as lines and treats the
// next one as the title.
constexpr int LINES = 4;
const std::string STORY_CAPTION = "카카오스토리에\r자랑해요!";

// The panel's parts at the panel's top-left corner (sx, sy), bottom first as `NAMES` lists them, and the
// places of the parts the build makes by hand.
ViewData layout(double sx, double sy) {
    const std::string& ui = GameAsset::ATLAS_UI;
    const double s = PageView::UI_SCALE;
    auto picture = [s](double x, double y, const std::string& atlas, const std::string& region,
                       const std::string& type = "image") {
        return PageView::picture(x, y, s, atlas, region, type);
    };
    auto box = PageView::textBox;
    ViewData places = {
        {"bgWood1", picture(sx, sy, GameAsset::BG, "bgWood1")},
        {"bgItemTextBg", picture(sx + MID - 140, sy + 282, ui, "bgItemTextBg")},
        {"resultText", picture(sx + 44, sy + 322, ui, "resultText.png")},
        {"bestscore_img", picture(sx + 26, sy + 318, ui, "bestscore_img")},
        {"ending2", picture(sx + MID - 400 * s / 2, sy + 50, ui, "ending2")},
        {"levelup", picture(sx + MID - 360 * s / 2, sy + 178, ui, "levelup")},
        {"kakaostory", picture(sx + MID - 96 * s / 2, sy + 400, ui, "kakaostory")},
        {"closeAlert", picture(sx + PANEL_WIDTH - 62, sy - 6, ui, "closeAlert")},
        {"loopLoading", picture(sx + PANEL_WIDTH - 48, sy + 8, ui, "loopLoading", "mov")},
        {"btStart", picture(sx + MID - 230 * s / 2, sy + 532, ui, "btOK01", "imageTexture")},
        {"btOk", picture(sx + MID - 230 * s / 2, sy + 532, ui, "btOkAlert", "imageTexture")},
        {"clearMap", {.x = sx + MID, .y = sy + 24}},
        {"rows", {.x = sx + MID - ResultViewText::WIDTH / 2, .y = sy + 386}},
        {"clearMonText", box(sx + MID - 140, sy + 282, 280, 27, 16, palette::TEXT_ON_DARK)},
        {"rankingText", box(sx + 222, sy + 318, 190, 48, 15, palette::SMALL_PRINT_ON_CREAM)},
        {"rewardLevelUpText", box(sx + 10, sy + 282, PANEL_WIDTH - 20, 30, 18, palette::TEXT_ON_CREAM)},
        {"rewardLevelUpSubText",
         box(sx + 10, sy + 318, PANEL_WIDTH - 20, 24, 14, palette::SMALL_PRINT_ON_CREAM)},
        {"storyText", box(sx + MID - 100, sy + 468, 200, 40, 14, palette::SMALL_PRINT_ON_CREAM)},
    };
    places["kakaostory"].touchable = true;
    places["closeAlert"].touchable = true;
    for (int i = 0; i < LINES; ++i)
        places["line" + std::to_string(i)] = {
            .scale = ResultViewText::WIDTH / 427, .atlasName = ui, .name = "main_line", .type = "image"};
    return places;
}

const std::vector<std::string> NAMES = {"bgWood1", "bgItemTextBg", "resultText", "bestscore_img", "ending2",
                                        "levelup", "kakaostory",   "closeAlert", "loopLoading",   "btStart",
                                        "btOk",    "line0",        "line1",      "line2",         "line3"};

}  // namespace

void ResultWindow::build() {
    sx = centreX(PANEL_WIDTH);
    sy = centreY(PANEL_HEIGHT);
    viewData = layout(sx, sy);
    names = NAMES;
    createLayout(*this);

    monsterClearBase = std::make_shared<engine::Container>();
    monsterClearBase->setName("clearMap");
    monsterClearBase->setTouchable(false);
    monsterClearBase->setPosition(viewData["clearMap"].x, viewData["clearMap"].y);
    addChild(monsterClearBase);
    monsterClearMap = std::make_unique<ClearMonsterView>(monsterClearBase);

    clearMonText = textField("clearMonText", "Klavika Bold", engine::HAlign::Center);
    rankingText = textField("rankingText", "NanumGothic ExtraBold", engine::HAlign::Left);
    rewardLevelUpText = textField("rewardLevelUpText", "NanumGothic ExtraBold", engine::HAlign::Center);
    rewardLevelUpText->setFilters(Config::getBitmapFilter());
    rewardLevelUpSubText = textField("rewardLevelUpSubText", "NanumGothic ExtraBold", engine::HAlign::Center);
    storyText = textField("storyText", "NanumGothic ExtraBold", engine::HAlign::Center);
    storyText->setText(STORY_CAPTION);

    std::vector<std::shared_ptr<engine::DisplayObject>> guides;
    for (int i = 0; i < LINES; ++i)
        guides.push_back(views["line" + std::to_string(i)]);
    guides.push_back(views["resultText"]);
    infoViews = std::make_shared<ResultViewText>(guides);
    infoViews->setPosition(viewData["rows"].x, viewData["rows"].y);
    addChild(infoViews);

    btStart = getScaleButton("btStart", *this, PRESS);
    btOk = getScaleButton("btOk", *this, PRESS);
    btStart->setVisible(false);
    btOk->setVisible(false);

    closeBt = std::dynamic_pointer_cast<engine::Image>(views["closeAlert"]);
    storyBt = std::dynamic_pointer_cast<engine::Image>(views["kakaostory"]);
    loading = std::dynamic_pointer_cast<engine::FrameClip>(views["loopLoading"]);
    if (closeBt) closeBt->setName("closeAlert");
    if (storyBt) storyBt->setName("kakaostory");
    if (loading) {
        loading->setName("loopLoading");
        loading->setLoop(true);
        loading->removeFromParent();
    }
    // The close control lies above the clear map's corner.
    if (closeBt) addChild(closeBt);
}

std::shared_ptr<engine::TextField> ResultWindow::textField(const std::string& place, const std::string& font,
                                                           engine::HAlign align) {
    auto field = parts::text(*this, viewData[place], {.font = font, .align = align, .name = place});
    views[place] = field;
    return field;
}
