#include "pages/SideWindow.h"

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
