#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "engine/display/Renderer.h"
#include "engine/display/TaskPoster.h"

namespace engine {

// Asynchronous texture upload: a call returns at once; each completion comes in a later frame
// step, in call order, one per step. A decode failure is logged and completes with a 1x1 magenta
// texture, so a missing picture shows instead of stalling whoever waits for all uploads.
class TextureLoader {
public:
    using Done = std::function<void(std::shared_ptr<Texture>)>;

    // Both must outlive the loader's pending work.
    TextureLoader(Renderer& renderer, TaskPoster& poster);
    ~TextureLoader();

    void loadTextureAsync(std::vector<std::uint8_t> png, Done done);
    std::size_t pending() const;

private:
    struct State;
    static void pump(const std::weak_ptr<State>& weak);
    std::shared_ptr<State> state_;
};

}  // namespace engine
