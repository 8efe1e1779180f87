#include "engine/display/TextRaster.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "engine/display/Fonts.h"
#include "engine/display/Renderer.h"
#include "engine/display/TextLayout.h"
#include "engine/display/TextRuns.h"
#include "engine/display/Utf8.h"

namespace engine {

namespace {

// Codes are 0 for start, 1 for centre and 2 for end, for both axes. `free` is negative when the
// content exceeds the box: -5 centred gives -3, so the content sticks out on both sides.
double alignOffset(double free, int align) {
    if (align == 1) return std::floor(free / 2);
    if (align == 2) return free;
    return 0;
}

// Drops control characters, which would otherwise be measured and drawn as glyphs, but keeps the
// breaks and tabs that TextLayout acts on.
std::u32string visibleText(std::string_view text) {
    std::u32string all = decodeUtf8(text);
    std::u32string kept;
    for (char32_t c : all) {
        if (c == U'\n' || c == U'\r' || c == U'\t' || c >= 0x20) kept.push_back(c);
    }
    return kept;
}

int hIndex(HAlign a) {
    return a == HAlign::Left ? 0 : a == HAlign::Center ? 1 : 2;
}
int vIndex(VAlign a) {
    return a == VAlign::Top ? 0 : a == VAlign::Center ? 1 : 2;
}

// Draws a white glyph run's coverage into the layer in the given colour, "over" what is there.
void blitRun(PixelLayer& layer, SDL_Surface* run, int x0, int y0, Color c) {
    // In this format alpha is the top byte of each 32-bit pixel whatever the byte order, which the
    // shift by 24 below relies on.
    SurfacePtr argb(SDL_ConvertSurfaceFormat(run, SDL_PIXELFORMAT_ARGB8888, 0));
    if (!argb) return;
    SDL_LockSurface(argb.get());
    const float cr = c.r / 255.f, cg = c.g / 255.f, cb = c.b / 255.f;
    for (int y = 0; y < argb->h; ++y) {
        int ty = y0 + y;
        // The layer covers only part of the box and glyphs may overhang it, so rows and columns
        // outside are skipped rather than written.
        if (ty < 0 || ty >= layer.height) continue;
        const auto* row =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) + y * argb->pitch);
        for (int x = 0; x < argb->w; ++x) {
            int tx = x0 + x;
            if (tx < 0 || tx >= layer.width) continue;
            float a = static_cast<float>(row[x] >> 24) / 255.f;
            if (a <= 0) continue;
            float* p = &layer.rgba[(static_cast<std::size_t>(ty) * layer.width + tx) * 4];
            // The layer holds colour already multiplied by alpha. Pure red at coverage 0.5 over an
            // empty pixel stores 0.5, 0, 0, 0.5; toTexture divides the alpha out again.
            p[0] = cr * a + p[0] * (1 - a);
            p[1] = cg * a + p[1] * (1 - a);
            p[2] = cb * a + p[2] * (1 - a);
            p[3] = a + p[3] * (1 - a);
        }
    }
    SDL_UnlockSurface(argb.get());
}

// Converts the layer's premultiplied floats to the straight alpha that textures blend with. A
// stored red of 0.5 at alpha 0.5 becomes 255 with alpha 128. Fully clear pixels get zero colour,
// which avoids dividing by zero.
std::shared_ptr<Texture> toTexture(Renderer& renderer, const PixelLayer& layer) {
    SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, layer.width, layer.height, 32, SDL_PIXELFORMAT_ABGR8888));
    if (!s) return nullptr;
    SDL_LockSurface(s.get());
    for (int y = 0; y < layer.height; ++y) {
        auto* row = static_cast<Uint8*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < layer.width; ++x) {
            const float* p = &layer.rgba[(static_cast<std::size_t>(y) * layer.width + x) * 4];
            float a = std::clamp(p[3], 0.f, 1.f);
            auto channel = [a](float v) {
                return static_cast<Uint8>(a > 0 ? std::lround(std::clamp(v / a, 0.f, 1.f) * 255) : 0);
            };
            row[x * 4 + 0] = channel(p[0]);
            row[x * 4 + 1] = channel(p[1]);
            row[x * 4 + 2] = channel(p[2]);
            row[x * 4 + 3] = static_cast<Uint8>(std::lround(a * 255));
        }
    }
    SDL_UnlockSurface(s.get());
    return renderer.createTexture(s.get());
}

}  // namespace

