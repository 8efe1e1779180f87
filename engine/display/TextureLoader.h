#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/display/Renderer.h"
#include "engine/display/TaskPoster.h"

namespace engine {

// Asynchronous texture upload: a call returns at once; the picture's bytes (PNG or packed pixels) are
// decoded on worker threads (pure work on bytes) and uploaded on this thread as each decode finishes, at
// most a few large pictures per turn of the loop, so that the frames go on between uploads. The completions
// come in later frame steps, in call order: in real time, every uploaded one at the head of the line; where
// the poster waits for its workers (tests on a manual clock), one per step, the step waiting for its picture,
// as if it had been decoded there. A decode failure is logged and completes with a 1x1 magenta texture, so a
// missing picture shows instead of stalling whoever waits for all uploads.
class TextureLoader {
public:
    using Done = std::function<void(std::shared_ptr<Texture>)>;

    // Both must outlive the loader's pending work.
    TextureLoader(Renderer& renderer, TaskPoster& poster);
    // Waits for the decodes under way; nothing completes after it.
    ~TextureLoader();

    // `reread` (see Texture::Reread) spares the texture keeping the bytes for a lost context.
    void loadTextureAsync(std::vector<std::uint8_t> png, Done done, Texture::Reread reread = {});
    std::size_t pending() const;
    // The pixels uploaded so far, in bytes (for a test of how the uploads spread over the turns).
    std::size_t uploadedBytes() const;

private:
    struct State;
    class Workers;
    static void pump(const std::weak_ptr<State>& weak);
    std::unique_ptr<Workers> workers_;
    std::shared_ptr<State> state_;
};

}  // namespace engine
