#include "pages/selectMap/UpgradeWin.h"

#include <cmath>
#include <numbers>

#include "DataDB/DBManager.h"
#include "DataDB/LM_UserDB.h"
#include "DataDB/PlayerReads.h"
#include "DataDB/amf/CachedField.h"
#include "DataDB/amf/UserDB.h"
#include "data/Config.h"
#include "data/GameAsset.h"
#include "pages/PageView.h"
#include "pages/Palette.h"
#include "pages/ScreenParts.h"
#include "pages/alertWin/AlertPop.h"
#include "site/utils/Comma.h"

namespace {

using F = FieldData;
constexpr double BUTTON_SCALE = 0.7;
constexpr double PRESS = 1.05;
constexpr double FLOWER_SCALE = 0.5;

// A row's parts, in the row: the pictures (the flowers' regions follow the levels), the labels' boxes
// (the numbers of the bonus time stand out in EMPHASIS_ON_CREAM) and the button.
const ViewData& rowLayout() {
    const std::string& ui = GameAsset::ATLAS_UI;
    const std::string& game = GameAsset::ATLAS_GAME;
    const auto emphasis = palette::EMPHASIS_ON_CREAM;
    const auto plain = palette::TEXT_ON_CREAM;
    static const ViewData places = {
        {"nowFlower", PageView::picture(20, 2, FLOWER_SCALE, game, "")},
        {"nextFlower", PageView::picture(120, 2, FLOWER_SCALE, game, "")},
        {"nowSeconds", PageView::textBox(0, 8, 90, 40, 24, emphasis)},
        {"nextSeconds", PageView::textBox(100, 8, 90, 40, 24, emphasis)},
        {"arrow", PageView::picture(95, 27, 0.7, ui, "upgradeArraow")},
        {"nowLabel", PageView::textBox(0, 54, 90, 18, 12, plain)},
        {"nextLabel", PageView::textBox(100, 54, 90, 18, 12, plain)},
        {"coin", PageView::picture(192, 16, 26.0 / 39, ui, "uiCoin")},
        {"price", PageView::textBox(220, 14, 72, 30, 17, plain)},
        {"upgradeItemBt", PageView::picture(280, 0, BUTTON_SCALE, ui, "upgradeItemBt")},
        {"header", PageView::textBox(275, 54, 150, 18, 13, emphasis)},
    };
    return places;
}

// The picture of a row's entry, of `art` where given, named after its region.
std::shared_ptr<engine::Image> picture(engine::Container& box, const std::string& place,
                                       const std::string& art = "") {
    const LayoutEntry& entry = rowLayout().at(place);
    return parts::picture(box, entry.atlasName, art.empty() ? entry.name : art, entry.x, entry.y,
                          entry.scale);
}

std::shared_ptr<engine::TextField> label(engine::Container& box, const std::string& place,
                                         engine::HAlign align = engine::HAlign::Center) {
    return parts::text(box, rowLayout().at(place), {.align = align});
}

AlertPop* alertBox() {
    return Config::_ins().alert;
}

}  // namespace

UpgradeWin::UpgradeWin(std::shared_ptr<engine::Container> container, std::function<void()> refresh)
    : reAction(std::move(refresh)), container_(std::move(container)) {
    // Tables by stored level. Each price belongs to the level being bought: level 1 costs 2000 for
    // power and 1500 for time, level 19 costs 38000 and 28500. Flower names run from "f02" to
    // "f21", with the zero added below 10. The loop comes before makeRow, which already uses the
    // first two names.
    for (int k = 0; k < LEVELS; ++k) {
        priceFlower[static_cast<std::size_t>(k)] = 2000 * k;
        priceTime[static_cast<std::size_t>(k)] = 1500 * k;
        const int art = k + 2;
        flowerNames[static_cast<std::size_t>(k)] =
            std::string("f") + (art < 10 ? "0" : "") + std::to_string(art);
    }
    power = makeRow(0, true);
    time = makeRow(88, false);
    power.box->setName("power");
    time.box->setName("time");
    // Enabled from the start: only their handlers come and go.
    power.button->setEnabled(true);
    time.button->setEnabled(true);
}

