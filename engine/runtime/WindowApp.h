#pragma once

#include <memory>
#include <vector>

#include "engine/display/Renderer.h"
#include "engine/display/Stage.h"
#include "engine/runtime/DisplayHost.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/SdlEventPump.h"

namespace engine {

struct WindowAppOptions {
    WindowOptions window{};
    RuntimeSettings runtime{};
    FontTable fonts = FontTable::defaults();
};

// The desktop program: SDL, a window renderer with vsync, the boot-time clock and the event pump around
// the runtime. run() loops until quit(code), runs the shutdown hooks and returns the code for main;
// SDL is shut down when the object goes.
class WindowApp {
public:
    explicit WindowApp(WindowAppOptions options = {});
    WindowApp(const WindowApp&) = delete;
    WindowApp& operator=(const WindowApp&) = delete;
    ~WindowApp();

    Runtime& runtime() { return *runtime_; }
    Stage& stage() { return *stage_; }
    WindowRenderer& renderer() { return *renderer_; }
    DisplayHost& host() { return *host_; }

    int run();
    // One loop turn: pump SDL's events, run the due steps, draw. Returns the steps run.
    int turn();

private:
    std::unique_ptr<Runtime> runtime_;
    std::unique_ptr<WindowRenderer> renderer_;
    std::shared_ptr<Stage> stage_;  // shared: touches hold it like any display object
    std::unique_ptr<DisplayHost> host_;
    std::unique_ptr<SdlEventPump> pump_;
};

}  // namespace engine
