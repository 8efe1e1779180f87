#include "pages/selectMap/SelectMapView.h"

#include <algorithm>
#include <cmath>

#include "DataDB/DBManager.h"
#include "DataDB/LM_UserDB.h"
#include "DataDB/PlayerReads.h"
#include "DataDB/amf/UserDB.h"
#include "Game.h"
#include "data/Config.h"
#include "data/DayCount.h"
#include "data/GamePlayData.h"
#include "data/GameTimeManger.h"
#include "data/UserLocalDataManager.h"
#include "pages/Palette.h"
#include "pages/ScreenParts.h"
#include "pages/alertWin/AlertPop.h"
#include "pages/selectMap/MapTextData.h"
#include "pages/selectMap/UpgradeWin.h"
#include "utils/UTIL.h"

namespace {

using F = FieldData;
constexpr double PRESS = 1.1;
constexpr std::int64_t SLIDE_DELAY_MS = 300;
constexpr double ITEM_SCALE = 0.72;
constexpr double PET_SCALE = 0.8;
constexpr double BAR_HEIGHT = 60;
constexpr double GREY_WIDTH = 66;

// One item's pictures for selected and unselected, and its place on the page. The table below
// shares its index with selectedItemData, itemPrices and the "i1" to "i7" texts, so reordering one
// means reordering the others.
struct ItemArt {
    const char* on;
    const char* off;
    double x, y;
};
// Shields, fire light, time and power in the first row; experience and the pack in the second. The
// hidden item keeps a place nobody sees.
constexpr std::array<ItemArt, SelectMapView::ITEMS> ITEM_ART = {{
    {"map_item4", "map_item4x", 45, 266},
    {"map_item8", "map_item8x", 45, 342},
    {"power50", "power50_off", 333, 266},
    {"add5sec", "add5sec_off", 237, 266},
    {"xp2", "xp2_off", 141, 342},
    {"fireLight", "fireLight_off", 141, 266},
    {"allitem", "allitem_off", 237, 342},
}};

// Icon numbers start at 1 while pet indexes start at 0: index 0 gives "magicMon0001" and 6 gives
// "magicMon0007". An index out of range is clamped to the nearest end.
std::string petIcon(int index) {
    return "magicMon000" + std::to_string(std::clamp(index, 0, 6) + 1);
}

std::string itemName(int i) {
    return "item" + std::to_string(i + 1);
}

// The page's parts: the pictures the layout build makes, bottom first as `BUILT` lists them; the
// textures of the pictures and buttons built in between the parts made by hand; the places of the texts
// and of the upgrades' and the mission bar's layers.
ViewData pageLayout() {
    const std::string& ui = GameAsset::ATLAS_UI;
    const std::string& bg = GameAsset::BG;
    const std::string later = "imageTexture";
    const double s = PageView::UI_SCALE;
    auto picture = [](auto&&... entry) { return PageView::picture(entry...); };
    auto box = [](auto&&... entry) { return PageView::textBox(entry...); };
    ViewData places = {
        {"bgWood", picture(0, 0, 0.68, bg, "bgWood1")},
        {"itemBox", picture(15, 258, 1, bg, "itemBg1")},
        {"missionBox", picture(11, 444, 1, ui, "main_highlight")},
        {"greydia2", picture(370, 450, 1, ui, "greydia2")},
        {"titleStage", box(20, 26, 410, 26, 22, palette::TITLE_ON_WOOD)},
        {"titleItem", box(20, 232, 410, 26, 22, palette::TITLE_ON_WOOD)},
        {"upgradeBox", {.x = 20, .y = 56}},
        {"infoText", box(20, 420, 410, 22, 15)},
        {"barClip", {.x = 16, .y = 450}},
        {"rateBonus.png", picture(0, 0, 1, ui, "rateBonus.png", later)},
        {"greyClip", {.x = 370, .y = 450}},
        {"greydia", picture(0, 0, 1, ui, "greydia", later)},
        {"missionText", box(30, 452, 340, 56, 14)},
        {"btPet", picture(40, 524, PET_SCALE, GameAsset::ATLAS_GAME, petIcon(0), later)},
        {"petLevel", box(118, 556, 60, 20, 15, palette::EMPHASIS_ON_CREAM)},
        {"btStart", picture(180, 530, s, ui, "start_1", later)},
        {"btClose", picture(384, 2, s, ui, "closeAlert", later)},
    };
    for (int i = 0; i < SelectMapView::ITEMS; ++i) {
        const ItemArt& art = ITEM_ART[static_cast<std::size_t>(i)];
        places[itemName(i)] = picture(art.x, art.y, ITEM_SCALE, ui, art.on, later);
    }
    return places;
}

const std::vector<std::string> BUILT = {"bgWood", "itemBox", "missionBox", "greydia2"};

}  // namespace

