/*
 * Provides the colour, path, fill, shadow, text and pixel operations that the pictures are built
 * from, on top of cairo and pango. Path functions only append a shape to the context; glossFill
 * and the blurred shadows call such a function themselves, sometimes more than once, so it must
 * give the same shape each time. Text goes through a layout that is measured, positioned and then
 * painted in layers. The pixel passes work directly on the memory of 32-bit image surfaces with
 * premultiplied alpha, and share one box blur with the shadows.
 */
#include "tools/artgen/Paint.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace artgen {

// Reads 0xRRGGBB, ignoring higher bits: 0xfff4dc becomes about (1.0, 0.957, 0.863).
Rgb hex(unsigned rgb) {
    return {((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0};
}
Rgb mix(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
Rgb lighten(Rgb c, double t) {
    return mix(c, {1, 1, 1}, t);
}
Rgb darken(Rgb c, double t) {
    return mix(c, {0, 0, 0}, t);
}
void setRgb(cairo_t* cr, Rgb c, double alpha) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

void roundRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // Limiting the radius to half the shorter side keeps the corner arcs from overlapping; a large
    // r gives a pill shape.
    r = std::min({r, w / 2, h / 2});
    // Starting a new sub-path stops cairo from joining the first arc to an earlier current point.
    // The straight sides need no calls, because cairo_arc draws a line from the previous arc's
    // end.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 1.5 * M_PI);
    cairo_close_path(cr);
}

void starPath(cairo_t* cr, double cx, double cy, double ro, double ri, int points, double rotation,
              double roundness) {
    const int n = points * 2;
    std::vector<std::pair<double, double>> p(n);
    for (int i = 0; i < n; ++i) {
        // Vertices alternate between the outer and inner radius, half a point apart. The -90
        // degrees puts the first outer tip straight up at rotation 0; five points give ten
        // vertices, 36 degrees apart.
        const double a = rotation - M_PI / 2 + i * M_PI / points;
        const double r = (i % 2 == 0) ? ro : ri;
        p[i] = {cx + r * std::cos(a), cy + r * std::sin(a)};
    }
    cairo_new_sub_path(cr);
    if (roundness <= 0) {
        for (auto& q : p)
            cairo_line_to(cr, q.first, q.second);
        cairo_close_path(cr);
        return;
    }
    // Rounded corners: a curve through each vertex from the points a fraction along its edges.
    auto lerp = [](std::pair<double, double> a, std::pair<double, double> b, double t) {
        return std::pair<double, double>{a.first + (b.first - a.first) * t,
                                         a.second + (b.second - a.second) * t};
    };
    for (int i = 0; i < n; ++i) {
        auto prev = p[(i + n - 1) % n], cur = p[i], next = p[(i + 1) % n];
        // Half of roundness is the share of each edge used at either end, so at 1 neighbouring
        // curves meet at the edge's midpoint. Larger values would make them cross over.
        auto a = lerp(cur, prev, roundness * 0.5), b = lerp(cur, next, roundness * 0.5);
        if (i == 0)
            cairo_move_to(cr, a.first, a.second);
        else
            cairo_line_to(cr, a.first, a.second);
        // Both control points sit on the vertex, which pulls the curve towards the corner without
        // reaching it.
        cairo_curve_to(cr, cur.first, cur.second, cur.first, cur.second, b.first, b.second);
    }
    cairo_close_path(cr);
}

void regularPolygon(cairo_t* cr, double cx, double cy, double r, int sides, double rotation) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < sides; ++i) {
        const double a = rotation - M_PI / 2 + i * 2 * M_PI / sides;
        cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
}

void ellipsePath(cairo_t* cr, double cx, double cy, double rx, double ry) {
    // The circle is stretched by the matrix, which is restored before any stroke so that the pen
    // keeps an even width. Both radii must be nonzero, because cairo rejects a scale that cannot
    // be inverted.
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
}

void heartPath(cairo_t* cr, double cx, double cy, double s) {
    cairo_new_sub_path(cr);
    // Runs from the bottom tip up the left lobe to the notch at cy - 0.35 * s, then mirrors the
    // same control points down the right side.
    cairo_move_to(cr, cx, cy + 0.9 * s);
    cairo_curve_to(cr, cx - 1.3 * s, cy + 0.1 * s, cx - 0.9 * s, cy - 1.0 * s, cx, cy - 0.35 * s);
    cairo_curve_to(cr, cx + 0.9 * s, cy - 1.0 * s, cx + 1.3 * s, cy + 0.1 * s, cx, cy + 0.9 * s);
    cairo_close_path(cr);
}

// Layers the body gradient, the highlight and the outline, in that order, so the outline covers
// the highlight's edge. Any path the caller had pending is discarded, and the context ends with an
// empty path and its earlier settings.
void glossFill(cairo_t* cr, const PathFn& path, const GlossStyle& s) {
    cairo_save(cr);
    cairo_new_path(cr);
    path(cr);
    double x0, y0, x1, y1;
    // The gradients follow the shape's own bounds, so the shading fits a shape of any size or
    // position.
    cairo_path_extents(cr, &x0, &y0, &x1, &y1);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y0, 0, y1);
    const Rgb top = lighten(s.base, s.light), bottom = darken(s.base, s.dark);
    cairo_pattern_add_color_stop_rgb(g, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(g, 0.55, s.base.r, s.base.g, s.base.b);
    cairo_pattern_add_color_stop_rgb(g, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    if (s.gloss > 0) {
        // The highlight: an ellipse over the top part, clipped to the shape, fading downwards.
        cairo_save(cr);
        cairo_clip_preserve(cr);
        cairo_new_path(cr);
        const double w = x1 - x0, h = y1 - y0;
        // On a shape 100 high the ellipse ends at y = 42, just before the gradient reaches zero at
        // 45, so its lower rim is barely visible.
        ellipsePath(cr, x0 + w * 0.5, y0 + h * 0.12, w * 0.42, h * 0.3);
        cairo_pattern_t* hg = cairo_pattern_create_linear(0, y0, 0, y0 + h * 0.45);
        cairo_pattern_add_color_stop_rgba(hg, 0, 1, 1, 1, s.gloss);
        cairo_pattern_add_color_stop_rgba(hg, 1, 1, 1, 1, 0.0);
        cairo_set_source(cr, hg);
        cairo_fill(cr);
        cairo_pattern_destroy(hg);
        cairo_restore(cr);
        // Saving and restoring covers the clip and source but not the path, which now holds
        // nothing of the shape, so it is built again for the outline.
        cairo_new_path(cr);
        path(cr);
    }
    if (s.outlineWidth > 0) {
        setRgb(cr, s.outline);
        cairo_set_line_width(cr, s.outlineWidth);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
    }
    cairo_new_path(cr);
    cairo_restore(cr);
}

namespace {

// Three box passes, each horizontal into t and then vertical back into a, come close to a Gaussian
// blur. A running sum makes the cost independent of r. Pixels beyond the border repeat the edge
// pixel, and a radius of 0 or less changes nothing.
void boxBlurA8(std::vector<uint8_t>& a, int w, int h, int r) {
    if (r <= 0) return;
    std::vector<uint8_t> t(a.size());
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < h; ++y) {
            int sum = 0;
            for (int x = -r; x <= r; ++x)
                sum += a[y * w + std::clamp(x, 0, w - 1)];
            for (int x = 0; x < w; ++x) {
                t[y * w + x] = static_cast<uint8_t>(sum / (2 * r + 1));
                // Slides the window one step by adding the pixel that enters and removing the one
                // that leaves. With r = 1, the row 0 0 90 0 0 becomes 0 30 30 30 0 after one pass.
                sum += a[y * w + std::min(x + r + 1, w - 1)] - a[y * w + std::max(x - r, 0)];
            }
        }
        for (int x = 0; x < w; ++x) {
            int sum = 0;
            for (int y = -r; y <= r; ++y)
                sum += t[std::clamp(y, 0, h - 1) * w + x];
            for (int y = 0; y < h; ++y) {
                a[y * w + x] = static_cast<uint8_t>(sum / (2 * r + 1));
                sum += t[std::min(y + r + 1, h - 1) * w + x] - t[std::max(y - r, 0) * w + x];
            }
        }
    }
}

// Renders the path's shape into a blurred A8 mask in device space and masks a colour through it.
void blurredShape(cairo_t* cr, const PathFn& path, double dx, double dy, double radius, Rgb colour,
                  double alpha) {
    // The target has to be an image surface, since its pixel size sets the size of the mask.
    cairo_surface_t* target = cairo_get_target(cr);
    const int w = cairo_image_surface_get_width(target), h = cairo_image_surface_get_height(target);
    cairo_surface_t* m = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
    cairo_t* mc = cairo_create(m);
    cairo_matrix_t mat;
    cairo_get_matrix(cr, &mat);
    // Sharing the matrix puts the mask's shape exactly where cr would draw it.
    cairo_set_matrix(mc, &mat);
    path(mc);
    cairo_set_source_rgba(mc, 0, 0, 0, 1);
    cairo_fill(mc);
    cairo_destroy(mc);
    cairo_surface_flush(m);
    const int stride = cairo_image_surface_get_stride(m);
    uint8_t* data = cairo_image_surface_get_data(m);
    std::vector<uint8_t> a(static_cast<size_t>(w) * h);
    // Rows in the surface may be padded to the stride, while the blur expects them packed at width
    // w, hence the copies in both directions.
    for (int y = 0; y < h; ++y)
        std::copy_n(data + y * stride, w, a.begin() + y * w);
    // Half the radius becomes the box radius, so 6 blurs with r = 3, and anything below 1 rounds
    // to no blur.
    boxBlurA8(a, w, h, static_cast<int>(std::lround(radius / 2)));
    for (int y = 0; y < h; ++y)
        std::copy_n(a.begin() + y * w, w, data + y * stride);
    cairo_surface_mark_dirty(m);
    cairo_save(cr);
    // The mask is already in device pixels, so the matrix must not apply again. It also means dx,
    // dy and radius are device pixels that do not grow with the caller's scale.
    cairo_identity_matrix(cr);
    setRgb(cr, colour, alpha);
    cairo_mask_surface(cr, m, dx, dy);
    cairo_restore(cr);
    cairo_surface_destroy(m);
}

// Returns a new layout that the caller must release with g_object_unref. maxW matters only when
// the style wraps; otherwise lines break only at line breaks in the text itself.
PangoLayout* makeLayout(cairo_t* cr, const std::string& utf8, const TextStyle& s, double size, double maxW) {
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* d = pango_font_description_from_string(s.font.c_str());
    // An absolute size is in device units rather than points, so the result does not depend on a
    // font resolution setting.
    pango_font_description_set_absolute_size(d, size * PANGO_SCALE);
    pango_layout_set_font_description(layout, d);
    pango_font_description_free(d);
    if (s.letterSpacing != 0) {
        PangoAttrList* attrs = pango_attr_list_new();
        pango_attr_list_insert(
            attrs, pango_attr_letter_spacing_new(static_cast<int>(s.letterSpacing * PANGO_SCALE)));
        pango_layout_set_attributes(layout, attrs);
        pango_attr_list_unref(attrs);
    }
    if (s.wrap) {
        pango_layout_set_width(layout, static_cast<int>(maxW * PANGO_SCALE));
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    }
    pango_layout_set_alignment(layout, s.alignLeft ? PANGO_ALIGN_LEFT : PANGO_ALIGN_CENTER);
    pango_layout_set_text(layout, utf8.c_str(), -1);
    return layout;
}

// Paints a laid-out text at (ox, oy): the drop shadow shadowDy lower, the outline, then the fill with
// its vertical gradient over the ink.
void paintLayout(cairo_t* cr, PangoLayout* layout, double ox, double oy, const PangoRectangle& ink,
                 const TextStyle& s, double shadowDy) {
    cairo_save(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // Stroking and filling consume the path, so each layer lays the text outline down again.
    auto pathAt = [&](double x, double y) {
        cairo_new_path(cr);
        cairo_move_to(cr, x, y);
        pango_cairo_layout_path(cr, layout);
    };
    if (s.shadow > 0) {
        pathAt(ox, oy + shadowDy);
        setRgb(cr, hex(kInk), s.shadow);
        cairo_set_line_width(cr, s.outlineWidth * 2);
        cairo_stroke_preserve(cr);
        cairo_fill(cr);
    }
    if (s.outlineWidth > 0) {
        pathAt(ox, oy);
        setRgb(cr, s.outline);
        // A stroke is centred on the glyph edge and the fill later covers its inner half. Doubling
        // the width therefore leaves outlineWidth visible outside: 3.5 is stroked at 7.
        cairo_set_line_width(cr, s.outlineWidth * 2);
        cairo_stroke(cr);
    }
    pathAt(ox, oy);
    // ink is relative to the layout's origin, so oy is added to make the gradient span the visible
    // glyphs rather than the whole line box.
    cairo_pattern_t* g = cairo_pattern_create_linear(0, oy + ink.y, 0, oy + ink.y + ink.height);
    cairo_pattern_add_color_stop_rgb(g, 0, s.fill.r, s.fill.g, s.fill.b);
    cairo_pattern_add_color_stop_rgb(g, 1, s.fillBottom.r, s.fillBottom.g, s.fillBottom.b);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_restore(cr);
}

}  // namespace

void softShadow(cairo_t* cr, const PathFn& path, double dx, double dy, double radius, double alpha,
                Rgb colour) {
    blurredShape(cr, path, dx, dy, radius, colour, alpha);
}

void glow(cairo_t* cr, const PathFn& path, double radius, Rgb colour, double alpha) {
    blurredShape(cr, path, 0, 0, radius, colour, alpha);
}

void textSize(const std::string& utf8, const TextStyle& s, double maxW, double* w, double* h) {
    // The 1x1 surface exists only to give pango a context to measure with. The result leaves out
    // the outline width.
    cairo_surface_t* surf = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t* cr = cairo_create(surf);
    PangoLayout* layout = makeLayout(cr, utf8, s, s.size, maxW);
    PangoRectangle ink, logical;
    pango_layout_get_pixel_extents(layout, &ink, &logical);
    *w = logical.width;
    *h = logical.height;
    g_object_unref(layout);
    cairo_destroy(cr);
    cairo_surface_destroy(surf);
}

void text(cairo_t* cr, const std::string& utf8, double cx, double cy, double maxW, double maxH,
          const TextStyle& s) {
    double size = s.size;
    PangoLayout* layout = nullptr;
    PangoRectangle ink, logical;
    // Shrink until the text (with its outline) fits the box.
    for (int i = 0; i < 40; ++i) {
        layout = makeLayout(cr, utf8, s, size, maxW - s.outlineWidth * 2);
        pango_layout_get_pixel_extents(layout, &ink, &logical);
        // Width is judged by the logical extents and height by the ink, so empty space above and
        // below the glyphs does not force a smaller size.
        const double tw = logical.width + s.outlineWidth * 2, th = ink.height + s.outlineWidth * 2;
        // Each retry cuts the size by 7%, for example 26, 24.18, 22.49. Below 6 px the text is
        // accepted even if it still overflows.
        if ((tw <= maxW && th <= maxH) || size < 6) break;
        g_object_unref(layout);
        size *= 0.93;
    }
    // Centre on the ink vertically (Hangul and Latin sit differently in their line boxes).
    const double ox = s.alignLeft ? cx - maxW / 2 + s.outlineWidth : cx - logical.x - logical.width / 2.0;
    const double oy = cy - ink.y - ink.height / 2.0;
    paintLayout(cr, layout, ox, oy, ink, s, std::max(1.0, s.outlineWidth / 2.0) * 1.2);
    g_object_unref(layout);
}

// Never shrinks the text. It centres the ink rather than the logical width, so uneven side spacing
// does not shift a glyph off cx.
void textAtBaseline(cairo_t* cr, const std::string& utf8, double cx, double baselineY, const TextStyle& s) {
    PangoLayout* layout = makeLayout(cr, utf8, s, s.size, 0);
    PangoRectangle ink, logical;
    pango_layout_get_pixel_extents(layout, &ink, &logical);
    // pango reports the first line's baseline from the layout's top in its own units, hence the
    // division before it is subtracted.
    const double base = pango_layout_get_baseline(layout) / double(PANGO_SCALE);
    const double ox = cx - ink.x - ink.width / 2.0, oy = baselineY - base;
    paintLayout(cr, layout, ox, oy, ink, s, std::max(1.0, s.outlineWidth * 0.6));
    g_object_unref(layout);
}

// Loads the font and asks what it really is, since a missing family is replaced without an error.
// Returns an empty string if no font could be loaded.
std::string resolvedFamily(const std::string& description) {
    PangoFontMap* map = pango_cairo_font_map_new();
    PangoContext* ctx = pango_font_map_create_context(map);
    PangoFontDescription* want = pango_font_description_from_string(description.c_str());
    std::string family;
    if (PangoFont* font = pango_font_map_load_font(map, ctx, want)) {
        PangoFontDescription* got = pango_font_describe(font);
        // The family name belongs to got, so it is copied into the string before got is freed.
        family = pango_font_description_get_family(got) ? pango_font_description_get_family(got) : "";
        pango_font_description_free(got);
        g_object_unref(font);
    }
    pango_font_description_free(want);
    g_object_unref(ctx);
    g_object_unref(map);
    return family;
}

namespace {

// Rewrites every premultiplied ARGB pixel of an image surface through f.
template <typename F>
void mapPixels(cairo_surface_t* s, F f) {
    cairo_surface_flush(s);
    const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    const int stride = cairo_image_surface_get_stride(s);
    uint8_t* d = cairo_image_surface_get_data(s);
    for (int y = 0; y < h; ++y) {
        // Cairo stores these pixels as native-endian 32-bit words, so the shifts in the callers
        // hold on any byte order. The surface must use a 32-bit format.
        auto* p = reinterpret_cast<uint32_t*>(d + y * stride);
        for (int x = 0; x < w; ++x)
            p[x] = f(p[x]);
    }
    cairo_surface_mark_dirty(s);
}

}  // namespace

// Moves each channel away from or towards the pixel's grey level, then scales it. Saturation 0
// gives grey and 1 keeps the colour. At brightness 1 and saturation 0.5, opaque (200, 100, 50) has
// grey 124.5 and becomes (162, 112, 87).
void adjustPixels(cairo_surface_t* s, double brightness, double saturation) {
    mapPixels(s, [=](uint32_t v) {
        const double a = v >> 24, r = (v >> 16) & 0xff, g = (v >> 8) & 0xff, b = v & 0xff;
        const double l = 0.3 * r + 0.59 * g + 0.11 * b;
        auto f = [&](double c) {
            // Premultiplied channels may not exceed alpha, so alpha is the upper limit rather than
            // 255.
            return static_cast<uint32_t>(std::clamp((l + (c - l) * saturation) * brightness, 0.0, a));
        };
        return (static_cast<uint32_t>(a) << 24) | (f(r) << 16) | (f(g) << 8) | f(b);
    });
}

// Blends towards c while keeping alpha, so amount 1 gives a flat silhouette in that colour.
void tintPixels(cairo_surface_t* s, Rgb c, double amount) {
    mapPixels(s, [=](uint32_t v) {
        const double a = v >> 24;
        auto f = [&](double ch, double t) {
            // The target is multiplied by alpha to match the premultiplied channel: with alpha
            // 128, channel 40, target 1 and amount 0.5, the result is 40 + (128 - 40) * 0.5 = 84.
            return static_cast<uint32_t>(std::clamp(ch + (t * a - ch) * amount, 0.0, a));
        };
        return (v & 0xff000000u) | (f((v >> 16) & 0xff, c.r) << 16) | (f((v >> 8) & 0xff, c.g) << 8) |
               f(v & 0xff, c.b);
    });
}

// Blurs the four bytes of each pixel as separate planes, alpha included. As the colours are
// premultiplied, transparent pixels add no colour of their own to the edges. Here radius is the
// box radius itself, not halved as in blurredShape.
void blurSurface(cairo_surface_t* s, int radius) {
    cairo_surface_flush(s);
    const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    const int stride = cairo_image_surface_get_stride(s);
    uint8_t* d = cairo_image_surface_get_data(s);
    std::vector<uint8_t> ch(static_cast<size_t>(w) * h);
    for (int c = 0; c < 4; ++c) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                ch[y * w + x] = d[y * stride + x * 4 + c];
        boxBlurA8(ch, w, h, radius);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                d[y * stride + x * 4 + c] = ch[y * w + x];
    }
    cairo_surface_mark_dirty(s);
}

}  // namespace artgen
