/*
 * Turns touches into presses, with one child image showing the current look. Began claims a touch
 * id, Moved switches the look as that touch leaves and re-enters the rest bounds, Ended fires the
 * handler if the touch is inside, and Cancelled ends the press without firing. The texture and
 * scale setters call showPressed with the current state, so a change shows at once.
 */
#include "engine/display/Button.h"

namespace engine {

Button::Button(std::shared_ptr<SubTexture> up, std::shared_ptr<SubTexture> down)
    : up_(std::move(up)), down_(std::move(down)), picture_(std::make_shared<Image>(up_)) {
    addChild(picture_);
    // The listener lives in this object and dies with it, so it may hold `this`.
    addTouchListener([this](const TouchEvent& e) { onTouch(e); });
}

void Button::setUpTexture(std::shared_ptr<SubTexture> up) {
    up_ = std::move(up);
    showPressed(pressed_);
}

void Button::setDownTexture(std::shared_ptr<SubTexture> down) {
    down_ = std::move(down);
    showPressed(pressed_);
}

void Button::setPressScale(double s) {
    pressScale_ = s;
    showPressed(pressed_);
}

void Button::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (!enabled) {
        // Once the touch is forgotten, its later events fail the id test, so this press cannot
        // fire even if the button is enabled again before the touch ends.
        touch_.reset();
        showPressed(false);
    }
}

Rect Button::restBounds() const {
    if (!up_) return {};
    return {0, 0, up_->width(), up_->height()};
}

std::optional<Rect> Button::boundsThrough(const Matrix& toSpace) const {
    return toSpace.mapRect(restBounds());
}

DisplayObject* Button::hitTestLocal(Point local) {
    // Answers with the button itself, so the picture inside is not the target, whatever its scale.
    return restBounds().contains(local) ? this : nullptr;
}

void Button::showPressed(bool pressed) {
    pressed_ = pressed;
    if (!pressed) {
        picture_->setTexture(up_);
        picture_->setScale(1);
        picture_->setPosition(0, 0);
        return;
    }
    const auto& down = downTexture();
    picture_->setTexture(down);
    picture_->setScale(pressScale_);
    Rect rest = restBounds();
    double w = down ? down->width() : 0, h = down ? down->height() : 0;
    // Centres the scaled picture on the rest bounds: with both widths 100, a scale of 0.96 gives x
    // = 50 - 48 = 2, and 1.2 gives -10.
    picture_->setPosition(rest.width / 2 - w * pressScale_ / 2, rest.height / 2 - h * pressScale_ / 2);
}

void Button::onTouch(const TouchEvent& e) {
    switch (e.phase) {
        case TouchPhase::Began:
            if (!enabled_ || touch_) return;
            touch_ = e.id;
            showPressed(true);
            return;
        case TouchPhase::Moved:
            if (touch_ != e.id) return;
            showPressed(restBounds().contains(e.location(*this)));
            return;
        case TouchPhase::Ended: {
            if (touch_ != e.id) return;
            touch_.reset();
            bool inside = restBounds().contains(e.location(*this));
            showPressed(false);
            if (inside && enabled_) {
                // Runs a copy, since the handler may replace or clear onTriggered_ during its own
                // call. No member is used after it.
                auto fn = onTriggered_;
                if (fn) fn();
            }
            return;
        }
        case TouchPhase::Cancelled:
            if (touch_ != e.id) return;
            touch_.reset();
            showPressed(false);
            return;
    }
}

}  // namespace engine
