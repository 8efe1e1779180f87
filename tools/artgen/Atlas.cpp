#include "tools/artgen/Atlas.h"

#include "engine/pixels/PackedPixels.h"
#include "tools/artgen/Packer.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <stdexcept>

namespace artgen {

namespace {

// Replaces the characters that would end a double-quoted attribute or start markup. Apostrophes
// can stay, since the attributes written below use double quotes.
std::string xmlEscape(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

}  // namespace

void AtlasBuilder::add(std::string name, int w, int h, DrawFn draw) {
    if (w <= 0 || h <= 0) throw std::runtime_error(name_ + ": region " + name + " has no area");
    regions_.push_back({std::move(name), w, h, std::move(draw)});
}

// The caller owns the returned surface and has to destroy it. It starts fully transparent, and its
// own origin is at 0, 0, so a callback need not know where its region lies in the atlas.
cairo_surface_t* renderPicture(int w, int h, const DrawFn& draw) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(s);
    Canvas c{cr, s, w, h};
    draw(c);
    cairo_destroy(cr);
    cairo_surface_flush(s);
    return s;
}

void writePng(cairo_surface_t* s, const std::string& path) {
    if (cairo_surface_write_to_png(s, path.c_str()) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot write " + path);
}

void writeTexture(cairo_surface_t* s, const std::string& stem) {
    writePng(s, stem + ".png");
    // Straight RGBA from cairo's premultiplied pixels, rounded as its PNG writer rounds, so both files
    // hold the same picture.
    const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    const int stride = cairo_image_surface_get_stride(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
        std::uint8_t* out = rgba.data() + static_cast<std::size_t>(y) * w * 4;
        for (int x = 0; x < w; ++x, out += 4) {
            const std::uint32_t p = row[x];
            const std::uint32_t a = p >> 24;
            if (a == 0) continue;
            auto straight = [a](std::uint32_t c) { return static_cast<std::uint8_t>((c * 255 + a / 2) / a); };
            out[0] = straight((p >> 16) & 0xff);
            out[1] = straight((p >> 8) & 0xff);
            out[2] = straight(p & 0xff);
            out[3] = static_cast<std::uint8_t>(a);
        }
    }
    const std::vector<std::uint8_t> packed = engine::packed::pack(rgba, w, h);
    std::ofstream file(stem + ".pixels", std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(packed.data()), static_cast<std::streamsize>(packed.size()));
    if (!file) throw std::runtime_error("cannot write " + stem + ".pixels");
}

void AtlasBuilder::write(const std::string& dir) {
    std::set<std::string> seen;
    for (const Region& r : regions_)
        if (!seen.insert(r.name).second) throw std::runtime_error(name_ + ": region " + r.name + " twice");

    // Each rectangle carries its padding on the right and bottom; the bin is inset by it on the top-left,
    // so every region has at least kPadding transparent pixels to its neighbours and to the edges.
    std::vector<PackRect> rects;
    for (const Region& r : regions_)
        rects.push_back({r.w + kPadding, r.h + kPadding});
    auto packed = packRects(rects, kMaxSide - kPadding, kMaxSide - kPadding);
    if (!packed) {
        long area = 0;
        for (const PackRect& r : rects)
            area += long(r.w) * r.h;
        throw std::runtime_error(name_ + ": the regions (" + std::to_string(area) +
                                 " px with padding) do not fit one 2048 x 2048 texture");
    }
    int usedW = 0, usedH = 0;
    for (size_t i = 0; i < regions_.size(); ++i) {
        regions_[i].x = (*packed)[i].x + kPadding;
        regions_[i].y = (*packed)[i].y + kPadding;
        usedW = std::max(usedW, regions_[i].x + regions_[i].w + kPadding);
        usedH = std::max(usedH, regions_[i].y + regions_[i].h + kPadding);
    }
    usedW = std::min(usedW, kMaxSide);
    usedH = std::min(usedH, kMaxSide);

    cairo_surface_t* atlas = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, usedW, usedH);
    cairo_t* cr = cairo_create(atlas);
    for (const Region& r : regions_) {
        cairo_surface_t* pic = renderPicture(r.w, r.h, r.draw);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(cr, pic, r.x, r.y);
        cairo_rectangle(cr, r.x, r.y, r.w, r.h);
        cairo_fill(cr);
        cairo_surface_destroy(pic);
    }
    cairo_destroy(cr);
    writeTexture(atlas, dir + "/" + name_);
    cairo_surface_destroy(atlas);

    std::vector<const Region*> sorted;
    for (const Region& r : regions_)
        sorted.push_back(&r);
    std::sort(sorted.begin(), sorted.end(),
              [](const Region* a, const Region* b) { return a->name < b->name; });
    std::ofstream xml(dir + "/" + name_ + ".xml", std::ios::binary);
    xml << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    xml << "<TextureAtlas imagePath=\"" << xmlEscape(name_) << ".png\">\n";
    for (const Region* r : sorted) {
        xml << "  <SubTexture name=\"" << xmlEscape(r->name) << "\" x=\"" << r->x << "\" y=\"" << r->y
            << "\" width=\"" << r->w << "\" height=\"" << r->h << "\"/>\n";
    }
    xml << "</TextureAtlas>\n";
    if (!xml) throw std::runtime_error("cannot write " + dir + "/" + name_ + ".xml");
}

}  // namespace artgen