// The coloured bar grows with the share done: at 25 of 100, rest is 0.75 and the width is 396 *
// 0.25 = 99.
int SelectMapView::Mission::barWidth() const {
    return static_cast<int>(BAR_WIDTH * (1 - rest));
}

// The grey cover shrinks as the mission advances but keeps 6 units at the end: rest 1 gives 59,
// rest 0.75 gives 45 after truncation, rest 0 gives 6.
int SelectMapView::Mission::greyHeight() const {
    return static_cast<int>(53 * rest + 6);
}

// Turns the stored day record into gauge values. With a count of 25 rest becomes 0.75; with 130
// the count is capped at 100 and rest at 0, which makes bonus() true until the reward is claimed.
SelectMapView::Mission SelectMapView::readMission(const std::string& daycount, int today) {
    Mission mission;
    const DayCount record = DayCount::parse(daycount);
    // A record from another day, or one with day 0, counts as nothing done: the default Mission
    // has count 0, rest 1 and is unclaimed.
    if (record.day == 0 || record.day != today) return mission;
    const double count = static_cast<double>(std::max(0LL, record.count));
    mission.claimed = record.claimed == 1;
    mission.count = static_cast<int>(std::min<double>(count, MISSION));
    // A claimed mission goes back to rest 1, so the gauge looks empty and bonus() is false even
    // though the count may still be 100.
    mission.rest = mission.claimed ? 1 : std::max(0.0, 1 - count / MISSION);
    return mission;
}

SelectMapView::SelectMapView() {
    setName("SelectMapView");
}

void SelectMapView::init(std::function<void(int)> startCallback,
                         const std::shared_ptr<engine::Container>& layer) {
    startCallBack = std::move(startCallback);
    layer_ = layer;
    inited = true;
    createView();
}

void SelectMapView::createView() {
    page = std::make_shared<engine::Container>();
    page->setName("page");
    page->setPosition(15, fullPageTop());
    addChild(page);
    viewData = pageLayout();
    names = BUILT;
    for (const auto& [name, entry] : viewData)
        if (entry.type == "imageTexture") names.push_back(name);
    createLayout(*page, {.entryTouchable = false});
    if (auto box = views["itemBox"]) {
        box->setWidth(420);
        box->setHeight(160);
    }

    auto heading = [&](const std::string& key) {
        auto title = parts::text(*page, viewData[key],
                                 {.font = "Klavika Bold", .name = key, .text = MapTextData::getText(key)});
        title->setFilters(Config::getBitmapTitleFilter());
    };
    heading("titleStage");
    heading("titleItem");
    upgradeBox = addLayer("upgradeBox");
    upgradeWin = std::make_shared<UpgradeWin>(upgradeBox, [self = weakSelf(this)] {
        if (auto screen = self.lock()) screen->updateItemButtons();
    });

    for (int i = 0; i < ITEMS; ++i) {
        auto item = getEntryImage(itemName(i), *page, true);
        item->setName(itemName(i));
        items[static_cast<std::size_t>(i)] = item;
    }
    items[1]->setVisible(false);
    infoText = parts::text(*page, viewData["infoText"], {.name = "infoText"});

    barClip = addLayer("barClip");
    getEntryImage("rateBonus.png", *barClip);
    greyClip = addLayer("greyClip");
    getEntryImage("greydia", *greyClip);
    missionText = parts::text(*page, viewData["missionText"], {.name = "missionText"});

    btPet = getScaleButton("btPet", *page, PRESS);
    petLevel = parts::text(*page, viewData["petLevel"], {.align = engine::HAlign::Left, .name = "petLevel"});
    btStart = getScaleButton("btStart", *page, PRESS);
    btClose = getScaleButton("btClose", *page, PRESS);
}

