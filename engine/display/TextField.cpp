/*
 * Keeps a text field's settings and turns them into textured quads in two stages. Setters only
 * mark the layout dirty. updateLayout then measures without a renderer, so line count and bounds
 * are available before any drawing, and render lays the text out again with the renderer to get
 * the quads it draws. Those quads are reused until the layout or the renderer's generation
 * changes.
 */
#include "engine/display/TextField.h"

#include "engine/DebugLog.h"
#include "engine/display/Fonts.h"
#include "engine/display/Painter.h"
#include "engine/display/Renderer.h"
#include "engine/display/TextRaster.h"

namespace engine {

TextField::TextField(double width, double height, std::string text, std::string fontName, double size,
                     Color color)
    : boxWidth_(width),
      boxHeight_(height),
      text_(std::move(text)),
      fontName_(std::move(fontName)),
      size_(size),
      color_(color) {
    setTouchable(false);
}

TextField::~TextField() = default;

// This and the other setters ignore an equal value, so setting the same text each frame costs no
// new layout. The comma keeps both the assignment and invalidate under the if.
void TextField::setText(std::string text) {
    if (text != text_) text_ = std::move(text), invalidate();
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

void TextField::updateLayout(Fonts& fonts, double deviceScale) {
    // A different scale or Fonts object forces a new layout even when no setter was called.
    if (!dirty_ && laidOutScale_ == deviceScale && laidOutFonts_ == &fonts) return;
    if (fonts.bitmapFont(fontName_)) {
        layoutBitmap(nullptr, fonts, deviceScale);
    } else {
        layoutTtf(nullptr, fonts, deviceScale);
    }
    laidOutScale_ = deviceScale;
    laidOutFonts_ = &fonts;
    dirty_ = false;
    // The quads from this pass were made without a renderer, so render must build them again.
    built_ = false;
}

// A null painter means measuring only: the rasteriser gets no renderer to make a texture on.
void TextField::layoutTtf(Painter* painter, Fonts& fonts, double scale) {
    bitmap_ = false;
    TtfText made = rasteriseTtf(painter != nullptr ? &painter->renderer() : nullptr, fonts,
                                TtfRequest{text_, fontName_, size_, color_, hAlign_, vAlign_, filters_,
                                           boxWidth_, boxHeight_, scale, tabWidth_});
    numLines_ = made.numLines;
    textBounds_ = made.textBounds;
    quads_.clear();
    // Without a texture quads_ stays empty, and render then draws nothing.
    if (made.texture) {
        quads_.push_back({made.texture,
                          Rect{0, 0, static_cast<double>(made.texture->width()),
                               static_cast<double>(made.texture->height())},
                          made.placement});
    }
}

void TextField::layoutBitmap(Painter* painter, Fonts& fonts, double scale) {
    bitmap_ = true;
    // Logged once per field, since this runs again at each layout. The request below passes an
    // empty filter list.
    if (!filters_.empty() && !warnedFilters_) {
        warnedFilters_ = true;
        debugLog("filters on the bitmap-font field \"%s\" are ignored", text_.c_str());
    }
    BitmapText made = layoutBitmapText(
        painter != nullptr ? &painter->renderer() : nullptr, fonts, *fonts.bitmapFont(fontName_),
        TtfRequest{
            text_, fontName_, size_, color_, hAlign_, vAlign_, {}, boxWidth_, boxHeight_, scale, tabWidth_});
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
    // The generation moves on after restoreTextures, so the text is rasterised again even though
    // its layout is still valid.
    if (!built_ || builtGeneration_ != painter.renderer().generation()) {
        if (bitmap_) {
            layoutBitmap(&painter, *fonts, painter.deviceScale());
        } else {
            layoutTtf(&painter, *fonts, painter.deviceScale());
        }
        built_ = true;
        builtGeneration_ = painter.renderer().generation();
    }
    if (quads_.empty()) return;
    // TTF text carries its colour in its pixels; bitmap glyphs are white and take the tint.
    Color tint = bitmap_ ? color_ : Color{255, 255, 255};
    // The clip is a device rectangle, which cannot follow a rotated box, so only axis-aligned
    // bitmap text is cut to its box.
    bool clip = bitmap_ && world.isAxisAligned();
    // When pushClip returns false it has pushed nothing, so returning without popClip keeps the
    // clip stack balanced.
    if (clip && !painter.pushClip(world, Rect{0, 0, boxWidth_, boxHeight_})) return;
    for (const Quad& q : quads_)
        painter.drawQuad(*q.texture, q.region, q.local, world, tint, alpha, blendMode());
    if (clip) painter.popClip();
}

}  // namespace engine
