#include "engine/display/TextureLoader.h"

#include <SDL.h>

namespace engine {

struct TextureLoader::State {
    Renderer* renderer;
    TaskPoster* poster;
    std::deque<std::pair<std::vector<std::uint8_t>, Done>> jobs;
    bool scheduled = false;
};

TextureLoader::TextureLoader(Renderer& renderer, TaskPoster& poster)
    : state_(std::make_shared<State>(State{&renderer, &poster, {}, false})) {}

TextureLoader::~TextureLoader() = default;

std::size_t TextureLoader::pending() const {
    return state_->jobs.size();
}

void TextureLoader::loadTextureAsync(std::vector<std::uint8_t> png, Done done) {
    state_->jobs.emplace_back(std::move(png), std::move(done));
    if (!state_->scheduled) {
        state_->scheduled = true;
        std::weak_ptr<State> weak = state_;
        state_->poster->post([weak] { pump(weak); });
    }
}

namespace {
std::shared_ptr<Texture> magenta(Renderer& renderer) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_ABGR8888);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 0, 255, 255));
    auto t = renderer.createTexture(s);
    SDL_FreeSurface(s);
    return t;
}
}  // namespace

void TextureLoader::pump(const std::weak_ptr<State>& weak) {
    auto state = weak.lock();
    if (!state || state->jobs.empty()) return;
    auto [png, done] = std::move(state->jobs.front());
    state->jobs.pop_front();
    // One completion per step: the next one is posted before this one runs its callback.
    state->scheduled = !state->jobs.empty();
    if (state->scheduled) state->poster->post([weak] { pump(weak); });
    std::shared_ptr<Texture> texture;
    try {
        texture = state->renderer->createTexture(std::move(png));
    } catch (const TextureError& e) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "%s; showing a magenta placeholder", e.what());
        texture = magenta(*state->renderer);
    }
    if (done) done(std::move(texture));
}

}  // namespace engine
