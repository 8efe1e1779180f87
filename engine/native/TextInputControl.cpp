#include "engine/native/TextInputControl.h"

#include <SDL.h>

#include <cmath>

namespace engine {

SdlTextInputControl::SdlTextInputControl() {
    SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
    // Text input is on by default on the desktop; it runs only while a field has focus.
    SDL_StopTextInput();
}

void SdlTextInputControl::start(const NativeRect& r) {
    // The rectangle is in drawable pixels; SDL wants window coordinates, which differ on HiDPI screens.
    double scale = 1;
    if (SDL_Window* window = SDL_GetKeyboardFocus()) {
        int windowWidth = 0, windowHeight = 0, drawableWidth = 0, drawableHeight = 0;
        SDL_GetWindowSize(window, &windowWidth, &windowHeight);
        SDL_Renderer* renderer = SDL_GetRenderer(window);
        if (renderer && SDL_GetRendererOutputSize(renderer, &drawableWidth, &drawableHeight) == 0 &&
            drawableWidth > 0) {
            scale = static_cast<double>(windowWidth) / drawableWidth;
        }
    }
    SDL_Rect rect{static_cast<int>(std::lround(r.x * scale)), static_cast<int>(std::lround(r.y * scale)),
                  static_cast<int>(std::lround(r.width * scale)),
                  static_cast<int>(std::lround(r.height * scale))};
    SDL_SetTextInputRect(&rect);
    SDL_StartTextInput();
}

void SdlTextInputControl::stop() {
    SDL_StopTextInput();
}

}  // namespace engine
