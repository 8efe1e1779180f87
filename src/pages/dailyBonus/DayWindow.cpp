#include "pages/dailyBonus/DayWindow.h"

#include <cmath>

#include "DataDB/LM_UserDB.h"
#include "DataDB/PlayerReads.h"
#include "DataDB/amf/CachedField.h"
#include "DataDB/amf/UserDB.h"
#include "data/Config.h"
#include "data/DayCount.h"
#include "data/GameTimeManger.h"
#include "engine/DebugLog.h"
#include "pages/Palette.h"
#include "pages/ScreenParts.h"
#include "pages/alertWin/AlertPop.h"
#include "pages/dailyBonus/DayTextData.h"
#include "utils/Random.h"
#include "utils/Round.h"

namespace {

using F = FieldData;
constexpr double FLOWER_SCALE = 0.66667;
constexpr double SLOT_Y = 235;
constexpr std::array<double, 3> SLOT_X = {80, 225, 370};
constexpr std::int64_t POP_MS = 250;
constexpr std::int64_t FLIGHT_MS = 500;
constexpr double FLIGHT_TO = -250;

// A UI picture turned and scaled about its centre, which lies at (x, y).
std::shared_ptr<engine::Image> centred(engine::Container& parent, const std::string& region, double x,
                                       double y, double scale) {
    auto image = parts::picture(parent, GameAsset::ATLAS_UI, region, x, y, scale);
    if (image->texture()) {
        const engine::Rect r = image->bounds(image.get());  // in its own units: the scale does not count
        image->setPivotX(r.width / 2);
        image->setPivotY(r.height / 2);
    }
    return image;
}

// A line across the window.
std::shared_ptr<engine::TextField> text(engine::Container& parent, double y, double h, double size,
                                        engine::Color color, const std::string& value = "") {
    return parts::text(
        parent, {.x = 20, .y = y, .width = 410, .height = h, .size = size, .color = color, .text = value});
}

}  // namespace

int DayWindow::tierOf(int streak) {
    return streak < 5 ? 0 : streak < 10 ? 1 : 2;
}

DayWindow::Reward DayWindow::rewardOf(int kind, int tier) {
    const auto t = static_cast<std::size_t>(tier);
    Reward reward{.diamonds = giftNums[DIAMONDS][t]};
    if (kind == LIVES) reward.lives = giftNums[LIVES][t];
    if (kind == GOLD) reward.gold = giftNums[GOLD][t];
    return reward;
}

std::string DayWindow::resultText(int kind, int tier) {
    const std::string n = std::to_string(tier + 1);
    const std::string& got = DayTextData::getText("resultTitle2");
    std::string second;
    if (kind == LIVES) second = DayTextData::getText("resultLife" + n) + got;
    if (kind == GOLD) second = DayTextData::getText("resultGold" + n) + got;
    return DayTextData::getText("resultTitle1") + DayTextData::getText("resultDia" + n) + got + "\r" + second;
}

DayWindow::DayWindow() {
    setName("DayWindow");
}

void DayWindow::init(std::function<void()> closeCallback, const std::shared_ptr<engine::Container>& layer) {
    closeCallBack = std::move(closeCallback);
    layer_ = layer;
    inited = true;
    createView();
}

void DayWindow::createView() {
    page = std::make_shared<engine::Container>();
    page->setName("page");
    page->setPosition(centreX(450), centreY(640));
    addChild(page);
    engine::Container& p = *page;

    background = parts::picture(p, GameAsset::BG, "bgWood1", 0, 0, 0.68);
    auto title = text(p, 30, 34, 28, palette::TITLE_ON_WOOD, DayTextData::getText("title"));
    title->setFontName("Klavika Bold");
    title->setFilters(Config::getBitmapTitleFilter());
    text(p, 66, 24, 17, palette::EMPHASIS_ON_CREAM, DayTextData::getText("subTitle"));
    for (double y : {100.0, 470.0})
        parts::image(p, parts::uiRegion("main_line"), 11, y);
    streakText = text(p, 110, 26, 18, palette::TEXT_ON_CREAM);

    // The icons lie beneath the flowers that hide them.
    const std::array<const char*, 3> iconArt = {"uiDia100", "dayIconLife", "dayIconCoin"};
    for (std::size_t kind = 0; kind < icons.size(); ++kind)
        icons[kind] = centred(p, iconArt[kind], SLOT_X[kind], SLOT_Y, 0.8);
    for (std::size_t i = 0; i < flowers.size(); ++i)
        flowers[i] = centred(p, "dayBonusF" + std::to_string(i + 1), SLOT_X[i], SLOT_Y, 0);

    resultTextField = text(p, 318, 78, 20, palette::EMPHASIS_ON_CREAM);
    btOk = parts::picture(p, GameAsset::ATLAS_UI, "btOkAlert", (450 - 230 * UI_SCALE) / 2, 398, UI_SCALE);
    text(p, 482, 70, 13, palette::TEXT_ON_CREAM, DayTextData::getText("info2"));
}

