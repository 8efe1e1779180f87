#include "pages/shop/ShopLM.h"

#include "data/Config.h"
#include "pages/Neighbours.h"
#include "pages/ScreenParts.h"
#include "pages/coupon/CouponWindow.h"
#include "pages/shop/buyCash/ShopCellDia.h"
#include "pages/shop/buyCoin/ShopCellCoin.h"
#include "pages/shop/buyEnergy/ShopCellEnergy.h"

namespace {

constexpr double PRESS = 1.2;
constexpr double WOOD_SCALE = 0.68;
// Both lists run in tab order, so index k means the same tab here, in titles_ and in tabs_.
const std::array<std::string, ShopLM::TAB_NUM> TITLES = {"titleDia", "titleCoin", "titleEnergy"};
const std::array<std::string, ShopLM::TAB_NUM> TITLES_OFF = {"titleDia1", "titleCoin1", "titleEnergy1"};

// Every picture of the window and its tabs, fetched once.
std::vector<std::string> pictureNames() {
    // A picture used by a tab must be listed here: ShopCell::picture() draws a missing one as an
    // image without texture, and ShopCellDia::buildExtras() throws when its picture is absent from
    // the map.
    std::vector<std::string> names = {"iBuy.png", "couponBt", "shopBox.png",
                                      "box1",     "uiDia50",  "energyIcon50",
                                      "uiCoin",   "uiDia100", "shopVATinclude.png"};
    names.insert(names.end(), TITLES.begin(), TITLES.end());
    names.insert(names.end(), TITLES_OFF.begin(), TITLES_OFF.end());
    for (const char* n : {"x10", "x20", "x30", "x100", "x999", "x10000", "x22000", "x60000", "x13000",
                          "x210000", "x55_2", "x120_2", "x200_2"})
        names.emplace_back(n);
    // The prices of the coin and life tabs together: 30 occurs in the life tab alone, 150 in the
    // coin tab alone.
    for (int price : {10, 20, 30, 50, 100, 150})
        names.push_back("coinPrice" + std::to_string(price));
    for (int i = 1; i <= 4; ++i)
        names.push_back("shopPreice" + std::to_string(i));
    // Joins the labels of the diamond tab (0, 120, 150, 200) and the coin tab (0, 10, 20, 33, 40).
    for (int sale : {0, 10, 20, 33, 40, 120, 150, 200})
        names.push_back("saleText" + std::to_string(sale));
    return names;
}

// The six slots and the parts of one box, in window units and box units.
ViewData shopPlaces() {
    ViewData places;
    for (int slot = 0; slot < ShopCell::SLOT_NUM; ++slot)
        places["slot" + std::to_string(slot + 1)] = {.x = 18.0 + 142 * (slot % 3),
                                                     .y = 86.0 + 210 * (slot / 3)};
    places["box"] = {.x = 0, .y = 0, .scale = PageView::UI_SCALE};
    places["label"] = {.x = 5, .y = 7, .scale = PageView::UI_SCALE};
    places["icon"] = {.x = 36, .y = 32, .width = 64};
    places["amount"] = {.x = 14.5, .y = 106, .scale = PageView::UI_SCALE};
    places["strip"] = {.x = 4, .y = 150, .scale = 1};
    places["priceIcon"] = {.x = 18, .y = 156, .width = 28};
    places["price"] = {.x = 50, .y = 157, .scale = PageView::UI_SCALE};
    places["wholePrice"] = {.x = 18, .y = 157, .scale = PageView::UI_SCALE};
    // Under the tab titles and still inside the frame's inner panel.
    places["vat"] = {.x = 125, .y = 598, .scale = PageView::UI_SCALE};
    return places;
}

}  // namespace

ShopLM::ShopLM() = default;

ShopLM::~ShopLM() {
    // The title listeners capture a bare this, so they must go before the window does. Titles are
    // null when init() was not run. The tabs are destroyed before win, which is declared ahead of
    // them, so their boxes can still leave it.
    for (int k = 0; k < TAB_NUM; ++k)
        if (titles_[k]) titles_[k]->removeTouchListener(titleListeners_[k]);
}

