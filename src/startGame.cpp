#include "startGame.h"

#include <cmath>

#include "DataDB/amf/UserDB.h"
#include "Game.h"
#include "board/controller/GameLoopManager.h"
#include "data/Config.h"
#include "data/GameAsset.h"
#include "data/GameTimeManger.h"
#include "data/Top100.h"
#include "data/UserLocalDataManager.h"
#include "engine/device/DeviceId.h"
#include "engine/display/AssetSource.h"
#include "engine/native/NativeClip.h"
#include "engine/native/NativeClipLibrary.h"
#include "engine/native/NativeLayer.h"
#include "engine/runtime/DisplayHost.h"
#include "engine/runtime/KeyEvent.h"
#include "engine/store/FlushAtQuit.h"
#include "pages/PageView.h"
#include "pages/addFriend/FriendAddWindow.h"
#include "pages/alertWin/AlertBackAct.h"
#include "pages/alertWin/AlertPop.h"
#include "pages/coupon/CouponWindow.h"
#include "pages/login/LoginBeta.h"
#include "utils/Round.h"

namespace {

// Logical width of the stage on every screen; only its height in units varies.
constexpr double STAGE_WIDTH = 480;
constexpr double TABLET_HEIGHT = 800;  // the logical height of stages less than 1.5 times as tall as wide

}  // namespace

startGame::startGame(AppPlatform platform) : platform_(std::move(platform)) {
    initStage();
}

// Tear-down runs from users to what they use. Subscriptions go first because the resize and key
// handlers hold a bare `this` with no life check. The login form, the windows and the logo were
// built on `clips_` and `native_`, so those two go last.
startGame::~startGame() {
    subscriptions_.clear();
    login_.reset();
    Config& forms = Config::_ins();
    // Cleared only while `Config` still points at this object's windows, so a pointer set by
    // another owner survives.
    if (forms.friendAddWindow == friendAdd_.get()) forms.friendAddWindow = nullptr;
    if (forms.couponWindow == coupon_.get()) forms.couponWindow = nullptr;
    friendAdd_.reset();
    coupon_.reset();
    if (game_) game_->removeFromParent();
    game_.reset();
    gameTimeManger_.reset();
    Config& config = Config::_ins();
    // The three read functions reach `localDB_` through `this`, so they are withdrawn before it is
    // destroyed.
    config.readBgSound = nullptr;
    config.readEffectSound = nullptr;
    config.readUserID = nullptr;
    config.urlOpener = nullptr;
    localDB_.reset();
    logo_.reset();
    clips_.reset();
    native_.reset();
}

std::function<void()> startGame::later(Step step) {
    return [run = lifetime_.run(), this, step] {
        if (run.current()) (this->*step)();
    };
}

// Start-up chain

void startGame::initStage() {
    isGameStart = false;
    engine::DisplayHost& host = platform_.host;
    native_ = std::make_unique<engine::NativeLayer>(host.renderer(), platform_.runtime.clock(),
                                                    platform_.textInput, &host.fonts());
    native_->install(host);
    // Before the back key's listener: a focused field keeps its editing keys.
    for (auto& s : native_->connect(platform_.runtime))
        subscriptions_.push_back(std::move(s));
    clips_ = std::make_unique<engine::NativeClipLibrary>(*platform_.assets, host.renderer());

    // The store builds Config; the sound switches and the share links read the store through it.
    localDB_ = platform_.store ? std::make_unique<UserLocalDataManager>(platform_.store)
                               : std::make_unique<UserLocalDataManager>();
    engine::flushAtQuit(platform_.runtime, localDB_->store());
    Config& config = Config::_ins();
    config.readBgSound = [this] { return localDB_->getBgSound(); };
    config.readEffectSound = [this] { return localDB_->getEffectSound(); };
    config.readUserID = [this] { return localDB_->getUserID(); };
    config.urlOpener = &platform_.urls;
    // A tracker wins when the platform gives both; with neither, nothing is set.
    if (platform_.tracker) {
        config.useTracker(platform_.tracker);
    } else if (platform_.analytics) {
        config.useAnalytics(*platform_.analytics);
    }
    viewLogo();
    startAct();
}

