#pragma once

#include <deque>
#include <functional>

namespace engine {

// Posts work to run in a later frame step, after the one that posts it; tasks run in post order.
// The runtime's main loop implements it; TaskQueue is a plain queue for tests.
class TaskPoster {
public:
    virtual ~TaskPoster() = default;
    virtual void post(std::function<void()> task) = 0;
};

class TaskQueue : public TaskPoster {
public:
    void post(std::function<void()> task) override { tasks_.push_back(std::move(task)); }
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
