#pragma once

#include <cairo.h>

#include <functional>
#include <string>
#include <vector>

namespace artgen {

// What a picture is drawn on: its own surface of exactly the region's size.
struct Canvas {
    cairo_t* cr;
    cairo_surface_t* surface;
    int w, h;
};

using DrawFn = std::function<void(Canvas&)>;

struct Region {
    std::string name;
    int w = 0, h = 0;
    DrawFn draw;
    int x = 0, y = 0;  // set by packing
};

class AtlasBuilder {
public:
    explicit AtlasBuilder(std::string name) : name_(std::move(name)) {}

    void add(std::string name, int w, int h, DrawFn draw);
    const std::string& name() const { return name_; }
    const std::vector<Region>& regions() const { return regions_; }

    // Packs, draws and writes "<dir>/<name>.png" and "<dir>/<name>.xml". Throws on a failure.
    void write(const std::string& dir);

    static constexpr int kMaxSide = 2048;
    static constexpr int kPadding = 2;

private:
    std::string name_;
    std::vector<Region> regions_;
};

// Draws one picture on its own surface (used by the atlases and by the loose pictures).
cairo_surface_t* renderPicture(int w, int h, const DrawFn& draw);
void writePng(cairo_surface_t* s, const std::string& path);
// A texture the game loads at launch: "<stem>.png", and beside it the same pixels packed in the form the
// game decodes fastest, "<stem>.pixels".
void writeTexture(cairo_surface_t* s, const std::string& stem);

}  // namespace artgen
