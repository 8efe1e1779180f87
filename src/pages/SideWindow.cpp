#include "pages/SideWindow.h"

#include <utility>

#include "data/Config.h"
#include "pages/Palette.h"
#include "pages/ScreenParts.h"

void SideWindow::keep(std::function<void()> closeCallback, const std::shared_ptr<engine::Container>& layer) {
    closeCallback_ = std::move(closeCallback);
    layer_ = layer;
}

void SideWindow::showOn() {
    setVisible(true);
    if (auto layer = layer_.lock()) layer->addChild(shared_from_this());
    open_ = true;
}

bool SideWindow::closing() {
    return std::exchange(open_, false);
}

void SideWindow::callClose() const {
    // Runs a copy, so the callback may call keep and replace the stored one while it is still
    // running.
    if (auto callback = closeCallback_) callback();
}

std::shared_ptr<engine::TextField> SideWindow::titleField(const std::string& text, double x, double y) {
    auto title = std::make_shared<engine::TextField>(200, 44, text, "NanumGothic ExtraBold", 25,
                                                     palette::TITLE_ON_WOOD);
    title->setHAlign(engine::HAlign::Left);
    title->setVAlign(engine::VAlign::Center);
    title->setFilters(Config::getBitmapTitleFilter());
    title->setPosition(x, y);
    title->setTouchable(false);
    return title;
}

std::shared_ptr<engine::Button> SideWindow::closeButton(double windowWidth) {
    auto button = Config::getScaleButton(parts::uiRegion("closeAlert"), windowWidth - 76, 8, UI_SCALE, 1.2);
    button->setName("closeAlert");
    return button;
}
