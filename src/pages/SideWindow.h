#pragma once

#include <functional>
#include <memory>

#include "engine/display/Button.h"
#include "engine/display/TextField.h"
#include "pages/PageView.h"

// The shop and the messages: windows that drop in from above the stage (PageView::dropIn) and rise
// back out of sight (riseOut), with a title embossed into their wood and a close button in its corner.
class SideWindow : public PageView {
protected:
    // Shows the window on top of its layer.
    void showOn(const std::shared_ptr<engine::Container>& layer);
    // The window's title beside its icon.
    static std::shared_ptr<engine::TextField> titleField(const std::string& text, double x, double y);
    // The window's close button at its top right corner, disabled until the window arms it.
    static std::shared_ptr<engine::Button> closeButton(double windowWidth);
};
