#include "data/Config.h"
#include "pages/Palette.h"
#include "pages/ScreenParts.h"
#include "pages/resultGame/ResultWindow.h"

// The layout of the result screen: one panel centred on the stage, and on it, top to bottom, the clear
// map, the clear text on its band, the title with the rank text, the three rows and the bottom button;
// the reward page's pictures in the same panel.

namespace {

constexpr double PRESS = 1.2;
constexpr double PANEL_WIDTH = 662 * PageView::UI_SCALE;
constexpr double PANEL_HEIGHT = 941 * PageView::UI_SCALE;
constexpr double MID = PANEL_WIDTH / 2;
constexpr int LINES = 4;
const std::string STORY_CAPTION = "카카오스토리에\r자랑해요!";

}  // namespace

void ResultWindow::build() {
    sx = centreX(PANEL_WIDTH);
    sy = centreY(PANEL_HEIGHT);
    const std::string ui = GameAsset::ATLAS_UI;
    const double s = UI_SCALE;
    viewData = {
        {"bgWood1",
         {.x = sx, .y = sy, .scale = s, .atlasName = GameAsset::BG, .name = "bgWood1", .type = "image"}},
        {"bgItemTextBg",
         {.x = sx + MID - 140,
          .y = sy + 282,
          .scale = s,
          .atlasName = ui,
          .name = "bgItemTextBg",
          .type = "image"}},
        {"resultText",
         {.x = sx + 44,
          .y = sy + 322,
          .scale = s,
          .atlasName = ui,
          .name = "resultText.png",
          .type = "image"}},
        {"bestscore_img",
         {.x = sx + 26,
          .y = sy + 318,
          .scale = s,
          .atlasName = ui,
          .name = "bestscore_img",
          .type = "image"}},
        {"ending2",
         {.x = sx + MID - 400 * s / 2,
          .y = sy + 50,
          .scale = s,
          .atlasName = ui,
          .name = "ending2",
          .type = "image"}},
        {"levelup",
         {.x = sx + MID - 360 * s / 2,
          .y = sy + 178,
          .scale = s,
          .atlasName = ui,
          .name = "levelup",
          .type = "image"}},
        {"kakaostory",
         {.x = sx + MID - 96 * s / 2,
          .y = sy + 400,
          .scale = s,
          .atlasName = ui,
          .name = "kakaostory",
          .type = "image",
          .touchable = true}},
        {"closeAlert",
         {.x = sx + PANEL_WIDTH - 62,
          .y = sy - 6,
          .scale = s,
          .atlasName = ui,
          .name = "closeAlert",
          .type = "image",
          .touchable = true}},
        {"loopLoading",
         {.x = sx + PANEL_WIDTH - 48,
          .y = sy + 8,
          .scale = s,
          .atlasName = ui,
          .name = "loopLoading",
          .type = "mov"}},
        {"btStart",
         {.x = sx + MID - 230 * s / 2,
          .y = sy + 532,
          .scale = s,
          .atlasName = ui,
          .name = "btOK01",
          .type = "imageTexture"}},
        {"btOk",
         {.x = sx + MID - 230 * s / 2,
          .y = sy + 532,
          .scale = s,
          .atlasName = ui,
          .name = "btOkAlert",
          .type = "imageTexture"}},
        {"clearMap", {.x = sx + MID, .y = sy + 24}},
        {"rows", {.x = sx + MID - ResultViewText::WIDTH / 2, .y = sy + 386}},
        {"clearMonText",
         {.x = sx + MID - 140,
          .y = sy + 282,
          .width = 280,
          .height = 27,
          .size = 16,
          .color = palette::TEXT_ON_DARK.rgb()}},
        {"rankingText",
         {.x = sx + 222,
          .y = sy + 318,
          .width = 190,
          .height = 48,
          .size = 15,
          .color = palette::SMALL_PRINT_ON_CREAM.rgb()}},
        {"rewardLevelUpText",
         {.x = sx + 10,
          .y = sy + 282,
          .width = PANEL_WIDTH - 20,
          .height = 30,
          .size = 18,
          .color = palette::TEXT_ON_CREAM.rgb()}},
        {"rewardLevelUpSubText",
         {.x = sx + 10,
          .y = sy + 318,
          .width = PANEL_WIDTH - 20,
          .height = 24,
          .size = 14,
          .color = palette::SMALL_PRINT_ON_CREAM.rgb()}},
        {"storyText",
         {.x = sx + MID - 100,
          .y = sy + 468,
          .width = 200,
          .height = 40,
          .size = 14,
          .color = palette::SMALL_PRINT_ON_CREAM.rgb()}},
    };
    for (int i = 0; i < LINES; ++i)
        viewData["line" + std::to_string(i)] = {
            .scale = ResultViewText::WIDTH / 427, .atlasName = ui, .name = "main_line", .type = "image"};
    names = {"bgWood1", "bgItemTextBg", "resultText", "bestscore_img", "ending2",
             "levelup", "kakaostory",   "closeAlert", "loopLoading",   "btStart",
             "btOk",    "line0",        "line1",      "line2",         "line3"};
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

    auto button = [this](const std::string& name) {
        const LayoutEntry& entry = viewData[name];
        auto bt = Config::getScaleButton(textures[name].texture, entry.x, entry.y, entry.scale, PRESS);
        bt->setName(name);
        bt->setVisible(false);
        addChild(bt);
        return bt;
    };
    btStart = button("btStart");
    btOk = button("btOk");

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
