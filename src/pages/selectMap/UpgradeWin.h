#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "engine/display/Button.h"
#include "engine/display/Container.h"
#include "engine/display/Image.h"
#include "engine/display/TextField.h"

class ServerValue;

// The panel of the item screen that sells the two permanent upgrades for coins, 20 levels each: block
// power (field "lvflower") and bonus time (field "lvtime"). A stored level n shows as level n + 1 and
// offers n + 2. Make it with std::make_shared.
class UpgradeWin : public std::enable_shared_from_this<UpgradeWin> {
public:
    static constexpr int LEVELS = 20;
    static constexpr int MAX = LEVELS - 1;

    // Builds the panel in the container; `refresh` runs after every purchase.
    UpgradeWin(std::shared_ptr<engine::Container> container, std::function<void()> refresh);

    void viewStart();
    void viewEnd();
    void setLevelPower();
    void setLevelBonusTime();

    // A stored level as the panel reads it: clamped to 0 to 19, unreadable as 0.
    static int storedLevel(const ServerValue& field);
    // The seconds a combo threshold adds at a stored level, with one decimal: "1.1초".
    static std::string secondsText(int level);

    std::array<int, LEVELS> priceFlower{};
    std::array<int, LEVELS> priceTime{};
    std::array<std::string, LEVELS> flowerNames;

    int nowLevelPower = 0, nextLevelPower = 0, upPricePower = 0;
    bool isMaxPower = false;
    int nowLevelTime = 0, nextLevelTime = 0, upPriceTime = 0;
    bool isMaxTime = false;

    // One row of the panel.
    struct Row {
        std::shared_ptr<engine::Container> box;
        std::shared_ptr<engine::Image> nowFlower;  // block power only
        std::shared_ptr<engine::Image> nextFlower;
        std::shared_ptr<engine::TextField> nowSeconds;  // bonus time only
        std::shared_ptr<engine::TextField> nextSeconds;
        std::shared_ptr<engine::Image> arrow;
        std::shared_ptr<engine::TextField> nowLabel;
        std::shared_ptr<engine::TextField> nextLabel;
        std::shared_ptr<engine::Image> coin;
        std::shared_ptr<engine::TextField> price;
        std::shared_ptr<engine::Button> button;
        std::shared_ptr<engine::TextField> header;
    };
    Row power;
    Row time;
    std::function<void()> reAction;

private:
    enum class Kind { Power, Time };
    Row makeRow(double y, bool flowers);
    void buy(Kind kind);
    void pay(Kind kind, int level, int price);
    void upgraded(Kind kind, int level);
    void failed();
    void redraw();

    std::shared_ptr<engine::Container> container_;
};
