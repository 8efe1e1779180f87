/*
 * Translates the wanted values of a display object into getter and setter pairs and hands them to
 * the engine's generic add(). Each closure holds the object weakly, so a running tween does not
 * keep it alive. Nothing is read from the object here; start values are fetched when the tween
 * starts.
 */
#include <memory>

#include "engine/display/DisplayObject.h"
#include "engine/tween/TweenEngine.h"

namespace engine {
namespace {

using Getter = double (DisplayObject::*)() const;
using Setter = void (DisplayObject::*)(double);

// Binds one getter and one setter to the object. Once it is gone, reading gives 0 and writing does
// nothing.
TweenProperty property(const std::weak_ptr<DisplayObject>& weak, Getter get, Setter set, double to) {
    return {[weak, get] {
                auto o = weak.lock();
                return o ? ((*o).*get)() : 0.0;
            },
            [weak, set](double v) {
                if (auto o = weak.lock()) ((*o).*set)(v);
            },
            to};
}

}  // namespace

TweenHandle TweenEngine::to(const std::shared_ptr<DisplayObject>& target, const TweenProps& props,
                            TweenOptions opts) {
    const std::weak_ptr<DisplayObject> weak = target;
    std::vector<TweenProperty> list;
    if (props.x) list.push_back(property(weak, &DisplayObject::x, &DisplayObject::setX, *props.x));
    if (props.y) list.push_back(property(weak, &DisplayObject::y, &DisplayObject::setY, *props.y));
    // The start value comes from scaleX alone, so an object with unequal axes takes up the x scale
    // on the first update.
    if (props.scale)
        list.push_back(property(weak, &DisplayObject::scaleX, &DisplayObject::setScale, *props.scale));
    if (props.scaleX)
        list.push_back(property(weak, &DisplayObject::scaleX, &DisplayObject::setScaleX, *props.scaleX));
    if (props.scaleY)
        list.push_back(property(weak, &DisplayObject::scaleY, &DisplayObject::setScaleY, *props.scaleY));
    if (props.alpha)
        list.push_back(property(weak, &DisplayObject::alpha, &DisplayObject::setAlpha, *props.alpha));
    if (props.rotation) {
        list.push_back(
            property(weak, &DisplayObject::rotation, &DisplayObject::setRotation, *props.rotation));
    }
    std::optional<TweenCurve> curve;
    // The engine applies the curve after the single properties, so a curve overrides x and y given
    // beside it.
    if (!props.bezierThrough.empty()) {
        curve = TweenCurve{[weak] {
                               auto o = weak.lock();
                               return o ? TweenPoint{o->x(), o->y()} : TweenPoint{};
                           },
                           [weak](TweenPoint p) {
                               if (auto o = weak.lock()) o->setPosition(p.x, p.y);
                           },
                           props.bezierThrough};
    }
    return add(target, std::move(list), std::move(opts), std::move(curve));
}

}  // namespace engine
