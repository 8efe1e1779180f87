#include "pages/viewCollection/ColectionView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "DataDB/ClearCount.h"
#include "data/Config.h"
#include "pages/Palette.h"
#include "pages/ScreenParts.h"

namespace {

constexpr double PAGE_X = 15;
constexpr double MONSTER_PX = 138;  // the portraits' region size
constexpr double RING_SCALE = 0.5;
constexpr double NEXT_SCALE = 0.7;
constexpr double FAINT = 0.1;
constexpr double BOSS_SCALE = 0.8;
constexpr double PRESS = 1.2;

// Stage bosses by stage, the last one defeated from 57 clears on.
const char* const BOSS_REGIONS[] = {"mon19o", "mon20o", "mon21o", "mon21x"};
constexpr int LAST_STAGE = 3;

// Pads the number to two digits: 3 and "o" give mon03o. In the ring "o" is the undefeated look and
// "x" the defeated one.
std::string portrait(int line, const char* mood) {
    char name[16];
    std::snprintf(name, sizeof name, "mon%02d%s", line, mood);
    return name;
}

// Slots count from 0 and names from 1: slot 0 is f1, and its defeated look is stored as xf1.
std::string slotName(int slot) {
    return "f" + std::to_string(slot + 1);
}

}  // namespace

void ColectionView::init(std::function<void()> closeCallback,
                         const std::shared_ptr<engine::Container>& layer) {
    Config::_ins().collection = this;
    keep(std::move(closeCallback), layer);
    inited = true;

    const std::string& ui = GameAsset::ATLAS_UI;
    const std::string& game = GameAsset::ATLAS_GAME;
    viewData = {
        {"bgWood1", picture(0, 0, 0.68, GameAsset::BG, "bgWood1")},
        {"iCollection", picture(28, 20, 0.5, ui, "iCollection.png")},
        {"mbg01", picture(CENTRE_X - DISC_SIZE / 2, CENTRE_Y - DISC_SIZE / 2, 1, ui, "mbg01")},
        {"mbg02", picture(0, 0, 1, ui, "mbg02")},
        {"boss", picture(CENTRE_X, CENTRE_Y, BOSS_SCALE, game, BOSS_REGIONS[0])},
        {"btOk", picture(148.5, 542, UI_SCALE, ui, "btOkAlert", "imageTexture")},
        {"btClose", picture(368, 12, UI_SCALE, ui, "closeAlert", "imageTexture")},
        {"title", {.x = 74, .y = 20, .width = 240, .height = 40, .size = 25}},
        {"info", {.x = 25, .y = 490, .width = 400, .height = 32, .size = 20}},
        {"stage", {.x = CENTRE_X - 70, .y = CENTRE_Y + 56, .width = 140, .height = 26, .size = 20}},
    };
    viewData["boss"].pivotX = MONSTER_PX / 2;
    viewData["boss"].pivotY = MONSTER_PX / 2;
    // Slot k stands on the circle 20 (k - 1) degrees clockwise from the top, turned about the middle of
    // its lower edge so that it faces outwards.
    for (int i = 0; i < RING_NUM; ++i) {
        const double degrees = 360.0 / RING_NUM * i;
        const double turn = degrees * std::numbers::pi / 180;
        LayoutEntry slot =
            picture(CENTRE_X + RING_RADIUS * std::sin(turn), CENTRE_Y - RING_RADIUS * std::cos(turn),
                    RING_SCALE, game, portrait(i + 1, "o"));
        slot.pivotX = MONSTER_PX / 2;
        slot.pivotY = MONSTER_PX;
        slot.rotation = degrees;
        viewData[slotName(i)] = slot;
        viewData["x" + slotName(i)] = picture(0, 0, 1, game, portrait(i + 1, "x"), "imageTexture");
    }
    for (int stage = 1; stage <= LAST_STAGE; ++stage)
        viewData["boss" + std::to_string(stage)] =
            picture(0, 0, 1, game, BOSS_REGIONS[stage], "imageTexture");

    // Bottom to top; the texture entries build nothing.
    names = {"bgWood1", "iCollection", "mbg01"};
    for (int i = 0; i < RING_NUM; ++i)
        names.push_back(slotName(i));
    names.insert(names.end(), {"mbg02", "boss", "btOk", "btClose"});
    for (int i = 0; i < RING_NUM; ++i)
        names.push_back("x" + slotName(i));
    for (int stage = 1; stage <= LAST_STAGE; ++stage)
        names.push_back("boss" + std::to_string(stage));

    page = std::make_shared<engine::Container>();
    page->setName("page");
    page->setX(PAGE_X);
    addChild(page);
    fill = std::make_shared<engine::Container>();
    fill->setName("fill");
    fill->setTouchable(false);
    createLayout(*page, BuildOptions{.pivots = true, .parentOf = [this](const std::string& name) {
                                         // The fill disc lies above the ring, behind its clip.
                                         if (name == "mbg02") {
                                             page->addChild(fill);
                                             return fill.get();
                                         }
                                         return static_cast<engine::Container*>(nullptr);
                                     }});
    fill->setPosition(CENTRE_X - DISC_SIZE / 2, CENTRE_Y - DISC_SIZE / 2);
    for (int i = 0; i < RING_NUM; ++i) {
        fViews[i] = std::static_pointer_cast<engine::Image>(views[slotName(i)]);
        aliveTextures[i] = textures[slotName(i)].texture;
        fxViews[i] = textures["x" + slotName(i)].texture;
    }
    boss = std::static_pointer_cast<engine::Image>(views["boss"]);

    titleText = parts::text(
        *page, viewData["title"],
        {.color = palette::TITLE_ON_WOOD, .align = engine::HAlign::Left, .text = textData.getText("title")});
    titleText->setFilters(Config::getBitmapTitleFilter());
    infoText = parts::text(*page, viewData["info"], {});
    stageText = parts::text(*page, viewData["stage"], {.font = "Klavika Bold", .text = "STAGE 1"});

    btOk = getScaleButton("btOk", *page, PRESS);
    btClose = getScaleButton("btClose", *page, PRESS);
}

