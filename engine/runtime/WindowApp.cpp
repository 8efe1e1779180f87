#include "engine/runtime/WindowApp.h"

#include <SDL.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/runtime/IoWait.h"

namespace engine {

WindowApp::WindowApp(WindowAppOptions options) {
    SdlEventPump::setHints();
    // Ambient playback lets other apps' audio go on; it must be set before audio starts (no effect on
    // a desktop).
    SDL_SetHint(SDL_HINT_AUDIO_CATEGORY, "ambient");
    if (SDL_Init(SDL_INIT_EVENTS) != 0) throw std::runtime_error(std::string("SDL: ") + SDL_GetError());
    runtime_ = std::make_unique<Runtime>(std::make_shared<BootClock>(), std::move(options.runtime));
    renderer_ = std::make_unique<WindowRenderer>(options.window);
    stage_ = std::make_shared<Stage>();
    host_ = std::make_unique<DisplayHost>(*runtime_, *renderer_, *stage_, std::move(options.fonts));
    pump_ = std::make_unique<SdlEventPump>(*runtime_, renderer_->window(), renderer_->sdl());
}

WindowApp::~WindowApp() {
    pump_.reset();
    host_.reset();
    stage_.reset();
    runtime_.reset();
    renderer_.reset();
    SDL_Quit();
}

int WindowApp::turn() {
    pump_->pump();
    return runtime_->turn();
}

int WindowApp::run() {
    while (!runtime_->quitRequested()) {
        if (turn() == 0) {
            // Until the next step is due the loop sleeps on the transfers in flight: a reply wakes it and
            // is handled at once, between frames, instead of at the next step.
            const auto wait = static_cast<int>(std::clamp<std::int64_t>(runtime_->msUntilNextStep(), 1, 16));
            if (waitForIo(wait)) runtime_->pollBetweenSteps();
        }
    }
    return runtime_->shutdown();
}

}  // namespace engine
