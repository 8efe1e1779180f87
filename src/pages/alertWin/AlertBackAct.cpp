#include "pages/alertWin/AlertBackAct.h"

#include "Game.h"
#include "board/controller/GameLoopManager.h"
#include "data/Config.h"
#include "data/GameTimeManger.h"

namespace {

constexpr double CHOICE_X = 81;
constexpr double RESUME_Y = 75;
constexpr double RESUME_ALONE_Y = 115;
// Shared by Main and Exit, which are never visible together.
constexpr double LOWER_CHOICE_Y = 161;

const char* const RESUME = "pauseWinResume";
const char* const MAIN = "pauseWinMain";
const char* const EXIT = "pauseWinExit";

}  // namespace

AlertBackAct::AlertBackAct(std::function<void()> quit) : quit_(std::move(quit)) {}

void AlertBackAct::init(std::function<void()> closeCallback,
                        const std::shared_ptr<engine::Container>& layer) {
    selectedCallBack = std::move(closeCallback);
    _base = layer;
    inited = true;
    sx = centreX(wd);
    sy = centreY(ht);
    viewData["popBg"] = picture(-1, -1, 1, GameAsset::ATLAS_UI, "bgStart");
    viewData["alertWinBg1"] = picture(sx, sy, UI_SCALE, GameAsset::BG, "alertWinBg1");
    viewData[RESUME] = picture(sx + CHOICE_X, sy + RESUME_Y, UI_SCALE, GameAsset::ATLAS_UI, RESUME);
    viewData[MAIN] = picture(sx + CHOICE_X, sy + LOWER_CHOICE_Y, UI_SCALE, GameAsset::ATLAS_UI, MAIN);
    viewData[EXIT] = picture(sx + CHOICE_X, sy + LOWER_CHOICE_Y, UI_SCALE, GameAsset::ATLAS_UI, EXIT);
    names = {"popBg", "alertWinBg1", RESUME, MAIN, EXIT};
    createLayout(*this, BuildOptions{.entryTouchable = false});
    if (auto dimmer = views["popBg"]) {
        coverStage(*dimmer);
        dimmer->setAlpha(0.5);
    }
}

// Throws std::out_of_range for a name that has not been built, so init must have run.
engine::Image& AlertBackAct::choice(const std::string& name) const {
    return static_cast<engine::Image&>(*views.at(name));
}

void AlertBackAct::openAlert(const std::string& mode) {
    winType = mode;
    startEvent();
}

void AlertBackAct::startEvent() {
    PageView::tweens().pauseAll();
    // Needed when the overlay is opened while already open: handlers_ keeps one id per name, so
    // arming again would lose the old id and leave its listener in place.
    disarmAll();
    engine::DisplayObject& dimmer = *views.at("popBg");
    engine::DisplayObject& frame = *views.at("alertWinBg1");
    engine::Image& resumeChoice = choice(RESUME);
    // The window may have been resized since the build: the box stays centred and the dimmer still
    // covers the whole stage, so no touch gets past it.
    sy = centreY(ht);
    frame.setY(sy);
    choice(MAIN).setY(sy + LOWER_CHOICE_Y);
    choice(EXIT).setY(sy + LOWER_CHOICE_Y);
    coverStage(dimmer);
    // Back to a common starting state, since the last opening may have used another mode. The
    // branches below then change only what differs.
    choice(RESUME).setVisible(true);
    choice(MAIN).setVisible(false);
    choice(EXIT).setVisible(false);
    for (const char* name : {RESUME, MAIN, EXIT})
        choice(name).setTouchable(true);
    dimmer.setTouchable(true);
    frame.setVisible(true);
    dimmer.setAlpha(0.5);
    arm(RESUME, &AlertBackAct::resume);
    resumeChoice.setY(sy + RESUME_Y);
    if (winType == PAUSE) {
        choice(MAIN).setVisible(true);
        arm(MAIN, &AlertBackAct::toMain);
    } else if (winType == BACK) {
        choice(EXIT).setVisible(true);
        arm(EXIT, &AlertBackAct::exitApp);
    } else {
        // Any mode other than pause and back ends here: the box is hidden, Resume moves from 75 to
        // 115 below sy and the dimmer darkens from 0.5 to 0.8.
        resumeChoice.setY(sy + RESUME_ALONE_Y);
        frame.setVisible(false);
        dimmer.setAlpha(0.8);
    }
    setVisible(true);
    if (auto layer = _base.lock()) layer->addChild(shared_from_this());
}

void AlertBackAct::endEvent() {
    disarmAll();
    for (const char* name : {RESUME, MAIN, EXIT})
        choice(name).setTouchable(false);
    views.at("popBg")->setTouchable(false);
    // Runs while the overlay is still visible and on its layer, so isOpen() can still be true
    // inside the callback. The game, tweens and clock start again only after the overlay is gone.
    if (auto callback = selectedCallBack) callback();
    setVisible(false);
    removeFromParent();
    Config::_ins().resumeGame();
    PageView::tweens().resumeAll();
    if (GameTimeManger* clock = Config::_ins().gameTimeManger) clock->resumeGame();
}

void AlertBackAct::arm(const std::string& name, void (AlertBackAct::*act)()) {
    engine::Image& image = choice(name);
    // A touch that ends over the choice it began on; the choice is gone from the handlers once the
    // overlay hides, so an act never runs twice.
    handlers_[name] =
        image.addTouchListener([self = weakSelf(this), act, &image](const engine::TouchEvent& e) {
            auto overlay = self.lock();
            if (!overlay || e.phase != engine::TouchPhase::Ended) return;
            if (!image.bounds(nullptr).contains(e.stagePoint)) return;
            (overlay.get()->*act)();
        });
}

void AlertBackAct::disarmAll() {
    // Each id is removed from the image it was registered on. With the map emptied afterwards, a
    // repeated call does nothing.
    for (const auto& [name, id] : handlers_)
        choice(name).removeTouchListener(id);
    handlers_.clear();
}

void AlertBackAct::resume() {
    endEvent();
    GameLoopManager::_ins().resume();
}

void AlertBackAct::toMain() {
    // The overlay closes first, so the tweens and the clock are running again when the end-of-game
    // alert is asked for. Without a game it just closes.
    endEvent();
    if (Game* game = Config::_ins().game) game->endGameAlert();
}

void AlertBackAct::exitApp() {
    // The session is stopped before quit_, which may not return. endEvent is not called, so the
    // overlay stays up and the tweens stay paused.
    Config::_ins().stopSession();
    if (quit_) quit_();
}