void startGame::startAct() {
    Config::_ins().startNewSession();
    isNew = localDB_->init();
    std::string id = platform_.deviceIds.deviceId(DEVICE_SALT);
    if (id == "simulator") id = "emulator";
    Config::deviceId = id;

    engine::Runtime& rt = platform_.runtime;
    UserDB& db = UserDB::getInstance();
    db.useClock(rt.clock());
    db.loginName = [run = lifetime_.run(), this] {
        return run.current() ? localDB_->getUserID() : std::string();
    };
    db.attachOutbox(localDB_->getOutbox(), [run = lifetime_.run(), this](const nlohmann::json& owed) {
        if (run.current()) localDB_->setOutbox(owed);
    });
    // What the outbox finishes or gives back shows on the top bar; a refusal of what it owed is told.
    db.outbox().onChanged = [] {
        if (TopBar* top = Config::_ins().topUI) top->updateView();
    };
    db.outbox().onRefused = [] {
        AlertPop* alert = Config::_ins().alert;
        const Game* game = Config::_ins().game;
        if (alert && !alert->isOpen() && !(game && game->gameRunning))
            alert->openAlert(AlertPop::SERVERCONNECTERROR, false);
    };
    subscriptions_.push_back(rt.addPoller([] { UserDB::getInstance().poll(); }));
    subscriptions_.push_back(rt.onFrame([] { GameLoopManager::_ins().frame(); }));
    subscriptions_.push_back(rt.onFrame([this] { hideFormsUnderOverlay(); }));
    subscriptions_.push_back(rt.onResize([this](int, int) { checkResolution(); }));
    subscriptions_.push_back(rt.onContextCreated(later(&startGame::contextCreated)));
    subscriptions_.push_back(rt.onContextRestored(later(&startGame::contextRestored)));
    subscriptions_.push_back(rt.onActivate(later(&startGame::actActiveApp)));
    subscriptions_.push_back(rt.onDeactivate(later(&startGame::actDeActiveApp)));
    subscriptions_.push_back(rt.onKeyDown([this](engine::KeyEvent& e) { actBack(e); }));
}

void startGame::contextCreated() {
    // Only the first display builds the game; a later one only fits the stage again.
    if (game_) {
        checkResolution();
        return;
    }
    engine::Runtime& rt = platform_.runtime;
    PageView::setTweens(&rt.tweens());
    game_ = std::make_shared<Game>(rt, platform_.host.animationClock());
    platform_.host.stage().addChild(game_);
    checkResolution();
    rt.setRendering(true);
    GameLoopManager::_ins().init();
    GameAsset& assets = GameAsset::_ins();
    assets.attach(platform_.host.renderer(), rt, platform_.host.fonts(), platform_.assets);
    assets.inits();
    Config::_ins().createUserData();
    Config::_ins().createSound(platform_.audio);
    assets.addLoadedNotice(lifetime_.owner(), later(&startGame::loadedGameAssets));
}

void startGame::contextRestored() {
    // The host has already uploaded every texture again; the layers and the screens stay as they are.
    checkResolution();
}

// `isNew` comes from the store's init() in startAct(), so a new player gets the form before any
// account is read.
void startGame::loadedGameAssets() {
    viewOffLogo();
    if (isNew) {
        showLogin();
    } else {
        startLoadDB();
    }
}

// Also reached when a known account neither matches this device nor is unbound. A form still up is
// removed first, so two never overlap.
void startGame::showLogin() {
    if (login_) login_->remove();
    login_ = std::make_shared<LoginBeta>(later(&startGame::loadedUserData), *clips_, *native_,
                                         platform_.runtime.tweens());
    login_->show();
}

// Login ends in the same read and the same device checks as for a returning player.
void startGame::loadedUserData() {
    if (login_) login_->remove();
    login_.reset();
    startLoadDB();
}

void startGame::startLoadDB() {
    retryStep_ = &startGame::startLoadDB;
    UserDB::getInstance().getFirstUserAllData(localDB_->getUserID(),
                                              [run = lifetime_.run(), this](const ServerValue& reply) {
                                                  if (run.current()) userDataLoaded(reply);
                                              });
}

void startGame::userDataLoaded(const ServerValue& reply) {
    // A read that failed (the network, the server) says nothing about the account: the player is told
    // and the read goes again, rather than a new-user form that would cost a returning player the account.
    if (reply.get("error")) {
        serverFailed();
        return;
    }
    if (retryStep_ != &startGame::startLoadDB) return;  // a late answer to a read already settled
    retryStep_ = nullptr;
    const ServerValue* time = reply.get("time");
    const double seconds = time ? time->toNumber().value_or(0) : 0;
    // Keeps the offset from the runtime clock to server time in ms, so adding nowMs() gives server
    // time. With a reply of 1000 s at nowMs() 4000 the offset is 996000; at nowMs() 5000 the sum
    // is 1001000. A missing or unreadable time counts as 0.
    Config::GAME_START_TIME = seconds * 1000 - static_cast<double>(platform_.runtime.nowMs());
    const ServerValue* youtube = reply.get("youtube");
    Config::YOUTUBE = Config::_ins().videoPageFor(youtube && !youtube->isAbsent() ? youtube->asText() : "");

    const ServerValue* same = reply.get("uniqidSame");
    const ServerValue* bound = reply.get("uniqid");
    // Three outcomes: the account matches this device and loading goes on; it is bound to none
    // ("0") and is bound now; or the login form opens. A reply with neither field also ends at the
    // form.
    if (same && same->asText() == "yes") {
        startLoadSocialData();
    } else if (bound && bound->asText() == "0") {
        // Start-up goes on whether the binding is written or not.
        auto next = later(&startGame::startLoadSocialData);
        UserDB::getInstance().updateUserData(
            FieldData::FIELD_uniqid, Config::deviceId, [next](const ServerValue&) { next(); },
            [next](const ServerValue&, const ServerValue&) { next(); });
    } else {
        showLogin();
    }
}

