/*
 * Looks up a clip's children by name and hands them out as their concrete types. The typed getters
 * share one template, which turns a missing name or a wrong kind into the same error.
 */
#include "engine/native/NativeClip.h"

namespace engine {

NativeClip::NativeClip(std::string name, double width, double height, std::shared_ptr<Texture> background,
                       std::vector<std::shared_ptr<NativeChild>> children)
    : name_(std::move(name)),
      width_(width),
      height_(height),
      background_(std::move(background)),
      children_(std::move(children)) {}

// Null when no name matches. The pointer does not own the child, and the list must hold no null
// entries.
NativeChild* NativeClip::find(std::string_view name) const {
    for (const auto& child : children_) {
        if (child->name() == name) return child.get();
    }
    return nullptr;
}

template <typename T>
T& NativeClip::typed(std::string_view name, NativeChildKind kind) const {
    NativeChild* child = find(name);
    if (!child || child->kind() != kind) {
        throw NativeClipError("native clip \"" + name_ + "\" has no " + std::string(toString(kind)) +
                              " named \"" + std::string(name) + "\"");
    }
    // The unchecked cast relies on the kind matching the class: each derived child passes its own
    // fixed kind to the base constructor.
    return static_cast<T&>(*child);
}

NativeImage& NativeClip::image(std::string_view name) const {
    return typed<NativeImage>(name, NativeChildKind::Image);
}
NativeLabel& NativeClip::label(std::string_view name) const {
    return typed<NativeLabel>(name, NativeChildKind::Text);
}
NativeInputField& NativeClip::input(std::string_view name) const {
    return typed<NativeInputField>(name, NativeChildKind::Input);
}
NativeButton& NativeClip::button(std::string_view name) const {
    return typed<NativeButton>(name, NativeChildKind::Button);
}

}  // namespace engine
