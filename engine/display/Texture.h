#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace engine {

class TextureError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A GPU texture at scale 1: one texel is one logical unit. Keeps the PNG bytes it was made from, so
// a lost device context can rebuild the GPU handle inside this same object. Make textures through
// Renderer::createTexture, which tracks them for that.
class Texture {
public:
    // Decodes PNG bytes; throws TextureError when they do not decode or exceed the renderer's size.
    Texture(SDL_Renderer* renderer, std::vector<std::uint8_t> png);
    // A texture of the surface's pixels (copied, so it can be rebuilt as well).
    Texture(SDL_Renderer* renderer, SDL_Surface* surface);
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;
    ~Texture();

    int width() const { return width_; }
    int height() const { return height_; }
    SDL_Texture* handle() const { return handle_; }

    // Builds the GPU handle again on `renderer` from the kept bytes.
    void recreate(SDL_Renderer* renderer);
    // Drops the GPU handle before its renderer goes; the texture then draws nothing.
    void releaseHandle();

private:
    void upload(SDL_Renderer* renderer, SDL_Surface* surface);

    std::vector<std::uint8_t> png_;
    std::vector<std::uint8_t> pixels_;  // ABGR8888 rows, when made from a surface
    SDL_Texture* handle_ = nullptr;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace engine