void ColectionView::startEvent() {
    // The stage may have been resized since the build.
    page->setY(fullPageTop());
    setX(0);
    dropIn();
    updateViews();
    showOn();
    arm(true);
}

void ColectionView::endEvent() {
    // When closing() refuses, nothing below runs, so the close callback is not called again.
    if (!closing()) return;
    riseOut();
    callClose();
    arm(false);
}

void ColectionView::arm(bool on) {
    auto self = weakSelf(this);
    for (auto* button : {btOk.get(), btClose.get()}) {
        button->setEnabled(on);
        if (on) {
            button->setOnTriggered([self] {
                if (auto view = self.lock()) view->endEvent();
            });
        } else {
            button->clearOnTriggered();
        }
    }
}

// A stage takes 19 clears. With a best of 45 the stage is 2 and 7 are reached: f1 to f7 look
// defeated, f8 is enlarged, the rest are faint, and the text reads STAGE 3.
void ColectionView::updateViews() {
    const int best = storedBestClearCount();
    maxMonIndex = best;
    const int stage = best / STAGE_CLEARS;
    const int reached = best - STAGE_CLEARS * stage;

    // Texture, scale and alpha are set on every slot, since an earlier redraw may have left other
    // values. With 18 reached no slot is enlarged: the boss is next.
    for (int i = 0; i < RING_NUM; ++i) {
        engine::Image& slot = *fViews[i];
        slot.setTexture(i < reached ? fxViews[i] : aliveTextures[i]);
        slot.setScale(i == reached ? NEXT_SCALE : RING_SCALE);
        slot.setAlpha(i > reached ? FAINT : 1);
    }
    // From 57 clears on, the boss and the text stay at the last entry, STAGE 4, while the ring
    // goes on through further rounds of 19.
    const int shownStage = std::min(stage, LAST_STAGE);
    stageText->setText("STAGE " + std::to_string(shownStage + 1));
    boss->setTexture(shownStage == 0 ? textures["boss"].texture
                                     : textures["boss" + std::to_string(shownStage)].texture);
    infoText->setText(textData.getText("goldenFlower") + std::to_string(best));

    // The clip's top edge rises with the clears: 0 reached gives 120 and shows nothing, 7 gives
    // about 75.8 and 18 about 6.3. The disc is never quite full, as the nineteenth clear starts
    // the next round at 0.
    const double top = DISC_SIZE * (1 - static_cast<double>(reached) / STAGE_CLEARS);
    fill->setClipRect(engine::Rect{0, top, DISC_SIZE, DISC_SIZE});
}
