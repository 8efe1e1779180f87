#pragma once

#include <cstdint>
#include <vector>

namespace engine {

// A drop shadow on a text field. Distances and blurs are in logical units, angle in degrees.
struct DropShadow {
    double distance = 4;
    double angle = 45;
    std::uint32_t color = 0x000000;
    double alpha = 1;
    double blurX = 4;
    double blurY = 4;
    double strength = 1;
    bool inner = false;

    friend bool operator==(const DropShadow&, const DropShadow&) = default;
};

// A premultiplied RGBA picture in floats, for composing text with its filters.
struct PixelLayer {
    int width = 0;
    int height = 0;
    std::vector<float> rgba;  // premultiplied, 0..1

    PixelLayer(int w, int h) : width(w), height(h), rgba(static_cast<std::size_t>(w) * h * 4, 0.f) {}
    float alphaAt(int x, int y) const { return rgba[(static_cast<std::size_t>(y) * width + x) * 4 + 3]; }
};

// Applies the shadows in order, each to the alpha of the picture so far, at `scale` device pixels
// per logical unit. Outer: the mask offset by (d cos, d sin), box-blurred, times alpha * strength
// (at most 1), beneath the picture. Inner: the same inside the picture only, the mask times
// (1 - the shifted, blurred mask).
void applyShadows(PixelLayer& picture, const std::vector<DropShadow>& shadows, double scale);

// A box blur of the given total widths (in pixels) over a single-channel mask.
void boxBlur(std::vector<float>& mask, int width, int height, int boxX, int boxY);

}  // namespace engine
