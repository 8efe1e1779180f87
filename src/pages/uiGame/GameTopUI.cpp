#include "pages/uiGame/GameTopUI.h"

#include <algorithm>

#include "DataDB/DBManager.h"
#include "board/views/gameUI/UICommaNumUnit.h"
#include "data/Config.h"
#include "data/LevelXP.h"
#include "pages/Palette.h"
#include "pages/ScreenParts.h"
#include "utils/Round.h"

namespace {

constexpr double NUM_HEIGHT = 20;
constexpr double TOP = 8;

}  // namespace

GameTopUI::GameTopUI() {
    Config::_ins().topUI = this;
    setName("GameTopUI");
    setTouchable(false);
    // The updates use the number fields unchecked, so the build must come first.
    build();
    updateView();
}

GameTopUI::~GameTopUI() {
    // Clears the registration only if it is still this strip's, so a newer strip stays registered.
    if (Config::_ins().topUI == this) Config::_ins().topUI = nullptr;
}

void GameTopUI::build() {
    const std::string ui = GameAsset::ATLAS_UI;
    // The coins take up to ten characters (a seven-digit count with its commas and a sign), the
    // diamonds as many, the level two digits.
    viewData = {
        {"coinIcon", {.x = 4, .y = TOP - 3, .atlasName = ui, .name = "uiCoin", .type = "image"}},
        {"diaIcon",
         {.x = 160, .y = TOP - 6, .scale = UI_SCALE, .atlasName = ui, .name = "uiDia50", .type = "image"}},
        {"levelText",
         {.x = 312, .y = TOP, .scale = UI_SCALE, .atlasName = ui, .name = "levelText", .type = "image"}},
        {"levelGauge",
         {.x = 392, .y = TOP, .scale = UI_SCALE, .atlasName = ui, .name = "uiGaugeBar", .type = "mov"}},
        {"coinNum", {.x = 33, .y = TOP}},
        {"diaNum", {.x = 196, .y = TOP}},
        {"levelNum", {.x = 356, .y = TOP}},
        {"infoXpRate", {.x = 404, .y = TOP, .width = 50, .height = 20, .size = 11}},
    };
    names = {"coinIcon", "diaIcon", "levelText", "levelGauge"};
    inited = true;
    createLayout(*this, {.entryTouchable = false});
    if (auto icon = views["coinIcon"]) {
        icon->setWidth(26);
        icon->setHeight(26);
    }
    levelGauge = std::dynamic_pointer_cast<engine::FrameClip>(views["levelGauge"]);
    if (levelGauge) levelGauge->stop();

    auto number = [this](const std::string& place, int digits) {
        auto num = std::make_shared<UICommaNumUnit>();
        num->createNum(digits, NUM_HEIGHT);
        num->setPosition(viewData[place].x, viewData[place].y);
        num->setName(place);
        addChild(num);
        return num;
    };
    coinNum = number("coinNum", 7);
    diaNum = number("diaNum", 7);
    levelNum = number("levelNum", 3);

    infoXpRate =
        parts::text(*this, viewData["infoXpRate"],
                    {.color = palette::TEXT_ON_DARK, .align = engine::HAlign::Left, .name = "infoXpRate"});
    infoXpRate->setFilters(Config::getBitmapFilter(1));
}

void GameTopUI::init(const std::shared_ptr<engine::Container>& layer) {
    layer_ = layer;
}

void GameTopUI::startEvent() {
    updateView();
    if (added()) return;
    auto layer = layer_.lock();
    if (!layer) return;
    setVisible(true);
    layer->addChildAt(std::static_pointer_cast<engine::DisplayObject>(shared_from_this()), 0);
}

// Also works on a detached strip, which then stays hidden until startEvent.
void GameTopUI::endEvent() {
    if (added()) removeFromParent();
    setVisible(false);
}

void GameTopUI::updateView() {
    updateCoin();
    updateDia();
    updateLevel();
}

void GameTopUI::updateCoin() {
    coinNum->setNum(roundToWhole(DBManager::_ins().getNumberField("coin")));
}

void GameTopUI::updateDia() {
    diaNum->setNum(roundToWhole(DBManager::_ins().getNumberField("cash")));
}

// Without level data the strip keeps what it last showed.
void GameTopUI::updateLevel() {
    LevelXP* levels = Config::_ins().levelRef;
    if (!levels) return;
    levels->addXP(0);
    levelNum->setNum(levels->level);
    // Frame 0 is the full gauge, which the highest level shows beside MAX.
    int frame = 0;
    if (levels->level >= LevelXP::MAX_LEVEL) {
        infoXpRate->setText("MAX");
    } else {
        infoXpRate->setText(std::to_string(levels->rateNextXP) + "%");
        // The gauge runs backwards: a rateNextLevel of 1 gives frame 0, full, and 20 gives frame
        // 19, empty. The clamp keeps values such as 0 or 25 on an existing frame.
        frame = std::clamp(levels->rateNextLevel - 1, 0, GAUGE_FRAMES - 1);
    }
    if (levelGauge) levelGauge->setCurrentFrame(frame);
}

// Shows the given count without writing it to the cache, so the next updateCoin draws the cached
// count again.
void GameTopUI::updateCoinUseItem(double remainCoin) {
    coinNum->setNum(roundToWhole(remainCoin));
}
