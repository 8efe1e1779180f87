/*
 * Builds PNG pictures in memory from coloured rectangles, gives a test a scratch directory, and
 * picks colour channels out of pixels. Colours are 0xRRGGBBAA throughout, so a value given to a
 * fill can be compared with the channels read back.
 */
#pragma once

#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine::test {

struct Fill {
    int x, y, w, h;
    std::uint32_t rgba;  // 0xRRGGBBAA
};

// PNG bytes of a w x h picture, transparent except for the given rectangles.
inline std::vector<std::uint8_t> pngOf(int w, int h, const std::vector<Fill>& fills) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA8888);
    SDL_FillRect(s, nullptr, 0);
    for (const Fill& f : fills) {
        SDL_Rect r{f.x, f.y, f.w, f.h};
        // Filling overwrites instead of blending, alpha included, so where rectangles overlap the
        // later one wins.
        SDL_FillRect(s, &r,
                     SDL_MapRGBA(s->format, (f.rgba >> 24) & 255, (f.rgba >> 16) & 255, (f.rgba >> 8) & 255,
                                 f.rgba & 255));
    }
    // The memory stream cannot grow, so the buffer is sized up front: raw pixels plus 4096 spare
    // bytes, 36864 for 128 x 64.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(w * h * 4 + 4096));
    SDL_RWops* rw = SDL_RWFromMem(bytes.data(), static_cast<int>(bytes.size()));
    if (IMG_SavePNG_RW(s, rw, 0) != 0) throw std::runtime_error(IMG_GetError());
    // The 0 passed to the save keeps the stream open, so its position still tells how many bytes
    // were written.
    bytes.resize(static_cast<std::size_t>(SDL_RWtell(rw)));
    SDL_RWclose(rw);
    SDL_FreeSurface(s);
    return bytes;
}

inline std::vector<std::uint8_t> solidPng(int w, int h, std::uint32_t rgba) {
    return pngOf(w, h, {{0, 0, w, h, rgba}});
}

// A fresh temporary directory, removed with the object.
class TempDir {
public:
    TempDir() {
        std::random_device rd;
        path_ = std::filesystem::temp_directory_path() /
                ("engine-display-" + std::to_string(rd()) + "-" + std::to_string(rd()));
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        // The error_code overload reports failure without throwing, which a destructor must not
        // do; the result is ignored.
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Where a test leaves a screenshot for a person to look at: MB_SCREENSHOT_DIR when set, else the
// test's temporary directory.
inline std::filesystem::path screenshotPath(const TempDir& tmp, const std::string& name) {
    // Files put here outlive the test, unlike those under tmp.
    if (const char* dir = std::getenv("MB_SCREENSHOT_DIR")) {
        std::filesystem::create_directories(dir);
        return std::filesystem::path(dir) / name;
    }
    return tmp.path() / name;
}

// For 0xE04040FF this gives 0xE0, 224.
inline int red(std::uint32_t p) {
    return static_cast<int>((p >> 24) & 255);
}
inline int green(std::uint32_t p) {
    return static_cast<int>((p >> 16) & 255);
}
inline int blue(std::uint32_t p) {
    return static_cast<int>((p >> 8) & 255);
}

}  // namespace engine::test
