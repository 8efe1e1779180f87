/*
 * Switches SDL's text input on and off and tells the input method where the edited field lies. The
 * layer works in drawable pixels but SDL expects window coordinates, and these differ on
 * high-density screens, so start() reads both sizes and converts. Calling it again during an edit
 * updates the rectangle.
 */
#include "engine/native/TextInputControl.h"

#include <SDL.h>

#include <cmath>

namespace engine {

SdlTextInputControl::SdlTextInputControl(SDL_Window* window) : window_(window) {
    SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
    // Text input is on by default on the desktop; it runs only while a field has focus.
    SDL_StopTextInput();
}

SDL_Rect SdlTextInputControl::toWindowRect(const NativeRect& r, int windowWidth, int windowHeight,
                                           int drawableWidth, int drawableHeight) {
    double sx = 1;
    double sy = 1;
    // An unknown size leaves both factors at 1.
    if (windowWidth > 0 && windowHeight > 0 && drawableWidth > 0 && drawableHeight > 0) {
        sx = static_cast<double>(windowWidth) / drawableWidth;
        sy = static_cast<double>(windowHeight) / drawableHeight;
    }
    const int left = static_cast<int>(std::lround(r.x * sx));
    const int top = static_cast<int>(std::lround(r.y * sy));
    // Both edges are rounded and then subtracted, so adjoining rects still meet. At half scale, x
    // 3 with width 5 gives edges 2 and 4, so width 2.
    return SDL_Rect{left, top, static_cast<int>(std::lround((r.x + r.width) * sx)) - left,
                    static_cast<int>(std::lround((r.y + r.height) * sy)) - top};
}

void SdlTextInputControl::start(const NativeRect& r) {
    int windowWidth = 0, windowHeight = 0, drawableWidth = 0, drawableHeight = 0;
    if (SDL_Window* window = window_ != nullptr ? window_ : SDL_GetKeyboardFocus()) {
        SDL_GetWindowSize(window, &windowWidth, &windowHeight);
        SDL_Renderer* renderer = SDL_GetRenderer(window);
        // The renderer's output size is preferred; the window's pixel size serves when there is no
        // renderer or the query fails.
        if (renderer == nullptr ||
            SDL_GetRendererOutputSize(renderer, &drawableWidth, &drawableHeight) != 0) {
            SDL_GetWindowSizeInPixels(window, &drawableWidth, &drawableHeight);
        }
    }
    SDL_Rect rect = toWindowRect(r, windowWidth, windowHeight, drawableWidth, drawableHeight);
    SDL_SetTextInputRect(&rect);
    SDL_StartTextInput();
}

void SdlTextInputControl::stop() {
    SDL_StopTextInput();
}

}  // namespace engine
