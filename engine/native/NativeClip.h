#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/native/NativeClipDescription.h"
#include "engine/native/TextInputField.h"

namespace engine {

class Texture;

// One named child of a native clip, placed in the clip's design units.
class NativeChild {
public:
    NativeChild(std::string name, NativeChildKind kind, NativeRect rect)
        : name_(std::move(name)), kind_(kind), rect_(rect) {}
    virtual ~NativeChild() = default;

    const std::string& name() const { return name_; }
    NativeChildKind kind() const { return kind_; }
    const NativeRect& rect() const { return rect_; }
    void setRect(const NativeRect& rect) { rect_ = rect; }
    bool visible() const { return visible_; }
    void setVisible(bool visible) { visible_ = visible; }
    double alpha() const { return alpha_; }
    void setAlpha(double alpha) { alpha_ = alpha; }

private:
    std::string name_;
    NativeChildKind kind_;
    NativeRect rect_;
    bool visible_ = true;
    double alpha_ = 1;
};

struct NativeTextStyle {
    std::string font;
    double size = 20;
    std::uint32_t color = 0x000000ff;  // 0xRRGGBBAA
    NativeAlign align = NativeAlign::Left;
};

class NativeImage final : public NativeChild {
public:
    NativeImage(const NativeChildDescription& d, std::shared_ptr<Texture> picture)
        : NativeChild(d.name, NativeChildKind::Image, d.rect), picture_(std::move(picture)) {}
    const std::shared_ptr<Texture>& picture() const { return picture_; }

private:
    std::shared_ptr<Texture> picture_;
};

// A read-only text field; "\n" breaks lines, the block is centred vertically.
class NativeLabel final : public NativeChild {
public:
    explicit NativeLabel(const NativeChildDescription& d)
        : NativeChild(d.name, NativeChildKind::Text, d.rect),
          text_(d.text),
          style_{d.font, d.size, d.color, d.align} {}
    const std::string& text() const { return text_; }
    void setText(std::string text) { text_ = std::move(text); }
    const NativeTextStyle& style() const { return style_; }

private:
    std::string text_;
    NativeTextStyle style_;
};

// An editable single-line field: the text model plus what drawing it needs to remember.
class NativeInputField final : public NativeChild {
public:
    explicit NativeInputField(const NativeChildDescription& d)
        : NativeChild(d.name, NativeChildKind::Input, d.rect),
          field_(d.maxLength),
          style_{d.font, d.size, d.color, d.align} {
        field_.setText(d.text);
    }
    TextInputField& field() { return field_; }
    const TextInputField& field() const { return field_; }
    std::string text() const { return field_.text(); }
    std::string textForSubmit() const { return field_.textForSubmit(); }
    void setText(std::string_view utf8) { field_.setText(utf8); }
    void clear() { field_.clear(); }
    const NativeTextStyle& style() const { return style_; }
    bool focused() const { return focused_; }

    // Drawing state: horizontal scroll in device pixels, and when the caret last moved (it shows
    // solid right after an edit, then blinks).
    double scroll = 0;
    std::int64_t caretSinceMs = 0;

private:
    friend class NativeLayer;
    TextInputField field_;
    NativeTextStyle style_;
    bool focused_ = false;
};

// A clickable clip: a click is a touch that begins and ends on it. One handler slot.
class NativeButton final : public NativeChild {
public:
    NativeButton(const NativeChildDescription& d, std::shared_ptr<Texture> picture)
        : NativeChild(d.name, NativeChildKind::Button, d.rect), picture_(std::move(picture)) {}
    const std::shared_ptr<Texture>& picture() const { return picture_; }
    void setOnClick(std::function<void()> handler) { onClick_ = std::move(handler); }
    void clearOnClick() { onClick_ = nullptr; }
    bool hasOnClick() const { return static_cast<bool>(onClick_); }
    // Runs a copy of the handler, so it may replace or clear itself.
    void click() {
        if (auto handler = onClick_) handler();
    }

private:
    std::shared_ptr<Texture> picture_;
    std::function<void()> onClick_;
};

// An editor-drawn clip on the native layer: x, y and scale in device pixels, alpha and visibility,
// and children found by name.
class NativeClip {
public:
    NativeClip(std::string name, double width, double height, std::shared_ptr<Texture> background,
               std::vector<std::shared_ptr<NativeChild>> children);

    const std::string& name() const { return name_; }
    double width() const { return width_; }
    double height() const { return height_; }
    const std::shared_ptr<Texture>& background() const { return background_; }
    const std::vector<std::shared_ptr<NativeChild>>& children() const { return children_; }

    double x = 0;
    double y = 0;
    double scale = 1;
    double alpha = 1;
    bool visible = true;

    // Throw NativeClipError when no child of that name and kind exists.
    NativeImage& image(std::string_view name) const;
    NativeLabel& label(std::string_view name) const;
    NativeInputField& input(std::string_view name) const;
    NativeButton& button(std::string_view name) const;
    NativeChild* find(std::string_view name) const;

    // The clip's box in device pixels.
    NativeRect deviceBounds() const { return {x, y, width_ * scale, height_ * scale}; }
    NativeRect deviceRect(const NativeRect& local) const {
        return {x + local.x * scale, y + local.y * scale, local.width * scale, local.height * scale};
    }

private:
    template <typename T>
    T& typed(std::string_view name, NativeChildKind kind) const;

    std::string name_;
    double width_;
    double height_;
    std::shared_ptr<Texture> background_;
    std::vector<std::shared_ptr<NativeChild>> children_;
};

}  // namespace engine
