#include "engine/display/TextRuns.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <unicode/ubidi.h>
#include <unicode/uchar.h>

#include <algorithm>

#include "engine/display/Fonts.h"
#include "engine/display/Utf8.h"

namespace engine {

namespace {

bool rightToLeft(char32_t c) {
    return (c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF) ||
           (c >= 0x10800 && c <= 0x10FFF) || (c >= 0x1E800 && c <= 0x1EFFF) || c == 0x200F || c == 0x202B ||
           c == 0x202E || c == 0x2067;
}

// The script HarfBuzz shapes a right-to-left part in; unknown leaves it to the font.
const char* scriptOf(std::u32string_view text) {
    for (char32_t c : text) {
        if ((c >= 0x0600 && c <= 0x06FF) || (c >= 0x0750 && c <= 0x077F) || (c >= 0x08A0 && c <= 0x08FF) ||
            (c >= 0xFB50 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF))
            return "Arab";
        if ((c >= 0x0590 && c <= 0x05FF) || (c >= 0xFB1D && c <= 0xFB4F)) return "Hebr";
    }
    return "Zzzz";
}

// Sets a shared font to shape one part, and back to left to right when it goes.
class Shaping {
public:
    Shaping(TTF_Font* font, std::u32string_view text, bool rtl) : font_(rtl ? font : nullptr) {
        if (font_ == nullptr) return;
        TTF_SetFontDirection(font_, TTF_DIRECTION_RTL);
        TTF_SetFontScriptName(font_, scriptOf(text));
    }
    ~Shaping() {
        if (font_ == nullptr) return;
        TTF_SetFontDirection(font_, TTF_DIRECTION_LTR);
        TTF_SetFontScriptName(font_, "Zzzz");
    }
    Shaping(const Shaping&) = delete;
    Shaping& operator=(const Shaping&) = delete;

private:
    TTF_Font* font_;
};

}  // namespace

std::vector<BidiRun> visualRuns(std::u32string_view line) {
    if (std::none_of(line.begin(), line.end(), rightToLeft)) return {{0, line.size(), false}};
    std::u16string units;
    std::vector<std::size_t> logical;  // the character of each UTF-16 unit
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char32_t c = line[i];
        if (c > 0xFFFF) {
            units.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
            units.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
            logical.insert(logical.end(), {i, i});
        } else {
            units.push_back(static_cast<char16_t>(c));
            logical.push_back(i);
        }
    }
    UErrorCode status = U_ZERO_ERROR;
    UBiDi* bidi = ubidi_openSized(static_cast<int32_t>(units.size()), 0, &status);
    ubidi_setPara(bidi, units.data(), static_cast<int32_t>(units.size()), UBIDI_LTR, nullptr, &status);
    const int32_t count = ubidi_countRuns(bidi, &status);
    std::vector<BidiRun> runs;
    for (int32_t k = 0; U_SUCCESS(status) && k < count; ++k) {
        int32_t start = 0;
        int32_t length = 0;
        const UBiDiDirection direction = ubidi_getVisualRun(bidi, k, &start, &length);
        if (length <= 0) continue;
        runs.push_back({logical[static_cast<std::size_t>(start)],
                        logical[static_cast<std::size_t>(start + length - 1)] + 1, direction == UBIDI_RTL});
    }
    ubidi_close(bidi);
    if (U_FAILURE(status)) return {{0, line.size(), false}};
    return runs;
}

char32_t mirroredInRtl(char32_t c) {
    return static_cast<char32_t>(u_charMirror(static_cast<UChar32>(c)));
}

double TtfLine::measure(TTF_Font* font, std::u32string_view text, bool rtl) {
    if (font == nullptr || text.empty()) return 0;
    Shaping shaping(font, text, rtl);
    int w = 0;
    int h = 0;
    const std::string utf8 = encodeUtf8(text);
    return TTF_SizeUTF8(font, utf8.c_str(), &w, &h) == 0 ? w : 0;
}

SurfacePtr TtfLine::renderPart(const Part& part) {
    if (part.font == nullptr || part.text.empty()) return nullptr;
    Shaping shaping(part.font, part.text, part.rtl);
    const std::string utf8 = encodeUtf8(part.text);
    return SurfacePtr(TTF_RenderUTF8_Blended(part.font, utf8.c_str(), SDL_Color{255, 255, 255, 255}));
}

std::vector<TtfLine::Part> TtfLine::runParts(Fonts& fonts, std::string_view family, int pixelSize,
                                             std::u32string_view stretch, std::size_t start, bool rtl) {
    std::vector<Part> parts;
    for (std::size_t i = 0; i < stretch.size(); ++i) {
        TTF_Font* font = fonts.fontFor(stretch[i], family, pixelSize);
        if (parts.empty() || parts.back().font != font) parts.push_back({font, {}, start + i, rtl, 0, 0});
        parts.back().text.push_back(stretch[i]);
    }
    // A right-to-left stretch's parts stand from its end to its start.
    if (rtl) std::reverse(parts.begin(), parts.end());
    double x = 0;
    for (Part& part : parts) {
        part.width = measure(part.font, part.text, part.rtl);
        part.x = x;
        x += part.width;
    }
    return parts;
}

TtfLine::TtfLine(Fonts& fonts, std::string_view family, int pixelSize, std::u32string_view text)
    : length_(text.size()) {
    for (const BidiRun& run : visualRuns(text)) {
        for (Part& part : runParts(fonts, family, pixelSize, text.substr(run.start, run.end - run.start),
                                   run.start, run.rtl)) {
            part.x += width_;
            parts_.push_back(std::move(part));
        }
        if (!parts_.empty()) width_ = parts_.back().x + parts_.back().width;
    }
}

double TtfLine::caretX(std::size_t i) const {
    const bool after = i >= length_;
    const std::size_t at = after ? (length_ == 0 ? 0 : length_ - 1) : i;
    for (const Part& part : parts_) {
        if (at < part.start || at >= part.start + part.text.size()) continue;
        const std::size_t into = at - part.start + (after ? 1 : 0);
        const double w = measure(part.font, std::u32string_view(part.text).substr(0, into), part.rtl);
        return part.rtl ? part.x + part.width - w : part.x + w;
    }
    return 0;
}

}  // namespace engine
