/*
 * Builds a table of named sub-textures over one shared texture and looks them up by exact name or
 * by prefix. XML is first parsed into plain regions without needing a texture; the constructor
 * then checks those against the texture's size and creates the shared objects that lookups hand
 * out. The table is sorted by name, which the prefix search depends on.
 */
#include "engine/display/TextureAtlas.h"

#include <pugixml.hpp>

#include <algorithm>

namespace engine {

TextureAtlas::TextureAtlas(std::shared_ptr<Texture> texture, const std::vector<Region>& regions)
    : texture_(std::move(texture)) {
    if (!texture_) throw AtlasError("atlas: no texture");
    for (const Region& r : regions) {
        if (r.name.empty()) throw AtlasError("atlas: a region has no name");
        // Edges may touch the border: on a texture 128 wide, x 96 with width 32 passes and x 97
        // does not. Empty rectangles pass too.
        if (r.rect.x < 0 || r.rect.y < 0 || r.rect.width < 0 || r.rect.height < 0 ||
            r.rect.right() > texture_->width() || r.rect.bottom() > texture_->height()) {
            throw AtlasError("atlas: region \"" + r.name + "\" lies outside the " +
                             std::to_string(texture_->width()) + "x" + std::to_string(texture_->height()) +
                             " texture");
        }
        auto [it, added] = regions_.emplace(r.name, std::make_shared<SubTexture>(texture_, r.rect, r.name));
        if (!added) throw AtlasError("atlas: region \"" + r.name + "\" is given twice");
    }
}

std::vector<TextureAtlas::Region> TextureAtlas::parseXml(std::string_view xml, std::string* imagePath) {
    pugi::xml_document doc;
    pugi::xml_parse_result parsed = doc.load_buffer(xml.data(), xml.size());
    if (!parsed) throw AtlasError(std::string("atlas: XML does not parse: ") + parsed.description());
    pugi::xml_node root = doc.child("TextureAtlas");
    if (!root) throw AtlasError("atlas: no <TextureAtlas> element");
    // Written before the regions are checked, so the caller's string changes even if a later
    // region throws. A missing attribute gives an empty string.
    if (imagePath != nullptr) *imagePath = root.attribute("imagePath").as_string();
    std::vector<Region> regions;
    for (pugi::xml_node sub : root.children("SubTexture")) {
        std::string name = sub.attribute("name").as_string();
        // Presence alone refuses the region, whatever the value, so rotated="false" is refused as
        // well.
        for (const char* refused : {"frameX", "frameY", "frameWidth", "frameHeight", "rotated"}) {
            if (sub.attribute(refused)) {
                throw AtlasError("atlas: region \"" + name + "\" has the attribute " + refused +
                                 "; trimmed and rotated regions are not supported");
            }
        }
        // Tests only that the attributes exist: text that is not a number reads as 0, and an empty
        // name is left for the constructor to refuse.
        for (const char* needed : {"name", "x", "y", "width", "height"}) {
            if (!sub.attribute(needed)) {
                throw AtlasError("atlas: region \"" + name + "\" lacks the attribute " + needed);
            }
        }
        regions.push_back({name,
                           {sub.attribute("x").as_double(), sub.attribute("y").as_double(),
                            sub.attribute("width").as_double(), sub.attribute("height").as_double()}});
    }
    return regions;
}

TextureAtlas TextureAtlas::fromXml(std::shared_ptr<Texture> texture, std::string_view xml) {
    return TextureAtlas(std::move(texture), parseXml(xml));
}

std::shared_ptr<SubTexture> TextureAtlas::texture(std::string_view name) const {
    auto it = regions_.find(name);
    return it == regions_.end() ? nullptr : it->second;
}

namespace {
// Changes ASCII letters only, so the order does not depend on the locale and UTF-8 bytes pass
// through untouched.
std::string lowered(const std::string& s) {
    std::string r = s;
    for (char& ch : r) {
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    }
    return r;
}
}  // namespace

std::vector<std::shared_ptr<SubTexture>> TextureAtlas::textures(std::string_view prefix) const {
    std::vector<std::shared_ptr<SubTexture>> found;
    // Names sharing a prefix are neighbours in the sorted map, so the walk ends at the first that
    // differs. An empty prefix yields every region.
    for (auto it = regions_.lower_bound(prefix); it != regions_.end() && it->first.starts_with(prefix);
         ++it) {
        found.push_back(it->second);
    }
    // The map puts "aB" before "aa"; this order reverses them. Digits compare as text, so "a10"
    // comes before "a2", and numbered frames need leading zeros to play in sequence.
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        std::string la = lowered(a->name()), lb = lowered(b->name());
        if (la != lb) return la < lb;
        return a->name() < b->name();
    });
    return found;
}

// Follows the map's case-sensitive order, which can differ from that of textures().
std::vector<std::string> TextureAtlas::names() const {
    std::vector<std::string> r;
    for (const auto& [name, sub] : regions_)
        r.push_back(name);
    return r;
}

}  // namespace engine
