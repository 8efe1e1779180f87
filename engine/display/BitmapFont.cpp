/*
 * Builds a font from XML in one constructor: the measures first, then a texture slice for each
 * glyph, then the kerning pairs. After that the font is only read, through lookups by character id
 * or by pair.
 */
#include "engine/display/BitmapFont.h"

#include <pugixml.hpp>

#include <cmath>
#include <string>

namespace engine {

BitmapFont::BitmapFont(std::shared_ptr<SubTexture> region, std::string_view xml) {
    if (!region) throw FontError("bitmap font: no texture");
    pugi::xml_document doc;
    auto parsed = doc.load_buffer(xml.data(), xml.size());
    if (!parsed) throw FontError(std::string("bitmap font: XML does not parse: ") + parsed.description());
    pugi::xml_node font = doc.child("font");
    if (!font) throw FontError("bitmap font: no <font> element");
    // A negative size counts by its magnitude, so -32 becomes 32. A missing attribute reads as 0
    // and is refused below.
    size_ = std::abs(font.child("info").attribute("size").as_double());
    lineHeight_ = font.child("common").attribute("lineHeight").as_double();
    base_ = font.child("common").attribute("base").as_double();
    if (size_ <= 0) throw FontError("bitmap font: <info size> is missing or 0");
    // A missing or non-positive line height falls back to the font size.
    if (lineHeight_ <= 0) lineHeight_ = size_;
    const Rect& area = region->region();
    for (pugi::xml_node c : font.child("chars").children("char")) {
        Rect r{c.attribute("x").as_double(), c.attribute("y").as_double(), c.attribute("width").as_double(),
               c.attribute("height").as_double()};
        auto id = static_cast<char32_t>(c.attribute("id").as_uint());
        // The limits are the region's width and height, not its edges in the texture, because r is
        // still relative to the region.
        if (r.x < 0 || r.y < 0 || r.width < 0 || r.height < 0 || r.right() > area.width ||
            r.bottom() > area.height) {
            throw FontError("bitmap font: glyph " + std::to_string(static_cast<unsigned>(id)) +
                            " lies outside its texture");
        }
        // Shifts the glyph into the coordinates of the whole texture: a region at x 100 and a
        // glyph at x 5 give 105.
        Rect inTexture{area.x + r.x, area.y + r.y, r.width, r.height};
        // A repeated id replaces the earlier glyph.
        glyphs_[id] = Glyph{std::make_shared<SubTexture>(region->texture(), inTexture, region->name()),
                            c.attribute("xoffset").as_double(), c.attribute("yoffset").as_double(),
                            c.attribute("xadvance").as_double()};
    }
    for (pugi::xml_node k : font.child("kernings").children("kerning")) {
        // The key is an ordered pair, so an amount for (A, V) does not apply to (V, A).
        kerning_[{static_cast<char32_t>(k.attribute("first").as_uint()),
                  static_cast<char32_t>(k.attribute("second").as_uint())}] =
            k.attribute("amount").as_double();
    }
}

const BitmapFont::Glyph* BitmapFont::glyph(char32_t id) const {
    auto it = glyphs_.find(id);
    // The pointer leads into this font's map, so it must not outlive the font.
    return it == glyphs_.end() ? nullptr : &it->second;
}

double BitmapFont::kerning(char32_t first, char32_t second) const {
    auto it = kerning_.find({first, second});
    return it == kerning_.end() ? 0 : it->second;
}

}  // namespace engine
