#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/display/TaskPoster.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/InputEvent.h"
#include "engine/runtime/KeyEvent.h"
#include "engine/runtime/SubscriptionList.h"
#include "engine/runtime/Timer.h"
#include "engine/tween/TweenEngine.h"

namespace engine {

struct RuntimeSettings {
    int maxStepsPerTurn = 5;
    std::string manufacturer;  // empty: SDL's platform name
};

// The main loop's state and its one body, step(). Everything the game sees runs on this thread, between
// frames, in the fixed order of step(). The window loop and the headless harness drive the same object.
class Runtime final : public TaskPoster {
public:
    explicit Runtime(std::shared_ptr<Clock> clock, RuntimeSettings settings = {});
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // Time.
    std::int64_t nowMs() const { return clock_->nowMs(); }
    const std::shared_ptr<Clock>& clock() const { return clock_; }
    TweenEngine& tweens() { return tweens_; }
    std::shared_ptr<Timer> makeTimer(std::int64_t periodMs) { return timers_.make(periodMs); }
    // Step k falls due at floor(k * 1000 / 60) ms after the runtime was made.
    static std::int64_t stepDueMs(std::int64_t k) { return k * 1000 / 60; }
    std::int64_t nextStepIndex() const { return nextStep_; }
    std::int64_t originMs() const { return origin_; }

    // Work between frames. A task posted during a step runs in the next one, in post order. Pollers run
    // first in every step, and also between steps when the window loop wakes for a transfer's reply.
    void post(std::function<void()> task) override { tasks_.push_back(std::move(task)); }
    bool waitsForWorkers() const override { return clock_->manual(); }
    std::uint64_t turns() const override { return turns_; }
    [[nodiscard]] Subscription addPoller(std::function<void()> poll) { return pollers_.add(std::move(poll)); }
    [[nodiscard]] Subscription onFrame(std::function<void()> fn) { return frames_.add(std::move(fn)); }

    // Input: the SDL pump and the tests fill the same queue; a step delivers what came before it.
    void pushInput(InputEvent ev) { input_.push_back(std::move(ev)); }
    [[nodiscard]] Subscription onKeyDown(std::function<void(KeyEvent&)> fn) {
        return keys_.add(std::move(fn));
    }
    [[nodiscard]] Subscription onTextInput(std::function<void(const TextInput&)> fn) {
        return textInput_.add(std::move(fn));
    }
    [[nodiscard]] Subscription onTextEditing(std::function<void(const TextEditing&)> fn) {
        return textEditing_.add(std::move(fn));
    }
    [[nodiscard]] Subscription onResize(std::function<void(int, int)> fn) {
        return resize_.add(std::move(fn));
    }
    [[nodiscard]] Subscription onActivate(std::function<void()> fn) { return activate_.add(std::move(fn)); }
    [[nodiscard]] Subscription onDeactivate(std::function<void()> fn) {
        return deactivate_.add(std::move(fn));
    }
    // "Created" once, when the renderer first exists; a later lost context fires "restored" instead.
    [[nodiscard]] Subscription onContextCreated(std::function<void()> fn) {
        return created_.add(std::move(fn));
    }
    [[nodiscard]] Subscription onContextRestored(std::function<void()> fn) {
        return restored_.add(std::move(fn));
    }
    bool active() const { return active_; }
    bool imeComposing() const { return composing_; }
    // For a composition that ended without word from the platform: text input stopped mid-syllable
    // (the field lost focus), and some input methods then drop it silently.
    void endComposition() { composing_ = false; }
    // Expires when the runtime goes, for those that keep a pointer to it.
    std::weak_ptr<const void> lifetime() const { return alive_; }

    // Device.
    int fullScreenWidth() const { return screenW_; }
    int fullScreenHeight() const { return screenH_; }
    void setFullScreenSize(int w, int h) {
        screenW_ = w;
        screenH_ = h;
    }
    std::string manufacturer() const;

    // Where the display layer plugs in: pointer phases (native layer first, then the stage), dropping
    // every touch on deactivation, the animation clock, drawing, and recreating textures after a reset.
    void setPointerSink(std::function<void(const PointerInput&)> fn) { pointerSink_ = std::move(fn); }
    void setTouchCanceller(std::function<void()> fn) { cancelTouches_ = std::move(fn); }
    void setAnimationClock(std::function<void(std::int64_t ms)> fn) { animate_ = std::move(fn); }
    void setRenderer(std::function<void()> fn) { render_ = std::move(fn); }
    void setDeviceResetHandler(std::function<void()> fn) { deviceReset_ = std::move(fn); }

    // Starting and stopping rendering switches drawing and presenting only; steps go on. While it is
    // stopped the picture is still drawn once where the window would otherwise show a stale one: after
    // a deactivation's handlers (what they put up, the pause overlay, is what the window keeps), after a
    // resize, and whenever the window system asks for it again.
    void setRendering(bool on) { rendering_ = on; }
    bool rendering() const { return rendering_; }

    // Ends the app without unwinding the handler that asks: the current handler returns, no further
    // handler or step runs, then shutdown() runs the hooks in order and gives the code to main.
    void quit(int code);
    bool quitRequested() const { return quit_; }
    int exitCode() const { return exitCode_; }
    void addShutdownHook(std::function<void()> hook) { shutdownHooks_.push_back(std::move(hook)); }
    int shutdown();

    // One fixed step: pollers, input, posted tasks, timers, tweens, the animation clock, frame subscribers.
    void step();
    // The pollers alone, between two steps: for a loop woken by a reply before the next step is due.
    void pollBetweenSteps();
    // Draws once, if rendering is on.
    void render();
    // The window loop's body: runs the steps due by the clock, at most maxStepsPerTurn (the rest of a
    // backlog is dropped and gives no time to tweens or clips), then renders once. Returns the steps run.
    int turn();
    std::int64_t msUntilNextStep() const;

private:
    void deliver(const InputEvent& ev);
    void deliverKey(const KeyInput& key);
    void deliverLifecycle(Lifecycle kind);
    bool running() const { return !quit_; }

    std::shared_ptr<Clock> clock_;
    RuntimeSettings settings_;
    std::int64_t origin_;
    std::int64_t nextStep_ = 0;
    std::uint64_t turns_ = 0;

    TweenEngine tweens_;
    TimerSet timers_;
    std::vector<std::function<void()>> tasks_;
    std::vector<InputEvent> input_;
    SubscriptionList<> pollers_;
    SubscriptionList<> frames_;
    SubscriptionList<KeyEvent&> keys_;
    SubscriptionList<const TextInput&> textInput_;
    SubscriptionList<const TextEditing&> textEditing_;
    SubscriptionList<int, int> resize_;
    SubscriptionList<> activate_;
    SubscriptionList<> deactivate_;
    SubscriptionList<> created_;
    SubscriptionList<> restored_;

    std::function<void(const PointerInput&)> pointerSink_;
    std::function<void()> cancelTouches_;
    std::function<void(std::int64_t)> animate_;
    std::function<void()> render_;
    std::function<void()> deviceReset_;

    bool active_ = true;
    bool composing_ = false;
    bool contextCreated_ = false;
    bool rendering_ = true;
    bool redrawDue_ = false;
    int screenW_ = 0;
    int screenH_ = 0;

    bool stepping_ = false;
    bool quit_ = false;
    int exitCode_ = 0;
    bool shutDown_ = false;
    std::vector<std::function<void()>> shutdownHooks_;
    std::shared_ptr<const int> alive_ = std::make_shared<const int>(0);
};

}  // namespace engine
