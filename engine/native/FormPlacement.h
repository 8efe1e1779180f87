#pragma once

namespace engine {

struct DeviceRect {
    double x = 0, y = 0, width = 0, height = 0;
};

// Where a form of `designWidth` x `designHeight` units goes on the native layer: one unit is a 480th
// of the viewport's width (not the screen's, which would overhang a narrower tablet viewport),
// centred across the viewport, its top `designTop` units from the top. Whole device pixels,
// halves rounded up.
DeviceRect placeForm(const DeviceRect& viewport, double designWidth, double designHeight, double designTop);

}  // namespace engine
