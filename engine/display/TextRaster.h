#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/display/BitmapFont.h"
#include "engine/display/Color.h"
#include "engine/display/DropShadow.h"
#include "engine/display/Geometry.h"
#include "engine/display/TextField.h"

namespace engine {

class Fonts;
class Renderer;
class Texture;

// What a text field asks to be drawn. Sizes in logical units; `scale` is device pixels per unit.
struct TtfRequest {
    std::string_view text;
    std::string_view font;
    double size;
    Color color;
    HAlign hAlign;
    VAlign vAlign;
    std::vector<DropShadow> filters;
    double boxWidth;
    double boxHeight;
    double scale;
    double tabWidth = 0;  // logical units between tab stops; 0: four blanks
};

struct TtfText {
    // The part of the box that holds glyphs and shadows, in device pixels; null without a renderer
    // or when nothing shows.
    std::shared_ptr<Texture> texture;
    Rect placement;  // where the texture lies in the box, in logical units
    int numLines = 0;
    Rect textBounds;
};

// Lays the text out in the family's TTF (glyphs it lacks from the fallback family) and, given a
// renderer, rasterises it with its filters into one texture, cut to the box.
TtfText rasteriseTtf(Renderer* renderer, Fonts& fonts, const TtfRequest& request);

struct BitmapText {
    struct Glyph {
        std::shared_ptr<Texture> texture;
        Rect region;
        Rect local;
    };
    std::vector<Glyph> glyphs;  // empty without a renderer
    int numLines = 0;
    Rect textBounds;
};

// Lays the text out in a bitmap font scaled by size / native size; a glyph the font lacks is drawn
// from the fallback TTF family at the same size, white like the others so the tint applies.
BitmapText layoutBitmapText(Renderer* renderer, Fonts& fonts, const BitmapFont& font,
                            const TtfRequest& request);

}  // namespace engine