void DayWindow::setTouchables(bool on) {
    background->setTouchable(on);
    btOk->setTouchable(on);
    for (auto& flower : flowers)
        flower->setTouchable(on);
}

void DayWindow::startEvent() {
    if (!listening_) {
        touch_ = addTouchListener([me = weakSelf(this)](const engine::TouchEvent& e) {
            if (auto window = me.lock()) window->touchAct(e);
        });
        listening_ = true;
    }
    claiming_ = false;
    pickedFlower = -1;
    relayCount = Config::_ins().dayRelayCount;
    streakText->setText(DayTextData::getText("info1") + std::to_string(relayCount) +
                        DayTextData::getText("infoDay"));
    giftResultIndex = Random::rules().pick(3);
    const auto& order = giftData[static_cast<std::size_t>(giftResultIndex)];
    for (std::size_t i = 0; i < flowers.size(); ++i)
        icons[static_cast<std::size_t>(order[i])]->setPosition(SLOT_X[i], SLOT_Y);

    setTouchables(true);
    btOk->setVisible(false);
    stopSlide();
    for (auto& flower : flowers)
        tweens().killTweensOf(flower);
    setY(hiddenY());
    auto me = weakSelf(this);
    slide(shared_from_this(), {.y = 0},
          {.durationMs = PageView::SLIDE_MS,
           .delayMs = 100,
           .ease = engine::Ease::OutQuart,
           .onComplete = [me] {
               auto window = me.lock();
               if (!window) return;
               for (std::size_t i = 0; i < window->flowers.size(); ++i)
                   tweens().to(window->flowers[i], {.scale = FLOWER_SCALE},
                               {.durationMs = POP_MS,
                                .delayMs = POP_MS * static_cast<std::int64_t>(i),
                                .ease = engine::Ease::OutBounce});
           }});
    for (std::size_t i = 0; i < flowers.size(); ++i) {
        flowers[i]->setPosition(SLOT_X[i], SLOT_Y);
        flowers[i]->setScale(0);
    }
    for (auto& icon : icons)
        icon->setVisible(false);
    resultTextField->setText("");
    setVisible(true);
    if (auto layer = layer_.lock()) layer->addChild(shared_from_this());
}

void DayWindow::touchAct(const engine::TouchEvent& e) {
    if (e.phase != engine::TouchPhase::Began) return;
    for (std::size_t i = 0; i < flowers.size(); ++i)
        if (e.target.get() == flowers[i].get() && flowers[i]->touchable()) pick(static_cast<int>(i));
    if (e.target.get() == btOk.get() && btOk->visible() && !claiming_) claim();
}

void DayWindow::pick(int flower) {
    for (auto& icon : icons)
        icon->setVisible(true);
    for (auto& f : flowers)
        f->setTouchable(false);
    pickedFlower = flower;
    auto& picked = flowers[static_cast<std::size_t>(flower)];
    auto me = weakSelf(this);
    tweens().killTweensOf(picked);
    tweens().to(picked, {.scale = 1},
                {.durationMs = POP_MS, .ease = engine::Ease::OutBounce, .onComplete = [me, flower] {
                     auto window = me.lock();
                     if (!window) return;
                     window->resultKind = giftData[static_cast<std::size_t>(window->giftResultIndex)]
                                                  [static_cast<std::size_t>(flower)];
                     window->resultCount = tierOf(window->relayCount);
                     window->resultTextField->setText(resultText(window->resultKind, window->resultCount));
                     window->btOk->setVisible(true);
                     tweens().to(window->flowers[static_cast<std::size_t>(flower)], {.y = FLIGHT_TO},
                                 {.durationMs = FLIGHT_MS, .ease = engine::Ease::OutBounce});
                 }});
}