void startGame::startLoadSocialData() {
    engine::Runtime& rt = platform_.runtime;
    // The old manager is destroyed before its successor is made, and `Config` points at the new
    // one before inits() and setDayEvent() run.
    gameTimeManger_.reset();
    gameTimeManger_ = std::make_unique<GameTimeManger>(
        rt.clock(), [&rt](std::int64_t periodMs) { return rt.makeTimer(periodMs); });
    Config& config = Config::_ins();
    config.gameTimeManger = gameTimeManger_.get();
    gameTimeManger_->inits();
    config.setDayEvent();
    // A version that is missing, unreadable or infinite counts as 0 and sets no update; otherwise
    // `UPDATE` needs a server version strictly above this build's.
    const auto version = UserDB::getInstance().getDataByField(FieldData::FIELD_VERSION).toNumber();
    Config::SERVER_VERSION = version && std::isfinite(*version) ? *version : 0;
    Config::UPDATE = version && std::isfinite(*version) && Config::VERSION < *version;
    // The friend data runs its callback even after a failed read, so start-up goes on with
    // whatever ranking there is.
    UserDB::getInstance().getFriendData().getSocialData(later(&startGame::loadedFriendData));
}

void startGame::loadedFriendData() {
    retryStep_ = &startGame::loadedFriendData;
    UserDB::getInstance().getTop100(localDB_->getUserID(), [run = lifetime_.run(), this](const ServerValue&) {
        if (!run.current() || retryStep_ != &startGame::loadedFriendData) return;
        retryStep_ = nullptr;
        loadedTop100Data();
    });
}

// Top 100 and gifts are in place before the game starts. `isGameStart` is set last, because it
// turns the back key from quitting the app to pausing the game.
void startGame::loadedTop100Data() {
    Config& config = Config::_ins();
    config.top100Data->setDatas();
    localDB_->setGiftData(UserDB::getInstance().getGiftData());
    UserDB::getInstance().endStartUp();
    game_->startGameAct();
    buildForms();
    isGameStart = true;
}

void startGame::buildForms() {
    // The two windows are made together, so `friendAdd_` stands for both; an existing pair is
    // kept.
    if (friendAdd_) return;
    friendAdd_ = std::make_shared<FriendAddWindow>(*clips_, *native_);
    coupon_ = std::make_shared<CouponWindow>(*clips_, *native_);
    Config::_ins().friendAddWindow = friendAdd_.get();
    Config::_ins().couponWindow = coupon_.get();
}

void startGame::serverFailed() {
    if (!retryStep_) return;
    ++retries;
    const Step step = retryStep_;
    auto retry = [run = lifetime_.run(), this, step](bool) {
        if (run.current() && retryStep_ == step) (this->*step)();
    };
    if (AlertPop* alert = Config::_ins().alert) {
        alert->openAlert(AlertPop::SERVERCONNECTERROR, false, retry, "", true, false);
    } else {
        retry(true);
    }
}

// Stage

startGame::Fit startGame::fitStage(double w, double h) {
    Fit fit;
    // The viewport is in device pixels, the stage height in 480-wide units: 1080 x 1920 gives 1920
    // * 480 / 1080 = 853.3 units. The width must be above zero.
    const double ratio = h / w;
    fit.viewportWidth = w;
    fit.stageHeight = h * STAGE_WIDTH / w;
    const double board = Config::GAP_Y * Config::BLOCK_HEIGHT_NUM;
    // A squat screen is fitted by height and centred: 768 x 1024 has ratio 1.33, so the viewport
    // is 614 pixels wide (614.4 rounded), starts at x = 77 and shows 800 units. A ratio of exactly
    // 1.5 takes the next branch.
    if (ratio < 1.5) {
        fit.viewportWidth = roundHalfUp(STAGE_WIDTH * h / TABLET_HEIGHT);
        fit.viewportX = roundHalfUp((w - fit.viewportWidth) / 2);
        fit.stageHeight = TABLET_HEIGHT;
        fit.boardStartY = TABLET_HEIGHT - board - 4;
    } else if (ratio < 1.66) {
        // The tenth row lies below the visible area.
        fit.boardStartY = fit.stageHeight - Config::GAP_Y * (Config::BLOCK_HEIGHT_NUM - 1);
    } else {
        fit.boardStartY = fit.stageHeight - board - 4;
    }
    return fit;
}

