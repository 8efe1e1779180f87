#include "engine/runtime/Harness.h"

#include <SDL.h>

#include "engine/display/Container.h"

namespace engine {
namespace {

// Checks all direct children before descending, then searches each child's whole subtree in turn.
// A direct child thus beats a deeper match, but a deep match under the first child beats a
// shallower one under the second. The root itself is never matched.
std::shared_ptr<DisplayObject> findByName(const DisplayObject& root, std::string_view name) {
    const auto* container = dynamic_cast<const Container*>(&root);
    if (container == nullptr) return nullptr;
    for (const auto& child : container->children()) {
        if (child->name() == name) return child;
    }
    for (const auto& child : container->children()) {
        if (auto found = findByName(*child, name)) return found;
    }
    return nullptr;
}

}  // namespace

Harness::Harness(HarnessOptions options)
    : fakes_{.deviceId = std::make_shared<FakeDeviceId>(options.deviceId)},
      clock_(std::make_shared<ManualClock>()),
      runtime_(std::make_unique<Runtime>(clock_, std::move(options.runtime))),
      renderer_(std::make_unique<SoftwareRenderer>(options.width, options.height)),
      stage_(std::make_shared<Stage>()),
      host_(std::make_unique<DisplayHost>(*runtime_, *renderer_, *stage_, std::move(options.fonts))) {}

Harness::~Harness() {
    // The host goes first because its destructor still calls into the runtime to empty the slots.
    host_.reset();
    stage_.reset();
    runtime_.reset();  // tweens and timers may hold textures of the renderer
    renderer_.reset();
}

// From a fresh harness, step(3) runs steps 0, 1 and 2 at 0, 16 and 33 ms. With n = 0 it just
// draws.
void Harness::step(int n) {
    for (int i = 0; i < n && !runtime_->quitRequested(); ++i) {
        clock_->set(runtime_->originMs() + Runtime::stepDueMs(runtime_->nextStepIndex()));
        runtime_->step();
    }
    runtime_->render();
}

// With the clock at 0 and step 0 done, advance(40) runs step 1 at 16 ms and step 2 at 33 ms, then
// leaves the clock at 40. Step 3, due at 50, waits for the next call.
void Harness::advance(std::int64_t ms) {
    const std::int64_t target = clock_->nowMs() + ms;
    while (!runtime_->quitRequested() &&
           runtime_->originMs() + Runtime::stepDueMs(runtime_->nextStepIndex()) <= target) {
        clock_->set(runtime_->originMs() + Runtime::stepDueMs(runtime_->nextStepIndex()));
        runtime_->step();
    }
    clock_->set(target);
    runtime_->render();
}

// The predicate is tested before each step, so one that already holds runs no step. It is called
// again after the render for the result, so it should have no side effects.
bool Harness::runUntil(const std::function<bool()>& predicate, int maxSteps) {
    for (int i = 0; i < maxSteps && !predicate() && !runtime_->quitRequested(); ++i) {
        clock_->set(runtime_->originMs() + Runtime::stepDueMs(runtime_->nextStepIndex()));
        runtime_->step();
    }
    runtime_->render();
    return predicate();
}

void Harness::touch(TouchId id, TouchPhase phase, Point stagePoint) {
    // Converted to device pixels so that the event passes through the same routing and conversion
    // back as a real touch.
    const Point p = host_->toDevice(stagePoint);
    const PointerPhase pp = phase == TouchPhase::Began   ? PointerPhase::Began
                            : phase == TouchPhase::Ended ? PointerPhase::Ended
                                                         : PointerPhase::Moved;
    runtime_->pushInput(PointerInput{id, pp, p.x, p.y});
}

void Harness::tap(Point stagePoint) {
    touch(1, TouchPhase::Began, stagePoint);
    step();
    touch(1, TouchPhase::Ended, stagePoint);
    step();
}

void Harness::tap(const DisplayObject& node) {
    // The centre is computed once, before the touch begins; a node that moves when pressed is
    // still released at the old point.
    const Rect b = node.bounds(stage_.get());
    tap(Point{b.x + b.width / 2, b.y + b.height / 2});
}

void Harness::drag(Point from, Point to, int steps) {
    touch(1, TouchPhase::Began, from);
    step();
    for (int i = 1; i <= steps; ++i) {
        // The fraction ends at exactly 1: from x = 0 to 100 in 4 steps the moves land on 25, 50,
        // 75 and 100. With 0 steps the loop is skipped and nothing is divided.
        const double t = static_cast<double>(i) / steps;
        touch(1, TouchPhase::Moved, Point{from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
        step();
    }
    touch(1, TouchPhase::Ended, to);
    step();
}

void Harness::backKey() {
    // Ignored by the runtime while a composition is active; otherwise it quits unless a key
    // listener prevents it.
    runtime_->pushInput(KeyInput{SDLK_ESCAPE, true});
}

void Harness::textEditing(std::string text, int start, int length) {
    runtime_->pushInput(TextEditing{std::move(text), start, length});
}

void Harness::textInput(std::string text) {
    runtime_->pushInput(TextInput{std::move(text)});
}

void Harness::deactivate() {
    runtime_->pushInput(LifecycleInput{Lifecycle::Deactivate});
}

void Harness::activate() {
    runtime_->pushInput(LifecycleInput{Lifecycle::Activate});
}

void Harness::expose() {
    runtime_->pushInput(LifecycleInput{Lifecycle::Exposed});
}

void Harness::resize(int width, int height) {
    // The surface changes at once, while the runtime's screen size and the resize listeners follow
    // in the next step.
    renderer_->resize(width, height);
    runtime_->pushInput(ResizeInput{width, height});
}

void Harness::deviceReset() {
    runtime_->pushInput(LifecycleInput{Lifecycle::DeviceReset});
}

std::shared_ptr<DisplayObject> Harness::find(const DisplayObject& root, std::string_view namePath) {
    const DisplayObject* at = &root;
    std::shared_ptr<DisplayObject> found;
    while (!namePath.empty()) {
        const auto slash = namePath.find('/');
        const std::string_view name = namePath.substr(0, slash);
        namePath = slash == std::string_view::npos ? std::string_view{} : namePath.substr(slash + 1);
        // Takes the first match for each name and never backtracks: "a/b" gives null if the first
        // "a" has no "b" below it, even if another "a" does. An empty path also gives null.
        found = findByName(*at, name);
        if (!found) return nullptr;
        at = found.get();
    }
    return found;
}

void Harness::screenshot(const std::string& path) {
    host_->screenshot(path);
}

}  // namespace engine