// The claim: each write starts when the one before has finished.

void DayWindow::claim() {
    claiming_ = true;
    if (AlertPop* alert = Config::_ins().alert) alert->openAlert(AlertPop::WAITING, false, {}, "", false);
    // The whole claim is recorded before its first write: once the day is marked, what it credits is
    // owed to the player whatever happens to the server or the app.
    const Reward reward = rewardOf(resultKind, resultCount);
    std::vector<Outbox::Step> steps{Outbox::set(F::FIELD_day, Config::_ins().getDayEventString()),
                                    Outbox::add(F::FIELD_cash, reward.diamonds),
                                    Outbox::log(F::FIELD_add_cash, "DAY-" + std::to_string(reward.diamonds))};
    if (reward.lives > 0) steps.push_back(Outbox::lives(reward.lives));
    if (reward.gold > 0) steps.push_back(Outbox::add(F::FIELD_coin, reward.gold));
    const GameTimeManger* clock = Config::_ins().gameTimeManger;
    steps.push_back(Outbox::claimDay(clock ? clock->dayIndex : 0));
    record_ = UserDB::getInstance().outbox().open("dailyBonus", std::move(steps));
    auto me = weakSelf(this);
    CachedField::write(F::FIELD_day, Config::_ins().getDayEventString(), [me](bool ok) {
        auto window = me.lock();
        if (!window) return;
        if (ok) {
            window->credit();
            return;
        }
        engine::debugLog("the daily bonus could not write its day");
        window->failed();
    });
}

void DayWindow::credit() {
    resultAdd = rewardOf(resultKind, resultCount);
    const Reward reward = resultAdd;
    auto me = weakSelf(this);
    auto next = [me](auto step) {
        return [me, step](bool ok) {
            auto window = me.lock();
            if (!window) return;
            if (ok)
                step(*window);
            else
                window->failed();
        };
    };
    auto gold = next([reward, next](DayWindow& window) {
        if (reward.gold <= 0) return window.markClaimed();
        LM_UserDB::getInstance().saveCoinXP(reward.gold, next([](DayWindow& w) { w.markClaimed(); }), true);
    });
    auto lives = next([reward, gold](DayWindow&) {
        if (reward.lives <= 0) return gold(true);
        LM_UserDB::getInstance().itemAddLife(reward.lives, gold);
    });
    LM_UserDB::getInstance().buyAddCash(reward.diamonds, lives, "DAY", std::to_string(reward.diamonds));
}

void DayWindow::markClaimed() {
    const GameTimeManger* clock = Config::_ins().gameTimeManger;
    const int today = clock ? clock->dayIndex : 0;
    DayCount record = DayCount::parse(player::cached(F::FIELD_daycount));
    if (record.day != today) record = {today, 0, 0};
    if (record.claimed == 1) {
        claimed();
        return;
    }
    record.claimed = 1;
    auto me = weakSelf(this);
    CachedField::write(F::FIELD_daycount, record.toField(), [me](bool ok) {
        auto window = me.lock();
        if (!window) return;
        if (ok) {
            window->claimed();
            return;
        }
        engine::debugLog("the daily bonus could not mark the mission claimed");
        window->failed();
    });
}

void DayWindow::claimed() {
    UserDB::getInstance().outbox().end(record_);
    if (TopBar* top = Config::_ins().topUI) top->updateView();
    if (AlertPop* alert = Config::_ins().alert)
        alert->openAlert("recievedDayEvent", true, [me = weakSelf(this)](bool) {
            if (auto window = me.lock()) window->endEvent();
        });
}

// What was credited before the failure stays credited, and what a failure in transport left unwritten
// is owed by the outbox; the player lands in the lobby.
void DayWindow::failed() {
    UserDB::getInstance().outbox().end(record_);
    if (TopBar* top = Config::_ins().topUI) top->updateView();
    if (AlertPop* alert = Config::_ins().alert)
        alert->openAlert(AlertPop::SERVERCONNECTERROR, false, [me = weakSelf(this)](bool) {
            if (auto window = me.lock()) window->endEvent();
        });
}

void DayWindow::endEvent() {
    if (closeCallBack) closeCallBack();
    if (listening_) removeTouchListener(touch_);
    listening_ = false;
    setTouchables(false);
    riseOut();
}
