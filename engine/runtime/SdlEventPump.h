#pragma once

#include <SDL.h>

#include "engine/runtime/Runtime.h"

namespace engine {

// Turns SDL's events into the runtime's input queue: fingers and the left mouse button as pointers in
// device pixels, keys (the back key or Escape marked as back), text input and editing, the drawable's
// size, activation, quit requests and lost render contexts.
class SdlEventPump {
public:
    // The window and renderer may be null (headless): pointer scaling and sizes then come from the
    // renderer's output alone, or stay 1:1.
    SdlEventPump(Runtime& runtime, SDL_Window* window, SDL_Renderer* renderer)
        : runtime_(runtime), window_(window), renderer_(renderer) {}

    // SDL's hints that keep a touch from arriving twice and let the app keep the back key.
    static void setHints();

    void pump();
    void translate(const SDL_Event& ev);

private:
    void drawableSize(int& w, int& h) const;
    void mouseScale(double& sx, double& sy) const;

    Runtime& runtime_;
    SDL_Window* window_;
    SDL_Renderer* renderer_;
    bool mouseDown_ = false;
};

}  // namespace engine
