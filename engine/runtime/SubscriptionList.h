#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/display/CallbackList.h"

namespace engine {

// Unsubscribes when dropped or reset. Move-only.
class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
    Subscription(Subscription&& other) noexcept : cancel_(std::exchange(other.cancel_, {})) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            reset();
            cancel_ = std::exchange(other.cancel_, {});
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { reset(); }

    void reset() {
        if (auto cancel = std::exchange(cancel_, {})) cancel();
    }
    bool active() const { return static_cast<bool>(cancel_); }

private:
    std::function<void()> cancel_;
};

// Callbacks in subscription order, each held by an RAII Subscription, on top of the display layer's
// CallbackList and its one rule for changing a list while walking it: a pass walks a snapshot, an entry
// removed during the pass is not called later in it, an entry added during the pass first runs in the
// next one. A pass may also stop early (propagation stopped, the app quitting).
template <class... Args>
class SubscriptionList {
public:
    using Fn = std::function<void(Args...)>;

    [[nodiscard]] Subscription add(Fn fn) {
        std::weak_ptr<State> weak = state_;
        const ListenerId id = state_->list.add([weak, fn = std::move(fn)](Args... args) {
            if (auto s = weak.lock(); s && s->keepGoing && !s->keepGoing()) return;
            fn(args...);
        });
        return Subscription([weak, id] {
            if (auto s = weak.lock()) s->list.remove(id);
        });
    }

    void call(Args... args) const { state_->list.call(args...); }

    // Skips the remaining entries once keepGoing() turns false.
    void callWhile(std::function<bool()> keepGoing, Args... args) const {
        const auto state = state_;
        auto previous = std::exchange(state->keepGoing, std::move(keepGoing));
        state->list.call(args...);
        state->keepGoing = std::move(previous);
    }

    std::size_t size() const { return state_->list.size(); }
    bool empty() const { return state_->list.empty(); }

private:
    struct State {
        CallbackList<Args...> list;
        std::function<bool()> keepGoing;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace engine
