#pragma once

#include <memory>

// The two guards of a late answer; how and where each is used is told in pages/PageView.h.

// A weak pointer to the object, typed as the object: for any class shared from this, also one whose
// std::enable_shared_from_this is a base's (every display object). Empty while no std::shared_ptr
// holds the object (in its constructor and destructor).
template <class T>
std::weak_ptr<T> weakSelf(T* self) {
    return std::static_pointer_cast<T>(self->weak_from_this().lock());
}

// The current run of its owner. A callback keeps the run it was made in and acts only while that run
// is current; next() ends it and begins another, and the guard's end (its owner's) ends it as well.
class RunGuard {
public:
    class Run {
    public:
        Run() = default;
        bool current() const { return !run_.expired(); }

    private:
        friend class RunGuard;
        explicit Run(std::weak_ptr<const int> run) : run_(std::move(run)) {}
        std::weak_ptr<const int> run_;
    };

    RunGuard() = default;
    RunGuard(const RunGuard&) = delete;
    RunGuard& operator=(const RunGuard&) = delete;

    Run run() const { return Run(run_); }
    void next() { run_ = std::make_shared<const int>(0); }
    // For the calls that take an owner and drop what they hold once it has gone (delayed calls, notices).
    std::weak_ptr<const void> owner() const { return run_; }

private:
    std::shared_ptr<const int> run_ = std::make_shared<const int>(0);
};
