#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace engine {

enum class PointerPhase { Began, Moved, Ended };

// The left mouse button is one more pointer, with this id; fingers keep SDL's ids.
inline constexpr std::int64_t kMousePointerId = -1000;

// A finger or the mouse, in device pixels of the drawable.
struct PointerInput {
    std::int64_t id = 0;
    PointerPhase phase = PointerPhase::Began;
    double x = 0;
    double y = 0;
};

struct KeyInput {
    int keyCode = 0;      // SDL_Keycode
    bool back = false;    // the device's back key (Escape on the desktop)
    bool repeat = false;  // sent again while the key is held (editing keys such as Backspace)
};

struct TextInput {
    std::string text;
};

// An IME composition in progress; empty text ends it.
struct TextEditing {
    std::string text;
    int start = 0;
    int length = 0;
};

// The drawable's size in device pixels.
struct ResizeInput {
    int width = 0;
    int height = 0;
};

enum class Lifecycle {
    Activate,
    Deactivate,
    QuitRequest,     // the desktop window's close button
    ContextCreated,  // the renderer exists for the first time
    DeviceReset,     // render targets or the device were lost
    Exposed,         // the window system asks for the window's picture again
};

struct LifecycleInput {
    Lifecycle kind = Lifecycle::Activate;
};

using InputEvent = std::variant<PointerInput, KeyInput, TextInput, TextEditing, ResizeInput, LifecycleInput>;

// One step's worth of input as it is delivered: all motion of one pointer becomes one moved phase at its
// last position, delivered before that pointer's next began or ended, or else at the end; several resizes
// become one, with the last size, where the last one was.
std::vector<InputEvent> coalesceInput(std::vector<InputEvent> events);

}  // namespace engine
