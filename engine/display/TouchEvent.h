#pragma once

#include <cstdint>
#include <memory>

#include "engine/display/Geometry.h"

namespace engine {

class DisplayObject;

// Cancelled ends a touch that will get no ended phase (the app lost focus): nothing may fire on it.
enum class TouchPhase { Began, Moved, Ended, Cancelled };

using TouchId = std::int64_t;

// One phase of one touch, as each listener on the bubbling path sees it.
struct TouchEvent {
    std::shared_ptr<DisplayObject> target;
    DisplayObject* currentTarget = nullptr;
    TouchPhase phase = TouchPhase::Began;
    TouchId id = 0;
    Point stagePoint;

    // The point in `space`'s coordinates, through that object's ancestors as they are now.
    Point location(const DisplayObject& space) const;
};

}  // namespace engine
