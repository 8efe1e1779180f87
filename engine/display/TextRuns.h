#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/display/Texture.h"

typedef struct _TTF_Font TTF_Font;

namespace engine {

class Fonts;

// A stretch of one line in one writing direction, by logical positions [start, end).
struct BidiRun {
    std::size_t start;
    std::size_t end;
    bool rtl;
};

// The runs of one line (no breaks) in the order they stand from left to right: Hebrew and Arabic
// right to left within a line read from left to right, as the game's own texts are.
std::vector<BidiRun> visualRuns(std::u32string_view line);

// A character as it shows in right-to-left text: brackets and the like turn round.
char32_t mirroredInRtl(char32_t c);

// One line of TTF text as it is drawn: its parts from left to right, each in a font that has its
// glyphs (Fonts::fontFor), right-to-left parts shaped as such. Widths in device pixels.
class TtfLine {
public:
    struct Part {
        TTF_Font* font;
        std::u32string text;  // in logical order
        std::size_t start;    // of text in the line
        bool rtl;
        double x;
        double width;
    };

    TtfLine(Fonts& fonts, std::string_view family, int pixelSize, std::u32string_view text);

    double width() const { return width_; }
    const std::vector<Part>& parts() const { return parts_; }
    // Where the caret before logical character i stands, from the line's left; i = the length gives
    // the place after the last character.
    double caretX(std::size_t i) const;

    // The parts of a stretch of one direction, from left to right, x from 0; `start` is where the
    // stretch begins in its line.
    static std::vector<Part> runParts(Fonts& fonts, std::string_view family, int pixelSize,
                                      std::u32string_view stretch, std::size_t start, bool rtl);
    // The part's glyphs in white, as TTF_RenderUTF8_Blended gives them; null when it draws nothing.
    static SurfacePtr renderPart(const Part& part);
    // Measures a run of one font in a direction.
    static double measure(TTF_Font* font, std::u32string_view text, bool rtl);

private:
    std::vector<Part> parts_;
    double width_ = 0;
    std::size_t length_ = 0;
};

}  // namespace engine
