// The yardstick of the game's start: a bare SDL window with the game's window flags, timed from
// BENCH_T0_NS (the monotonic clock when the launcher started it) to its first frame on screen. With
// --textures DIR it then holds the game's nine pictures as textures, loaded one after another, so that
// the launcher can read the memory such a window needs. Prints first_frame_ms=F.

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "MonotonicClock.h"

int main(int argc, char** argv) {
    const double t0 = bench::startMs();
    if (SDL_Init(SDL_INIT_EVENTS | SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* w = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 480, 800,
                                     SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE);
    SDL_Renderer* r =
        w ? SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC) : nullptr;
    if (!r) {
        std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
        return 1;
    }
    // A colour of its own, so that bench_window_watch sees the frame on the screen.
    SDL_SetRenderDrawColor(r, 0x20, 0xC0, 0x60, 255);
    SDL_RenderClear(r);
    SDL_RenderPresent(r);
    const double firstFrame = bench::monotonicMs() - t0;

    std::vector<SDL_Texture*> textures;
    if (argc == 3 && std::string(argv[1]) == "--textures") {
        IMG_Init(IMG_INIT_PNG);
        for (const char* name : {"bgAsset", "bgAsset0", "gameAssets", "gameAssets0", "monsterView", "uiAsset",
                                 "fontAsset", "story", "help"}) {
            const std::string path = std::string(argv[2]) + "/" + name + ".png";
            SDL_Surface* s = IMG_Load(path.c_str());
            SDL_Texture* t = s ? SDL_CreateTextureFromSurface(r, s) : nullptr;
            if (s) SDL_FreeSurface(s);
            if (!t) {
                std::fprintf(stderr, "%s: %s\n", path.c_str(), SDL_GetError());
                return 1;
            }
            textures.push_back(t);
        }
        SDL_RenderClear(r);
        for (SDL_Texture* t : textures)
            SDL_RenderCopy(r, t, nullptr, nullptr);
        SDL_RenderPresent(r);
    }
    std::printf("first_frame_ms=%.2f\n", firstFrame);
    std::fflush(stdout);
    // Watched from outside, it stays until it is killed or asked to quit.
    if (argc == 2 && std::string(argv[1]) == "--stay") {
        for (bool quit = false; !quit; SDL_Delay(5)) {
            SDL_Event e;
            while (SDL_PollEvent(&e))
                quit = quit || e.type == SDL_QUIT;
        }
    }
    for (SDL_Texture* t : textures)
        SDL_DestroyTexture(t);
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(w);
    SDL_Quit();
    return 0;
}
