/*
 * Owns an SDL_Renderer and a list of weak references to the textures made on it. After a device
 * reset, or when the SDL_Renderer is replaced, the live textures are decoded and uploaded again
 * inside the same objects. One subclass draws into a memory surface, the other into a window. Both
 * create that target before the base constructor runs and call releaseRenderer before freeing it.
 */
#include "engine/display/Renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>

namespace engine {

Renderer::Renderer(SDL_Renderer* renderer) : renderer_(renderer) {
    if (renderer_ == nullptr) throw std::runtime_error(std::string("renderer: ") + SDL_GetError());
    IMG_Init(IMG_INIT_PNG);
}

Renderer::~Renderer() {
    releaseRenderer();
}

// Can run twice: a subclass destructor calls it while its surface or window still exists, and the
// base destructor then finds null and returns.
void Renderer::releaseRenderer() {
    if (renderer_ == nullptr) return;
    // Textures may outlive the renderer in callers' hands: their handles go first, never dangling.
    for (const auto& w : textures_) {
        if (auto t = w.lock()) t->releaseHandle();
    }
    SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
}

void Renderer::replaceRenderer(SDL_Renderer* renderer) {
    if (renderer == nullptr) throw std::runtime_error(std::string("renderer: ") + SDL_GetError());
    // The new renderer is stored first because restoreTextures uploads to renderer_. The old one
    // goes last, since destroying it also destroys the SDL textures made on it.
    SDL_Renderer* old = renderer_;
    renderer_ = renderer;
    restoreTextures();
    SDL_DestroyRenderer(old);
}

Size Renderer::outputSize() const {
    Size s;
    SDL_GetRendererOutputSize(renderer_, &s.width, &s.height);
    return s;
}

// Each createTexture overload passes through here, which is how restoreTextures finds the
// textures. Dropping expired references at each call stops the list from growing with dead
// entries.
std::shared_ptr<Texture> Renderer::track(std::shared_ptr<Texture> texture) {
    std::erase_if(textures_, [](const auto& w) { return w.expired(); });
    textures_.push_back(texture);
    return texture;
}

std::shared_ptr<Texture> Renderer::createTexture(std::vector<std::uint8_t> png, Texture::Reread reread) {
    return track(std::make_shared<Texture>(renderer_, std::move(png), std::move(reread)));
}

std::shared_ptr<Texture> Renderer::createTexture(SurfacePtr decoded, Texture::Reread reread) {
    return track(std::make_shared<Texture>(renderer_, std::move(decoded), std::move(reread)));
}

std::shared_ptr<Texture> Renderer::createTexture(SDL_Surface* surface) {
    return track(std::make_shared<Texture>(renderer_, surface));
}

void Renderer::restoreTextures() {
    std::erase_if(textures_, [](const auto& w) { return w.expired(); });
    // Strong references keep the textures alive until the workers and the uploads are done.
    std::vector<std::shared_ptr<Texture>> live;
    for (const auto& w : textures_) {
        if (auto t = w.lock()) live.push_back(std::move(t));
    }
    // Decoding is pure work on bytes, done by a few workers side by side; uploads stay on this thread.
    std::vector<SurfacePtr> decoded(live.size());
    std::vector<std::string> errors(live.size());
    std::atomic<std::size_t> next{0};
    // Each thread claims its next index from the atomic counter, so no two write the same slot of
    // decoded or errors.
    auto work = [&] {
        for (std::size_t i; (i = next++) < live.size();) {
            try {
                decoded[i] = live[i]->decodeAgain();
            } catch (const std::exception& e) {
                // An exception leaving a thread's function would end the program, so its text is
                // kept for the loop below to log.
                errors[i] = e.what();
            }
        }
    };
    // This thread decodes too, so the loop starts at 1: 5 textures and 4 decode threads start 3
    // extra threads.
    const std::size_t workers = std::min<std::size_t>(live.size(), decodeThreads());
    std::vector<std::thread> threads;
    for (std::size_t k = 1; k < workers; ++k) {
        threads.emplace_back([&work] {
            work();
            SDL_TLSCleanup();
        });
    }
    work();
    for (auto& t : threads)
        t.join();
    for (std::size_t i = 0; i < live.size(); ++i) {
        try {
            if (errors[i].empty()) live[i]->uploadAgain(renderer_, std::move(decoded[i]));
        } catch (const std::exception& e) {
            errors[i] = e.what();
        }
        if (!errors[i].empty())
            SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "a texture was not rebuilt: %s", errors[i].c_str());
    }
    ++generation_;
}

