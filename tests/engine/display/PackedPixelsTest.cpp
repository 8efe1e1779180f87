#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/display/Renderer.h"
#include "engine/display/TaskPoster.h"
#include "engine/display/TextureLoader.h"
#include "engine/pixels/PackedPixels.h"

namespace engine {
namespace {

// Pixels that no run-length trick reproduces by accident: every byte depends on its place.
std::vector<std::uint8_t> pattern(int w, int h) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * h * 4);
    for (std::size_t i = 0; i < rgba.size(); ++i)
        rgba[i] = static_cast<std::uint8_t>((i * 37 + i / 7) ^ (i >> 5));
    return rgba;
}

std::vector<std::uint8_t> pixelsOf(const SDL_Surface& s) {
    std::vector<std::uint8_t> out;
    for (int y = 0; y < s.h; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(s.pixels) + static_cast<std::size_t>(y) * s.pitch;
        out.insert(out.end(), row, row + static_cast<std::size_t>(s.w) * 4);
    }
    return out;
}

void putU32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

TEST(PackedPixels, DecodeToTheSamePixelsInTheTexturesFormat) {
    const auto rgba = pattern(7, 5);
    const auto packed = packed::pack(rgba, 7, 5);
    SurfacePtr s = decodePicture(packed);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->w, 7);
    EXPECT_EQ(s->h, 5);
    EXPECT_EQ(s->format->format, SDL_PIXELFORMAT_ABGR8888);
    EXPECT_EQ(pixelsOf(*s), rgba);
}

TEST(PackedPixels, ABrokenFormIsRefusedAndNeverOverrunsItsBuffers) {
    const auto good = packed::pack(pattern(16, 9), 16, 9);
    struct Case {
        const char* what;
        std::function<void(std::vector<std::uint8_t>&)> spoil;
    };
    const Case cases[] = {
        {"only the magic", [](auto& b) { b.resize(4); }},
        {"header cut short", [](auto& b) { b.resize(19); }},
        {"another version", [](auto& b) { putU32(b, 4, 2); }},
        {"no width", [](auto& b) { putU32(b, 8, 0); }},
        {"wider than any texture", [](auto& b) { putU32(b, 8, packed::kMaxSide + 1); }},
        {"taller than any texture", [](auto& b) { putU32(b, 12, 0xFFFFFFFF); }},
        {"a byte missing", [](auto& b) { b.pop_back(); }},
        {"a byte too many", [](auto& b) { b.push_back(0); }},
        {"more rows than were packed", [](auto& b) { putU32(b, 12, 10); }},
        {"fewer rows than were packed", [](auto& b) { putU32(b, 12, 8); }},
        {"scrambled stream", [](auto& b) { std::memset(b.data() + 20, 0xFF, b.size() - 20); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto bytes = good;
        c.spoil(bytes);
        EXPECT_THROW(decodePicture(bytes), TextureError);
    }
}

// The loader makes a packed picture's surface on its own thread and has a worker fill it; a broken one
// completes with the placeholder like a PNG that does not decode.
TEST(PackedPixels, LoadLikePngsThroughTheLoader) {
    SoftwareRenderer renderer(16, 16);
    TaskQueue steps;
    TextureLoader loader(renderer, steps);
    std::vector<std::pair<int, int>> sizes;
    auto record = [&](std::shared_ptr<Texture> t) { sizes.emplace_back(t->width(), t->height()); };
    auto broken = packed::pack(pattern(3, 3), 3, 3);
    broken.pop_back();
    loader.loadTextureAsync(packed::pack(pattern(6, 2), 6, 2), record);
    loader.loadTextureAsync(broken, record);
    while (steps.runPending() > 0) {
    }
    EXPECT_EQ(sizes, (std::vector<std::pair<int, int>>{{6, 2}, {1, 1}}));
}

}  // namespace
}  // namespace engine
