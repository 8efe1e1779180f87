#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/display/Color.h"
#include "engine/display/DisplayObject.h"
#include "engine/display/DropShadow.h"

namespace engine {

class Fonts;
class Texture;

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Center, Bottom };

// A part of a field's text; a shortenable one gives way, whole glyphs at a time and marked with "…",
// where its line would not fit the box.
struct TextPiece {
    std::string text;
    bool shortenable = false;
    bool operator==(const TextPiece&) const = default;
};

// Text in a fixed box of logical units, in a TTF family or a registered bitmap font. Never hit by a
// touch: touches pass through to what lies beneath. TTF text is rasterised at size x the device
// scale and kept as a texture until the text, its format, its filters or the scale change.
class TextField : public DisplayObject {
public:
    TextField(double width, double height, std::string text, std::string fontName = "NanumGothic ExtraBold",
              double size = 12, Color color = {0, 0, 0});
    ~TextField() override;

    const std::string& text() const { return text_; }
    void setText(std::string text);
    // The pieces joined are the text; while a line of it is wider than the box, the longest
    // shortenable piece loses its last glyph, until each line keeps to one line of the box.
    void setPieces(std::vector<TextPiece> pieces);
    // The text as the last layout shows it: the text itself, or its pieces as far as they were shortened.
    const std::string& shownText() const { return shown_; }
    const std::string& fontName() const { return fontName_; }
    void setFontName(std::string name);
    double fontSize() const { return size_; }
    void setFontSize(double size);
    Color color() const { return color_; }
    void setColor(Color c);
    HAlign hAlign() const { return hAlign_; }
    void setHAlign(HAlign a);
    VAlign vAlign() const { return vAlign_; }
    void setVAlign(VAlign a);
    // Tab stops every `units` logical units from the line's start; 0 (the default): every four blanks.
    double tabWidth() const { return tabWidth_; }
    void setTabWidth(double units);
    const std::vector<DropShadow>& filters() const { return filters_; }
    void setFilters(std::vector<DropShadow> filters);

    double boxWidth() const { return boxWidth_; }
    double boxHeight() const { return boxHeight_; }
    void setBoxSize(double width, double height);

    // Lays the text out as the next frame would draw it; render does this itself.
    void updateLayout(Fonts& fonts, double deviceScale);
    // From the last layout.
    int numLines() const { return numLines_; }
    // The box around the laid-out lines, in local units.
    Rect textBounds() const { return textBounds_; }

    void render(Painter& painter, const Matrix& world, double alpha) override;

protected:
    std::optional<Rect> contentBounds() const override { return Rect{0, 0, boxWidth_, boxHeight_}; }
    DisplayObject* hitTestLocal(Point) override { return nullptr; }

private:
    struct Quad {
        std::shared_ptr<Texture> texture;
        Rect region;
        Rect local;
    };
    void invalidate() { dirty_ = true; }
    void layoutTtf(Painter* painter, Fonts& fonts, double scale);
    void layoutBitmap(Painter* painter, Fonts& fonts, double scale);
    void layout(Painter* painter, Fonts& fonts, double scale);
    // Decides shown_ from the pieces for this scale and leaves it laid out.
    void fitPieces(Fonts& fonts, double scale);

    double boxWidth_;
    double boxHeight_;
    std::string text_;
    std::string shown_;
    std::vector<TextPiece> pieces_;
    std::string fontName_;
    double size_;
    Color color_;
    HAlign hAlign_ = HAlign::Center;
    VAlign vAlign_ = VAlign::Center;
    std::vector<DropShadow> filters_;
    double tabWidth_ = 0;

    bool dirty_ = true;
    double laidOutScale_ = 0;
    const Fonts* laidOutFonts_ = nullptr;
    std::uint64_t builtGeneration_ = 0;  // of the renderer, which moves on after a lost context
    bool built_ = false;                 // quads made (needs a renderer), not only the layout
    bool bitmap_ = false;
    bool warnedFilters_ = false;
    int numLines_ = 0;
    Rect textBounds_;
    std::vector<Quad> quads_;
};

}  // namespace engine