std::shared_ptr<engine::Container> SelectMapView::addLayer(const std::string& name) {
    auto made = std::make_shared<engine::Container>();
    made->setName(name);
    made->setPosition(viewData[name].x, viewData[name].y);
    page->addChild(made);
    return made;
}

void SelectMapView::startEvent() {
    stopSlide();
    setX(480);
    auto me = weakSelf(this);
    btStart->setOnTriggered([me] {
        if (auto screen = me.lock()) screen->startGameAct();
    });
    btClose->setOnTriggered([me] {
        if (auto screen = me.lock()) screen->closeAct();
    });
    btStart->setEnabled(true);
    btClose->setEnabled(true);

    const int pet = std::clamp(Config::_ins().monsterIndex, 0, 6);
    btPet->setUpTexture(parts::gameRegion(petIcon(pet)));
    petLevel->setText("LV." + std::to_string(DBManager::_ins().monsterDB->getMonsterInfo(pet).level));
    btPet->setOnTriggered([me] {
        if (auto screen = me.lock()) screen->viewPetAct();
    });
    btPet->setEnabled(true);

    setVisible(true);
    checkBonusGame();
    if (auto layer = layer_.lock()) layer->addChild(shared_from_this());

    selectedItemData.fill(0);
    if (const UserLocalDataManager* local = Config::_ins().localDB)
        if (auto stored = local->getUserItemIndex()) selectedItemData = *stored;
    armItems(true);
    updateItemButtons();
    upgradeWin->viewStart();
    slide(shared_from_this(), {.x = 0},
          {.durationMs = SLIDE_MS, .delayMs = SLIDE_DELAY_MS, .ease = engine::Ease::OutQuart});
}

// Undoes startEvent: handlers go first, then the upgrade panel, the slide and the place in the
// display tree. The actions that leave this screen call it before they open the next one.
void SelectMapView::endEvent() {
    armItems(false);
    for (auto* button : {btStart.get(), btClose.get(), btPet.get()}) {
        button->clearOnTriggered();
        button->setEnabled(false);
    }
    upgradeWin->viewEnd();
    stopSlide();
    setVisible(false);
    removeFromParent();
}

void SelectMapView::armItems(bool on) {
    if (on == itemsArmed_) return;
    itemsArmed_ = on;
    for (int i = 0; i < ITEMS; ++i) {
        engine::Image& item = *items[static_cast<std::size_t>(i)];
        if (!on) {
            item.removeTouchListener(itemTouch_[static_cast<std::size_t>(i)]);
            continue;
        }
        itemTouch_[static_cast<std::size_t>(i)] =
            item.addTouchListener([self = weakSelf(this), i](const engine::TouchEvent& e) {
                auto map = self.lock();
                if (map && e.phase == engine::TouchPhase::Began) map->selectItem(i);
            });
    }
}

void SelectMapView::checkBonusGame() {
    const GameTimeManger* clock = Config::_ins().gameTimeManger;
    const Mission mission = readMission(player::cached(F::FIELD_daycount), clock ? clock->dayIndex : 0);
    missionText->setText(mission.claimed ? "오늘의 미션 클리어\n낮 12시 부터 다시 시작!"
                                         : "데일리 보너스\n타일몹 [" + std::to_string(mission.count) +
                                               "/100] 마리 무찌르기");
    barClip->setClipRect(engine::Rect{0, 0, static_cast<double>(mission.barWidth()), BAR_HEIGHT});
    greyClip->setClipRect(engine::Rect{0, 0, GREY_WIDTH, static_cast<double>(mission.greyHeight())});
    const bool bonus = mission.bonus();
    auto art = parts::uiRegion(bonus ? "start_2" : "start_1");
    btStart->setUpTexture(art);
    btStart->setDownTexture(art);
    Config::_ins().bonusGame = bonus;
}

