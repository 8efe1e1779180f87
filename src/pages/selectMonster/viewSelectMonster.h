#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DataDB/SelectedPetData.h"
#include "engine/display/Button.h"
#include "engine/display/FrameClip.h"
#include "engine/display/TextField.h"
#include "pages/PageView.h"

namespace engine {
class AnimationClock;
}

class CommaNumPinkUnit;

// The pet screen: the seven pets one at a time, with the offer to buy the shown pet or to upgrade it up
// to level 5, and OK to take it into the next games. Make it with std::make_shared, then init it once.
class viewSelectMonster : public PageView {
public:
    static constexpr int PETS = 7;
    static constexpr int MAX_LEVEL = 5;
    static constexpr std::size_t WEAPONS = 5;  // the weapon icons of a level line
    // The big picture's left edge by pet, on the stage.
    static constexpr std::array<double, PETS> PICTURE_X = {134, 90, 114, 121, 109, 128, 83};

    // The buy loop plays on the clips' clock.
    explicit viewSelectMonster(engine::AnimationClock& clips);

    // `callback` takes the chosen pet when OK is pressed.
    void init(std::function<void(int)> callback, const std::shared_ptr<engine::Container>& layer);
    void startEvent() override;
    void endEvent() override;
    void changeMoster(int index);
    void upgradeEnd(bool success, bool lackCoin = false, bool lackCash = false);

    // A level line: "LV." and the level, then the blocks each weapon needs.
    static std::string levelLine(int level, const std::vector<int>& needBlocks);
    // The weapon icon of a letter at a weapon level; weapon level 0: the pet has none of that letter.
    static std::string weaponIcon(char letter, int weaponLevel);

    std::shared_ptr<SelectedPetData> pending;
    int selectedIndex = 0;
    bool isCoinLevel = false;
    bool isUpgrade = false;

    std::shared_ptr<engine::Container> page;
    std::shared_ptr<engine::FrameClip> nameClip;
    std::shared_ptr<engine::Image> picture;
    std::shared_ptr<engine::Image> previewMiddle;
    std::shared_ptr<engine::Image> previewTop;
    std::shared_ptr<engine::FrameClip> levelBadge;
    std::shared_ptr<engine::Image> petIcon;
    std::array<std::shared_ptr<engine::Image>, WEAPONS> weapons;
    std::shared_ptr<engine::TextField> nowLevelText;
    std::shared_ptr<engine::TextField> nextLevelText;
    std::shared_ptr<engine::TextField> bonusText;
    std::shared_ptr<engine::TextField> infoText;
    std::shared_ptr<engine::Container> buyButton;
    std::shared_ptr<engine::FrameClip> buyMotion;
    std::shared_ptr<CommaNumPinkUnit> price;
    std::shared_ptr<engine::Image> currency;
    std::shared_ptr<engine::Image> buyLabel;
    std::array<std::shared_ptr<engine::Image>, PETS> petButtons;
    std::shared_ptr<engine::Button> btOk;
    std::shared_ptr<engine::Button> btClose;
    std::function<void(int)> selectCallBack;

private:
    void createView();
    void createBuyButton(engine::Container& page);
    void armBuy(bool on);
    void buyAct();
    void okAct();
    void closeAct();
    void slideOut();
    void lackingCoin(const std::string& prefix);

    engine::AnimationClock& clips_;
    std::weak_ptr<engine::Container> layer_;
    std::array<engine::ListenerId, PETS> petTouch_{};
    engine::ListenerId buyTouch_ = 0;
    bool petsArmed_ = false;
    bool buyArmed_ = false;
};
