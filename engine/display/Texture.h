#pragma once

#include <cstdint>
#include <functional>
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

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const;
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// A picture's bytes, PNG or the art tool's packed pixels (engine/pixels/PackedPixels.h), decoded into
// ABGR8888 pixels. Pure work on bytes, with no renderer: it may run on any thread. Throws TextureError when
// the bytes do not decode.
SurfacePtr decodePicture(const std::vector<std::uint8_t>& bytes);
// For packed pixels, the surface they unpack into, allocated by the calling thread and not yet written,
// in a block of at least `minBlockBytes`; null for PNG bytes. Throws TextureError for a packed form that is
// not sound.
SurfacePtr surfaceForPacked(const std::vector<std::uint8_t>& bytes, std::size_t minBlockBytes = 0);
// Fills a surface from surfaceForPacked (any thread); throws TextureError when the pixels do not unpack.
void unpackInto(const std::vector<std::uint8_t>& bytes, SDL_Surface& surface);
// How many threads decode pictures side by side: one per core, at most eight.
unsigned decodeThreads();

// A GPU texture at scale 1: one texel is one logical unit. A lost device context rebuilds the GPU handle
// inside this same object, from what the texture keeps for that: the way to read its PNG bytes again
// (from the asset folder), else the bytes themselves, else a copy of the pixels it was made from. Make
// textures through Renderer::createTexture, which tracks them for that.
class Texture {
public:
    // Reads the picture's bytes again, for a lost context; throws (AssetError, TextureError) when it cannot.
    using Reread = std::function<std::vector<std::uint8_t>()>;

    // Decodes a picture's bytes; throws TextureError when they do not decode or exceed the renderer's size.
    // Keeps the bytes, unless `reread` can read them again.
    Texture(SDL_Renderer* renderer, std::vector<std::uint8_t> png, Reread reread = {});
    // Uploads pixels decoded elsewhere (decodePicture); `reread` must read their bytes again.
    Texture(SDL_Renderer* renderer, SurfacePtr decoded, Reread reread);
    // A texture of the surface's pixels (copied, so it can be rebuilt as well).
    Texture(SDL_Renderer* renderer, SDL_Surface* surface);
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;
    ~Texture();

    int width() const { return width_; }
    int height() const { return height_; }
    SDL_Texture* handle() const { return handle_; }

    // Builds the GPU handle again on `renderer` from what it keeps: decodeAgain (pure work, any thread)
    // then uploadAgain on the renderer's thread.
    SurfacePtr decodeAgain() const;
    void uploadAgain(SDL_Renderer* renderer, SurfacePtr decoded);
    // Drops the GPU handle before its renderer goes; the texture then draws nothing.
    void releaseHandle();

private:
    void upload(SDL_Renderer* renderer, SDL_Surface* surface);

    Reread reread_;
    std::vector<std::uint8_t> png_;
    std::vector<std::uint8_t> pixels_;  // ABGR8888 rows, when made from a surface
    SDL_Texture* handle_ = nullptr;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace engine
