#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "engine/display/Container.h"
#include "engine/display/Image.h"

namespace engine {

// A picture that fires when a touch that pressed it ends over it. While pressed it shows the down
// texture scaled by the press factor about its centre; the hit area is always the rest bounds (the
// up texture at scale 1). Only the touch that pressed it counts.
class Button : public Container {
public:
    explicit Button(std::shared_ptr<SubTexture> up, std::shared_ptr<SubTexture> down = nullptr);

    const std::shared_ptr<SubTexture>& upTexture() const { return up_; }
    const std::shared_ptr<SubTexture>& downTexture() const { return down_ ? down_ : up_; }
    void setUpTexture(std::shared_ptr<SubTexture> up);
    // Null shows the up texture while pressed.
    void setDownTexture(std::shared_ptr<SubTexture> down);

    // 1.2 grows the pressed picture, 0.96 shrinks it.
    double pressScale() const { return pressScale_; }
    void setPressScale(double s);

    // A disabled button keeps its full opacity, shows no pressed look and fires nothing, but still
    // takes the hit so that touches on it do not fall through.
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool pressed() const { return pressed_; }

    // One handler slot: setting replaces the previous handler, clearing removes it.
    void setOnTriggered(std::function<void()> fn) { onTriggered_ = std::move(fn); }
    void clearOnTriggered() { onTriggered_ = nullptr; }
    bool hasOnTriggered() const { return static_cast<bool>(onTriggered_); }

    Rect restBounds() const;
    // The picture inside, for inspection.
    const std::shared_ptr<Image>& picture() const { return picture_; }

protected:
    std::optional<Rect> boundsThrough(const Matrix& toSpace) const override;
    DisplayObject* hitTestLocal(Point local) override;

private:
    void onTouch(const TouchEvent& e);
    void showPressed(bool pressed);

    std::shared_ptr<SubTexture> up_;
    std::shared_ptr<SubTexture> down_;
    std::shared_ptr<Image> picture_;
    double pressScale_ = 1;
    bool enabled_ = true;
    bool pressed_ = false;
    std::optional<TouchId> touch_;
    std::function<void()> onTriggered_;
};

}  // namespace engine
