#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>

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
//
// Given a clock, it also keeps a quick repeat of a tap from falling through: when the control a touch
// ended on has gone out of service since (its window closed or hid it, it was disarmed or disabled),
// a touch that begins within kRepeatMs of that end and kRepeatDistance of where it ended goes to
// nothing, rather than to what the closing revealed; such a touch carries the hold on to the next, up
// to kHoldMs after the closing tap, so a finger that keeps tapping there is soon served again.
class TouchRouter {
public:
    static constexpr std::int64_t kRepeatMs = 300;
    static constexpr std::int64_t kHoldMs = 600;
    static constexpr double kRepeatDistance = 24;  // stage units: a finger tapping again where it was

    explicit TouchRouter(DisplayObject& root, std::function<std::int64_t()> nowMs = {})
        : root_(root), nowMs_(std::move(nowMs)) {}

    void began(TouchId id, Point stagePoint);
    void moved(TouchId id, Point stagePoint);
    void ended(TouchId id, Point stagePoint);
    // Drops every active touch without an ended phase: their targets get Cancelled.
    void cancelAll();

    bool active(TouchId id) const { return touches_.count(id) != 0; }
    std::size_t activeCount() const { return touches_.size(); }
    std::shared_ptr<DisplayObject> target(TouchId id) const;

    // Whether a touch that began here would be held back as a quick repeat.
    bool holdsRepeatAt(Point stagePoint) const;
    // A touch that ended on a control outside the stage (the native layer's forms), which counts for
    // the repeats after it as long as `inService` holds.
    void endedElsewhere(Point stagePoint, std::function<bool()> inService);

private:
    struct LastEnd {
        std::int64_t atMs = 0;
        Point at;
        std::function<bool()> inService;
        std::int64_t closedAtMs = 0;  // of the tap the repeats since go back to
    };
    bool inService(const DisplayObject& control) const;
    void noteEnd(Point stagePoint, std::function<bool()> inService);

    DisplayObject& root_;
    std::function<std::int64_t()> nowMs_;
    std::map<TouchId, std::weak_ptr<DisplayObject>> touches_;
    std::set<TouchId> held_;  // the touches in progress that were held back
    std::optional<LastEnd> lastEnd_;
};

}  // namespace engine
