#pragma once

#include <cairo.h>

#include <string>

#include "tools/artgen/Atlas.h"
#include "tools/artgen/Paint.h"

namespace artgen {

// Backgrounds shared by several atlases.
void drawMeadow(cairo_t* cr, double w, double h);
// The board background (night, or burning in fire mode): sky over the monster rows, then the board panel.
void drawBoardBackground(cairo_t* cr, double w, double h, bool fire);
void drawUpperBackground(cairo_t* cr, double w, double h, bool fire);
void drawClockCover(cairo_t* cr, double w, double h, bool fire);
void drawStars(cairo_t* cr, double w, double h, int count, unsigned seed, double alpha = 1.0);

// A digit or short glyph on a shared baseline, for the number sets.
struct DigitStyle {
    Rgb top, bottom, outline;
    double size, outlineWidth;
    double baseline;  // from the top of the cell
    std::string font = "NanumSquareRound ExtraBold";
};
void drawDigit(Canvas& c, const std::string& glyph, const DigitStyle& s);
// A comma cell is as tall as its tail needs: the comma stands on the digits' baseline and hangs below
// their cells, as a comma does below a line of text.
int commaCellHeight(const DigitStyle& s);
// The pink digit set (friend scores, pet prices): cells 1..9 are the digits 1..9, 10 is "0", 11 is "+"
// and 12 the narrower comma. name(n) gives the region name of cell n.
void addPinkDigits(AtlasBuilder& a, std::string (*name)(int n));

// A text picture (caption, label), centred in the canvas with the shared text style.
void drawCaption(Canvas& c, const std::string& text, const TextStyle& s, double margin = 4);

// A tiny deterministic random source for scattering stars, petals and sparkles.
class Scatter {
public:
    explicit Scatter(unsigned seed) : state_(seed * 2654435761u + 1) {}
    double next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return (state_ & 0xffffff) / double(0x1000000);
    }

private:
    unsigned state_;
};

}  // namespace artgen

namespace artgen {
// The game's logo "쿠밍 타일몹" with a small flower and the five block emblems, in a w x h box.
void drawLogo(cairo_t* cr, double x, double y, double w, double h);
}  // namespace artgen
