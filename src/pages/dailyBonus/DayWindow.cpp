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

const std::array<std::string, 3> ICON_ART = {"uiDia100", "dayIconLife", "dayIconCoin"};  // by kind

std::string flowerArt(std::size_t i) {
    return "dayBonusF" + std::to_string(i + 1);
}

// A picture turned and scaled about its centre, which lies at its place.
std::shared_ptr<engine::Image> centred(std::shared_ptr<engine::Image> image) {
    if (image->texture()) {
        const engine::Rect r = image->bounds(image.get());  // in its own units: the scale does not count
        image->setPivotX(r.width / 2);
        image->setPivotY(r.height / 2);
    }
    return image;
}

// The window's parts: the textures of its pictures, named after their regions but for the two rules, and
// the places of the lines of text across the window.
ViewData dayLayout() {
    const std::string& ui = GameAsset::ATLAS_UI;
    const std::string later = "imageTexture";
    const double s = PageView::UI_SCALE;
    auto picture = [&later](double x, double y, double scale, const std::string& atlas,
                            const std::string& art) {
        return PageView::picture(x, y, scale, atlas, art, later);
    };
    auto line = [](double y, double h, double size, engine::Color color) {
        return PageView::textBox(20, y, 410, h, size, color);
    };
    ViewData places = {
        {"bgWood1", picture(0, 0, 0.68, GameAsset::BG, "bgWood1")},
        {"title", line(30, 34, 28, palette::TITLE_ON_WOOD)},
        {"subTitle", line(66, 24, 17, palette::EMPHASIS_ON_CREAM)},
        {"rule0", picture(11, 100, 1, ui, "main_line")},
        {"rule1", picture(11, 470, 1, ui, "main_line")},
        {"streakText", line(110, 26, 18, palette::TEXT_ON_CREAM)},
        {"resultText", line(318, 78, 20, palette::EMPHASIS_ON_CREAM)},
        {"btOkAlert", picture((450 - 230 * s) / 2, 398, s, ui, "btOkAlert")},
        {"info2", line(482, 70, 13, palette::TEXT_ON_CREAM)},
    };
    for (std::size_t kind = 0; kind < ICON_ART.size(); ++kind)
        places[ICON_ART[kind]] = picture(SLOT_X[kind], SLOT_Y, 0.8, ui, ICON_ART[kind]);
    for (std::size_t i = 0; i < SLOT_X.size(); ++i)
        places[flowerArt(i)] = picture(SLOT_X[i], SLOT_Y, 0, ui, flowerArt(i));
    return places;
}

}  // namespace

// A streak of 4 gives tier 0, 5 and 9 give 1, and 10 gives 2. The tier is used as an index into
// giftNums, so it must stay within 0 to 2.
int DayWindow::tierOf(int streak) {
    return streak < 5 ? 0 : streak < 10 ? 1 : 2;
}

DayWindow::Reward DayWindow::rewardOf(int kind, int tier) {
    const auto t = static_cast<std::size_t>(tier);
    // Diamonds are part of every reward. A pick of lives or gold adds its own amount, while a pick
    // of diamonds adds nothing more.
    Reward reward{.diamonds = giftNums[DIAMONDS][t]};
    if (kind == LIVES) reward.lives = giftNums[LIVES][t];
    if (kind == GOLD) reward.gold = giftNums[GOLD][t];
    return reward;
}

// For lives at tier 1 the key suffix is 2, so the lines after the heading name 1 diamond and 5
// lives. For the diamond kind the last line stays empty.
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

// Must run before startEvent, which uses the images made here without checking them.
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
    viewData = dayLayout();
    names.clear();
    for (const auto& [name, entry] : viewData)
        if (!entry.type.empty()) names.push_back(name);
    createLayout(p);

    auto picture = [this, &p](const std::string& name) {
        auto image = getEntryImage(name, p);
        image->setName(name);
        return image;
    };
    auto line = [this, &p](const std::string& name, const std::string& value = "") {
        return parts::text(p, viewData[name], {.text = value});
    };
    background = picture("bgWood1");
    auto title = line("title", DayTextData::getText("title"));
    title->setFontName("Klavika Bold");
    title->setFilters(Config::getBitmapTitleFilter());
    line("subTitle", DayTextData::getText("subTitle"));
    for (const char* rule : {"rule0", "rule1"})
        getEntryImage(rule, p);
    streakText = line("streakText");

    // The icons lie beneath the flowers that hide them.
    for (std::size_t kind = 0; kind < icons.size(); ++kind)
        icons[kind] = centred(picture(ICON_ART[kind]));
    for (std::size_t i = 0; i < flowers.size(); ++i)
        flowers[i] = centred(picture(flowerArt(i)));

    resultTextField = line("resultText");
    btOk = picture("btOkAlert");
    line("info2", DayTextData::getText("info2"));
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

// Only the start of a touch counts. pick turns touch off for all flowers, so the loop cannot pick
// a second one. The OK button works only while it is visible and no claim is running.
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

// The callback is kept, not cleared, so it serves the next showing too. Resetting listening_ lets
// startEvent add its listener again, and touch is turned off before the window rises out.
void DayWindow::endEvent() {
    if (closeCallBack) closeCallBack();
    if (listening_) removeTouchListener(touch_);
    listening_ = false;
    setTouchables(false);
    riseOut();
}
