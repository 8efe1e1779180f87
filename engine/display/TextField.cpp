#include "engine/display/TextField.h"

#include <algorithm>

#include "engine/DebugLog.h"
#include "engine/display/Fonts.h"
#include "engine/display/Painter.h"
#include "engine/display/Renderer.h"
#include "engine/display/TextLayout.h"
#include "engine/display/TextRaster.h"
#include "engine/display/Utf8.h"

namespace engine {

namespace {

constexpr char32_t kMark = U'\u2026';

// What never stands alone: combining marks, variation selectors, the zero-width joiner and skin tones.
bool extendsGlyph(char32_t c) {
    return (c >= 0x0300 && c <= 0x036F) || (c >= 0x1AB0 && c <= 0x1AFF) || (c >= 0x1DC0 && c <= 0x1DFF) ||
           (c >= 0x20D0 && c <= 0x20FF) || (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xFE20 && c <= 0xFE2F) ||
           c == 0x200D || (c >= 0x1F3FB && c <= 0x1F3FF) || (c >= 0xE0100 && c <= 0xE01EF);
}

// Takes the last glyph off: its marks, its base, and what a joiner tied to it.
void dropLastGlyph(std::u32string& s) {
    do {
        while (!s.empty() && extendsGlyph(s.back()))
            s.pop_back();
        if (!s.empty()) s.pop_back();
    } while (!s.empty() && s.back() == 0x200D);
}

// How many lines the text's own breaks make, before any wrapping.
int explicitLines(std::string_view text) {
    const auto noWidth = [](std::u32string_view) { return 0.0; };
    return static_cast<int>(TextLayout::layout(decodeUtf8(text), 0, 0, noWidth).size());
}

}  // namespace

TextField::TextField(double width, double height, std::string text, std::string fontName, double size,
                     Color color)
    : boxWidth_(width),
      boxHeight_(height),
      text_(std::move(text)),
      shown_(text_),
      fontName_(std::move(fontName)),
      size_(size),
      color_(color) {
    setTouchable(false);
}

TextField::~TextField() = default;

void TextField::setText(std::string text) {
    if (text == text_ && pieces_.empty()) return;
    pieces_.clear();
    text_ = std::move(text);
    shown_ = text_;
    invalidate();
}

void TextField::setPieces(std::vector<TextPiece> pieces) {
    if (pieces == pieces_) return;
    std::string joined;
    for (const TextPiece& p : pieces)
        joined += p.text;
    pieces_ = std::move(pieces);
    text_ = std::move(joined);
    shown_ = text_;
    invalidate();
}

void TextField::fitPieces(Fonts& fonts, double scale) {
    shown_ = text_;
    if (std::none_of(pieces_.begin(), pieces_.end(), [](const TextPiece& p) { return p.shortenable; })) {
        layout(nullptr, fonts, scale);
        return;
    }
    const int lines = explicitLines(text_);
    std::vector<std::u32string> kept;
    std::vector<bool> cut(pieces_.size(), false);
    for (const TextPiece& p : pieces_)
        kept.push_back(decodeUtf8(p.text));
    for (;;) {
        std::u32string joined;
        for (std::size_t i = 0; i < kept.size(); ++i) {
            joined += kept[i];
            if (cut[i]) joined += kMark;
        }
        shown_ = encodeUtf8(joined);
        layout(nullptr, fonts, scale);
        if (numLines_ <= lines) return;
        std::size_t longest = kept.size();
        for (std::size_t i = 0; i < kept.size(); ++i) {
            if (pieces_[i].shortenable && !kept[i].empty() &&
                (longest == kept.size() || kept[i].size() > kept[longest].size()))
                longest = i;
        }
        if (longest == kept.size()) return;  // nothing left to give way: the line wraps
        dropLastGlyph(kept[longest]);
        cut[longest] = true;
    }
}
void TextField::setTabWidth(double units) {
    if (units != tabWidth_) tabWidth_ = units, invalidate();
}
void TextField::setFontName(std::string name) {
    if (name != fontName_) fontName_ = std::move(name), invalidate();
}
void TextField::setFontSize(double size) {
    if (size != size_) size_ = size, invalidate();
}
void TextField::setColor(Color c) {
    if (!(c == color_)) color_ = c, invalidate();
}
void TextField::setHAlign(HAlign a) {
    if (a != hAlign_) hAlign_ = a, invalidate();
}
void TextField::setVAlign(VAlign a) {
    if (a != vAlign_) vAlign_ = a, invalidate();
}
void TextField::setFilters(std::vector<DropShadow> filters) {
    if (filters != filters_) filters_ = std::move(filters), invalidate();
}
void TextField::setBoxSize(double width, double height) {
    if (width != boxWidth_ || height != boxHeight_) boxWidth_ = width, boxHeight_ = height, invalidate();
}

void TextField::layout(Painter* painter, Fonts& fonts, double scale) {
    if (bitmap_) {
        layoutBitmap(painter, fonts, scale);
    } else {
        layoutTtf(painter, fonts, scale);
    }
}

void TextField::updateLayout(Fonts& fonts, double deviceScale) {
    if (!dirty_ && laidOutScale_ == deviceScale && laidOutFonts_ == &fonts) return;
    bitmap_ = fonts.bitmapFont(fontName_) != nullptr;
    fitPieces(fonts, deviceScale);
    laidOutScale_ = deviceScale;
    laidOutFonts_ = &fonts;
    dirty_ = false;
    built_ = false;
}

void TextField::layoutTtf(Painter* painter, Fonts& fonts, double scale) {
    TtfText made = rasteriseTtf(painter != nullptr ? &painter->renderer() : nullptr, fonts,
                                TtfRequest{shown_, fontName_, size_, color_, hAlign_, vAlign_, filters_,
                                           boxWidth_, boxHeight_, scale, tabWidth_});
    numLines_ = made.numLines;
    textBounds_ = made.textBounds;
    quads_.clear();
    if (made.texture) {
        quads_.push_back({made.texture,
                          Rect{0, 0, static_cast<double>(made.texture->width()),
                               static_cast<double>(made.texture->height())},
                          made.placement});
    }
}

void TextField::layoutBitmap(Painter* painter, Fonts& fonts, double scale) {
    if (!filters_.empty() && !warnedFilters_) {
        warnedFilters_ = true;
        debugLog("filters on the bitmap-font field \"%s\" are ignored", shown_.c_str());
    }
    BitmapText made = layoutBitmapText(
        painter != nullptr ? &painter->renderer() : nullptr, fonts, *fonts.bitmapFont(fontName_),
        TtfRequest{
            shown_, fontName_, size_, color_, hAlign_, vAlign_, {}, boxWidth_, boxHeight_, scale, tabWidth_});
    numLines_ = made.numLines;
    textBounds_ = made.textBounds;
    quads_.clear();
    for (auto& g : made.glyphs)
        quads_.push_back({std::move(g.texture), g.region, g.local});
}

void TextField::render(Painter& painter, const Matrix& world, double alpha) {
    Fonts* fonts = painter.fonts();
    if (fonts == nullptr) return;
    updateLayout(*fonts, painter.deviceScale());
    if (!built_ || builtGeneration_ != painter.renderer().generation()) {
        layout(&painter, *fonts, painter.deviceScale());
        built_ = true;
        builtGeneration_ = painter.renderer().generation();
    }
    if (quads_.empty()) return;
    // TTF text carries its colour in its pixels; bitmap glyphs are white and take the tint.
    Color tint = bitmap_ ? color_ : Color{255, 255, 255};
    bool clip = bitmap_ && world.isAxisAligned();
    if (clip && !painter.pushClip(world, Rect{0, 0, boxWidth_, boxHeight_})) return;
    for (const Quad& q : quads_)
        painter.drawQuad(*q.texture, q.region, q.local, world, tint, alpha, blendMode());
    if (clip) painter.popClip();
}

}  // namespace engine
