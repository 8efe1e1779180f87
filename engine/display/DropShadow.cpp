#include "engine/display/DropShadow.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

namespace {
// One pass of a centred box of `box` pixels along rows (step 1) or columns (step width). An even box
// reaches half a pixel further on each side, with half weight at both ends: it stays centred, so a
// blurred shadow does not creep back toward the light.
void blurLine(const std::vector<float>& src, std::vector<float>& dst, int count, int stride, std::size_t base,
              int box) {
    const bool even = box % 2 == 0;
    const int half = box / 2;
    auto at = [&](int i) -> double {
        return i < 0 || i >= count ? 0.0 : src[base + static_cast<std::size_t>(i) * stride];
    };
    // The full-weight taps are [i - inner, i + inner]; an even box adds the two half-weight ends.
    const int inner = even ? half - 1 : half;
    double sum = 0;
    for (int i = -inner; i <= inner; ++i)
        sum += at(i);
    for (int i = 0; i < count; ++i) {
        double total = sum;
        if (even) total += 0.5 * (at(i - half) + at(i + half));
        dst[base + static_cast<std::size_t>(i) * stride] = static_cast<float>(total / box);
        sum += at(i + inner + 1) - at(i - inner);
    }
}
}  // namespace

void boxBlur(std::vector<float>& mask, int width, int height, int boxX, int boxY) {
    std::vector<float> tmp(mask.size());
    if (boxX > 1) {
        for (int y = 0; y < height; ++y)
            blurLine(mask, tmp, width, 1, static_cast<std::size_t>(y) * width, boxX);
        mask.swap(tmp);
    }
    if (boxY > 1) {
        for (int x = 0; x < width; ++x)
            blurLine(mask, tmp, height, width, static_cast<std::size_t>(x), boxY);
        mask.swap(tmp);
    }
}

void applyShadows(PixelLayer& pic, const std::vector<DropShadow>& shadows, double scale) {
    const int w = pic.width, h = pic.height;
    const std::size_t n = static_cast<std::size_t>(w) * h;
    for (const DropShadow& s : shadows) {
        const double rad = s.angle * std::numbers::pi / 180;
        const int dx = static_cast<int>(std::lround(s.distance * std::cos(rad) * scale));
        const int dy = static_cast<int>(std::lround(s.distance * std::sin(rad) * scale));
        std::vector<float> shifted(n, 0.f);
        for (int y = 0; y < h; ++y) {
            int sy = y - dy;
            if (sy < 0 || sy >= h) continue;
            for (int x = 0; x < w; ++x) {
                int sx = x - dx;
                if (sx >= 0 && sx < w) shifted[static_cast<std::size_t>(y) * w + x] = pic.alphaAt(sx, sy);
            }
        }
        boxBlur(shifted, w, h, std::max(1, static_cast<int>(std::lround(s.blurX * scale))),
                std::max(1, static_cast<int>(std::lround(s.blurY * scale))));
        const float k = static_cast<float>(std::min(1.0, std::max(0.0, s.alpha * s.strength)));
        const float cr = ((s.color >> 16) & 255) / 255.f;
        const float cg = ((s.color >> 8) & 255) / 255.f;
        const float cb = (s.color & 255) / 255.f;
        for (std::size_t i = 0; i < n; ++i) {
            float* p = &pic.rgba[i * 4];
            const float a = p[3];
            if (!s.inner) {
                // Beneath: what the picture leaves uncovered shows the shadow.
                const float sa = std::min(1.f, shifted[i] * k) * (1 - a);
                p[0] += cr * sa;
                p[1] += cg * sa;
                p[2] += cb * sa;
                p[3] = a + sa;
            } else {
                if (a <= 0) continue;
                // On top, inside the picture only: the picture keeps its own alpha.
                const float ia = std::min(1.f, (1 - shifted[i]) * k);
                p[0] = cr * ia * a + p[0] * (1 - ia);
                p[1] = cg * ia * a + p[1] * (1 - ia);
                p[2] = cb * ia * a + p[2] * (1 - ia);
            }
        }
    }
}

}  // namespace engine
