// One frame of a game screen headless (the board's 80 blocks on the game's background, coins spinning,
// a sprite on a tween): the runtime's step and the display list's drawing, against the very same
// SDL_RenderGeometry calls issued raw, recorded from the display list itself (the linker routes the
// engine's calls through a recorder). The engine's own work per frame is the same two with the drawing
// calls dropped: the step, the walk of the tree and the building of the vertices.

#include <SDL.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "BenchReport.h"
#include "engine/display/AssetSource.h"
#include "engine/display/FrameClip.h"
#include "engine/display/Image.h"
#include "engine/display/TextureAtlas.h"
#include "engine/runtime/Harness.h"

namespace {

struct Call {
    SDL_Texture* texture;
    SDL_BlendMode blend;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
};
bool recording = false;
bool dropping = false;  // the engine's calls go nowhere: what is left is the engine's own work
std::vector<Call> calls;

}  // namespace

extern "C" int __real_SDL_RenderGeometry(SDL_Renderer*, SDL_Texture*, const SDL_Vertex*, int, const int*,
                                         int);
extern "C" int __wrap_SDL_RenderGeometry(SDL_Renderer* r, SDL_Texture* t, const SDL_Vertex* v, int nv,
                                         const int* i, int ni) {
    if (recording) {
        SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
        if (t) SDL_GetTextureBlendMode(t, &blend);
        calls.push_back({t, blend, std::vector<SDL_Vertex>(v, v + nv), std::vector<int>(i, i + ni)});
    }
    return dropping ? 0 : __real_SDL_RenderGeometry(r, t, v, nv, i, ni);
}

int main() {
    bench::Report report("display");
    using namespace engine;
    Harness h({.width = 480, .height = 800});
    FolderAssetSource assets(MB_ASSETS_DIR);
    auto atlasOf = [&](const std::string& name) {
        auto texture = h.renderer().createTexture(assets.read(name + ".png"));
        auto xml = assets.read(name + ".xml");
        return TextureAtlas::fromXml(texture, std::string(xml.begin(), xml.end()));
    };
    const TextureAtlas game = atlasOf("gameAssets");
    const TextureAtlas background = atlasOf("bgAsset0");

    Stage& stage = h.stage();
    stage.addChild(std::make_shared<Image>(background.texture("bgMain")));
    for (int i = 0; i < 80; ++i) {
        auto block = std::make_shared<Image>(game.texture("block" + std::to_string(1 + i % 5)));
        block->setPosition(4 + 59 * (i % 8), 200 + 59 * (i / 8));
        stage.addChild(block);
    }
    for (int i = 0; i < 10; ++i) {
        auto coin = std::make_shared<FrameClip>(game.textures("coinMov"), 24);
        coin->setPosition(40 * i, 150);
        stage.addChild(coin);
        h.host().animationClock().add(coin);
    }
    auto flying = std::make_shared<Image>(game.texture("coin"));
    stage.addChild(flying);
    h.tweens().to(flying, {.x = 400, .y = 700}, {.durationMs = 1000000});

    const int frames = 300;
    h.step();
    recording = true;
    h.step();
    recording = false;
    const std::vector<Call> frame = calls;
    SDL_Renderer* sdl = h.renderer().sdl();
    const SDL_Rect all{0, 0, 480, 800};

    // The raw frame: what the renderer needs around the calls, and the calls unless they are dropped.
    auto rawFrame = [&](bool draw) {
        SDL_RenderSetClipRect(sdl, nullptr);
        SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
        SDL_RenderClear(sdl);
        SDL_RenderSetClipRect(sdl, &all);
        for (const Call& c : frame) {
            if (c.texture) SDL_SetTextureBlendMode(c.texture, c.blend);
            if (draw)
                __real_SDL_RenderGeometry(sdl, c.texture, c.vertices.data(),
                                          static_cast<int>(c.vertices.size()), c.indices.data(),
                                          static_cast<int>(c.indices.size()));
        }
        SDL_RenderSetClipRect(sdl, nullptr);
        SDL_RenderPresent(sdl);
    };
    auto perFrame = [&](auto&& one) {
        const double start = bench::nowSeconds();
        for (int f = 0; f < frames; ++f)
            one();
        return (bench::nowSeconds() - start) / frames * 1e6;
    };
    bench::Series listed, raw, ratio, own;
    for (int r = bench::repeats(15); r > 0; --r) {
        const double a = perFrame([&] { h.step(); });
        const double b = perFrame([&] { rawFrame(true); });
        dropping = true;
        const double c = perFrame([&] { h.step(); });
        dropping = false;
        const double d = perFrame([&] { rawFrame(false); });
        listed.add(a);
        raw.add(b);
        ratio.add(a / b);
        own.add(c - d);
    }
    std::size_t quads = 0;
    for (const Call& c : frame)
        quads += c.indices.size() / 6;
    report.note(std::to_string(quads) + " quads in " + std::to_string(frame.size()) + " draw calls a frame");
    report.figure("a frame through the runtime and the display list", listed, "us");
    report.figure("the same draw calls issued raw to SDL", raw, "us");
    report.figure("display list against raw SDL", ratio, "x", bench::atMost(1.25));
    report.figure("the engine's own work per frame", own, "us", bench::atMost(1000));
    return report.exit();
}
