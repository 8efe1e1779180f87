#include "engine/runtime/Runtime.h"

#include <SDL.h>

#include <utility>
#include <variant>

namespace engine {
namespace {

template <class Fn, class... Args>
void callSlot(const Fn& fn, Args&&... args) {
    if (!fn) return;
    auto copy = fn;  // the handler may replace its own slot
    copy(std::forward<Args>(args)...);
}

}  // namespace

// origin_ reads clock_, so clock_ must stay declared before it, and the clock passed in must not
// be null.
Runtime::Runtime(std::shared_ptr<Clock> clock, RuntimeSettings settings)
    : clock_(std::move(clock)), settings_(std::move(settings)), origin_(clock_->nowMs()), timers_(clock_) {
    // With a limit of 0, turn() would skip past every due step and never run one.
    if (settings_.maxStepsPerTurn < 1) settings_.maxStepsPerTurn = 1;
}

std::string Runtime::manufacturer() const {
    return settings_.manufacturer.empty() ? std::string(SDL_GetPlatform()) : settings_.manufacturer;
}

void Runtime::quit(int code) {
    // The first call wins; a later one cannot change the exit code.
    if (quit_) return;
    quit_ = true;
    exitCode_ = code;
}

int Runtime::shutdown() {
    if (!shutDown_) {
        shutDown_ = true;
        // The flag is set and the list moved out first, so a hook may call shutdown() or add a
        // hook without disturbing the loop. A hook added that late is not run.
        auto hooks = std::move(shutdownHooks_);
        for (auto& hook : hooks)
            callSlot(hook);
    }
    return exitCode_;
}

void Runtime::step() {
    if (quit_ || stepping_) return;  // a handler cannot run a step inside the running one
    stepping_ = true;
    // Clears the flag on every way out, including the early returns after a quit and an exception.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{stepping_};
    const std::int64_t k = nextStep_++;
    // Derived from the step index, not the clock, so rounding never accumulates: steps 1, 2 and 3
    // span 16, 17 and 17 ms, 50 in all. Step 0 has no predecessor and spans 0.
    const std::int64_t span = k == 0 ? 0 : stepDueMs(k) - stepDueMs(k - 1);
    // Both queues are emptied before any handler runs, so whatever a poller, listener or task adds
    // waits for the next step and cannot keep this one going forever.
    auto tasks = std::exchange(tasks_, {});
    auto input = std::exchange(input_, {});
    auto keepGoing = [this] { return running(); };

    pollers_.callWhile(keepGoing);
    for (const auto& ev : coalesceInput(std::move(input))) {
        if (!running()) return;
        deliver(ev);
    }
    for (auto& task : tasks) {
        if (!running()) return;
        if (task) task();
    }
    if (!running()) return;
    timers_.runDue();
    if (!running()) return;
    tweens_.advance(span);
    if (!running()) return;
    callSlot(animate_, span);
    if (!running()) return;
    frames_.callWhile(keepGoing);
}

void Runtime::pollBetweenSteps() {
    if (quit_ || stepping_) return;
    pollers_.callWhile([this] { return running(); });
}

void Runtime::render() {
    if ((!rendering_ && !redrawDue_) || quit_) return;
    redrawDue_ = false;
    callSlot(render_);
}

int Runtime::turn() {
    if (quit_) return 0;
    const std::int64_t now = clock_->nowMs() - origin_;
    if (now < stepDueMs(nextStep_)) return 0;
    // Inverts stepDueMs(): the largest k whose floored due time is not past now. At 33 ms it gives
    // 2039 / 1000 = 2, due at exactly 33; at 32 ms it gives 1979 / 1000 = 1.
    const std::int64_t last = (60 * (now + 1) - 1) / 1000;  // the latest step due by now
    const std::int64_t max = settings_.maxStepsPerTurn;
    // Skips the oldest steps of a backlog: with step 10 next, 30 the latest due and a limit of 5,
    // it resumes at 26 and runs 26 to 30.
    if (last - nextStep_ + 1 > max) nextStep_ = last - max + 1;
    int ran = 0;
    while (nextStep_ <= last && !quit_) {
        step();
        ++ran;
    }
    if (ran > 0) {
        ++turns_;
        render();
    }
    return ran;
}

std::int64_t Runtime::msUntilNextStep() const {
    const std::int64_t wait = stepDueMs(nextStep_) - (clock_->nowMs() - origin_);
    return wait > 0 ? wait : 0;
}

void Runtime::deliver(const InputEvent& ev) {
    std::visit(
        [this](const auto& e) {
            using T = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<T, PointerInput>) {
                callSlot(pointerSink_, e);
            } else if constexpr (std::is_same_v<T, KeyInput>) {
                deliverKey(e);
            } else if constexpr (std::is_same_v<T, TextInput>) {
                textInput_.callWhile([this] { return running(); }, e);
            } else if constexpr (std::is_same_v<T, TextEditing>) {
                composing_ = !e.text.empty();
                textEditing_.callWhile([this] { return running(); }, e);
            } else if constexpr (std::is_same_v<T, ResizeInput>) {
                setFullScreenSize(e.width, e.height);
                redrawDue_ = true;
                resize_.callWhile([this] { return running(); }, e.width, e.height);
            } else if constexpr (std::is_same_v<T, LifecycleInput>) {
                deliverLifecycle(e.kind);
            }
        },
        ev);
}

void Runtime::deliverKey(const KeyInput& key) {
    // While a composition is active, Escape belongs to the IME.
    if (composing_ && key.keyCode == SDLK_ESCAPE) return;
    KeyEvent event(key.keyCode, key.back, key.repeat);
    keys_.callWhile([&] { return running() && !event.propagationStopped(); }, event);
    // Stopping propagation does not prevent the quit; a listener must call preventDefault() for
    // that.
    if (event.isBack() && !event.defaultPrevented()) quit(0);
}

void Runtime::deliverLifecycle(Lifecycle kind) {
    auto keepGoing = [this] { return running(); };
    switch (kind) {
        case Lifecycle::Activate:
            if (active_) return;
            active_ = true;
            activate_.callWhile(keepGoing);
            return;
        case Lifecycle::Deactivate:
            if (!active_) return;
            active_ = false;
            // No control may fire from a finger lifted after the app lost focus.
            callSlot(cancelTouches_);
            deactivate_.callWhile(keepGoing);
            redrawDue_ = true;
            return;
        case Lifecycle::QuitRequest:
            quit(0);
            return;
        case Lifecycle::ContextCreated:
            if (contextCreated_) return;
            contextCreated_ = true;
            created_.callWhile(keepGoing);
            return;
        case Lifecycle::DeviceReset:
            if (!contextCreated_) return;
            callSlot(deviceReset_);
            restored_.callWhile(keepGoing);
            return;
        case Lifecycle::Exposed:
            redrawDue_ = true;
            return;
    }
}

}  // namespace engine
