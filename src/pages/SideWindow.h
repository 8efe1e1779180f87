#pragma once

#include <functional>
#include <memory>

#include "engine/display/Button.h"
#include "engine/display/TextField.h"
#include "pages/PageView.h"

// A window that drops in from above the stage and rises back out of sight: the shop and the messages.
// Each slide first stops the window's earlier one, so a quick close and reopen never leaves the
// window half-way or hidden by an old slide's end.
class SideWindow : public PageView {
public:
    static constexpr std::int64_t SLIDE_MS = 300;

protected:
    // From above the stage to y 0; the window is shown and put on top of its layer.
    void slideIn(const std::shared_ptr<engine::Container>& layer, std::function<void()> done = {});
    // From y 0 back above the stage; `done` runs at the end of the slide.
    void slideOut(std::function<void()> done = {});
    // Hides the window and takes it off its layer.
    void takeAway();
    // The window's title beside its icon: embossed into the wood.
    static std::shared_ptr<engine::TextField> titleField(const std::string& text, double x, double y);
    // The window's close button at its top right corner, disabled until the window arms it.
    static std::shared_ptr<engine::Button> closeButton(double windowWidth);
};
