#include "pages/alertWin/AlertPop.h"

#include "DataDB/amf/UserDB.h"
#include "data/Config.h"
#include "engine/display/DropShadow.h"
#include "engine/runtime/Timer.h"
#include "pages/PageView.h"
#include "pages/Palette.h"
#include "pages/ScreenParts.h"
#include "pages/alertWin/AlertText.h"

namespace {
constexpr double PRESS = 1.2;
constexpr double DIMMER_ALPHA = 0.5;
// After giving up, how soon the box looks whether the screen's failure path has taken its place.
constexpr std::int64_t GAVE_UP_CHECK_MS = 100;
}  // namespace

AlertPop::AlertPop() {
    setVisible(false);
}

void AlertPop::init(const std::shared_ptr<engine::Container>& layer, MakeTimer makeTimer) {
    _base = layer;
    makeTimer_ = std::move(makeTimer);
    sx = PageView::centreX(wd);
    sy = PageView::centreY(ht);
    const std::string& ui = GameAsset::ATLAS_UI;
    const double s = PageView::UI_SCALE;
    viewData = {
        {"popBg", PageView::picture(-1, -1, 1, ui, "bgStart")},
        {"alertWinBg", PageView::picture(sx, sy, s, GameAsset::BG, "alertWinBg1")},
        {"alertBg", PageView::picture(sx + 26, sy + 57, s, GameAsset::BG, "alertBg")},
        {"closeBt1", PageView::picture(sx + 330.7, sy, s, ui, "closeAlert", "imageTexture")},
        {"btOK01", PageView::picture(sx + 123, sy + 223, s, ui, "btOkAlert", "imageTexture")},
        {"viewText", PageView::textBox(sx + 43, sy + 67, 315, 144, 18, palette::TEXT_ON_DARK)},
    };
    names = {"popBg", "alertWinBg", "alertBg", "closeBt1", "btOK01"};

    auto& assets = GameAsset::_ins();
    textures.clear();
    views.clear();
    for (const auto& name : names) {
        const LayoutEntry& entry = viewData[name];
        textures[name].texture = assets.getTextureFromAtlas(entry.atlasName, entry.name);
        if (entry.type == "image") views[name] = getImage(name);
    }
    dimmer_ = std::static_pointer_cast<engine::Image>(views["popBg"]);
    dimmer_->setAlpha(DIMMER_ALPHA);
    PageView::coverStage(*dimmer_);

    const LayoutEntry& ok = viewData["btOK01"];
    btOk = Config::getScaleButton(textures["btOK01"].texture, ok.x, ok.y, PageView::UI_SCALE, PRESS);
    btOk->setName("btOK01");
    addChild(btOk);
    const LayoutEntry& close = viewData["closeBt1"];
    btClose =
        Config::getScaleButton(textures["closeBt1"].texture, close.x, close.y, PageView::UI_SCALE, PRESS);
    btClose->setName("closeBt1");
    addChild(btClose);

    viewText = parts::text(*this, viewData["viewText"], {.name = "viewText"});
    viewText->setFilters(Config::getBitmapFilter(1, false));
    views["viewText"] = viewText;

    btOk->setVisible(false);
    btClose->setVisible(false);
}

std::shared_ptr<engine::Image> AlertPop::getImage(const std::string& name) {
    const LayoutEntry& entry = viewData[name];
    auto image = std::make_shared<engine::Image>(textures[name].texture);
    image->setName(name);
    // Pictures let touches through; arm switches touch on for the dimmer alone.
    image->setTouchable(false);
    image->setScale(entry.scale);
    image->setPosition(entry.x, entry.y);
    addChild(image);
    return image;
}

void AlertPop::openAlert(const std::string& kind, bool closeFlag, Callback callback,
                         const std::string& prefix, bool okFlag, bool wait) {
    viewText->setText(prefix + AlertText::getInstance().getText(kind));
    btOk->setVisible(okFlag);
    btOk->setEnabled(okFlag);
    btClose->setVisible(closeFlag);
    btClose->setEnabled(closeFlag);
    endCallBack = std::move(callback);
    setVisible(true);
    if (auto layer = _base.lock()) layer->addChild(shared_from_this());
    okWait = wait;
    waiting_ = kind == WAITING;
    if (waiting_) {
        startWait();
    } else {
        stopWait();
    }
    arm();
}

void AlertPop::open(const std::string& kind, bool closeFlag, Callback callback, const std::string& prefix,
                    bool okFlag, bool okWait) {
    // Without a game box the callback is dropped uncalled.
    if (AlertPop* alert = Config::_ins().alert)
        alert->openAlert(kind, closeFlag, std::move(callback), prefix, okFlag, okWait);
}

void AlertPop::openLacking(const std::string& kind, int tab, std::function<void()> beforeShop,
                           const std::string& prefix) {
    open(
        kind, true,
        [tab, beforeShop = std::move(beforeShop)](bool ok) {
            if (!ok) return;
            if (beforeShop) beforeShop();
            Config::_ins().openShop(tab);
        },
        prefix);
}

void AlertPop::arm() {
    dimmer_->setTouchable(true);
    auto self = weakSelf(this);
    if (!btOk->hasOnTriggered())
        btOk->setOnTriggered([self] {
            if (auto box = self.lock()) box->end(true);
        });
    if (!btClose->hasOnTriggered())
        btClose->setOnTriggered([self] {
            if (auto box = self.lock()) box->end(false);
        });
}

void AlertPop::end(bool ok) {
    if (okWait && ok) {
        btOk->setVisible(false);
        btOk->setEnabled(false);
        btClose->setVisible(false);
        btClose->setEnabled(false);
        viewText->setText(AlertText::getInstance().getText(WAITING));
        waiting_ = true;
        startWait();
    } else {
        dimmer_->setTouchable(false);
        for (auto* button : {btOk.get(), btClose.get()}) {
            button->setVisible(false);
            button->setEnabled(false);
            button->clearOnTriggered();
        }
        setVisible(false);
        removeFromParent();
        waiting_ = false;
        stopWait();
    }
    // Taken out first: the callback may open the box again and store a new one.
    Callback callback = std::move(endCallBack);
    endCallBack = nullptr;
    if (callback) callback(ok);
}

// The wait

void AlertPop::startWait() {
    stopWait();
    auto self = weakSelf(this);
    waitTimer_ = startServerWait(makeTimer_, [self] {
        if (auto box = self.lock()) box->giveUp();
    });
}

void AlertPop::stopWait() {
    const bool gaveUp = gaveUpTimer_ != nullptr;
    waitTimer_.reset();
    gaveUpTimer_.reset();
    if (gaveUp) UserDB::getInstance().withdrawGiveUp();
}

void AlertPop::giveUp() {
    waitTimer_.reset();
    UserDB::getInstance().giveUpWaiting();
    gaveUpTimer_ = makeTimer_(GAVE_UP_CHECK_MS);
    auto self = weakSelf(this);
    gaveUpTimer_->setOnTick([self] {
        auto box = self.lock();
        if (!box || UserDB::getInstance().givingUp()) return;
        if (box->waiting()) box->openAlert(SERVERCONNECTERROR, false);
    });
    gaveUpTimer_->start();
}
