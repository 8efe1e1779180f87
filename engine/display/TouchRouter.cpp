#include "engine/display/TouchRouter.h"

#include <cmath>
#include <vector>

#include "engine/display/Button.h"
#include "engine/display/Container.h"

namespace engine {

std::shared_ptr<DisplayObject> hitTest(DisplayObject& root, Point stagePoint) {
    Point parentPoint = stagePoint;
    // An object is tested in its parent's coordinates, so only a root that has a parent needs the
    // conversion.
    if (root.parent() != nullptr) parentPoint = root.parent()->globalToLocal(stagePoint);
    DisplayObject* hit = root.hitTest(parentPoint);
    return hit != nullptr ? hit->shared_from_this() : nullptr;
}

void bubbleTouch(const std::shared_ptr<DisplayObject>& target, TouchPhase phase, TouchId id,
                 Point stagePoint) {
    // Null arrives here when a stored target was destroyed and its weak reference no longer locks.
    if (!target) return;
    // The path is fixed before anyone runs, and each object on it is held for the whole dispatch.
    std::vector<std::shared_ptr<DisplayObject>> path;
    for (DisplayObject* o = target.get(); o != nullptr; o = o->parent())
        path.push_back(o->shared_from_this());
    TouchEvent e{target, nullptr, phase, id, stagePoint};
    for (const auto& o : path) {
        e.currentTarget = o.get();
        o->dispatchTouch(e);
    }
}

std::shared_ptr<DisplayObject> TouchRouter::target(TouchId id) const {
    auto it = touches_.find(id);
    return it == touches_.end() ? nullptr : it->second.lock();
}

bool TouchRouter::inService(const DisplayObject& control) const {
    if (const auto* button = dynamic_cast<const Button*>(&control); button && !button->enabled())
        return false;
    for (const DisplayObject* o = &control; o != nullptr; o = o->parent()) {
        if (!o->visible() || !o->touchable()) return false;
        if (o == &root_) return true;
    }
    return false;  // no longer on the stage
}

bool TouchRouter::holdsRepeatAt(Point stagePoint) const {
    if (!nowMs_ || !lastEnd_) return false;
    const std::int64_t now = nowMs_();
    if (now - lastEnd_->atMs > kRepeatMs || now - lastEnd_->closedAtMs > kHoldMs) return false;
    if (std::hypot(stagePoint.x - lastEnd_->at.x, stagePoint.y - lastEnd_->at.y) > kRepeatDistance)
        return false;
    return !lastEnd_->inService || !lastEnd_->inService();
}

void TouchRouter::noteEnd(Point stagePoint, std::function<bool()> inService) {
    if (!nowMs_) return;
    const std::int64_t now = nowMs_();
    lastEnd_ = LastEnd{now, stagePoint, std::move(inService), now};
}

void TouchRouter::endedElsewhere(Point stagePoint, std::function<bool()> inService) {
    noteEnd(stagePoint, std::move(inService));
}

void TouchRouter::began(TouchId id, Point stagePoint) {
    if (auto old = touches_.find(id); old != touches_.end()) {
        auto stale = old->second.lock();
        touches_.erase(old);
        bubbleTouch(stale, TouchPhase::Cancelled, id, stagePoint);
    }
    held_.erase(id);
    if (holdsRepeatAt(stagePoint)) {
        held_.insert(id);
        return;
    }
    auto target = hitTest(root_, stagePoint);
    if (!target) {
        if (!root_.visible()) return;
        target = root_.shared_from_this();
    }
    touches_[id] = target;
    bubbleTouch(target, TouchPhase::Began, id, stagePoint);
}

void TouchRouter::moved(TouchId id, Point stagePoint) {
    if (held_.contains(id)) return;
    auto it = touches_.find(id);
    if (it == touches_.end()) return;
    auto target = it->second.lock();
    if (!target) {
        touches_.erase(it);
        return;
    }
    bubbleTouch(target, TouchPhase::Moved, id, stagePoint);
}

void TouchRouter::ended(TouchId id, Point stagePoint) {
    if (held_.erase(id) != 0) {
        if (lastEnd_ && nowMs_) {
            lastEnd_->atMs = nowMs_();
            lastEnd_->at = stagePoint;
        }
        return;
    }
    auto it = touches_.find(id);
    if (it == touches_.end()) return;
    auto target = it->second.lock();
    touches_.erase(it);
    bubbleTouch(target, TouchPhase::Ended, id, stagePoint);
    noteEnd(stagePoint, [this, weak = std::weak_ptr<DisplayObject>(target)] {
        const auto control = weak.lock();
        return control && inService(*control);
    });
}

void TouchRouter::cancelAll() {
    held_.clear();
    auto all = std::move(touches_);
    touches_.clear();
    for (auto& [id, weak] : all)
        bubbleTouch(weak.lock(), TouchPhase::Cancelled, id, Point{});
}

}  // namespace engine
