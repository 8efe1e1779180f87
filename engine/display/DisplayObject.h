#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/display/CallbackList.h"
#include "engine/display/Geometry.h"
#include "engine/display/TouchEvent.h"

namespace engine {

class Container;
class Painter;

// Normal is straight alpha over what lies beneath; None copies the pixels, for opaque art.
enum class BlendMode { Normal, None };

using TouchHandler = std::function<void(const TouchEvent&)>;

// Base of everything on the display list. Always owned through std::shared_ptr (make it with
// std::make_shared): a container holds its children by shared_ptr and a child keeps a plain pointer
// to its parent, cleared when it is removed.
class DisplayObject : public std::enable_shared_from_this<DisplayObject> {
public:
    DisplayObject() = default;
    DisplayObject(const DisplayObject&) = delete;
    DisplayObject& operator=(const DisplayObject&) = delete;
    virtual ~DisplayObject() = default;

    double x() const { return x_; }
    void setX(double v) { x_ = v; }
    double y() const { return y_; }
    void setY(double v) { y_ = v; }
    void setPosition(double x, double y) { x_ = x, y_ = y; }
    double scaleX() const { return scaleX_; }
    void setScaleX(double v) { scaleX_ = v; }
    double scaleY() const { return scaleY_; }
    void setScaleY(double v) { scaleY_ = v; }
    // Sets both axes.
    void setScale(double v) { scaleX_ = scaleY_ = v; }
    double pivotX() const { return pivotX_; }
    void setPivotX(double v) { pivotX_ = v; }
    double pivotY() const { return pivotY_; }
    void setPivotY(double v) { pivotY_ = v; }
    // Radians.
    double rotation() const { return rotation_; }
    void setRotation(double v) { rotation_ = v; }
    double alpha() const { return alpha_; }
    void setAlpha(double v) { alpha_ = v < 0 ? 0 : (v > 1 ? 1 : v); }
    bool visible() const { return visible_; }
    void setVisible(bool v) { visible_ = v; }
    bool touchable() const { return touchable_; }
    void setTouchable(bool v) { touchable_ = v; }
    const std::string& name() const { return name_; }
    void setName(std::string v) { name_ = std::move(v); }
    BlendMode blendMode() const { return blendMode_; }
    void setBlendMode(BlendMode m) { blendMode_ = m; }

    Container* parent() const { return parent_; }
    // The topmost ancestor (this object when it has no parent).
    const DisplayObject& root() const;
    void removeFromParent();

    // translate(x, y) * rotate * scale * translate(-pivot): maps local units to the parent's.
    Matrix transformationMatrix() const;
    // Maps local units to `space`'s units; no space means the root's.
    Matrix transformationMatrixTo(const DisplayObject* space) const;
    Point localToGlobal(Point p) const;
    Point globalToLocal(Point p) const;

    // The axis-aligned box of everything drawn, in `space`'s units (no space: the root's).
    Rect bounds(const DisplayObject* space) const;
    Rect bounds(const DisplayObject& space) const { return bounds(&space); }
    // The bounds in the parent's space.
    double width() const;
    double height() const;
    // Change scaleX / scaleY so that the unrotated size matches; nothing on an empty object.
    void setWidth(double w);
    void setHeight(double h);

    // Touch listeners, called in registration order while the event bubbles.
    ListenerId addTouchListener(TouchHandler fn) { return touchListeners_.add(std::move(fn)); }
    bool removeTouchListener(ListenerId id) { return touchListeners_.remove(id); }
    void dispatchTouch(const TouchEvent& e) const { touchListeners_.call(e); }
    bool hasTouchListeners() const { return !touchListeners_.empty(); }

    // The topmost object hit by a point in the parent's units, or null. Skips this object (and all
    // it holds) when it is invisible, untouchable or scaled to 0 on an axis.
    DisplayObject* hitTest(Point parentPoint);

    // Drawn in painter's order; `world` maps local units to device pixels, `alpha` is the product
    // of the ancestors' alphas and this one's.
    virtual void render(Painter& painter, const Matrix& world, double alpha);

protected:
    // What the object itself draws, in its own units; nothing for a pure container.
    virtual std::optional<Rect> contentBounds() const { return std::nullopt; }
    // The box of the object in a space reached from local units through `toSpace`.
    virtual std::optional<Rect> boundsThrough(const Matrix& toSpace) const;
    // A point in local units; the flags of this object were already checked.
    virtual DisplayObject* hitTestLocal(Point local);

private:
    friend class Container;

    Rect boundsOrOrigin(const Matrix& toSpace) const;

    double x_ = 0, y_ = 0;
    double scaleX_ = 1, scaleY_ = 1;
    double pivotX_ = 0, pivotY_ = 0;
    double rotation_ = 0;
    double alpha_ = 1;
    bool visible_ = true;
    bool touchable_ = true;
    BlendMode blendMode_ = BlendMode::Normal;
    std::string name_;
    Container* parent_ = nullptr;
    CallbackList<const TouchEvent&> touchListeners_;
};

}  // namespace engine
