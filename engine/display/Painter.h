#pragma once

#include <SDL.h>

#include <vector>

#include "engine/display/Color.h"
#include "engine/display/DisplayObject.h"
#include "engine/display/Geometry.h"

namespace engine {

class Fonts;
class Renderer;
class Texture;

// Walks a tree in painter's order and turns it into SDL_RenderGeometry calls: two triangles per
// quad with the full affine world matrix, consecutive quads of one texture and blend mode batched.
// The same code serves the window renderer and the software one.
class Painter {
public:
    // `deviceScale` is device pixels per logical unit, at which text is rasterised.
    Painter(Renderer& renderer, Fonts* fonts, double deviceScale, SDL_Rect baseClip);
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;
    ~Painter();

    // Draws `object` under a parent whose units reach device pixels through `parentWorld`; skips it
    // when invisible, fully transparent or scaled to 0.
    void renderChild(DisplayObject& object, const Matrix& parentWorld, double parentAlpha);

    // A quad of `size` logical units at the local origin showing `region` (texels) of `texture`.
    void drawQuad(const Texture& texture, const Rect& region, const Rect& local, const Matrix& world,
                  Color tint, double alpha, BlendMode blend);

    // Restricts drawing to a local rectangle, intersected with the current clip. False (and nothing
    // pushed) when nothing of it remains visible.
    bool pushClip(const Matrix& world, const Rect& local);
    void popClip();

    void flush();

    double deviceScale() const { return deviceScale_; }
    Fonts* fonts() const { return fonts_; }
    Renderer& renderer() const { return owner_; }

private:
    void applyClip();

    Renderer& owner_;
    SDL_Renderer* renderer_;
    Fonts* fonts_;
    double deviceScale_;
    std::vector<SDL_Rect> clips_;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    SDL_Texture* batchTexture_ = nullptr;
    BlendMode batchBlend_ = BlendMode::Normal;
};

}  // namespace engine
