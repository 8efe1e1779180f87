#pragma once

#include <map>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "engine/display/SubTexture.h"

namespace engine {

class FontError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Glyphs cut from a texture region, described by <font> XML: <info size>, <common lineHeight
// base>, <char id x y width height xoffset yoffset xadvance> and <kerning first second amount>.
class BitmapFont {
public:
    struct Glyph {
        std::shared_ptr<SubTexture> texture;
        double xOffset = 0;
        double yOffset = 0;
        double xAdvance = 0;
    };

    // Glyph rectangles are relative to `region`; throws FontError for bad XML or a glyph outside it.
    BitmapFont(std::shared_ptr<SubTexture> region, std::string_view xml);

    // Null for a glyph the font lacks.
    const Glyph* glyph(char32_t id) const;
    double kerning(char32_t first, char32_t second) const;
    double size() const { return size_; }
    double lineHeight() const { return lineHeight_; }
    double base() const { return base_; }

private:
    double size_ = 0;
    double lineHeight_ = 0;
    double base_ = 0;
    std::map<char32_t, Glyph> glyphs_;
    std::map<std::pair<char32_t, char32_t>, double> kerning_;
};

}  // namespace engine
