/*
 * Scales a form from design units to whole device pixels by the viewport's width.
 */
#include "engine/native/FormPlacement.h"

#include <cmath>

namespace engine {

DeviceRect placeForm(const DeviceRect& viewport, double designWidth, double designHeight, double designTop) {
    auto round = [](double v) { return std::floor(v + 0.5); };
    const double k = viewport.width / 480.0;
    DeviceRect r;
    r.width = round(designWidth * k);
    r.height = round(designHeight * k);
    r.y = round(designTop * k);
    // Centres the already rounded width: 452 in a viewport 720 wide at x 0 gives 134.
    r.x = round(viewport.x + (viewport.width - r.width) / 2);
    return r;
}

}  // namespace engine
