#pragma once

#include <array>
#include <memory>
#include <string>

#include "engine/display/Container.h"
#include "engine/display/Image.h"
#include "engine/display/SubTexture.h"

// The clear map of the result: 19 slots for the 19 waves of one loop (18 monsters, then the witch),
// marked with the wave this game reached (the smile) and the best game's wave (the best mark). Drawn
// into the container it is given, whose origin is the map's top centre.
class ClearMonsterView {
public:
    static constexpr int SLOTS = 19;
    static constexpr int BOSS_SLOT = SLOTS - 1;
    static constexpr double SLOT_SCALE = 0.5;
    static constexpr double NOW_SCALE = 0.7;
    static constexpr double DIM_ALPHA = 0.25;
    static constexpr double MARK_SCALE = 0.4;
    static constexpr double ART = 138;  // the portraits are square

    explicit ClearMonsterView(std::shared_ptr<engine::Container> base);

    // n: the bosses beaten in this game; b: the stored best.
    void updateMonsterView(long long n, long long b);

    // Where slot i's base (the middle of its bottom edge) lies in the container.
    static double slotX(int i);
    static double slotY(int i);

    std::array<std::string, SLOTS> monGOOD;
    std::array<std::string, BOSS_SLOT> monBAD;
    std::array<std::string, 3> levelBossOKName = {"mon19o", "mon20o", "mon21o"};
    std::array<std::shared_ptr<engine::Image>, SLOTS> slots;
    std::shared_ptr<engine::Image> smileIcon;
    std::shared_ptr<engine::Image> bestIcon;

private:
    std::shared_ptr<engine::Container> base_;
    std::array<std::shared_ptr<engine::SubTexture>, SLOTS> good_;
    std::array<std::shared_ptr<engine::SubTexture>, BOSS_SLOT> bad_;
    std::array<std::shared_ptr<engine::SubTexture>, 3> boss_;
};