void Renderer::present() {
    SDL_RenderPresent(renderer_);
}

void Renderer::saveScreenshotPng(const std::string& path) const {
    Size s = outputSize();
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, s.width, s.height, 32, SDL_PIXELFORMAT_ABGR8888);
    if (shot == nullptr) throw std::runtime_error(std::string("screenshot: ") + SDL_GetError());
    SDL_Rect all{0, 0, s.width, s.height};
    // The clip rectangle would limit the read on some drivers.
    SDL_RenderSetClipRect(renderer_, nullptr);
    // Surface and read share one pixel format, so no conversion is needed afterwards. A failed
    // read skips the save, and the surface is freed before the throw.
    int read = SDL_RenderReadPixels(renderer_, &all, SDL_PIXELFORMAT_ABGR8888, shot->pixels, shot->pitch);
    int saved = read == 0 ? IMG_SavePNG(shot, path.c_str()) : -1;
    SDL_FreeSurface(shot);
    if (saved != 0) throw std::runtime_error("screenshot: cannot write " + path + ": " + SDL_GetError());
}

namespace {
// A width or height of 0 or less becomes 1, so a collapsed size still gives a surface to draw on.
SDL_Surface* makeSurface(int width, int height) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, width), std::max(1, height), 32,
                                                    SDL_PIXELFORMAT_ARGB8888);
    if (s == nullptr) throw std::runtime_error(std::string("software renderer: ") + SDL_GetError());
    return s;
}
}  // namespace

SurfaceHolder::SurfaceHolder(int width, int height) : surface_(makeSurface(width, height)) {}

// SurfaceHolder is the first base, so surface_ exists by the time the SDL renderer is created on
// it.
SoftwareRenderer::SoftwareRenderer(int width, int height)
    : SurfaceHolder(width, height), Renderer(SDL_CreateSoftwareRenderer(surface_)) {}

SoftwareRenderer::~SoftwareRenderer() {
    releaseRenderer();
    SDL_FreeSurface(surface_);
}

void SoftwareRenderer::resize(int width, int height) {
    SDL_Surface* fresh = makeSurface(width, height);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(fresh);
    if (r == nullptr) {
        SDL_FreeSurface(fresh);
        throw std::runtime_error(std::string("software renderer: ") + SDL_GetError());
    }
    // The old renderer draws into the old surface, so that surface is freed only after
    // replaceRenderer has destroyed the renderer.
    SDL_Surface* old = surface_;
    surface_ = fresh;
    replaceRenderer(r);
    SDL_FreeSurface(old);
}

// Outside the surface the result is 0, the same as a fully transparent black pixel. The offset of
// x * 4 relies on the 32-bit format chosen in makeSurface.
std::uint32_t SoftwareRenderer::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return 0;
    SDL_LockSurface(surface_);
    Uint32 raw = *reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface_->pixels) +
                                                  y * surface_->pitch + x * 4);
    SDL_UnlockSurface(surface_);
    Uint8 r, g, b, a;
    SDL_GetRGBA(raw, surface_->format, &r, &g, &b, &a);
    return (Uint32{r} << 24) | (Uint32{g} << 16) | (Uint32{b} << 8) | a;
}

// Delegates so that window and renderer are both made before the base constructor, which needs the
// renderer, runs.
WindowRenderer::WindowRenderer(const WindowOptions& options) : WindowRenderer(openWindow(options)) {}

WindowRenderer::WindowRenderer(std::pair<SDL_Window*, SDL_Renderer*> made)
    : Renderer(made.second), window_(made.first) {}

std::pair<SDL_Window*, SDL_Renderer*> WindowRenderer::openWindow(const WindowOptions& options) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        throw std::runtime_error(std::string("window: video does not start: ") + SDL_GetError());
    }
    Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI | (options.resizable ? SDL_WINDOW_RESIZABLE : 0);
    SDL_Window* w = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     options.width, options.height, flags);
    if (w == nullptr) {
        // Copied before the cleanup calls, which may overwrite SDL's error text.
        std::string why = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw std::runtime_error("window: cannot open: " + why);
    }
    SDL_Renderer* r = SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (r == nullptr) r = SDL_CreateRenderer(w, -1, 0);
    if (r == nullptr) {
        std::string why = SDL_GetError();
        SDL_DestroyWindow(w);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw std::runtime_error("window: no renderer: " + why);
    }
    return {w, r};
}

WindowRenderer::~WindowRenderer() {
    releaseRenderer();
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace engine
