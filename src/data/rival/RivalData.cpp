/*
 * Builds the table of monster kinds and turns a map level into the kinds of three monster rows. A
 * pattern holds only 0 and 1, which are added to the level, so one set mixes at most two
 * neighbouring kinds.
 */
#include "data/rival/RivalData.h"

#include <algorithm>
#include <string>

#include "data/Config.h"
#include "utils/Random.h"

namespace {

// Kinds 18 to 20 only complete the table: no cell code leads to them.
constexpr std::array<double, 21> LIVES = {5,   10,  15,  30,  45,  60,  80,  100, 120, 150, 180,
                                          220, 260, 300, 350, 400, 500, 600, 900, 900, 900};

}  // namespace

RivalData::RivalData()
    : map{{
          {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
          {0, 0, 1, 1, 1, 1, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
          {1, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 1},
          {0, 0, 0, 1, 1, 0, 0, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 0, 0, 1, 1, 0, 0, 0},
          {0, 0, 1, 1, 1, 1, 0, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
          {0, 1, 0, 1, 0, 1, 0, 1, 1, 0, 1, 0, 1, 0, 1, 0, 0, 1, 0, 1, 0, 1, 0, 1},
      }} {
    datas.reserve(rivalNum);
    // Needs rivalNum to be no more than the 21 entries of LIVES. Kind 2 gets life 15, picture e3
    // and score 100.
    for (int k = 0; k < rivalNum; ++k) {
        datas.push_back({LIVES[k], "e" + std::to_string(k + 1), 50.0 * k});
    }
}

const RivalAttData& RivalData::getRivalData(int kind) const {
    return datas.at(kind);
}

RivalData::MapSlots RivalData::getMapData(int level) const {
    const MapSlots& pattern = map[Random::rules().pick(static_cast<int>(map.size()))];
    // Only the upper end is held, so level must be 0 or more. At level 3 the slots become 3 or 4.
    const int base = std::min(level, Config::MAX_MAPLEVEL - 1);
    MapSlots kinds;
    for (int i = 0; i < PATTERN_SLOTS; ++i)
        kinds[i] = pattern[i] + base;
    return kinds;
}
