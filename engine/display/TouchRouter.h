#pragma once

#include <map>
#include <memory>

#include "engine/display/DisplayObject.h"

namespace engine {

// The topmost object hit by a stage point: last child first, depth first. Skips invisible and
// untouchable objects and those scaled to 0, each with all it holds, and what a clip rectangle
// hides. Images are hit on their region rectangle, containers only through their children, text
// fields never. Null when nothing is hit.
std::shared_ptr<DisplayObject> hitTest(DisplayObject& root, Point stagePoint);

// Delivers one phase to `target`, then to each of its ancestors (as they are now) up to the root.
void bubbleTouch(const std::shared_ptr<DisplayObject>& target, TouchPhase phase, TouchId id,
                 Point stagePoint);

// Routes touches on the GPU stage. A touch's target is fixed when it begins (the root itself when
// nothing else is hit); its moved and ended phases go to that target wherever the finger is, even
// once it is hidden or untouchable. A destroyed target gets nothing more.
class TouchRouter {
public:
    explicit TouchRouter(DisplayObject& root) : root_(root) {}

    void began(TouchId id, Point stagePoint);
    void moved(TouchId id, Point stagePoint);
    void ended(TouchId id, Point stagePoint);
    // Drops every active touch without an ended phase: their targets get Cancelled.
    void cancelAll();

    bool active(TouchId id) const { return touches_.count(id) != 0; }
    std::size_t activeCount() const { return touches_.size(); }
    std::shared_ptr<DisplayObject> target(TouchId id) const;

private:
    DisplayObject& root_;
    std::map<TouchId, std::weak_ptr<DisplayObject>> touches_;
};

}  // namespace engine
