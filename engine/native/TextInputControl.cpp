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
    SDL_Rect rect{static_cast<int>(std::lround(r.x)), static_cast<int>(std::lround(r.y)),
                  static_cast<int>(std::lround(r.width)), static_cast<int>(std::lround(r.height))};
    SDL_SetTextInputRect(&rect);
    SDL_StartTextInput();
}

void SdlTextInputControl::stop() {
    SDL_StopTextInput();
}

}  // namespace engine
