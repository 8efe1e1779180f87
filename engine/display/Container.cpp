/*
 * Keeps a tree of display objects: a container shares ownership of its children, and a child
 * points back through a plain parent_ pointer that owns nothing. The methods that add and remove
 * children keep the list and that pointer in step. Other code here relies on this: contains climbs
 * the parent pointers, and the hit test and render passes use them to skip a child that has left
 * since their snapshot was taken.
 */
#include "engine/display/Container.h"

#include <algorithm>
#include <stdexcept>

#include "engine/display/Painter.h"

namespace engine {

// Children may have other owners and outlive this container, so their pointers back to it are
// cleared.
Container::~Container() {
    for (auto& c : children_)
        c->parent_ = nullptr;
}

void Container::addChild(std::shared_ptr<DisplayObject> child) {
    if (!child) throw std::invalid_argument("addChild: null child");
    addChildAt(std::move(child), numChildren());
}

void Container::addChildAt(std::shared_ptr<DisplayObject> child, int index) {
    if (!child) throw std::invalid_argument("addChildAt: null child");
    auto* asContainer = dynamic_cast<Container*>(child.get());
    // A cycle would make the walk up the parents in contains endless, so it is refused before the
    // tree changes.
    if (child.get() == this || (asContainer != nullptr && asContainer->contains(this))) {
        throw std::invalid_argument("addChild: an object cannot be added to itself or its descendant");
    }
    // Checked before anything moves, so a refused call leaves the child where it was.
    if (index < 0 || index > numChildren()) throw std::out_of_range("addChildAt: index out of range");
    if (child->parent_ == this) {
        // The count still includes the child being moved, so an index equal to it is lowered: with
        // 3 children, 3 becomes 2, the top.
        setChildIndex(child.get(), std::min(index, numChildren() - 1));
        return;
    }
    // The child argument keeps the object alive while its old parent lets go of it. That parent is
    // another container, so the index here stays valid.
    if (child->parent_ != nullptr) child->parent_->removeChild(child.get());
    child->parent_ = this;
    children_.insert(children_.begin() + index, std::move(child));
}

std::shared_ptr<DisplayObject> Container::removeChild(const DisplayObject* child) {
    int i = getChildIndex(child);
    if (i < 0) return nullptr;
    return removeChildAt(i);
}

std::shared_ptr<DisplayObject> Container::removeChildAt(int index) {
    if (index < 0 || index >= numChildren()) throw std::out_of_range("removeChildAt: index out of range");
    auto child = std::move(children_[static_cast<std::size_t>(index)]);
    children_.erase(children_.begin() + index);
    child->parent_ = nullptr;
    return child;
}

void Container::removeChildren() {
    // The list is emptied before any child is released, so a destructor that runs when old goes
    // away finds no children here.
    Children old;
    old.swap(children_);
    for (auto& c : old)
        c->parent_ = nullptr;
}

int Container::getChildIndex(const DisplayObject* child) const {
    for (std::size_t i = 0; i < children_.size(); ++i) {
        if (children_[i].get() == child) return static_cast<int>(i);
    }
    return -1;
}

void Container::setChildIndex(const DisplayObject* child, int index) {
    int from = getChildIndex(child);
    if (from < 0) throw std::invalid_argument("setChildIndex: not a child");
    if (index < 0 || index >= numChildren()) throw std::out_of_range("setChildIndex: index out of range");
    auto keep = std::move(children_[static_cast<std::size_t>(from)]);
    // The index counts positions after this erase: moving A from 0 to 2 in A B C gives B C A.
    children_.erase(children_.begin() + from);
    children_.insert(children_.begin() + index, std::move(keep));
}

std::shared_ptr<DisplayObject> Container::getChildAt(int index) const {
    if (index < 0 || index >= numChildren()) return nullptr;
    return children_[static_cast<std::size_t>(index)];
}

std::shared_ptr<DisplayObject> Container::getChildByName(std::string_view name) const {
    for (const auto& c : children_) {
        if (c->name() == name) return c;
    }
    return nullptr;
}

bool Container::contains(const DisplayObject* object) const {
    for (; object != nullptr; object = object->parent_) {
        if (object == this) return true;
    }
    return false;
}

std::optional<Rect> Container::boundsThrough(const Matrix& toSpace) const {
    // Stays empty when there are no children. The clip rectangle does not narrow the result.
    std::optional<Rect> box;
    for (const auto& c : children_) {
        Rect r = c->boundsOrOrigin(toSpace * c->transformationMatrix());
        box = box ? box->united(r) : r;
    }
    return box;
}

DisplayObject* Container::hitTestLocal(Point local) {
    if (clipRect_ && !clipRect_->contains(local)) return nullptr;
    Children snapshot = children_;
    // Goes from last to first because later children are drawn on top; the first hit wins.
    for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
        if (!stillChild(it->get())) continue;
        if (DisplayObject* hit = (*it)->hitTest(local)) return hit;
    }
    return nullptr;
}

void Container::render(Painter& painter, const Matrix& world, double alpha) {
    // When pushClip returns false nothing is drawn and popClip is not called, so a pop is due only
    // after a push that returned true.
    if (clipRect_ && !painter.pushClip(world, *clipRect_)) return;
    Children snapshot = children_;
    for (const auto& c : snapshot) {
        if (!stillChild(c.get())) continue;
        painter.renderChild(*c, world, alpha);
    }
    if (clipRect_) painter.popClip();
}

}  // namespace engine
