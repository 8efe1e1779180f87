/*
 * Collects textured quads into one vertex batch and hands it to SDL only when the texture, blend
 * mode or clip changes, or at destruction. renderChild() passes the combined matrix and alpha down
 * the tree, and the objects call back into drawQuad(). Clips form a stack whose top is the one set
 * on the renderer, so each change of clip must flush first.
 */
#include "engine/display/Painter.h"

#include <SDL.h>

#include <cassert>
#include <cmath>

#include "engine/display/Renderer.h"
#include "engine/display/Texture.h"

namespace engine {

Painter::Painter(Renderer& renderer, Fonts* fonts, double deviceScale, SDL_Rect baseClip)
    : owner_(renderer), renderer_(renderer.sdl()), fonts_(fonts), deviceScale_(deviceScale) {
    clips_.push_back(baseClip);
    applyClip();
}

Painter::~Painter() {
    // Draws the last batch while its clip is still set, so the SDL renderer must still exist here.
    flush();
    SDL_RenderSetClipRect(renderer_, nullptr);
}

void Painter::renderChild(DisplayObject& object, const Matrix& parentWorld, double parentAlpha) {
    if (!object.visible() || object.alpha() <= 0 || object.scaleX() == 0 || object.scaleY() == 0) return;
    double alpha = parentAlpha * object.alpha();
    object.render(*this, parentWorld * object.transformationMatrix(), alpha);
}

void Painter::drawQuad(const Texture& texture, const Rect& region, const Rect& local, const Matrix& world,
                       Color tint, double alpha, BlendMode blend) {
    SDL_Texture* handle = texture.handle();
    if (handle == nullptr || alpha <= 0) return;
    // A batch holds one texture and one blend mode; quads drawn so far must go out before either
    // changes, which also keeps painter's order.
    if (handle != batchTexture_ || blend != batchBlend_) {
        flush();
        batchTexture_ = handle;
        batchBlend_ = blend;
    }
    const double tw = texture.width();
    const double th = texture.height();
    // Texture coordinates are fractions of the whole texture: region x 64 in a width of 256 gives
    // 0.25.
    const double u0 = region.x / tw, v0 = region.y / th;
    const double u1 = region.right() / tw, v1 = region.bottom() / th;
    const auto a = static_cast<Uint8>(std::lround(std::min(1.0, alpha) * 255));
    const SDL_Color colour{tint.r, tint.g, tint.b, a};
    const Point corners[4] = {{local.x, local.y},
                              {local.right(), local.y},
                              {local.right(), local.bottom()},
                              {local.x, local.bottom()}};
    const double uv[4][2] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
    const int base = static_cast<int>(vertices_.size());
    // Axis-aligned quads snap to whole device pixels: neighbouring tiles meet without seams, and
    // SDL's software path (which turns such quads into integer rectangles) loses no edge row.
    const bool snap = world.isAxisAligned();
    for (int i = 0; i < 4; ++i) {
        Point p = world.apply(corners[i]);
        if (snap) p = {std::round(p.x), std::round(p.y)};
        vertices_.push_back(SDL_Vertex{{static_cast<float>(p.x), static_cast<float>(p.y)},
                                       colour,
                                       {static_cast<float>(uv[i][0]), static_cast<float>(uv[i][1])}});
    }
    // Two triangles share the diagonal from corner 0 to corner 2. For the second quad in a batch
    // base is 4, giving 4, 5, 6, 4, 6, 7.
    for (int i : {0, 1, 2, 0, 2, 3})
        indices_.push_back(base + i);
}

void Painter::flush() {
    if (vertices_.empty()) return;
    // The blend mode is a state of the texture, so it is set again for each batch.
    SDL_SetTextureBlendMode(batchTexture_,
                            batchBlend_ == BlendMode::None ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(renderer_, batchTexture_, vertices_.data(), static_cast<int>(vertices_.size()),
                       indices_.data(), static_cast<int>(indices_.size()));
    vertices_.clear();
    indices_.clear();
}

bool Painter::pushClip(const Matrix& world, const Rect& local) {
    // Clipping follows only translation and scale; under a rotation the bounding box is used.
    assert(world.isAxisAligned() && "a clipped container must not be rotated");
    Rect box = world.mapRect(local);
    const SDL_Rect& top = clips_.back();
    // Rounds the edges, not the size, to match the snapped quads in drawQuad(): 10.4 to 20.6
    // becomes 10 to 21, a width of 11.
    int l = static_cast<int>(std::lround(box.x));
    int t = static_cast<int>(std::lround(box.y));
    int r = static_cast<int>(std::lround(box.right()));
    int b = static_cast<int>(std::lround(box.bottom()));
    // Limits the new clip to the current one, so a nested clip can only shrink the area.
    l = std::max(l, top.x);
    t = std::max(t, top.y);
    r = std::min(r, top.x + top.w);
    b = std::min(b, top.y + top.h);
    // Nothing was pushed here, so a caller that gets false must not call popClip(), which would
    // remove an outer clip.
    if (r <= l || b <= t) return false;
    // Quads already collected belong to the old clip.
    flush();
    clips_.push_back(SDL_Rect{l, t, r - l, b - t});
    applyClip();
    return true;
}

void Painter::popClip() {
    // The base clip from the constructor stays, so clips_.back() is always valid.
    if (clips_.size() <= 1) return;
    flush();
    clips_.pop_back();
    applyClip();
}

void Painter::applyClip() {
    SDL_RenderSetClipRect(renderer_, &clips_.back());
}

}  // namespace engine
