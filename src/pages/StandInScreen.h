#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/display/Button.h"
#include "engine/display/TextField.h"
#include "pages/PageView.h"

// A screen or window that is not built yet, in its place in the flow: a box with the screen's name and
// one button for each way on, so the whole flow can be walked. It takes init, startEvent and endEvent
// like the screen it stands for. Make it with std::make_shared.
class StandInScreen : public PageView {
public:
    // Where the box sits: a screen in the middle of the stage, a window over a dimmer, a bar at the top
    // or at the bottom edge.
    enum class Kind { Screen, Window, TopBar, BottomBar };
    struct Way {
        std::string label;
        std::function<void()> go;
    };

    StandInScreen(std::string title, Kind kind, bool endCallsClose = false);

    // Once, with the close callback and the layer it shows in.
    void init(std::function<void()> closeCallback, const std::shared_ptr<engine::Container>& layer);
    // The buttons, in order; set before init.
    std::vector<Way> ways;

    void startEvent() override;
    // Hides it; a window then calls its close callback.
    void endEvent() override;
    void close();
    // Hides it without the close callback (a window that opens another and slides away).
    void hide();
    // Run by startEvent and endEvent, for what the real screen does there besides showing and hiding.
    std::function<void()> onStart;
    std::function<void()> onEnd;

    bool shown() const { return visible() && parent() != nullptr; }
    // The button of a way, or null.
    std::shared_ptr<engine::Button> button(const std::string& label) const;

    const std::string title;
    const Kind kind;
    const bool endCallsClose;
    std::shared_ptr<engine::TextField> titleText;
    std::vector<std::shared_ptr<engine::Button>> buttons;

private:
    std::function<void()> closeCallback_;
    std::weak_ptr<engine::Container> layer_;
};
