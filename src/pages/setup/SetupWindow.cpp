#include "pages/setup/SetupWindow.h"

#include "Game.h"
#include "data/Config.h"
#include "data/UserLocalDataManager.h"
#include "pages/Palette.h"
#include "pages/ScreenParts.h"

namespace {

constexpr double PAGE_X = 15;
constexpr double SWITCH_PRESS = 0.96;
constexpr double PRESS = 1.2;
constexpr double BUTTON_SCALE = 0.64;
constexpr double BUTTON_X = 21;
constexpr double BUTTON_Y = 100;
constexpr double BUTTON_PITCH = 104;
constexpr double ICON_OFFSET_X = 58;
constexpr double ICON_Y = 86;

// The store is used without a null test, so Config must have its localDB before init runs.
UserLocalDataManager& local() {
    return *Config::_ins().localDB;
}

}  // namespace

void SetupWindow::init(std::function<void()> closeCallback, const std::shared_ptr<engine::Container>& layer) {
    keep(std::move(closeCallback), layer);
    inited = true;

    const std::string& ui = GameAsset::ATLAS_UI;
    viewData = {
        {"bgWood1", picture(0, 0, 0.68, GameAsset::BG, "bgWood1")},
        {"itemBg1", picture(15, 78, UI_SCALE, GameAsset::BG, "itemBg1")},
        {"itemBg2", picture(15, 232, UI_SCALE, GameAsset::BG, "itemBg2")},
        {"setting", picture(28, 20, 0.5, ui, "setting.png")},
        {"soundOn", picture(0, 0, UI_SCALE, ui, "setup_souundOn", "imageTexture")},
        {"soundOff", picture(0, 0, UI_SCALE, ui, "setup_souundOff", "imageTexture")},
        {OK, picture(148.5, 542, UI_SCALE, ui, OK, "imageTexture")},
        {CLOSE, picture(368, 12, UI_SCALE, ui, CLOSE, "imageTexture")},
        {"title", {.x = 74, .y = 20, .width = 240, .height = 40, .size = 25}},
        {"info1", {.x = 25, .y = 240, .width = 400, .height = 124, .size = 16}},
        {"staff", {.x = 25, .y = 372, .width = 70, .height = 40, .size = 15}},
        {"info2", {.x = 95, .y = 372, .width = 335, .height = 40, .size = 15}},
        {"thanks", {.x = 25, .y = 420, .width = 70, .height = 40, .size = 15}},
        {"info3", {.x = 95, .y = 420, .width = 335, .height = 40, .size = 15}},
    };
    const std::string row[] = {BGM, EFFECT, STORY, WAY};
    for (int i = 0; i < 4; ++i)
        viewData[row[i]] =
            picture(BUTTON_X + BUTTON_PITCH * i, BUTTON_Y, BUTTON_SCALE, ui, row[i], "imageTexture");
    names = {"bgWood1", "itemBg1", "itemBg2", "setting",  BGM, EFFECT,
             STORY,     WAY,       "soundOn", "soundOff", OK,  CLOSE};

    page = std::make_shared<engine::Container>();
    page->setName("page");
    page->setX(PAGE_X);
    addChild(page);
    createLayout(*page, BuildOptions{.entryTouchable = false});
    // The second box holds the support text and both credits.
    if (auto box = views["itemBg2"]) box->setHeight(238);

    titleText = parts::text(
        *page, viewData["title"],
        {.color = palette::TITLE_ON_WOOD, .align = engine::HAlign::Left, .text = textData.getText("title")});
    titleText->setFilters(Config::getBitmapTitleFilter());

    const std::pair<std::string, double> pressOf[] = {{BGM, SWITCH_PRESS},   {EFFECT, SWITCH_PRESS},
                                                      {STORY, SWITCH_PRESS}, {WAY, SWITCH_PRESS},
                                                      {OK, PRESS},           {CLOSE, PRESS}};
    for (const auto& [name, press] : pressOf)
        buttons[name] = getScaleButton(name, *page, press);
    for (auto* icon : {&bgmIcon, &effectIcon})
        *icon = getEntryImage("soundOn", *page);
    bgmIcon->setPosition(viewData[BGM].x + ICON_OFFSET_X, ICON_Y);
    effectIcon->setPosition(viewData[EFFECT].x + ICON_OFFSET_X, ICON_Y);

    // The player's id fills the support text's empty last line.
    infoText =
        parts::text(*page, viewData["info1"], {.text = textData.getText("info1") + local().getUserID()});
    for (const char* name : {"staff", "info2", "thanks", "info3"})
        parts::text(*page, viewData[name], {.align = engine::HAlign::Left, .text = textData.getText(name)});
    updateIcons();
}

