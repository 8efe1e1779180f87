#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/display/Texture.h"

struct SDL_Renderer;
struct SDL_Window;

namespace engine {

struct Size {
    int width = 0;
    int height = 0;
    friend bool operator==(Size, Size) = default;
};

// The seam between the display list and the device: the window renderer and the headless software
// renderer are both an SDL_Renderer, so the same painter code draws on either.
class Renderer {
public:
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;
    virtual ~Renderer();

    SDL_Renderer* sdl() const { return renderer_; }
    // The drawable size in device pixels.
    Size outputSize() const;

    // Decodes PNG bytes into a texture that survives a lost context; throws TextureError. With `reread`
    // (which may run on a worker thread) the texture reads its bytes again for that instead of keeping them.
    std::shared_ptr<Texture> createTexture(std::vector<std::uint8_t> png, Texture::Reread reread = {});
    // Uploads pixels decoded elsewhere (decodePicture) into a texture whose `reread` reads their bytes again.
    std::shared_ptr<Texture> createTexture(SurfacePtr decoded, Texture::Reread reread);
    std::shared_ptr<Texture> createTexture(SDL_Surface* surface);

    // After a device reset: every live texture gets a new GPU handle inside the same object (the pictures
    // decoded again side by side on worker threads, uploaded here), and the generation moves on so that
    // text caches know to rasterise again. A texture that cannot be rebuilt is logged and keeps its handle.
    void restoreTextures();
    std::uint64_t generation() const { return generation_; }

    virtual void present();
    // The current device picture as a PNG; throws std::runtime_error when it cannot be written.
    // On the window renderer, call it after drawing and before present.
    void saveScreenshotPng(const std::string& path) const;

protected:
    explicit Renderer(SDL_Renderer* renderer);
    // For a renderer that has to rebuild its SDL_Renderer (a new surface size).
    void replaceRenderer(SDL_Renderer* renderer);
    // Destroys the SDL renderer before a subclass frees what it draws into.
    void releaseRenderer();

private:
    std::shared_ptr<Texture> track(std::shared_ptr<Texture> texture);

    SDL_Renderer* renderer_;
    std::vector<std::weak_ptr<Texture>> textures_;
    std::uint64_t generation_ = 1;
};

class SurfaceHolder {
protected:
    SurfaceHolder(int width, int height);
    SDL_Surface* surface_;
};

// Draws into a memory surface of a chosen device size: no display, window or GPU needed.
class SoftwareRenderer : private SurfaceHolder, public Renderer {
public:
    SoftwareRenderer(int width, int height);
    ~SoftwareRenderer() override;

    // A new surface of the given size; textures are rebuilt on the new renderer.
    void resize(int width, int height);
    // One device pixel of the last drawing as 0xRRGGBBAA, for tests.
    std::uint32_t pixel(int x, int y) const;
};

struct WindowOptions {
    std::string title = "";
    int width = 480;
    int height = 800;
    bool resizable = true;
};

// An accelerated renderer with vsync on a window of its own (HiDPI-aware); falls back to the
// window's software framebuffer where no accelerated driver exists (the dummy video driver).
class WindowRenderer : public Renderer {
public:
    explicit WindowRenderer(const WindowOptions& options);
    ~WindowRenderer() override;

    SDL_Window* window() const { return window_; }

private:
    explicit WindowRenderer(std::pair<SDL_Window*, SDL_Renderer*> made);
    static std::pair<SDL_Window*, SDL_Renderer*> openWindow(const WindowOptions& options);
    SDL_Window* window_;
};

}  // namespace engine
