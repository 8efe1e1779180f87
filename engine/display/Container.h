#pragma once

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/display/DisplayObject.h"

namespace engine {

// Holds children in draw order, the first at the bottom. Any pass over the children (render, hit
// test, dispatch) walks a snapshot: a child removed during the pass gets nothing more in it, a child
// added is first seen in the next pass.
class Container : public DisplayObject {
public:
    using Children = std::vector<std::shared_ptr<DisplayObject>>;

    Container() = default;
    ~Container() override;

    // Puts the child on top; a child already in a container (this one or another) is removed there
    // first. Adding an object to itself or to one of its descendants throws std::invalid_argument.
    void addChild(std::shared_ptr<DisplayObject> child);
    // 0 <= index <= numChildren, else std::out_of_range (and nothing changes). A child already here
    // moves to that index (the last one at most).
    void addChildAt(std::shared_ptr<DisplayObject> child, int index);
    // Returns the child removed, or null when it was not a child of this container.
    std::shared_ptr<DisplayObject> removeChild(const DisplayObject* child);
    std::shared_ptr<DisplayObject> removeChild(const std::shared_ptr<DisplayObject>& child) {
        return removeChild(child.get());
    }
    std::shared_ptr<DisplayObject> removeChildAt(int index);
    void removeChildren();
    // -1 when it is not a child.
    int getChildIndex(const DisplayObject* child) const;
    void setChildIndex(const DisplayObject* child, int index);
    // Null when out of range.
    std::shared_ptr<DisplayObject> getChildAt(int index) const;
    std::shared_ptr<DisplayObject> getChildByName(std::string_view name) const;
    int numChildren() const { return static_cast<int>(children_.size()); }
    // True for this container itself and any descendant.
    bool contains(const DisplayObject* object) const;
    const Children& children() const { return children_; }

    // Descendants are drawn and hit only inside this rectangle of local units.
    const std::optional<Rect>& clipRect() const { return clipRect_; }
    void setClipRect(std::optional<Rect> r) { clipRect_ = r; }

    void render(Painter& painter, const Matrix& world, double alpha) override;

protected:
    std::optional<Rect> boundsThrough(const Matrix& toSpace) const override;
    DisplayObject* hitTestLocal(Point local) override;

    // Whether `child` is still here during a pass over a snapshot.
    bool stillChild(const DisplayObject* child) const { return child->parent_ == this; }

private:
    Children children_;
    std::optional<Rect> clipRect_;
};

}  // namespace engine