void ShopLM::init(std::function<void()> closeCallback, const std::shared_ptr<engine::Container>& layer) {
    keep(std::move(closeCallback), layer);
    setName("shopWindow");
    for (const std::string& name : pictureNames())
        textures[name].texture = GameAsset::_ins().getTextureFromAtlas(GameAsset::ATLAS_UI, name);
    places_ = shopPlaces();

    win = std::make_shared<engine::Container>();
    win->setPosition(centreX(WD), centreY(HT));
    addChild(win);

    background = parts::image(*win, parts::region(GameAsset::BG, "bgWood1"), 0, 0, WOOD_SCALE);
    parts::image(*win, textures["iBuy.png"].texture, 22, 14, UI_SCALE);

    for (int k = 0; k < TAB_NUM; ++k) {
        auto title = parts::image(*win, textures[TITLES_OFF[k]].texture, 15 + 140.0 * k, 534, UI_SCALE);
        title->setName(TITLES[k]);
        titles_[k] = title;
        // A touch that began on a title shows its tab when it ends, wherever it is lifted.
        titleListeners_[k] = title->addTouchListener([self = weakSelf(this), k](const engine::TouchEvent& e) {
            auto shop = self.lock();
            if (shop && e.phase == engine::TouchPhase::Ended && shop->titles_[k]->touchable())
                shop->viewList(k);
        });
    }

    closeBt = closeButton(WD);
    win->addChild(closeBt);
    couponBt = Config::getScaleButton(textures["couponBt"].texture, 262, 22, 0.5, PRESS);
    couponBt->setName("couponBt");
    win->addChild(couponBt);

    tabs_ = {std::make_shared<ShopCellDia>(*win, textures, places_),
             std::make_shared<ShopCellCoin>(*win, textures, places_),
             std::make_shared<ShopCellEnergy>(*win, textures, places_)};
    for (auto& tab : tabs_)
        tab->build();

    titleText = titleField(texts.getText("title"), 84, 20);
    win->addChild(titleText);
    infoText = parts::text(
        *win, {.y = 500, .width = WD, .height = 30, .size = 17, .text = texts.getText("shopInfo1")});
    infoText->setFilters(Config::getBitmapFilter(1));
    inited = true;
}

void ShopLM::arm(bool on) {
    closeBt->setEnabled(on);
    couponBt->setEnabled(on);
    if (on) {
        closeBt->setOnTriggered([self = weakSelf(this)] {
            if (auto shop = self.lock()) shop->endEvent();
        });
        couponBt->setOnTriggered([self = weakSelf(this)] {
            if (auto shop = self.lock()) shop->openCoupon();
        });
    } else {
        closeBt->clearOnTriggered();
        couponBt->clearOnTriggered();
    }
    // While open the background takes the touches meant for the screen beneath.
    background->setTouchable(on);
    for (auto& title : titles_)
        title->setTouchable(on);
}

void ShopLM::startEvent() {
    arm(true);
    viewList(Config::_ins().shopIndex);
    dropIn();
    showOn();
    if (neighbours::nowMain()) neighbours::endBottomMenu();
}

void ShopLM::viewList(int tab) {
    // An index outside 0 to 2, such as a stored shopIndex of 3, falls back to the diamond tab.
    if (tab < 0 || tab >= TAB_NUM) tab = 0;
    for (int k = 0; k < TAB_NUM; ++k) {
        if (k == tab) {
            tabs_[k]->startEvent();
            titles_[k]->setTexture(textures[TITLES[k]].texture);
        } else {
            tabs_[k]->endEvent();
            titles_[k]->setTexture(textures[TITLES_OFF[k]].texture);
        }
    }
    shownTab_ = tab;
    // The text keys count from 1: tab 2 reads "shopInfo3".
    infoText->setText(texts.getText("shopInfo" + std::to_string(tab + 1)));
}

void ShopLM::endEvent() {
    if (!closing()) return;
    callClose();
    arm(false);
    setY(0);
    riseOut([this] {
        for (auto& tab : tabs_)
            tab->endEvent();
        shownTab_ = -1;
    });
}

void ShopLM::closeWin() {
    arm(false);
    // Out of sight but still on its layer, its tab still started, until the coupon form closes.
    setY(0);
    slide(shared_from_this(), {.y = hiddenY()}, {.durationMs = SLIDE_MS, .ease = engine::Ease::InQuart});
}

void ShopLM::openCoupon() {
    CouponWindow* coupon = Config::_ins().couponWindow;
    if (!coupon) return;
    Config::_ins().shopIndex = 0;
    closeWin();
    coupon->show([self = weakSelf(this)](bool) {
        if (auto shop = self.lock()) shop->startEvent();
    });
}
