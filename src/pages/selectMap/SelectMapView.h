#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "engine/display/Button.h"
#include "engine/display/TextField.h"
#include "pages/PageView.h"

class UpgradeWin;

// The screen before every game: the seven start items with their prices on the top bar, the permanent
// upgrades, the chosen pet and the way to the pet screen, and the daily mission gauge. Start checks the
// lives and the coins, or opens the daily bonus once the day's mission is complete. Make it with
// std::make_shared, then init it once.
class SelectMapView : public PageView {
public:
    static constexpr int ITEMS = 7;
    static constexpr int PACK = 6;  // the seven effects in one
    static constexpr int MISSION = 100;
    static constexpr double BAR_WIDTH = 396;
    inline static const std::array<int, ITEMS> itemPrices = {500, 0, 500, 500, 500, 500, 2000};

    // The day's mission as the gauge shows it.
    struct Mission {
        int count = 0;    // bosses beaten today, at most 100
        double rest = 1;  // the share still to go
        bool claimed = false;
        int barWidth() const;
        int greyHeight() const;
        bool bonus() const { return rest <= 0 && !claimed; }
    };
    static Mission readMission(const std::string& daycount, int today);

    SelectMapView();

    // `startCallback` takes the map index (always 0) when a game is to start.
    void init(std::function<void(int)> startCallback, const std::shared_ptr<engine::Container>& layer);
    void startEvent() override;
    void endEvent() override;

    void checkBonusGame();
    void selectItem(int index);
    void updateItemButtons();

    std::array<int, ITEMS> selectedItemData{};
    std::array<std::shared_ptr<engine::Image>, ITEMS> items;
    std::shared_ptr<engine::Container> page;
    std::shared_ptr<engine::Container> upgradeBox;
    std::shared_ptr<UpgradeWin> upgradeWin;
    std::shared_ptr<engine::Button> btStart;
    std::shared_ptr<engine::Button> btClose;
    std::shared_ptr<engine::Button> btPet;
    std::shared_ptr<engine::TextField> petLevel;
    std::shared_ptr<engine::TextField> missionText;
    std::shared_ptr<engine::TextField> infoText;
    std::shared_ptr<engine::Container> barClip;
    std::shared_ptr<engine::Container> greyClip;
    std::function<void(int)> startCallBack;

private:
    void createView();
    // An empty layer at its entry's place, named after it, on top of the page.
    std::shared_ptr<engine::Container> addLayer(const std::string& name);
    void armItems(bool on);
    void startGameAct();
    void viewPetAct();
    void closeAct();

    std::weak_ptr<engine::Container> layer_;
    std::array<engine::ListenerId, ITEMS> itemTouch_{};
    bool itemsArmed_ = false;
};
