/*
 * Maps between the logical stage and device pixels, and draws one frame. The viewport is worked
 * out from the device size at each call, so a resized device takes effect without any stored
 * state. renderFrame clears the device, draws the stage through one Painter and then the overlay
 * through a second with its own scale and clip.
 */
#include "engine/display/Stage.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/display/Painter.h"

namespace engine {

Rect Stage::viewportFor(Size device) const {
    if (viewport_) return *viewport_;
    return {0, 0, static_cast<double>(device.width), static_cast<double>(device.height)};
}

Point Stage::toStage(Point p, Size device) const {
    Rect vp = viewportFor(device);
    // With a 480-unit stage in a viewport at x 100 and 960 pixels wide, device x 580 gives 240. An
    // empty viewport width gives 0 instead of a division by zero.
    double x = vp.width > 0 ? (p.x - vp.x) * width_ / vp.width : 0;
    double y = device.height > 0 ? p.y * height_ / device.height : 0;
    return {x, y};
}

double Stage::deviceScale(Size device) const {
    Rect vp = viewportFor(device);
    return width_ > 0 ? vp.width / width_ : 1;
}

Matrix Stage::stageToDevice(Size device) const {
    Rect vp = viewportFor(device);
    double sx = width_ > 0 ? vp.width / width_ : 1;
    double sy = height_ > 0 ? vp.height / height_ : 1;
    return Matrix::translation(vp.x, vp.y) * Matrix::scaling(sx, sy);
}

void renderFrame(Renderer& renderer, Stage& stage, Fonts* fonts,
                 const std::function<void(Painter&)>& overlay) {
    SDL_Renderer* r = renderer.sdl();
    Size device = renderer.outputSize();
    SDL_RenderSetClipRect(r, nullptr);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);

    Rect vp = stage.viewportFor(device);
    // The rounded viewport is cut to the device. If nothing is left the stage is skipped, but the
    // overlay is still drawn.
    int l = std::max(0, static_cast<int>(std::lround(vp.x)));
    int t = std::max(0, static_cast<int>(std::lround(vp.y)));
    int rr = std::min(device.width, static_cast<int>(std::lround(vp.right())));
    int b = std::min(device.height, static_cast<int>(std::lround(vp.bottom())));
    if (rr > l && b > t) {
        Painter painter(renderer, fonts, stage.deviceScale(device), SDL_Rect{l, t, rr - l, b - t});
        painter.renderChild(stage, stage.stageToDevice(device), 1.0);
    }
    if (overlay) {
        Painter painter(renderer, fonts, device.width / 480.0, SDL_Rect{0, 0, device.width, device.height});
        overlay(painter);
    }
}

}  // namespace engine
