#include "engine/runtime/DisplayHost.h"

namespace engine {

DisplayHost::DisplayHost(Runtime& runtime, Renderer& renderer, Stage& stage, FontTable fonts)
    : runtime_(runtime),
      renderer_(renderer),
      stage_(stage),
      fonts_(std::move(fonts)),
      touches_(stage, [&runtime] { return runtime.nowMs(); }) {
    const Size size = renderer_.outputSize();
    runtime_.setFullScreenSize(size.width, size.height);
    runtime_.setRenderer([this] { draw(); });
    runtime_.setDeviceResetHandler([this] { renderer_.restoreTextures(); });
    runtime_.setPointerSink([this](const PointerInput& p) { route(p); });
    runtime_.setTouchCanceller([this] { cancelTouches(); });
    runtime_.setAnimationClock([this](std::int64_t ms) { clips_.advance(ms * 1000); });
    runtime_.pushInput(LifecycleInput{Lifecycle::ContextCreated});
}

DisplayHost::~DisplayHost() {
    runtime_.setRenderer(nullptr);
    runtime_.setDeviceResetHandler(nullptr);
    runtime_.setPointerSink(nullptr);
    runtime_.setTouchCanceller(nullptr);
    runtime_.setAnimationClock(nullptr);
}

Point DisplayHost::toStage(Point devicePixel) const {
    return stage_.toStage(devicePixel, deviceSize());
}

Point DisplayHost::toDevice(Point stagePoint) const {
    const Size device = deviceSize();
    const Rect vp = stage_.viewportFor(device);
    // A stage without a width or height yet gives 0 on that axis instead of dividing by zero.
    const double x = stage_.stageWidth() > 0 ? vp.x + stagePoint.x * vp.width / stage_.stageWidth() : 0;
    const double y = stage_.stageHeight() > 0 ? stagePoint.y * device.height / stage_.stageHeight() : 0;
    return {x, y};
}

void DisplayHost::draw() {
    renderFrame(renderer_, stage_, &fonts_, overlay_);
    renderer_.present();
}

void DisplayHost::screenshot(const std::string& path) {
    renderFrame(renderer_, stage_, &fonts_, overlay_);
    renderer_.saveScreenshotPng(path);
    renderer_.present();
}

void DisplayHost::route(const PointerInput& p) {
    auto it = touchIsNative_.find(p.id);
    if (p.phase == PointerPhase::Began) {
        auto claims = nativeClaims_;  // the layer may replace its hooks
        const bool native = claims && claims(Point{p.x, p.y});
        it = touchIsNative_.insert_or_assign(p.id, native).first;
    } else if (it == touchIsNative_.end()) {
        return;  // a touch dropped on deactivation, or never begun
    }
    const bool native = it->second;
    if (p.phase == PointerPhase::Ended) touchIsNative_.erase(it);
    if (native) {
        if (auto deliver = nativeDeliver_) deliver(p);
        // A form that closed with this touch no longer claims its place: a quick repeat there is held
        // back rather than falling onto the stage beneath.
        if (p.phase == PointerPhase::Ended) {
            const Point at{p.x, p.y};
            touches_.endedElsewhere(toStage(at), [this, at, alive = std::weak_ptr<const void>(alive_)] {
                return !alive.expired() && nativeClaims_ && nativeClaims_(at);
            });
        }
        return;
    }
    const Point at = toStage(Point{p.x, p.y});
    switch (p.phase) {
        case PointerPhase::Began:
            touches_.began(p.id, at);
            return;
        case PointerPhase::Moved:
            touches_.moved(p.id, at);
            return;
        case PointerPhase::Ended:
            touches_.ended(p.id, at);
            return;
    }
}

void DisplayHost::cancelTouches() {
    // Fingers still down lose their entries, so their later moves and ends are dropped in route()
    // until a new began.
    touchIsNative_.clear();
    touches_.cancelAll();
}

}  // namespace engine