// Toggles one item and keeps the pack and the single items from being selected together. The
// prompt to choose an item stays as the text unless something was switched on.
void SelectMapView::selectItem(int index) {
    auto& on = selectedItemData;
    std::string info = MapTextData::getText("selectItem");
    if (index == PACK) {
        const bool wasOn = on[PACK] == 1;
        // Clearing everything serves both directions: the pack replaces any single items, and
        // pressing it again leaves nothing selected.
        on.fill(0);
        if (!wasOn) {
            on[PACK] = 1;
            info = MapTextData::getText("i7");
        }
    } else if (on[static_cast<std::size_t>(index)] == 1) {
        on[static_cast<std::size_t>(index)] = 0;
    } else {
        on[static_cast<std::size_t>(index)] = 1;
        info = MapTextData::getText("i" + std::to_string(index + 1));
        // Choosing a single item while the pack is on drops the pack and keeps just that item.
        // With the pack off, the singles at indexes 0 to 5 are counted, including the one just
        // added. Four cost 4 * 500 = 2000, the same as the pack, and stay as they are; the fifth
        // would make 2500, so they are swapped for the pack at 2000.
        if (on[PACK] == 1) {
            on[PACK] = 0;
        } else if (std::count(on.begin(), on.begin() + PACK, 1) == 5) {
            // Five single items cost more than the pack that holds them all.
            std::fill(on.begin(), on.begin() + PACK, 0);
            on[PACK] = 1;
            info = MapTextData::getText("i7");
        }
    }
    infoText->setText(info);
    updateItemButtons();
}

void SelectMapView::updateItemButtons() {
    GamePlayData* play = Config::_ins().gamePlayData;
    for (int i = 0; i < ITEMS; ++i) {
        const bool on = selectedItemData[static_cast<std::size_t>(i)] == 1;
        const ItemArt& art = ITEM_ART[static_cast<std::size_t>(i)];
        items[static_cast<std::size_t>(i)]->setTexture(parts::uiRegion(on ? art.on : art.off));
        if (play)
            play->setItemUsePrice("item" + std::to_string(i + 1),
                                  on ? itemPrices[static_cast<std::size_t>(i)] : 0);
    }
}

void SelectMapView::startGameAct() {
    Config& config = Config::_ins();
    Game* game = config.game;
    if (config.bonusGame) {
        endEvent();
        if (game) game->viewDay();
        return;
    }
    LM_UserDB& lm = LM_UserDB::getInstance();
    if (!LM_UserDB::mayPlay(lm.getLifeData(), LM_UserDB::now())) {
        AlertPop::openLacking(AlertPop::LACKINGLIFE, 2);
        return;
    }
    const GamePlayData::ItemUse use =
        config.gamePlayData ? config.gamePlayData->getItemUseEnable() : GamePlayData::ItemUse{true, 0, 0};
    if (!use.isEnable) {
        // The choice is dropped before the shop opens on its coins.
        AlertPop::openLacking(
            AlertPop::LACKINGCOIN, 1,
            [self = weakSelf(this)] {
                if (auto screen = self.lock()) {
                    screen->selectedItemData.fill(0);
                    screen->updateItemButtons();
                }
            },
            UTIL::whole(std::abs(use.remainCoin)) + " ");
        return;
    }
    std::array<bool, Config::START_ITEM_NUM> toggles{};
    for (int i = 0; i < ITEMS; ++i)
        toggles[static_cast<std::size_t>(i)] = selectedItemData[static_cast<std::size_t>(i)] == 1;
    if (UserLocalDataManager* local = config.localDB) local->setUserItem(selectedItemData);
    endEvent();
    config.setStartItems(toggles);
    if (startCallBack) startCallBack(0);
}

// The screen is taken down before the next view is asked for, so its handlers are off when that
// view appears.
void SelectMapView::viewPetAct() {
    endEvent();
    if (Game* game = Config::_ins().game) game->viewSelectPet();
}

void SelectMapView::closeAct() {
    endEvent();
    if (Game* game = Config::_ins().game) game->viewMain();
}