TtfText rasteriseTtf(Renderer* renderer, Fonts& fonts, const TtfRequest& rq) {
    TtfText out;
    const double scale = rq.scale > 0 ? rq.scale : 1;
    const int pxW = static_cast<int>(std::ceil(rq.boxWidth * scale - 1e-6));
    const int pxH = static_cast<int>(std::ceil(rq.boxHeight * scale - 1e-6));
    const int pixelSize = std::max(1, static_cast<int>(std::lround(rq.size * scale)));
    TTF_Font* primary = fonts.ttf(rq.font, pixelSize);
    if (primary == nullptr) return out;

    auto measure = [&](std::u32string_view s) { return TtfLine(fonts, rq.font, pixelSize, s).width(); };
    const double tab = rq.tabWidth > 0 ? rq.tabWidth * scale : 4 * measure(U" ");
    const std::u32string text = visibleText(rq.text);
    auto lines = TextLayout::layout(text, pxW, tab, measure);
    const int lineSkip = TTF_FontLineSkip(primary);
    const int ascent = TTF_FontAscent(primary);
    const double total = static_cast<double>(lineSkip) * static_cast<double>(lines.size());
    const double top = alignOffset(pxH - total, vIndex(rq.vAlign));
    out.numLines = static_cast<int>(lines.size());

    std::optional<Rect> bounds;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        double x0 = alignOffset(pxW - lines[i].width, hIndex(rq.hAlign));
        Rect r{x0 / scale, (top + static_cast<double>(i) * lineSkip) / scale, lines[i].width / scale,
               lineSkip / scale};
        bounds = bounds ? bounds->united(r) : r;
    }
    out.textBounds = bounds.value_or(Rect{});
    if (renderer == nullptr || pxW <= 0 || pxH <= 0) return out;
    bool anything = false;
    for (const auto& l : lines)
        anything = anything || !l.segments.empty();
    if (!anything) return out;

    // Only the lines and what their shadows can reach are rasterised, cut to the box.
    double reach = 2 + pixelSize / 4.0;
    for (const DropShadow& f : rq.filters)
        reach += (std::abs(f.distance) + std::max(f.blurX, f.blurY)) * scale;
    const Rect used{out.textBounds.x * scale - reach, out.textBounds.y * scale - reach,
                    out.textBounds.width * scale + 2 * reach, out.textBounds.height * scale + 2 * reach};
    const int ax = std::max(0, static_cast<int>(std::floor(used.x)));
    const int ay = std::max(0, static_cast<int>(std::floor(used.y)));
    const int aw = std::min(pxW, static_cast<int>(std::ceil(used.right()))) - ax;
    const int ah = std::min(pxH, static_cast<int>(std::ceil(used.bottom()))) - ay;
    if (aw <= 0 || ah <= 0) return out;

    PixelLayer layer(aw, ah);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const double x0 = alignOffset(pxW - lines[i].width, hIndex(rq.hAlign));
        const int lineTop = static_cast<int>(std::lround(top)) + static_cast<int>(i) * lineSkip;
        for (const auto& seg : lines[i].segments) {
            const TtfLine line(fonts, rq.font, pixelSize, seg.text);
            for (const TtfLine::Part& part : line.parts()) {
                if (SurfacePtr s = TtfLine::renderPart(part)) {
                    const int y = lineTop + ascent - TTF_FontAscent(part.font);
                    blitRun(layer, s.get(), static_cast<int>(std::lround(x0 + seg.x + part.x)) - ax, y - ay,
                            rq.color);
                }
            }
        }
    }
    applyShadows(layer, rq.filters, scale);
    out.texture = toTexture(*renderer, layer);
    out.placement = Rect{ax / scale, ay / scale, aw / scale, ah / scale};
    return out;
}

