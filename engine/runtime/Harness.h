#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/device/Analytics.h"
#include "engine/device/DeviceId.h"
#include "engine/device/UrlOpener.h"
#include "engine/display/Renderer.h"
#include "engine/display/Stage.h"
#include "engine/runtime/DisplayHost.h"
#include "engine/runtime/Runtime.h"
#include "engine/store/KeyValueStore.h"

namespace engine {

struct HarnessOptions {
    int width = 480;  // device pixels of the software surface
    int height = 800;
    RuntimeSettings runtime{};
    FontTable fonts = FontTable::defaults();
    std::string deviceId = "harness-device";
};

// Recording stand-ins for the seams outside the display list, to hand to the code under test.
struct HarnessFakes {
    std::shared_ptr<RecordingAudio> audio = std::make_shared<RecordingAudio>();
    std::shared_ptr<RecordingTracker> tracker = std::make_shared<RecordingTracker>();
    std::shared_ptr<RecordingUrlOpener> urls = std::make_shared<RecordingUrlOpener>();
    std::shared_ptr<FakeDeviceId> deviceId{};
    std::shared_ptr<MemoryKeyValueStore> store = std::make_shared<MemoryKeyValueStore>();
};

// The runtime headless: a manual clock, a software renderer of a chosen device size, recording fakes, and
// the same step, input queue, routing and drawing as the window loop. Input goes in as a device sends it.
class Harness {
public:
    explicit Harness(HarnessOptions options = {});
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;
    ~Harness();

    Runtime& runtime() { return *runtime_; }
    ManualClock& clock() { return *clock_; }
    TweenEngine& tweens() { return runtime_->tweens(); }
    Stage& stage() { return *stage_; }
    SoftwareRenderer& renderer() { return *renderer_; }
    DisplayHost& host() { return *host_; }
    HarnessFakes& fakes() { return fakes_; }

    // Runs n steps, the clock at floor(k * 1000 / 60) ms during step k, then draws once.
    void step(int n = 1);
    // Moves the clock on by ms, running every step that falls due on the way.
    void advance(std::int64_t ms);
    // Steps until the predicate holds, at most maxSteps; returns whether it held.
    bool runUntil(const std::function<bool()>& predicate, int maxSteps);

    // Input, in stage units; each goes into the queue the SDL pump fills and is delivered by the next step.
    void touch(TouchId id, TouchPhase phase, Point stagePoint);
    // Began, one step, ended, one step.
    void tap(Point stagePoint);
    void tap(const DisplayObject& node);  // at the centre of its stage bounds
    // Began at `from`, `steps` moves toward `to` one step apart, ended at `to`.
    void drag(Point from, Point to, int steps);
    void backKey();
    void textEditing(std::string text, int start = 0, int length = 0);
    void textInput(std::string text);
    void deactivate();
    void activate();
    // The window system asks for the picture again (another window lay over it).
    void expose();
    // A new device size: the surface changes and a resize event follows.
    void resize(int width, int height);
    void deviceReset();

    // Depth first, topmost-last order of children; a path "a/b/c" looks for each name below the last.
    static std::shared_ptr<DisplayObject> find(const DisplayObject& root, std::string_view namePath);
    // Draws now and saves the device picture.
    void screenshot(const std::string& path);
    std::uint32_t pixel(int x, int y) const { return renderer_->pixel(x, y); }

private:
    HarnessFakes fakes_;
    std::shared_ptr<ManualClock> clock_;
    std::unique_ptr<Runtime> runtime_;
    std::unique_ptr<SoftwareRenderer> renderer_;
    std::shared_ptr<Stage> stage_;  // shared: touches hold it like any display object
    std::unique_ptr<DisplayHost> host_;
};

}  // namespace engine
