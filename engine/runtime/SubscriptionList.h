#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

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

// Callbacks in subscription order, each held by an RAII Subscription (the display layer's CallbackList is
// the token-based form of the same rule). A pass walks a snapshot: an entry removed during the pass is not
// called later in it, an entry added during the pass is first called in the next one. Each callback is copied
// before it runs, so it may drop its own subscription.
template <class... Args>
class SubscriptionList {
public:
    using Fn = std::function<void(Args...)>;

    [[nodiscard]] Subscription add(Fn fn) {
        auto entry = std::make_shared<Entry>(Entry{std::move(fn), true});
        entries_->push_back(entry);
        std::weak_ptr<Entries> list = entries_;
        std::weak_ptr<Entry> weakEntry = entry;
        return Subscription([list, weakEntry] {
            auto e = weakEntry.lock();
            if (!e) return;
            e->alive = false;
            if (auto l = list.lock()) std::erase(*l, e);
        });
    }

    void call(Args... args) const {
        callWhile([] { return true; }, args...);
    }

    // Stops before the next entry once keepGoing() turns false.
    template <class Pred>
    void callWhile(Pred keepGoing, Args... args) const {
        const Entries snapshot = *entries_;
        for (const auto& e : snapshot) {
            if (!keepGoing()) return;
            if (!e->alive) continue;
            Fn fn = e->fn;
            fn(args...);
        }
    }

    std::size_t size() const { return entries_->size(); }
    bool empty() const { return entries_->empty(); }

private:
    struct Entry {
        Fn fn;
        bool alive;
    };
    using Entries = std::vector<std::shared_ptr<Entry>>;
    std::shared_ptr<Entries> entries_ = std::make_shared<Entries>();
};

}  // namespace engine
