#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "engine/display/Image.h"
#include "engine/display/TextField.h"
#include "pages/PageView.h"

// The daily bonus, once the day's mission is complete: the player picks one of three flowers, each
// hiding diamonds alone, diamonds and lives, or diamonds and gold, by amounts that grow with the
// attendance streak. OK writes the claim and closes to the lobby. Make it with std::make_shared, then
// init it once.
class DayWindow : public PageView {
public:
    enum Kind { DIAMONDS = 0, LIVES = 1, GOLD = 2 };
    // The kinds under flowers 1, 2 and 3, by the order drawn at each opening.
    static constexpr std::array<std::array<int, 3>, 3> giftData = {{{0, 1, 2}, {1, 2, 0}, {2, 0, 1}}};
    // The amounts by kind and tier.
    static constexpr std::array<std::array<int, 3>, 3> giftNums = {
        {{1, 1, 2}, {2, 5, 10}, {1000, 2000, 5000}}};

    struct Reward {
        int diamonds = 0;
        int lives = 0;
        int gold = 0;
    };
    static int tierOf(int streak);
    static Reward rewardOf(int kind, int tier);
    static std::string resultText(int kind, int tier);

    DayWindow();

    void init(std::function<void()> closeCallback, const std::shared_ptr<engine::Container>& layer);
    void startEvent() override;
    // Calls the close callback, then slides away.
    void endEvent() override;

    bool picked() const { return pickedFlower >= 0; }

    int relayCount = 1;
    int giftResultIndex = 0;
    int resultCount = 0;
    int pickedFlower = -1;
    int resultKind = 0;
    Reward resultAdd;

    std::shared_ptr<engine::Container> page;
    std::shared_ptr<engine::Image> background;
    std::array<std::shared_ptr<engine::Image>, 3> flowers;
    std::array<std::shared_ptr<engine::Image>, 3> icons;  // by kind
    std::shared_ptr<engine::TextField> streakText;
    std::shared_ptr<engine::TextField> resultTextField;
    std::shared_ptr<engine::Image> btOk;
    std::function<void()> closeCallBack;

private:
    void createView();
    void touchAct(const engine::TouchEvent& e);
    void pick(int flower);
    void claim();
    void credit();
    void markClaimed();
    void claimed();
    void failed();
    void setTouchables(bool on);

    std::weak_ptr<engine::Container> layer_;
    engine::ListenerId touch_ = 0;
    bool listening_ = false;
    bool claiming_ = false;
    std::string record_;  // the claim's operation in the outbox
};
