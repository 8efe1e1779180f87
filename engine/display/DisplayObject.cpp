/*
 * Places display objects relative to one another, measures them and finds what a point hits. Each
 * object's own matrix maps its units to its parent's. Longer conversions multiply these matrices
 * up the parent chain, and go back down through an inverse. Bounds and hit tests both start from
 * contentBounds() in local units, so a subclass that reports its content gets both.
 */
#include "engine/display/DisplayObject.h"

#include <cmath>

#include "engine/display/Container.h"

namespace engine {

Point TouchEvent::location(const DisplayObject& space) const {
    return space.globalToLocal(stagePoint);
}

const DisplayObject& DisplayObject::root() const {
    const DisplayObject* o = this;
    while (o->parent_ != nullptr)
        o = o->parent_;
    return *o;
}

void DisplayObject::removeFromParent() {
    if (parent_ != nullptr) parent_->removeChild(this);
}

Matrix DisplayObject::transformationMatrix() const {
    double cs = 1, sn = 0;
    if (rotation_ != 0) {
        cs = std::cos(rotation_);
        sn = std::sin(rotation_);
    }
    Matrix m;
    m.a = cs * scaleX_;
    m.b = sn * scaleX_;
    m.c = -sn * scaleY_;
    m.d = cs * scaleY_;
    // Shifts the origin so that the pivot lands on (x, y). With x 100, pivotX 10, scaleX 2 and no
    // rotation, tx is 100 - 20 = 80, and local 10 maps to 20 + 80 = 100.
    m.tx = x_ - (m.a * pivotX_ + m.c * pivotY_);
    m.ty = y_ - (m.b * pivotX_ + m.d * pivotY_);
    return m;
}

namespace {
Matrix toRoot(const DisplayObject* o) {
    Matrix m;
    // Each ancestor multiplies from the left, so the object's own matrix is applied first. The
    // topmost object's matrix is included too.
    for (; o != nullptr; o = o->parent())
        m = o->transformationMatrix() * m;
    return m;
}
}  // namespace

Matrix DisplayObject::transformationMatrixTo(const DisplayObject* space) const {
    if (space == this) return {};
    if (space == parent_ && space != nullptr) return transformationMatrix();
    Matrix mine = toRoot(this);
    if (space == nullptr) return mine;
    auto inv = toRoot(space).inverted();
    // A space with no inverse gets an all-zero matrix, which collapses every point to (0, 0).
    if (!inv) return Matrix{0, 0, 0, 0, 0, 0};
    return *inv * mine;
}

Point DisplayObject::localToGlobal(Point p) const {
    return transformationMatrixTo(nullptr).apply(p);
}

Point DisplayObject::globalToLocal(Point p) const {
    auto inv = transformationMatrixTo(nullptr).inverted();
    if (!inv) return {};
    return inv->apply(p);
}

std::optional<Rect> DisplayObject::boundsThrough(const Matrix& toSpace) const {
    auto content = contentBounds();
    if (!content) return std::nullopt;
    return toSpace.mapRect(*content);
}

Rect DisplayObject::boundsOrOrigin(const Matrix& toSpace) const {
    if (auto r = boundsThrough(toSpace)) return *r;
    // An object without content still has a position: its local origin, as a box of zero size.
    Point o = toSpace.apply({0, 0});
    return {o.x, o.y, 0, 0};
}

Rect DisplayObject::bounds(const DisplayObject* space) const {
    return boundsOrOrigin(transformationMatrixTo(space));
}

double DisplayObject::width() const {
    return boundsOrOrigin(transformationMatrix()).width;
}
double DisplayObject::height() const {
    return boundsOrOrigin(transformationMatrix()).height;
}

void DisplayObject::setWidth(double w) {
    // The identity matrix gives the size before this object's scale. An own width of 50 set to 100
    // gives scale 2, or -2 if it was mirrored, since the sign is kept.
    auto own = boundsThrough(Matrix{});
    if (!own || own->width == 0) return;
    scaleX_ = (scaleX_ < 0 ? -w : w) / own->width;
}

void DisplayObject::setHeight(double h) {
    auto own = boundsThrough(Matrix{});
    if (!own || own->height == 0) return;
    scaleY_ = (scaleY_ < 0 ? -h : h) / own->height;
}

DisplayObject* DisplayObject::hitTest(Point parentPoint) {
    if (!visible_ || !touchable_ || scaleX_ == 0 || scaleY_ == 0) return nullptr;
    auto inv = transformationMatrix().inverted();
    if (!inv) return nullptr;
    return hitTestLocal(inv->apply(parentPoint));
}

DisplayObject* DisplayObject::hitTestLocal(Point local) {
    auto content = contentBounds();
    if (content && content->contains(local)) return this;
    return nullptr;
}

void DisplayObject::render(Painter&, const Matrix&, double) {}

}  // namespace engine
