#include "engine/display/Texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <string>

namespace engine {

namespace {
struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

SurfacePtr decodePng(const std::vector<std::uint8_t>& png) {
    if (png.empty()) throw TextureError("texture: no image data");
    SDL_RWops* rw = SDL_RWFromConstMem(png.data(), static_cast<int>(png.size()));
    SurfacePtr decoded(IMG_LoadTyped_RW(rw, 1, "PNG"));
    if (!decoded) throw TextureError(std::string("texture: PNG does not decode: ") + IMG_GetError());
    SurfacePtr rgba(SDL_ConvertSurfaceFormat(decoded.get(), SDL_PIXELFORMAT_ABGR8888, 0));
    if (!rgba) throw TextureError(std::string("texture: pixel conversion failed: ") + SDL_GetError());
    return rgba;
}
}  // namespace

Texture::Texture(SDL_Renderer* renderer, std::vector<std::uint8_t> png) : png_(std::move(png)) {
    SurfacePtr s = decodePng(png_);
    upload(renderer, s.get());
}

Texture::Texture(SDL_Renderer* renderer, SDL_Surface* surface) {
    upload(renderer, surface);
}

Texture::~Texture() {
    if (handle_ != nullptr) SDL_DestroyTexture(handle_);
}

void Texture::releaseHandle() {
    if (handle_ != nullptr) SDL_DestroyTexture(handle_);
    handle_ = nullptr;
}

void Texture::recreate(SDL_Renderer* renderer) {
    if (!png_.empty()) {
        SurfacePtr s = decodePng(png_);
        upload(renderer, s.get());
        return;
    }
    SurfacePtr s(SDL_CreateRGBSurfaceWithFormatFrom(pixels_.data(), width_, height_, 32, width_ * 4,
                                                    SDL_PIXELFORMAT_ABGR8888));
    if (!s) throw TextureError(std::string("texture: rebuild failed: ") + SDL_GetError());
    upload(renderer, s.get());
}

void Texture::upload(SDL_Renderer* renderer, SDL_Surface* surface) {
    // The software renderer reports no limit; hold it to the size every GPU we target takes.
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || info.max_texture_width <= 0) {
        info.max_texture_width = info.max_texture_height = 8192;
    }
    if (surface->w > info.max_texture_width || surface->h > info.max_texture_height) {
        throw TextureError("texture: " + std::to_string(surface->w) + "x" + std::to_string(surface->h) +
                           " exceeds the renderer's maximum of " + std::to_string(info.max_texture_width) +
                           "x" + std::to_string(info.max_texture_height));
    }
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, surface);
    if (t == nullptr) throw TextureError(std::string("texture: upload failed: ") + SDL_GetError());
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    if (handle_ != nullptr) SDL_DestroyTexture(handle_);
    handle_ = t;
    width_ = surface->w;
    height_ = surface->h;
}

}  // namespace engine
