#pragma once

#include <array>
#include <vector>

#include "data/rival/RivalAttData.h"

// The monster kinds with their base lives and the six spawn patterns of the three monster rows.
class RivalData {
public:
    static constexpr int PATTERN_SLOTS = 24;  // three rows of eight cells, slot i = cell index i
    using MapSlots = std::array<int, PATTERN_SLOTS>;

    RivalData();

    // The record of kind 0 to rivalNum - 1.
    const RivalAttData& getRivalData(int kind) const;

    // A fresh set of monster rows for a map level: one pattern picked at random, each slot of 0
    // holding the level's kind and each slot of 1 the next kind. Levels above 16 count as 16.
    MapSlots getMapData(int level) const;

    int rivalNum = 21;
    std::vector<RivalAttData> datas;  // indexed by kind
    std::array<MapSlots, 6> map;
};