void SetupWindow::startEvent() {
    arm(true);
    page->setY(fullPageTop());
    updateIcons();
    dropIn();
    showOn();
}

// The early return keeps the close callback and the exit slide from running when closing()
// refuses. The callback comes before the slide, so the opener hears of the closing as it begins.
void SetupWindow::endEvent() {
    if (!closing()) return;
    callClose();
    arm(false);
    riseOut();
}

// The slide ends at y equal to the stage height, just past the lower edge.
void SetupWindow::endEventDirect() {
    if (!closing()) return;
    arm(false);
    slideAway(Config::mStageHeight, DIRECT_MS, engine::Ease::OutQuart);
}

void SetupWindow::arm(bool on) {
    // The backdrop keeps the touches that fall on the window from what lies beneath.
    if (auto backdrop = views["bgWood1"]) backdrop->setTouchable(on);
    auto self = weakSelf(this);
    for (const auto& [name, button] : buttons) {
        button->setEnabled(on);
        if (on) {
            button->setOnTriggered([self, name] {
                if (auto window = self.lock()) window->onTrigger(name);
            });
        } else {
            button->clearOnTriggered();
        }
    }
}

// The story or the tutorial is opened first and the window then leaves by endEventDirect. It
// closes even when there is no game or help window to open.
void SetupWindow::onTrigger(const std::string& button) {
    if (button == OK || button == CLOSE) {
        endEvent();
    } else if (button == BGM) {
        setBgm();
    } else if (button == EFFECT) {
        setEff();
    } else if (button == STORY) {
        if (Game* game = Config::_ins().game) game->viewStory();
        endEventDirect();
    } else if (button == WAY) {
        if (PageView* help = Config::_ins().helpWindow) help->startEvent();
        endEventDirect();
    }
}

// Music and effects share toggle and differ only in the member functions passed to it.
void SetupWindow::setBgm() {
    toggle(&UserLocalDataManager::getBgSound, &UserLocalDataManager::setOnBgSound,
           &UserLocalDataManager::setOffBgSound, &GameSound::setBg);
}

void SetupWindow::setEff() {
    toggle(&UserLocalDataManager::getEffectSound, &UserLocalDataManager::setOnEffectSound,
           &UserLocalDataManager::setOffEffectSound, &GameSound::setEffect);
}

// Flips a stored switch (1 on, -1 off), flushed at once, and hands the new state to the sound manager.
void SetupWindow::toggle(int (UserLocalDataManager::*stored)() const, void (UserLocalDataManager::*setOn)(),
                         void (UserLocalDataManager::*setOff)(), void (GameSound::*apply)(double)) {
    // Only a stored 1 counts as on, so any other value, 0 included, is switched on by the first
    // tap. updateIcons uses the same test, which keeps icon and switch in agreement.
    const bool wasOn = (local().*stored)() == 1;
    (local().*(wasOn ? setOff : setOn))();
    // Without a sound manager the stored switch and its icon still change.
    if (GameSound* sound = Config::_ins().snd) (sound->*apply)(wasOn ? -1 : 1);
    updateIcons();
}

// Shows what the store holds, so it must be called after the write, not before.
void SetupWindow::updateIcons() {
    auto icon = [this](int stored) { return textures[stored == 1 ? "soundOn" : "soundOff"].texture; };
    bgmIcon->setTexture(icon(local().getBgSound()));
    effectIcon->setTexture(icon(local().getEffectSound()));
}
