#pragma once

#include <cairo.h>
#include <pugixml.hpp>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

// Reading what the art tool wrote into the build's assets folder.
namespace artgen_test {

inline std::filesystem::path assetDir() {
    return MB_ASSETS_DIR;
}

struct Rect {
    std::string name;
    int x = 0, y = 0, w = 0, h = 0;
};

struct Atlas {
    std::string imagePath;
    std::vector<Rect> regions;          // in file order
    std::vector<std::string> problems;  // malformed elements or attributes
    int textureW = 0, textureH = 0;
};

Atlas loadAtlas(const std::string& name);

// A file's bytes; empty when it cannot be read.
std::vector<std::uint8_t> fileBytes(const std::filesystem::path& p);

// A loaded PNG; null when the file is missing or not a PNG.
struct Png {
    cairo_surface_t* s = nullptr;
    explicit Png(const std::filesystem::path& p);
    ~Png();
    Png(const Png&) = delete;
    Png& operator=(const Png&) = delete;
    int width() const;
    int height() const;
    // Pixels in a rectangle with alpha above zero.
    long opaquePixels(int x, int y, int w, int h, int minAlpha = 1) const;
    // One pixel as cairo keeps it: premultiplied ARGB.
    uint32_t pixel(int x, int y) const;
};

}  // namespace artgen_test
