#include "pages/main/MainPage.h"

#include <cmath>

#include "DataDB/amf/UserDB.h"
#include "Game.h"
#include "data/Config.h"
#include "data/GameTimeManger.h"
#include "data/Top100.h"
#include "engine/DebugLog.h"
#include "pages/Palette.h"
#include "pages/ScreenParts.h"
#include "pages/alertWin/AlertPop.h"
#include "pages/friendList/FriendList.h"
#include "pages/main/LifeManager.h"
#include "utils/UTIL.h"

namespace {

using F = FieldData;
constexpr double PRESS = 1.2;
constexpr std::int64_t SLIDE_IN_DELAY_MS = 250;
constexpr int LIFE_ICONS = 5;
constexpr double LIFE_X = 24;
constexpr double LIFE_PITCH = 26;
constexpr double HEADER_Y = 30;

std::string lifeName(int i) {
    return "life" + std::to_string(i);
}

// The page's parts over the ranking: the life icons the layout build makes, the textures of the
// buttons, and the places of the texts.
ViewData lobbyLayout() {
    const std::string& ui = GameAsset::ATLAS_UI;
    const double s = PageView::UI_SCALE;
    const auto emphasis = palette::EMPHASIS_ON_CREAM;
    ViewData places = {
        {"remainEnergyTime",
         PageView::textBox(LIFE_X + LIFE_PITCH * (LIFE_ICONS - 1) + 28, HEADER_Y, 70, 32, 18, emphasis)},
        {"btGoShop", PageView::picture(232, HEADER_Y, s, ui, "main_Plus", "imageTexture")},
        {"btStart", PageView::picture((450 - 330 * s) / 2, 530, s, ui, "start_1", "imageTexture")},
        {"top100", PageView::textBox(266, HEADER_Y - 2, 160, 20, 15, emphasis)},
        {"remainRankTime", PageView::textBox(266, HEADER_Y + 18, 160, 18, 13, emphasis)},
    };
    for (int i = 0; i < LIFE_ICONS; ++i)
        places[lifeName(i)] = PageView::picture(LIFE_X + LIFE_PITCH * i, HEADER_Y, s, ui, "main_energy");
    return places;
}

std::vector<std::string> lobbyNames() {
    std::vector<std::string> names;
    for (int i = 0; i < LIFE_ICONS; ++i)
        names.push_back(lifeName(i));
    names.insert(names.end(), {"btGoShop", "btStart"});
    return names;
}

}  // namespace

MainPage::MainPage(engine::Runtime& runtime) : runtime_(runtime) {
    setName("MainPage");
}

void MainPage::init(std::function<void()> closeCallback, const std::shared_ptr<engine::Container>& layer) {
    Config::_ins().main = this;
    selectedCallBack = std::move(closeCallback);
    // Held weakly, so the lobby does not keep its layer alive; startEvent skips the attaching if
    // the layer has gone.
    layer_ = layer;
    inited = true;
    createView();
}

void MainPage::createView() {
    page = std::make_shared<engine::Container>();
    page->setName("page");
    page->setPosition(PAGE_X, fullPageTop());
    addChild(page);

    rankingView = std::make_shared<FriendList>(runtime_);
    page->addChild(rankingView);

    viewData = lobbyLayout();
    names = lobbyNames();
    createLayout(*page);
    for (int i = 0; i < LIFE_ICONS; ++i) {
        auto icon = std::static_pointer_cast<engine::Image>(views[lifeName(i)]);
        icon->setName(viewData[lifeName(i)].name);
        lifeIcons.push_back(icon);
    }
    const auto shadow = Config::getBitmapFilter(1, true);
    remainEnergyTime =
        parts::text(*page, viewData["remainEnergyTime"],
                    {.font = "Klavika Bold", .align = engine::HAlign::Left, .name = "remainEnergyTime"});
    remainEnergyTime->setFilters(shadow);
    lifeManager = std::make_shared<LifeManager>(lifeIcons, remainEnergyTime);

    btGoShop = getScaleButton("btGoShop", *page, PRESS);
    btStart = getScaleButton("btStart", *page, PRESS);

    top100 = parts::text(*page, viewData["top100"], {.align = engine::HAlign::Right, .name = "top100"});
    top100->setFilters(shadow);
    remainRankTime = parts::text(*page, viewData["remainRankTime"],
                                 {.align = engine::HAlign::Right, .name = "remainRankTime", .text = "*"});
    remainRankTime->setFilters(shadow);
}

