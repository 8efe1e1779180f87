#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "engine/display/Button.h"
#include "engine/display/TextField.h"
#include "pages/SideWindow.h"
#include "pages/viewCollection/ColectionTextData.h"

// The collection: the player's best clear count of one game as a ring of the 18 monsters of a stage
// around its boss. Those of the current stage already beaten show defeated, the next one to beat is
// enlarged and the rest are faint; a disc behind the boss fills with the share of the stage reached.
// A side window of the content layer, opened from the bottom menu. Make it with std::make_shared.
class ColectionView : public SideWindow {
public:
    static constexpr int RING_NUM = 18;
    static constexpr int STAGE_CLEARS = 19;  // 18 ring monsters and the stage boss
    static constexpr double RING_RADIUS = 120;
    static constexpr double DISC_SIZE = 120;
    static constexpr double CENTRE_X = 225;  // the ring's centre on the page
    static constexpr double CENTRE_Y = 290;

    // Registers itself as Config's collection; builds the window, hidden.
    void init(std::function<void()> closeCallback, const std::shared_ptr<engine::Container>& layer);
    void startEvent() override;
    void endEvent() override;
    // Redraws from the stored best clear count.
    void updateViews();

    ColectionTextData textData;
    int maxMonIndex = 0;  // the best clear count of the last redraw
    std::shared_ptr<engine::Container> page;
    std::array<std::shared_ptr<engine::Image>, RING_NUM> fViews{};
    std::array<std::shared_ptr<engine::SubTexture>, RING_NUM> aliveTextures{};  // each monster still ahead
    // Textures, not views: each beaten monster's picture, its "x" entry.
    std::array<std::shared_ptr<engine::SubTexture>, RING_NUM> fxViews{};
    std::shared_ptr<engine::Image> boss;
    std::shared_ptr<engine::Container> fill;  // holds the fill disc behind its clip rectangle
    std::shared_ptr<engine::TextField> titleText;
    std::shared_ptr<engine::TextField> infoText;
    std::shared_ptr<engine::TextField> stageText;
    std::shared_ptr<engine::Button> btOk;
    std::shared_ptr<engine::Button> btClose;

private:
    void arm(bool on);
};
