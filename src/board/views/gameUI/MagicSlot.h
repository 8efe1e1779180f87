#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "board/controller/GameLoopUnit.h"
#include "data/GameServices.h"
#include "engine/display/AnimationClock.h"
#include "engine/display/Container.h"
#include "engine/display/FrameClip.h"
#include "engine/display/Image.h"

// The five item gauges of the letters A to E: each fills toward the pet's charge of its letter, one
// gauge frame per frame of the game loop, and flashes full when its item block is placed. A unit of
// the game loop only while a gauge moves.
class MagicSlot : public ItemGauges, public GameLoopUnit {
public:
    static constexpr int SLOTS = 5;
    static constexpr int FULL = 20;
    static constexpr double BLOCK_GAP = 45;

    MagicSlot(engine::Container& hud, double x, double y, engine::AnimationClock& clips);
    ~MagicSlot() override;

    // Every gauge empty and still, no flash, the icons at rest; out of the game loop.
    void initView();
    void updateView(const std::map<std::string, double>& fill) override;
    void updateOnView(const std::string& letter) override;
    void loop() override;

    int frame(int slot) const;
    bool moving() const;

    std::array<std::shared_ptr<engine::FrameClip>, SLOTS> effImages{};  // the flash of each slot when full
    std::array<std::shared_ptr<engine::Image>, SLOTS> baseImgs{};       // the item icon of each slot
    std::array<std::shared_ptr<engine::FrameClip>, SLOTS> itemViews{};  // the gauge over each icon
    std::array<int, SLOTS> targetFrames{};
    std::array<int, SLOTS> targetMoved{};

private:
    void setFrame(int slot, int frame);
    void endFlash(int slot);
    void joinOrLeave();

    engine::AnimationClock& clips_;
};
