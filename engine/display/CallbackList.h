#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

using ListenerId = std::uint64_t;

// The one rule for changing a list while walking it: a call walks a snapshot; an entry removed during
// the call is skipped from then on; an entry added during the call first runs in the next call.
// Destroying the list during a call is safe too: the remaining entries are marked dead.
template <typename... Args>
class CallbackList {
public:
    using Function = std::function<void(Args...)>;

    CallbackList() = default;
    CallbackList(const CallbackList&) = delete;
    CallbackList& operator=(const CallbackList&) = delete;
    ~CallbackList() { clear(); }

    ListenerId add(Function fn) {
        auto entry = std::make_shared<Entry>(Entry{++lastId_, std::move(fn), true});
        entries_.push_back(entry);
        return entry->id;
    }

    bool remove(ListenerId id) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if ((*it)->id == id) {
                (*it)->alive = false;
                entries_.erase(it);
                return true;
            }
        }
        return false;
    }

    void clear() {
        for (auto& e : entries_)
            e->alive = false;
        entries_.clear();
    }

    bool empty() const { return entries_.empty(); }
    std::size_t size() const { return entries_.size(); }

    // Must not touch `this` after a callback has run: a callback may destroy the list's owner.
    void call(Args... args) const {
        if (entries_.empty()) return;
        auto snapshot = entries_;
        for (const auto& e : snapshot) {
            if (e->alive) e->fn(args...);
        }
    }

private:
    struct Entry {
        ListenerId id;
        Function fn;
        bool alive;
    };
    std::vector<std::shared_ptr<Entry>> entries_;
    ListenerId lastId_ = 0;
};

}  // namespace engine
