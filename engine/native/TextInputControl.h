#pragma once

#include <string>
#include <vector>

#include "engine/native/NativeClipDescription.h"

struct SDL_Window;
struct SDL_Rect;

namespace engine {

// Switches the platform's text input on and off for a focused field: the IME candidate window (and
// the on-screen keyboard on phones) is placed at the field's device rectangle.
class TextInputControl {
public:
    virtual ~TextInputControl() = default;
    virtual void start(const NativeRect& deviceRect) = 0;
    virtual void stop() = 0;
};

// SDL_StartTextInput, SDL_SetTextInputRect and SDL_StopTextInput; asks SDL for the composition in full
// (SDL_TEXTEDITING_EXT) so long Korean compositions are not cut. Make it after SDL's video is up:
// SDL switches text input on by default when the video starts, and this switches it off until a field
// has focus.
class SdlTextInputControl final : public TextInputControl {
public:
    // `window` places the rectangle; null means the window with keyboard focus at each start.
    explicit SdlTextInputControl(SDL_Window* window = nullptr);
    void start(const NativeRect& deviceRect) override;
    void stop() override;

    // A rectangle of drawable pixels in window coordinates, which SDL wants and which differ from
    // pixels on a HiDPI screen; unchanged when either size is unknown.
    static SDL_Rect toWindowRect(const NativeRect& deviceRect, int windowWidth, int windowHeight,
                                 int drawableWidth, int drawableHeight);

private:
    SDL_Window* window_;
};

class RecordingTextInputControl final : public TextInputControl {
public:
    void start(const NativeRect& r) override {
        calls.push_back("start " + std::to_string(static_cast<int>(r.x)) + "," +
                        std::to_string(static_cast<int>(r.y)) + "," +
                        std::to_string(static_cast<int>(r.width)) + "," +
                        std::to_string(static_cast<int>(r.height)));
        active = true;
    }
    void stop() override {
        calls.push_back("stop");
        active = false;
    }
    std::vector<std::string> calls;
    bool active = false;
};

}  // namespace engine
