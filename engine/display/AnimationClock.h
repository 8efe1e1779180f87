#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class Animatable {
public:
    virtual ~Animatable() = default;
    virtual void advanceTime(std::int64_t microseconds) = 0;
};

// Gives time to the clips on it. It holds them weakly: a destroyed clip simply leaves the clock.
// Changes from inside an advance are safe: a removed clip gets no more time in that pass, an added
// one starts in the next. Independent of the tween engine.
class AnimationClock {
public:
    // Adding twice counts once.
    void add(const std::shared_ptr<Animatable>& object);
    void remove(const Animatable* object);
    bool contains(const Animatable* object) const;
    // Removes every object.
    void purge();
    std::size_t size() const;

    void advance(std::int64_t microseconds);
    void advanceSeconds(double seconds);

private:
    struct Entry {
        std::weak_ptr<Animatable> object;
        const Animatable* raw;
        bool alive;
    };
    void prune();
    std::vector<std::shared_ptr<Entry>> entries_;
};

}  // namespace engine