std::string MainPage::rankText(double highscore, int myRanking) {
    // A score of 0 counts as unranked whatever the rank says. Rank 100 is still shown as a number;
    // 101 becomes "100+".
    if (highscore == 0 || myRanking > 100) return "전체순위:100+위 ";
    return "전체순위:" + std::to_string(myRanking) + "위";
}

std::string MainPage::rankTimeText(const RemainTime& t) {
    std::string text;
    if (t.d != 0) text += UTIL::whole(t.d) + "일 ";
    if (t.h != 0) text += UTIL::whole(t.h) + "시간 ";
    return text + UTIL::whole(t.m) + "분";
}

bool MainPage::armed() const {
    return btStart->enabled() && btStart->hasOnTriggered() && btGoShop->enabled() &&
           btGoShop->hasOnTriggered();
}

void MainPage::arm(bool on) {
    for (auto* button : {btStart.get(), btGoShop.get()}) {
        button->setEnabled(on);
        if (!on) button->clearOnTriggered();
    }
    if (!on) return;
    btStart->setOnTriggered([self = weakSelf(this)] {
        if (auto lobby = self.lock()) lobby->startGameAct();
    });
    btGoShop->setOnTriggered([self = weakSelf(this)] {
        if (auto lobby = self.lock()) lobby->openLifeShop();
    });
}

void MainPage::startEvent() {
    stopSlide();
    arm(false);
    setX(480);
    setVisible(true);
    if (auto layer = layer_.lock()) layer->addChild(shared_from_this());

    if (GameTimeManger* clock = Config::_ins().gameTimeManger)
        clock->addRankTimeReciever([self = weakSelf(this)](const RemainTime& t) {
            if (auto lobby = self.lock()) lobby->updateRankingTime(t);
        });
    rankingView->viewOn();
    lifeManager->viewOn();
    slide(shared_from_this(), {.x = 0},
          {.durationMs = SLIDE_MS,
           .delayMs = SLIDE_IN_DELAY_MS,
           .ease = engine::Ease::OutQuart,
           .onComplete = [self = weakSelf(this)] {
               if (auto lobby = self.lock()) lobby->inStaged();
           }});

    const auto score = UserDB::getInstance().getDataByField(F::FIELD_highscore).toNumber();
    const Top100* top = Config::_ins().top100Data.get();
    top100->setText(
        rankText(score && std::isfinite(*score) ? *score : 0, top ? top->myRanking : Top100::OUTSIDE));
}

void MainPage::inStaged() {
    arm(true);
    if (!Config::UPDATE) return;
    if (AlertPop* alert = Config::_ins().alert)
        alert->openAlert(AlertPop::UPDATE_GAME, true, [](bool ok) {
            if (ok) Config::_ins().goMaket();
        });
}

void MainPage::startGameAct() {
    if (!lifeManager->mayPlay()) {
        AlertPop::openLacking(AlertPop::LACKINGLIFE, 2, [self = weakSelf(this)] {
            if (auto lobby = self.lock()) lobby->arm(false);
        });
        return;
    }
    arm(false);
    moveOut();
}

void MainPage::moveOut() {
    if (BottomMenu* menu = Config::_ins().subUI) menu->endEvent();
    slide(shared_from_this(), {.x = -480},
          {.durationMs = SLIDE_MS, .ease = engine::Ease::OutQuart, .onComplete = [self = weakSelf(this)] {
               if (auto lobby = self.lock(); lobby && lobby->selectedCallBack) lobby->selectedCallBack();
           }});
}

void MainPage::openLifeShop() {
    arm(false);
    Config::_ins().openShop(2);
}

void MainPage::updateRankingTime(const RemainTime& t) {
    remainRankTime->setText(rankTimeText(t));
    rankingView->updateRemainTime();
}

void MainPage::reloadData() {
    auto lobby = weakSelf(this);
    UserDB::getInstance().getFriendList(
        [lobby](const ServerValue&) {
            UserDB::getInstance().getFriendData().getSocialData([lobby] {
                auto page = lobby.lock();
                const Game* game = Config::_ins().game;
                if (page && game && game->nowMain) page->rankingView->viewOn();
            });
        },
        // After start-up a failed read only keeps the ranking as it was.
        [](const ServerValue&, const ServerValue&) { engine::debugLog("the lobby's friend reload failed"); });
}

void MainPage::updateLife() {
    lifeManager->updateLifeView();
}

void MainPage::endEvent() {
    rankingView->viewOff();
    lifeManager->viewOff();
    if (GameTimeManger* clock = Config::_ins().gameTimeManger) clock->removeRankTimeReciever();
    arm(false);
    stopSlide();
    setVisible(false);
    removeFromParent();
}
