#include "engine/runtime/SdlEventPump.h"

namespace engine {

void SdlEventPump::setHints() {
    // Each physical contact must give one pointer stream. With these two off SDL makes no mouse
    // events from touches and no touches from the mouse; translate() also drops such copies by
    // their device id.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
}

void SdlEventPump::pump() {
    SDL_Event ev;
    // Empties the queue, so a burst of events is handled in one call and not spread over several
    // frames.
    while (SDL_PollEvent(&ev) == 1)
        translate(ev);
}

// Asks the renderer first and falls back to the window's pixel size when there is no renderer, the
// query fails or a side is zero. With neither present both sides stay 0.
void SdlEventPump::drawableSize(int& w, int& h) const {
    w = 0;
    h = 0;
    if (renderer_ != nullptr && SDL_GetRendererOutputSize(renderer_, &w, &h) == 0 && w > 0 && h > 0) return;
    if (window_ != nullptr) SDL_GetWindowSizeInPixels(window_, &w, &h);
}

// SDL gives mouse positions in window units, which differ from pixels on high-density screens. A
// window 800 wide with a 1600 pixel drawable gives sx = 2, so x = 100 becomes 200. An unknown or
// zero size leaves the scale at 1, which also avoids a division by zero.
void SdlEventPump::mouseScale(double& sx, double& sy) const {
    sx = 1.0;
    sy = 1.0;
    if (window_ == nullptr) return;
    int ww = 0;
    int wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    int dw = 0;
    int dh = 0;
    drawableSize(dw, dh);
    if (ww > 0 && wh > 0 && dw > 0 && dh > 0) {
        sx = static_cast<double>(dw) / ww;
        sy = static_cast<double>(dh) / wh;
    }
}

void SdlEventPump::translate(const SDL_Event& ev) {
    switch (ev.type) {
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (ev.tfinger.touchId == SDL_MOUSE_TOUCHID) return;
            int w = 0;
            int h = 0;
            drawableSize(w, h);
            const PointerPhase phase = ev.type == SDL_FINGERDOWN ? PointerPhase::Began
                                       : ev.type == SDL_FINGERUP ? PointerPhase::Ended
                                                                 : PointerPhase::Moved;
            runtime_.pushInput(PointerInput{static_cast<std::int64_t>(ev.tfinger.fingerId), phase,
                                            static_cast<double>(ev.tfinger.x) * w,
                                            static_cast<double>(ev.tfinger.y) * h});
            return;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) return;
            const bool down = ev.type == SDL_MOUSEBUTTONDOWN;
            if (down == mouseDown_) return;
            mouseDown_ = down;
            double sx = 1;
            double sy = 1;
            mouseScale(sx, sy);
            runtime_.pushInput(PointerInput{kMousePointerId, down ? PointerPhase::Began : PointerPhase::Ended,
                                            ev.button.x * sx, ev.button.y * sy});
            return;
        }
        case SDL_MOUSEMOTION: {
            if (ev.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) return;
            double sx = 1;
            double sy = 1;
            mouseScale(sx, sy);
            runtime_.pushInput(
                PointerInput{kMousePointerId, PointerPhase::Moved, ev.motion.x * sx, ev.motion.y * sy});
            return;
        }
        case SDL_KEYDOWN: {
            const SDL_Keycode sym = ev.key.keysym.sym;
            const bool back = sym == SDLK_AC_BACK || sym == SDLK_ESCAPE;
            // A held back key acts once; a held editing key (Backspace, the arrows) goes on editing.
            if (ev.key.repeat != 0 && back) return;
            runtime_.pushInput(KeyInput{sym, back, ev.key.repeat != 0});
            return;
        }
        case SDL_TEXTINPUT:
            runtime_.pushInput(TextInput{ev.text.text});
            return;
        case SDL_TEXTEDITING:
            runtime_.pushInput(TextEditing{ev.edit.text, ev.edit.start, ev.edit.length});
            return;
        case SDL_TEXTEDITING_EXT:
            // A composition longer than SDL_TEXTEDITING's 32 bytes, sent with the extended-text hint.
            runtime_.pushInput(
                TextEditing{ev.editExt.text ? ev.editExt.text : "", ev.editExt.start, ev.editExt.length});
            SDL_free(ev.editExt.text);
            return;
        case SDL_WINDOWEVENT:
            switch (ev.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED: {
                    int w = 0;
                    int h = 0;
                    drawableSize(w, h);
                    runtime_.pushInput(ResizeInput{w, h});
                    return;
                }
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_MINIMIZED:
                    runtime_.pushInput(LifecycleInput{Lifecycle::Deactivate});
                    return;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                case SDL_WINDOWEVENT_RESTORED:
                    runtime_.pushInput(LifecycleInput{Lifecycle::Activate});
                    return;
                case SDL_WINDOWEVENT_EXPOSED:
                    runtime_.pushInput(LifecycleInput{Lifecycle::Exposed});
                    return;
                case SDL_WINDOWEVENT_CLOSE:
                    runtime_.pushInput(LifecycleInput{Lifecycle::QuitRequest});
                    return;
                default:
                    return;
            }
        case SDL_APP_WILLENTERBACKGROUND:
            runtime_.pushInput(LifecycleInput{Lifecycle::Deactivate});
            return;
        case SDL_APP_DIDENTERFOREGROUND:
            runtime_.pushInput(LifecycleInput{Lifecycle::Activate});
            return;
        case SDL_QUIT:
            runtime_.pushInput(LifecycleInput{Lifecycle::QuitRequest});
            return;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            runtime_.pushInput(LifecycleInput{Lifecycle::DeviceReset});
            return;
        default:
            return;
    }
}

}  // namespace engine
