#pragma once

#include <memory>
#include <string>

#include "data/GameServices.h"
#include "engine/display/FrameClip.h"
#include "engine/display/TextField.h"
#include "pages/PageView.h"

class UICommaNumUnit;

// The strip across the top of the lobby screens: coins, diamonds, level and the way to the next level,
// redrawn from the player-data cache. It has no controls and lets touches through to what lies
// beneath. Building it registers it as Config::topUI. Make it with std::make_shared.
class GameTopUI : public PageView, public TopBar {
public:
    static constexpr int GAUGE_FRAMES = 20;  // "uiGaugeBar0000" full to "uiGaugeBar0019" empty

    GameTopUI();
    ~GameTopUI() override;

    // Keeps the layer; the bar is attached only by startEvent.
    void init(const std::shared_ptr<engine::Container>& layer);
    // Redraws, then attaches the bar below everything else of its layer (the tutorial and the alert box
    // cover it); while attached it only redraws.
    void startEvent() override;
    void endEvent() override;
    bool added() const { return parent() != nullptr; }

    void updateView() override;
    void updateCoin();
    void updateDia();
    void updateLevel();
    void updateCoinUseItem(double remainCoin) override;

    std::shared_ptr<UICommaNumUnit> coinNum;
    std::shared_ptr<UICommaNumUnit> diaNum;
    std::shared_ptr<UICommaNumUnit> levelNum;
    std::shared_ptr<engine::FrameClip> levelGauge;
    std::shared_ptr<engine::TextField> infoXpRate;

private:
    void build();

    std::weak_ptr<engine::Container> layer_;
};
