#include "engine/display/Texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <thread>

#include "engine/pixels/PackedPixels.h"

namespace engine {

void SurfaceDeleter::operator()(SDL_Surface* s) const {
    SDL_FreeSurface(s);
}

SurfacePtr surfaceForPacked(const std::vector<std::uint8_t>& bytes, std::size_t minBlockBytes) {
    if (!packed::looksPacked(bytes)) return nullptr;
    const auto header = packed::readHeader(bytes);
    if (!header) throw TextureError("texture: packed pixels with a broken header");
    // SDL's own surfaces are zero-filled where they are made, which would touch every page on this thread;
    // the pixels are left for the unpacking thread to write, and the surface owns them like its own
    // (SDL_FreeSurface frees pixels with SDL_free unless the surface is marked preallocated).
    void* pixels = SDL_malloc(std::max(header->pixelBytes(), minBlockBytes));
    if (!pixels) throw TextureError("texture: no room for the pixels");
    // RGBA32 names the byte order R, G, B, A: ABGR8888 on the little-endian machines we build for.
    SurfacePtr s(SDL_CreateRGBSurfaceWithFormatFrom(pixels, header->width, header->height, 32,
                                                    header->width * 4, SDL_PIXELFORMAT_RGBA32));
    if (!s) {
        SDL_free(pixels);
        throw TextureError(std::string("texture: no surface for the pixels: ") + SDL_GetError());
    }
    s->flags &= ~static_cast<Uint32>(SDL_PREALLOC);
    return s;
}

void unpackInto(const std::vector<std::uint8_t>& bytes, SDL_Surface& surface) {
    const std::size_t size = static_cast<std::size_t>(surface.pitch) * surface.h;
    if (surface.pitch != surface.w * 4 ||
        !packed::unpack(bytes, std::span(static_cast<std::uint8_t*>(surface.pixels), size))) {
        throw TextureError("texture: packed pixels do not unpack");
    }
}

SurfacePtr decodePicture(const std::vector<std::uint8_t>& png) {
    if (png.empty()) throw TextureError("texture: no image data");
    if (SurfacePtr s = surfaceForPacked(png)) {
        unpackInto(png, *s);
        return s;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(png.data(), static_cast<int>(png.size()));
    SurfacePtr decoded(IMG_LoadTyped_RW(rw, 1, "PNG"));
    if (!decoded) throw TextureError(std::string("texture: PNG does not decode: ") + IMG_GetError());
    // Most pictures decode straight into the format textures take; only the others pay for a copy.
    if (decoded->format->format == SDL_PIXELFORMAT_ABGR8888) return decoded;
    SurfacePtr rgba(SDL_ConvertSurfaceFormat(decoded.get(), SDL_PIXELFORMAT_ABGR8888, 0));
    if (!rgba) throw TextureError(std::string("texture: pixel conversion failed: ") + SDL_GetError());
    return rgba;
}

unsigned decodeThreads() {
    // hardware_concurrency may return 0 when the count is unknown, which becomes 1 here; 16
    // becomes 8.
    return std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
}

Texture::Texture(SDL_Renderer* renderer, std::vector<std::uint8_t> png, Reread reread)
    : reread_(std::move(reread)) {
    SurfacePtr s = decodePicture(png);
    upload(renderer, s.get());
    if (!reread_) png_ = std::move(png);
}

Texture::Texture(SDL_Renderer* renderer, SurfacePtr decoded, Reread reread) : reread_(std::move(reread)) {
    if (!decoded) throw TextureError("texture: no image data");
    upload(renderer, decoded.get());
}

Texture::Texture(SDL_Renderer* renderer, SDL_Surface* surface) {
    upload(renderer, surface);
    // Must follow upload, which sets the size used here. Rows are packed at width times 4 bytes,
    // without padding.
    pixels_.resize(static_cast<size_t>(width_) * height_ * 4);
    SDL_ConvertPixels(width_, height_, surface->format->format, surface->pixels, surface->pitch,
                      SDL_PIXELFORMAT_ABGR8888, pixels_.data(), width_ * 4);
}

Texture::~Texture() {
    if (handle_ != nullptr) SDL_DestroyTexture(handle_);
}

void Texture::releaseHandle() {
    if (handle_ != nullptr) SDL_DestroyTexture(handle_);
    // Cleared so that neither the destructor nor a later upload destroys the same handle twice.
    handle_ = nullptr;
}

SurfacePtr Texture::decodeAgain() const {
    if (reread_) return decodePicture(reread_());
    if (!png_.empty()) return decodePicture(png_);
    SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_ABGR8888));
    if (!s) throw TextureError(std::string("texture: rebuild failed: ") + SDL_GetError());
    for (int y = 0; y < height_; ++y) {
        std::memcpy(static_cast<std::uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch,
                    pixels_.data() + static_cast<size_t>(y) * width_ * 4, static_cast<size_t>(width_) * 4);
    }
    return s;
}

void Texture::uploadAgain(SDL_Renderer* renderer, SurfacePtr decoded) {
    if (!decoded) throw TextureError("texture: no image data");
    upload(renderer, decoded.get());
}

void Texture::upload(SDL_Renderer* renderer, SDL_Surface* surface) {
    // The software renderer reports no limit; hold it to the size every GPU we target takes.
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || info.max_texture_width <= 0) {
        info.max_texture_width = info.max_texture_height = 8192;
    }
    // Checked before any member changes, so a refused picture leaves an existing texture as it
    // was.
    if (surface->w > info.max_texture_width || surface->h > info.max_texture_height) {
        throw TextureError("texture: " + std::to_string(surface->w) + "x" + std::to_string(surface->h) +
                           " exceeds the renderer's maximum of " + std::to_string(info.max_texture_width) +
                           "x" + std::to_string(info.max_texture_height));
    }
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, surface);
    if (t == nullptr) throw TextureError(std::string("texture: upload failed: ") + SDL_GetError());
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    // The old handle goes only once its replacement exists, so a failed upload keeps the previous
    // one.
    if (handle_ != nullptr) SDL_DestroyTexture(handle_);
    handle_ = t;
    width_ = surface->w;
    height_ = surface->h;
}

}  // namespace engine
