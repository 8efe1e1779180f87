#include "pages/SideWindow.h"

#include "data/Config.h"

void SideWindow::slideIn(const std::shared_ptr<engine::Container>& layer, std::function<void()> done) {
    setPosition(0, hiddenY());
    slide(shared_from_this(), {.y = 0},
          {.durationMs = SLIDE_MS, .ease = engine::Ease::OutQuart, .onComplete = std::move(done)});
    setVisible(true);
    if (layer) layer->addChild(shared_from_this());
}

void SideWindow::slideOut(std::function<void()> done) {
    setY(0);
    slide(shared_from_this(), {.y = hiddenY()},
          {.durationMs = SLIDE_MS, .ease = engine::Ease::InQuart, .onComplete = std::move(done)});
}

void SideWindow::takeAway() {
    setVisible(false);
    removeFromParent();
}

std::shared_ptr<engine::TextField> SideWindow::titleField(const std::string& text, double x, double y) {
    auto title = std::make_shared<engine::TextField>(200, 44, text, "NanumGothic ExtraBold", 25,
                                                     engine::Color::fromRgb(0x7A3A12));
    title->setHAlign(engine::HAlign::Left);
    title->setVAlign(engine::VAlign::Center);
    title->setFilters(Config::getBitmapTitleFilter());
    title->setPosition(x, y);
    title->setTouchable(false);
    return title;
}

std::shared_ptr<engine::Button> SideWindow::closeButton(double windowWidth) {
    auto button =
        Config::getScaleButton(GameAsset::_ins().getTextureFromAtlas(GameAsset::ATLAS_UI, "closeAlert"),
                               windowWidth - 76, 8, UI_SCALE, 1.2);
    button->setName("closeAlert");
    return button;
}