UpgradeWin::Row UpgradeWin::makeRow(double y, bool flowers) {
    Row row;
    row.box = std::make_shared<engine::Container>();
    row.box->setY(y);
    container_->addChild(row.box);
    engine::Container& box = *row.box;
    if (flowers) {
        row.nowFlower = picture(box, "nowFlower", flowerNames[0]);
        row.nextFlower = picture(box, "nextFlower", flowerNames[1]);
    } else {
        row.nowSeconds = label(box, "nowSeconds");
        row.nextSeconds = label(box, "nextSeconds");
    }
    // The up arrow turned to point from the level held to the next, about its centre.
    row.arrow = picture(box, "arrow");
    row.arrow->setPivotX(20);
    row.arrow->setPivotY(20);
    row.arrow->setRotation(std::numbers::pi / 2);
    row.nowLabel = label(box, "nowLabel");
    row.nextLabel = label(box, "nextLabel");
    row.coin = picture(box, "coin");
    row.price = label(box, "price", engine::HAlign::Left);
    const LayoutEntry& button = rowLayout().at("upgradeItemBt");
    row.button =
        Config::getScaleButton(parts::uiRegion(button.name), button.x, button.y, button.scale, PRESS);
    row.button->setName(button.name);
    box.addChild(row.button);
    row.header = label(box, "header");
    return row;
}

int UpgradeWin::storedLevel(const ServerValue& field) {
    const auto n = field.toNumber();
    return n && std::isfinite(*n) ? DBManager::upgradeLevelOf(*n) : 0;
}

// Works in whole tenths to avoid rounding: level 0 gives 11 and so "1.1초", level 9 gives 20 and so
// "2.0초".
std::string UpgradeWin::secondsText(int level) {
    const int tenths = 10 + level + 1;
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + "초";
}

void UpgradeWin::viewStart() {
    redraw();
    auto self = weakSelf(this);
    power.button->setOnTriggered([self] {
        if (auto panel = self.lock()) panel->buy(Kind::Power);
    });
    time.button->setOnTriggered([self] {
        if (auto panel = self.lock()) panel->buy(Kind::Time);
    });
}

void UpgradeWin::viewEnd() {
    power.button->clearOnTriggered();
    time.button->clearOnTriggered();
}

void UpgradeWin::redraw() {
    setLevelPower();
    setLevelBonusTime();
}

void UpgradeWin::setLevelPower() {
    const int n = storedLevel(UserDB::getInstance().getDataByField(F::FIELD_lvflower));
    nowLevelPower = n;
    isMaxPower = n == MAX;
    nextLevelPower = isMaxPower ? MAX : n + 1;
    upPricePower = isMaxPower ? 0 : priceFlower[static_cast<std::size_t>(n + 1)];
    auto percentLabel = [](int shown) {
        return "LV." + std::to_string(shown) + "(" + std::to_string(5 * shown) + "%)";
    };
    power.header->setText(isMaxPower ? "블럭파워 MAX" : "블럭파워 " + std::to_string(n + 2) + "/20");
    power.price->setText(isMaxPower ? "LV.MAX" : Comma::getComma(static_cast<long long>(upPricePower)));
    power.nowLabel->setText(isMaxPower ? "" : percentLabel(n + 1));
    power.nextLabel->setText(isMaxPower ? "LV.MAX" : percentLabel(n + 2));
    power.arrow->setVisible(!isMaxPower);
    power.nowFlower->setVisible(!isMaxPower);
    power.nowFlower->setTexture(parts::gameRegion(flowerNames[static_cast<std::size_t>(n)]));
    power.nextFlower->setTexture(
        parts::gameRegion(flowerNames[static_cast<std::size_t>(isMaxPower ? MAX : n + 1)]));
}

