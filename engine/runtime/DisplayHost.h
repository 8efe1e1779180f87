#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/display/AnimationClock.h"
#include "engine/display/Fonts.h"
#include "engine/display/Renderer.h"
#include "engine/display/Stage.h"
#include "engine/display/TouchRouter.h"
#include "engine/runtime/Runtime.h"

namespace engine {

class Painter;

// Joins the runtime to a renderer and the stage: draws and presents each render, recreates textures
// after a lost context, plays the clips, and routes pointer phases, the native layer first. Window loop and
// harness share it, so both take the same path from a device pixel to a touch on the display list.
class DisplayHost {
public:
    // All three must outlive the host.
    DisplayHost(Runtime& runtime, Renderer& renderer, Stage& stage, FontTable fonts = FontTable::defaults());
    DisplayHost(const DisplayHost&) = delete;
    DisplayHost& operator=(const DisplayHost&) = delete;
    ~DisplayHost();

    Runtime& runtime() { return runtime_; }
    Renderer& renderer() { return renderer_; }
    Stage& stage() { return stage_; }
    Size deviceSize() const { return renderer_.outputSize(); }

    // The families and registered bitmap fonts that text fields draw with.
    Fonts& fonts() { return fonts_; }
    // The native layer: drawn over the whole device, and first asked for every new touch. A touch whose
    // began point it claims belongs to it for all its phases.
    void setOverlay(std::function<void(Painter&)> draw) { overlay_ = std::move(draw); }
    void setNativeRouting(std::function<bool(Point devicePixel)> claims,
                          std::function<void(const PointerInput&)> deliver) {
        nativeClaims_ = std::move(claims);
        nativeDeliver_ = std::move(deliver);
    }
    // Expires when the host goes, so that what hooked itself in (the native layer) can tell whether
    // there is still a host to unhook from.
    std::weak_ptr<const void> lifetime() const { return alive_; }
    // Every other touch goes to the stage, in stage units.
    TouchRouter& touches() { return touches_; }
    // The clock that plays frame clips; each step gives it the step's span.
    AnimationClock& animationClock() { return clips_; }

    // Stage units to device pixels and back, through the current viewport.
    Point toDevice(Point stagePoint) const;
    Point toStage(Point devicePixel) const;

    // Draws one frame now and presents it (the runtime calls it while rendering is on).
    void draw();
    // Draws one frame and saves the whole device picture, native layer included, before presenting.
    void screenshot(const std::string& path);

private:
    void route(const PointerInput& p);
    void cancelTouches();

    Runtime& runtime_;
    Renderer& renderer_;
    Stage& stage_;
    Fonts fonts_;
    std::function<void(Painter&)> overlay_;
    std::function<bool(Point)> nativeClaims_;
    std::function<void(const PointerInput&)> nativeDeliver_;
    TouchRouter touches_;
    AnimationClock clips_;
    std::map<std::int64_t, bool> touchIsNative_;  // the touches in progress
    std::shared_ptr<const int> alive_ = std::make_shared<const int>(0);
};

}  // namespace engine
