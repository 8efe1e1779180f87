#pragma once

#include <functional>
#include <memory>

#include "engine/display/Button.h"
#include "engine/display/TextField.h"
#include "pages/PageView.h"

// The windows that drop in from above the stage (PageView::dropIn) and rise back out of sight
// (riseOut): the shop, the messages, the settings, the tutorial and the collection. Each keeps the
// layer it shows on and the callback its close calls; the shop and the messages have a title embossed
// into their wood and a close button in its corner.
class SideWindow : public PageView {
protected:
    // Keeps the close callback and the layer the window shows on.
    void keep(std::function<void()> closeCallback, const std::shared_ptr<engine::Container>& layer);
    // Shows the window on top of its layer.
    void showOn();
    // True for the first close after showOn, false for any close after that one.
    bool closing();
    // Runs the close callback, where there is one.
    void callClose() const;
    // The window's title beside its icon.
    static std::shared_ptr<engine::TextField> titleField(const std::string& text, double x, double y);
    // The window's close button at its top right corner, disabled until the window arms it.
    static std::shared_ptr<engine::Button> closeButton(double windowWidth);

private:
    std::function<void()> closeCallback_;
    std::weak_ptr<engine::Container> layer_;
    bool open_ = false;
};
