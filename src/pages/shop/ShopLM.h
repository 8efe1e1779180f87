#pragma once

#include <array>
#include <functional>
#include <memory>

#include "engine/display/Button.h"
#include "engine/display/TextField.h"
#include "pages/SideWindow.h"
#include "pages/shop/ShopTextData.h"

class ShopCell;

// The shop: a window of three tabs (0 diamonds, 1 coins, 2 lives), each a ShopCell, with a coupon
// button that leads to the coupon form and back, a close button, a title and an info line. It opens on
// the tab of Config::shopIndex over whatever is current and closes back to it. Make it with
// std::make_shared, then init it once.
class ShopLM : public SideWindow {
public:
    static constexpr int TAB_NUM = 3;
    static constexpr double WD = 450;
    static constexpr double HT = 640;

    ShopLM();
    ~ShopLM() override;

    // Builds the whole window, hidden and off its layer.
    void init(std::function<void()> closeCallback, const std::shared_ptr<engine::Container>& layer);

    // Opens on the tab in Config::shopIndex; over the lobby the bottom menu slides away.
    void startEvent() override;
    // The close callback at once, then the slide out; the tabs end when it is over.
    void endEvent() override;
    // Shows tab 0, 1 or 2 and ends the others.
    void viewList(int tab = 0);
    // Slides out without the close callback, its tab still started: the coupon form is shown meanwhile.
    void closeWin();

    int shownTab() const { return shownTab_; }
    const std::array<std::shared_ptr<ShopCell>, TAB_NUM>& tabs() const { return tabs_; }
    const std::array<std::shared_ptr<engine::Image>, TAB_NUM>& tabTitles() const { return titles_; }

    ShopTextData texts;
    std::shared_ptr<engine::Container> win;
    std::shared_ptr<engine::Image> background;
    std::shared_ptr<engine::Button> closeBt;
    std::shared_ptr<engine::Button> couponBt;
    std::shared_ptr<engine::TextField> titleText;
    std::shared_ptr<engine::TextField> infoText;

private:
    void arm(bool on);
    void openCoupon();

    std::array<std::shared_ptr<ShopCell>, TAB_NUM> tabs_;
    std::array<std::shared_ptr<engine::Image>, TAB_NUM> titles_;
    std::array<engine::ListenerId, TAB_NUM> titleListeners_{};
    ViewData places_;
    int shownTab_ = -1;
};
