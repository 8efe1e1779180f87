#include "tests/artgen/AssetFiles.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace artgen_test {

namespace {
// Accepts decimal digits only, so "-3", "1.5" and an empty or missing attribute fail and leave
// *out as it was.
bool parseInt(const pugi::xml_attribute& a, int* out) {
    if (!a) return false;
    const std::string v = a.value();
    if (v.empty() || v.find_first_not_of("0123456789") != std::string::npos) return false;
    *out = std::atoi(v.c_str());
    return true;
}
}  // namespace

std::vector<std::uint8_t> fileBytes(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

Atlas loadAtlas(const std::string& name) {
    Atlas a;
    pugi::xml_document doc;
    const auto res = doc.load_file((assetDir() / (name + ".xml")).c_str());
    if (!res) {
        a.problems.push_back(std::string("not well-formed: ") + res.description());
        return a;
    }
    const pugi::xml_node root = doc.document_element();
    if (std::string(root.name()) != "TextureAtlas")
        a.problems.push_back("root is " + std::string(root.name()));
    a.imagePath = root.attribute("imagePath").value();
    for (pugi::xml_node n : root.children()) {
        if (std::string(n.name()) != "SubTexture") {
            a.problems.push_back("unexpected element " + std::string(n.name()));
            continue;
        }
        Rect r;
        r.name = n.attribute("name").value();
        int attrs = 0;
        for (auto it = n.attributes_begin(); it != n.attributes_end(); ++it)
            ++attrs;
        // The name and the four numbers make five, so an extra attribute is reported as well.
        if (attrs != 5 || !parseInt(n.attribute("x"), &r.x) || !parseInt(n.attribute("y"), &r.y) ||
            !parseInt(n.attribute("width"), &r.w) || !parseInt(n.attribute("height"), &r.h) || r.w <= 0 ||
            r.h <= 0)
            a.problems.push_back("bad attributes on " + r.name);
        // A bad region is still added, which keeps the count and the names comparable.
        a.regions.push_back(r);
    }
    Png png(assetDir() / (name + ".png"));
    a.textureW = png.width();
    a.textureH = png.height();
    return a;
}

Png::Png(const std::filesystem::path& p) {
    // On failure cairo returns an error surface, not null, and that too has to be released.
    cairo_surface_t* t = cairo_image_surface_create_from_png(p.c_str());
    if (cairo_surface_status(t) == CAIRO_STATUS_SUCCESS)
        s = t;
    else
        cairo_surface_destroy(t);
}
Png::~Png() {
    if (s) cairo_surface_destroy(s);
}
int Png::width() const {
    return s ? cairo_image_surface_get_width(s) : 0;
}
int Png::height() const {
    return s ? cairo_image_surface_get_height(s) : 0;
}

long Png::opaquePixels(int x, int y, int w, int h, int minAlpha) const {
    if (!s) return 0;
    const int stride = cairo_image_surface_get_stride(s);
    const unsigned char* d = cairo_image_surface_get_data(s);
    long n = 0;
    // The rectangle is cut at the right and bottom edges of the image; x and y must not be
    // negative.
    for (int j = y; j < y + h && j < height(); ++j)
        for (int i = x; i < x + w && i < width(); ++i) {
            uint32_t px;
            std::memcpy(&px, d + j * stride + i * 4, 4);
            // In cairo's 32-bit pixels alpha is the top byte of the native integer.
            if (int(px >> 24) >= minAlpha) ++n;
        }
    return n;
}

uint32_t Png::pixel(int x, int y) const {
    if (!s || x < 0 || y < 0 || x >= width() || y >= height()) return 0;
    uint32_t px;
    std::memcpy(&px, cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s) + x * 4, 4);
    return px;
}

}  // namespace artgen_test
