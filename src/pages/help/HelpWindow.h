#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "engine/display/Button.h"
#include "pages/SideWindow.h"

// The picture tutorial: seven full-size pages that explain play, on the UI layer above the screens.
// It shows before a game while the first-play flag is set (its close then starts the game) and from
// the settings (its close then brings the lobby back). OK turns the page and closes on the last one;
// the video button opens the video page. Make it with std::make_shared.
class HelpWindow : public SideWindow {
public:
    static constexpr int PAGE_NUM = 7;
    static constexpr double PAGE_HEIGHT = 768;
    static const std::array<std::string, PAGE_NUM> PAGES;  // the tutorial atlas's regions, in order

    // Registers itself as Config's helpWindow; builds the window once, hidden, with page 1 in place.
    void init(std::function<void()> closeCallback, const std::shared_ptr<engine::Container>& layer);
    void startEvent() override;
    void endEvent() override;
    // OK: the page `step` on, or the close after the last page.
    void goPage(int step);
    // Shows page n, clamped to the pages there are.
    void viewPage(int n);

    // The window's top on the stage: the 768-unit page centred on it.
    static double pageTop();

    int pageIndex = 0;
    std::shared_ptr<engine::Image> dimmer;
    std::shared_ptr<engine::Container> page;
    std::shared_ptr<engine::Image> pageImage;
    std::shared_ptr<engine::Button> btOk;
    std::shared_ptr<engine::Button> btMovie;
    std::shared_ptr<engine::Button> btClose;

private:
    void arm(bool on);
};