void startGame::checkResolution() {
    const int w = platform_.runtime.fullScreenWidth();
    const int h = platform_.runtime.fullScreenHeight();
    // Keeps a zero width out of the divisions in fitStage(); the previous fit stays in force.
    if (w <= 0 || h <= 0) return;
    const Fit fit = fitStage(w, h);
    Config::mStageHeight = fit.stageHeight;
    // The game screen is laid out around the board when it is built; the board stays there after.
    if (Config::gameTarget == nullptr) Config::BOARD_START_Y = fit.boardStartY;
    engine::Stage& stage = platform_.host.stage();
    stage.setStageWidth(STAGE_WIDTH);
    stage.setStageHeight(fit.stageHeight);
    // The stage and the native layer get the same rectangle, so forms line up with the stage drawn
    // under them.
    stage.setViewport(engine::Rect{fit.viewportX, 0, fit.viewportWidth, static_cast<double>(h)});
    native_->setViewport({fit.viewportX, 0, fit.viewportWidth, static_cast<double>(h)});
    placeLogo();
}

// Lifecycle

NativeForm* startGame::openForm() const {
    for (NativeForm* form :
         {static_cast<NativeForm*>(friendAdd_.get()), static_cast<NativeForm*>(coupon_.get())})
        if (form && form->isOpen()) return form;
    return nullptr;
}

void startGame::hideFormsUnderOverlay() {
    // A form lies above the whole stage; while the pause overlay shows it would hide the overlay's
    // choices, and what it submitted would answer with an alert beneath the overlay. It waits hidden,
    // its text kept, until the overlay is left.
    const AlertBackAct* overlay = Config::_ins().popBack;
    const bool paused = overlay && overlay->isOpen();
    if (NativeForm* form = openForm()) form->clip()->visible = !paused;
}

void startGame::actBack(engine::KeyEvent& event) {
    if (!event.isBack()) return;
    event.preventDefault();
    event.stopPropagation();
    if (!isGameStart) {
        platform_.runtime.quit(0);
        return;
    }
    const AlertBackAct* overlay = Config::_ins().popBack;
    // With a form open the back key is its close button, as on a phone.
    if (NativeForm* form = openForm(); form && !(overlay && overlay->isOpen())) {
        form->close();
        return;
    }
    GameLoopManager::_ins().pause();
    Config::_ins().pauseGame();
    if (AlertBackAct* overlay = Config::_ins().popBack) overlay->openAlert("back");
}

void startGame::actDeActiveApp() {
    if (isGameStart) {
        GameLoopManager::_ins().pause();
        Config::_ins().pauseGame();
        if (AlertBackAct* overlay = Config::_ins().popBack) overlay->openAlert("wait");
        if (gameTimeManger_) gameTimeManger_->pauseGame();
    }
    platform_.runtime.setRendering(false);
}

// Only drawing comes back here; the pauses made on deactivation are not lifted.
void startGame::actActiveApp() {
    platform_.runtime.setRendering(true);
}

// Logo

void startGame::viewLogo() {
    logo_ = clips_->instantiate(
        "logoView", {{"bg", engine::NativeChildKind::Image}, {"logoClip", engine::NativeChildKind::Image}});
    // Read before placeLogo() overwrites the clip's rectangle with screen pixels; taken later, a
    // resize would scale an already scaled size.
    logoSize_ = logo_->find("logoClip")->rect();
    placeLogo();
    native_->attach(logo_);
}

void startGame::placeLogo() {
    // checkResolution() calls this on every resize, also after the logo is gone.
    if (!logo_) return;
    const double w = platform_.runtime.fullScreenWidth();
    const double h = platform_.runtime.fullScreenHeight();
    logo_->x = 0;
    logo_->y = 0;
    logo_->scale = 1;
    logo_->find("bg")->setRect({0, 0, w, h});
    // The logo keeps its drawn proportions at the stage's unit size, centred on the whole screen.
    const double unit = std::min(w / STAGE_WIDTH, h / TABLET_HEIGHT);
    // On 1080 x 1920 the unit is min(2.25, 2.4) = 2.25, so a logo drawn 200 wide covers 450 pixels
    // and starts at x = 315.
    const double lw = logoSize_.width * unit;
    const double lh = logoSize_.height * unit;
    logo_->find("logoClip")->setRect({(w - lw) / 2, (h - lh) / 2, lw, lh});
}

void startGame::viewOffLogo() {
    if (!logo_) return;
    logo_->visible = false;
    native_->detach(logo_);
    logo_.reset();
}
