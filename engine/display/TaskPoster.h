#pragma once

#include <cstdint>
#include <deque>
#include <functional>

namespace engine {

// Posts work to run in a later frame step, after the one that posts it; tasks run in post order.
// The runtime's main loop implements it; TaskQueue is a plain queue for tests.
class TaskPoster {
public:
    virtual ~TaskPoster() = default;
    virtual void post(std::function<void()> task) = 0;
    // Whether work handed to worker threads is waited for by the step that needs its result: true where
    // time stands still between steps (tests on a manual clock), so that such work completes in the step
    // it would have completed in had it been done there; false in real time, where nothing waits.
    virtual bool waitsForWorkers() const { return false; }
    // How many times the loop has gone round (its due steps, then a frame): work that must not crowd one
    // frame spreads itself over these. Stays 0 where nothing loops.
    virtual std::uint64_t turns() const { return 0; }
};

class TaskQueue : public TaskPoster {
public:
    void post(std::function<void()> task) override { tasks_.push_back(std::move(task)); }
    bool waitsForWorkers() const override { return true; }
    // Runs the tasks posted before this call; those they post wait for the next call.
    int runPending() {
        std::deque<std::function<void()>> now;
        now.swap(tasks_);
        int n = 0;
        for (auto& t : now) {
            t();
            ++n;
        }
        return n;
    }
    bool empty() const { return tasks_.empty(); }

private:
    std::deque<std::function<void()>> tasks_;
};

}  // namespace engine
