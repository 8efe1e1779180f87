#pragma once

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "data/GameAsset.h"
#include "engine/display/Image.h"
#include "pages/ScreenParts.h"

// The life gauge of a monster's cell and of the boss: "gaugeBar0000" full to "gaugeBar0019" nearly
// empty, 19 - floor(19 * ratio).
inline std::string lifeGaugePicture(double ratio) {
    const int frame = std::clamp(19 - static_cast<int>(std::floor(19 * ratio)), 0, 19);
    char name[16];
    std::snprintf(name, sizeof name, "gaugeBar%04d", frame);
    return name;
}

// Hidden when no life is left, else the picture of the share left.
inline void showLifeGauge(engine::Image& gauge, double ratio) {
    if (!(ratio > 0)) {
        gauge.setVisible(false);
        return;
    }
    gauge.setTexture(parts::gameRegion(lifeGaugePicture(ratio)));
    gauge.setVisible(true);
}