namespace {

// What one line of a bitmap-font field is made of, from left to right: glyphs of the font, and runs
// the font lacks drawn in TTF. Widths in logical units.
struct BitmapPiece {
    char32_t c = 0;
    std::optional<TtfLine::Part> ttf;
    double width = 0;
};

std::vector<BitmapPiece> bitmapPieces(Fonts& fonts, const BitmapFont& font, int pixelSize, double scale,
                                      double s, std::u32string_view seg) {
    std::vector<BitmapPiece> out;
    const std::string& family = fonts.table().fallbackFamily;
    for (const BidiRun& run : visualRuns(seg)) {
        // Stretches the font has and lacks, in the run's logical order.
        std::vector<std::pair<std::size_t, std::size_t>> stretches;
        for (std::size_t i = run.start; i < run.end; ++i) {
            const bool has = font.glyph(seg[i]) != nullptr;
            if (stretches.empty() || (font.glyph(seg[stretches.back().first]) != nullptr) != has)
                stretches.emplace_back(i, i);
            stretches.back().second = i + 1;
        }
        if (run.rtl) std::reverse(stretches.begin(), stretches.end());
        for (const auto& [from, to] : stretches) {
            if (font.glyph(seg[from]) != nullptr) {
                for (std::size_t k = 0; k < to - from; ++k)
                    out.push_back({run.rtl ? mirroredInRtl(seg[to - 1 - k]) : seg[from + k], {}, 0});
                continue;
            }
            for (TtfLine::Part& part :
                 TtfLine::runParts(fonts, family, pixelSize, seg.substr(from, to - from), from, run.rtl)) {
                const double width = part.width / scale;
                out.push_back({0, std::move(part), width});
            }
        }
    }
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (out[i].ttf) continue;
        // A glyph the font lacks after mirroring (a bracket turned round) keeps no advance.
        const auto* g = font.glyph(out[i].c);
        const char32_t next = i + 1 < out.size() && !out[i + 1].ttf ? out[i + 1].c : 0;
        out[i].width = g != nullptr ? (g->xAdvance + (next != 0 ? font.kerning(out[i].c, next) : 0)) * s : 0;
    }
    return out;
}

}  // namespace

BitmapText layoutBitmapText(Renderer* renderer, Fonts& fonts, const BitmapFont& font, const TtfRequest& rq) {
    BitmapText out;
    const double scale = rq.scale > 0 ? rq.scale : 1;
    const double s = rq.size / font.size();
    const int pixelSize = std::max(1, static_cast<int>(std::lround(rq.size * scale)));
    auto measure = [&](std::u32string_view str) {
        double w = 0;
        for (const BitmapPiece& piece : bitmapPieces(fonts, font, pixelSize, scale, s, str))
            w += piece.width;
        return w;
    };
    const double tab = rq.tabWidth > 0 ? rq.tabWidth : 4 * measure(U" ");
    const std::u32string text = visibleText(rq.text);
    auto lines = TextLayout::layout(text, rq.boxWidth, tab, measure);
    const double lineHeight = font.lineHeight() * s;
    const double top =
        alignOffset(rq.boxHeight - lineHeight * static_cast<double>(lines.size()), vIndex(rq.vAlign));
    out.numLines = static_cast<int>(lines.size());
    std::optional<Rect> bounds;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const double x0 = alignOffset(rq.boxWidth - lines[i].width, hIndex(rq.hAlign));
        const double lineTop = top + static_cast<double>(i) * lineHeight;
        Rect r{x0, lineTop, lines[i].width, lineHeight};
        bounds = bounds ? bounds->united(r) : r;
        if (renderer == nullptr) continue;
        for (const auto& seg : lines[i].segments) {
            double x = x0 + seg.x;
            for (const BitmapPiece& piece : bitmapPieces(fonts, font, pixelSize, scale, s, seg.text)) {
                if (!piece.ttf) {
                    const auto* g = font.glyph(piece.c);
                    if (g != nullptr && g->texture->width() > 0 && g->texture->height() > 0) {
                        out.glyphs.push_back({g->texture->texture(), g->texture->region(),
                                              Rect{x + g->xOffset * s, lineTop + g->yOffset * s,
                                                   g->texture->width() * s, g->texture->height() * s}});
                    }
                } else if (SurfacePtr surf = TtfLine::renderPart(*piece.ttf)) {
                    // White like the font's glyphs, so the field's tint applies.
                    if (auto tex = renderer->createTexture(surf.get())) {
                        const double ascent = TTF_FontAscent(piece.ttf->font) / scale;
                        out.glyphs.push_back({tex,
                                              Rect{0, 0, static_cast<double>(tex->width()),
                                                   static_cast<double>(tex->height())},
                                              Rect{x, lineTop + font.base() * s - ascent,
                                                   tex->width() / scale, tex->height() / scale}});
                    }
                }
                x += piece.width;
            }
        }
    }
    out.textBounds = bounds.value_or(Rect{});
    return out;
}

}  // namespace engine
