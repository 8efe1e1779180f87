#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "engine/display/Container.h"
#include "engine/display/Renderer.h"

namespace engine {

class Fonts;
class Painter;

// The root of the GPU display list: a logical stage of stageWidth x stageHeight units shown in a
// viewport of device pixels, one scale per axis. Values set before a renderer exists are simply
// kept and used by the first frame.
class Stage : public Container {
public:
    explicit Stage(double width = 480, double height = 800) : width_(width), height_(height) {}

    double stageWidth() const { return width_; }
    double stageHeight() const { return height_; }
    void setStageWidth(double w) { width_ = w; }
    void setStageHeight(double h) { height_ = h; }

    // (x, y, w, h) in device pixels; until one is set the stage fills the whole device.
    void setViewport(Rect r) { viewport_ = r; }
    const std::optional<Rect>& viewport() const { return viewport_; }
    Rect viewportFor(Size device) const;

    // Start-up switches that are accepted and change nothing: the stage always maps onto its viewport
    // with one scale per axis and linear filtering, and multi-touch and lost-context recovery are always on.
    void setScaleMode(std::string_view) {}
    void setAlign(std::string_view) {}
    void setQuality(std::string_view) {}
    void setAntiAliasing(int) {}
    void enableErrorChecking(bool) {}
    void setMultiTouchEnabled(bool) {}
    void setHandleLostContext(bool) {}

    // Device pixels to stage units: x through the viewport, y through the device height. Points
    // outside the viewport give stage points outside it as well.
    Point toStage(Point devicePixel, Size device) const;
    // Device pixels per logical unit horizontally, the scale at which text is rasterised.
    double deviceScale(Size device) const;
    // Stage units to device pixels.
    Matrix stageToDevice(Size device) const;

private:
    double width_;
    double height_;
    std::optional<Rect> viewport_;
};

// One frame: the whole device cleared to black, the stage drawn clipped to its viewport, then
// `overlay` (the native layer) drawn over the whole device. Presenting is the caller's step.
void renderFrame(Renderer& renderer, Stage& stage, Fonts* fonts,
                 const std::function<void(Painter&)>& overlay = {});

}  // namespace engine