// Follows the power row with its own prices. A stored level of 4 shows 1.5 and 1.6 seconds, "LV.5"
// and "LV.6", the header "6/20" and the price 7,500.
void UpgradeWin::setLevelBonusTime() {
    const int n = storedLevel(UserDB::getInstance().getDataByField(F::FIELD_lvtime));
    nowLevelTime = n;
    isMaxTime = n == MAX;
    nextLevelTime = isMaxTime ? MAX : n + 1;
    upPriceTime = isMaxTime ? 0 : priceTime[static_cast<std::size_t>(n + 1)];
    time.header->setText(isMaxTime ? "보너스타임 MAX" : "보너스타임 " + std::to_string(n + 2) + "/20");
    time.price->setText(isMaxTime ? "LV.MAX" : Comma::getComma(static_cast<long long>(upPriceTime)));
    time.nowSeconds->setText(isMaxTime ? "" : secondsText(n));
    time.nextSeconds->setText(isMaxTime ? "3초" : secondsText(n + 1));
    time.nowLabel->setText(isMaxTime ? "" : "LV." + std::to_string(n + 1));
    time.nextLabel->setText(isMaxTime ? "LV.MAX" : "LV." + std::to_string(n + 2));
    time.arrow->setVisible(!isMaxTime);
}

// Buying a step

void UpgradeWin::buy(Kind kind) {
    const bool max = kind == Kind::Power ? isMaxPower : isMaxTime;
    if (max) return;
    const int level = kind == Kind::Power ? nextLevelPower : nextLevelTime;
    const int price = kind == Kind::Power ? upPricePower : upPriceTime;
    const auto coins = UserDB::getInstance().getDataByField(F::FIELD_coin).toNumber();
    AlertPop* alert = alertBox();
    if (!alert) return;
    if (price <= coins.value_or(0)) {
        alert->openAlert(
            AlertPop::UPGRADEITEM, true,
            [self = weakSelf(this), kind, level, price](bool ok) {
                if (auto panel = self.lock(); panel && ok) panel->pay(kind, level, price);
            },
            "", true, true);
        return;
    }
    AlertPop::openLacking(AlertPop::LACKINGCOIN, 1);
}

void UpgradeWin::pay(Kind kind, int level, int price) {
    auto self = weakSelf(this);
    // The level is written only once the coins are paid; a level that the server then refuses gives
    // the coins back.
    auto levelWritten = [self, kind, level, price](bool ok) {
        auto panel = self.lock();
        if (!panel) return;
        if (ok) {
            panel->upgraded(kind, level);
            return;
        }
        LM_UserDB::getInstance().saveCoinXP(
            price,
            [self](bool) {
                if (auto p = self.lock()) p->failed();
            },
            true);
    };
    auto paid = [self, kind, level, levelWritten](bool ok) {
        auto panel = self.lock();
        if (!panel) return;
        if (!ok) {
            panel->failed();
            return;
        }
        CachedField::write(kind == Kind::Power ? F::FIELD_lvflower : F::FIELD_lvtime, std::to_string(level),
                           levelWritten);
    };
    LM_UserDB::getInstance().saveCoinXP(-price, paid, true);
}

void UpgradeWin::upgraded(Kind kind, int level) {
    Config::_ins().sendEvent(kind == Kind::Power ? "UPGRADE_POWER" : "UPGRADE_BONUSTIME", player::userID(),
                             std::to_string(level));
    if (TopBar* top = Config::_ins().topUI) top->updateView();
    if (AlertPop* alert = alertBox()) alert->openAlert(AlertPop::UPGRADED_ITEM, true);
    redraw();
    if (reAction) reAction();
}

// Serves both a refused payment and a refused level. The display is read again instead of being
// assumed unchanged, and the owner's callback runs here just as it does after a success.
void UpgradeWin::failed() {
    if (TopBar* top = Config::_ins().topUI) top->updateView();
    if (AlertPop* alert = alertBox()) alert->openAlert(AlertPop::SERVERCONNECTERROR, false);
    redraw();
    if (reAction) reAction();
}
