#include "pages/help/HelpWindow.h"

#include <algorithm>

#include "Game.h"
#include "data/Config.h"
#include "utils/Round.h"

namespace {

constexpr double DIMMER_ALPHA = 0.9;
constexpr double PRESS = 1.2;
constexpr double BUTTON_WIDTH = 230 * PageView::UI_SCALE;
constexpr double BUTTON_HEIGHT = 100 * PageView::UI_SCALE;
constexpr double CLOSE_SIZE = 102 * PageView::UI_SCALE;
constexpr double MARGIN = 6;
constexpr double BUTTON_GAP = 12;
constexpr int OPEN_DELAY_MS = 100;

}  // namespace

// The order here is the reading order, not the number in the name: index 0 is magic9 and index 1
// is magic0.
const std::array<std::string, HelpWindow::PAGE_NUM> HelpWindow::PAGES = {
    "magic9", "magic0", "magic1", "magic2", "magic3", "magic4", "magic5",
};

double HelpWindow::pageTop() {
    return roundHalfUp((Config::mStageHeight - PAGE_HEIGHT) / 2);
}

void HelpWindow::init(std::function<void()> closeCallback, const std::shared_ptr<engine::Container>& layer) {
    Config::_ins().helpWindow = this;
    keep(std::move(closeCallback), layer);
    inited = true;

    const std::string& ui = GameAsset::ATLAS_UI;
    const double buttonsY = PAGE_HEIGHT - BUTTON_HEIGHT - MARGIN;
    viewData = {
        {"bgStart", picture(-1, -1, 1, ui, "bgStart")},
        {"bgWood1", picture(15, 64, 0.68, GameAsset::BG, "bgWood1")},
        {"monWoodBg", picture(37, 182, UI_SCALE, GameAsset::BG, "monWoodBg")},
        {"page", picture(0, 0, 1, GameAsset::ATLAS_HELP, PAGES[0])},
        {"closeAlert",
         picture(480 - CLOSE_SIZE - MARGIN, MARGIN, UI_SCALE, ui, "closeAlert", "imageTexture")},
        {"btOkAlert",
         picture(240 - BUTTON_GAP / 2 - BUTTON_WIDTH, buttonsY, UI_SCALE, ui, "btOkAlert", "imageTexture")},
        {"btHelpMovie", picture(240 + BUTTON_GAP / 2, buttonsY, UI_SCALE, ui, "btHelpMovie", "imageTexture")},
    };
    for (int i = 1; i < PAGE_NUM; ++i)
        viewData[PAGES[i]] = picture(0, 0, 1, GameAsset::ATLAS_HELP, PAGES[i], "imageTexture");
    names = {"bgStart", "bgWood1", "monWoodBg", "page", "closeAlert", "btOkAlert", "btHelpMovie"};
    names.insert(names.end(), PAGES.begin() + 1, PAGES.end());

    page = std::make_shared<engine::Container>();
    page->setName("page");
    createLayout(*this, BuildOptions{.entryTouchable = false, .parentOf = [this](const std::string& name) {
                                         if (name == "bgStart") return static_cast<engine::Container*>(this);
                                         if (!page->parent()) addChild(page);
                                         return page.get();
                                     }});
    textures[PAGES[0]] = textures["page"];
    dimmer = std::static_pointer_cast<engine::Image>(views["bgStart"]);
    dimmer->setAlpha(DIMMER_ALPHA);
    pageImage = std::static_pointer_cast<engine::Image>(views["page"]);

    btOk = getScaleButton("btOkAlert", *page, PRESS);
    btMovie = getScaleButton("btHelpMovie", *page, PRESS);
    btClose = getScaleButton("closeAlert", *this, PRESS);
    viewPage(0);
}

void HelpWindow::startEvent() {
    arm(true);
    // The stage may have been resized since the build: the page stays centred and the dimmer covers it.
    page->setY(pageTop());
    coverStage(*dimmer);
    dropIn(OPEN_DELAY_MS);
    viewPage(0);
    showOn();
    Config& config = Config::_ins();
    // The lower menu is closed only when the lobby is the current screen; opened from elsewhere,
    // the tutorial leaves it alone.
    if (config.game && config.game->nowMain && config.subUI) config.subUI->endEvent();
}

void HelpWindow::endEvent() {
    if (!closing()) return;
    // The callback runs before the window starts to rise, so what it brings back is already there
    // while the tutorial leaves.
    callClose();
    arm(false);
    riseOut();
}

void HelpWindow::arm(bool on) {
    // While open the tutorial keeps the touches from what lies beneath; once closing, the screen that
    // comes back takes them.
    dimmer->setTouchable(on);
    auto self = weakSelf(this);
    auto act = [self](void (*step)(HelpWindow&)) {
        return [self, step] {
            if (auto window = self.lock()) step(*window);
        };
    };
    const std::pair<engine::Button*, std::function<void()>> handlers[] = {
        {btOk.get(), act([](HelpWindow& w) { w.goPage(1); })},
        {btClose.get(), act([](HelpWindow& w) { w.endEvent(); })},
        {btMovie.get(), act([](HelpWindow&) { Config::_ins().goYoutube(); })},
    };
    for (const auto& [button, handler] : handlers) {
        button->setEnabled(on);
        if (on) {
            button->setOnTriggered(handler);
        } else {
            button->clearOnTriggered();
        }
    }
}

void HelpWindow::goPage(int step) {
    // From the last page, index 6, a step of 1 gives 7 and closes. Only that exact sum closes: a
    // larger one, such as 5 + 3, is clamped by viewPage to the last page.
    if (pageIndex + step == PAGE_NUM) {
        endEvent();
        return;
    }
    viewPage(pageIndex + step);
}

void HelpWindow::viewPage(int n) {
    pageIndex = std::clamp(n, 0, PAGE_NUM - 1);
    pageImage->setTexture(textures[PAGES[pageIndex]].texture);
    pageImage->setScale(1);
    pageImage->setPosition(0, 0);
}
