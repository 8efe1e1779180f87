#include "engine/display/Fonts.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <stdexcept>

#include "engine/DebugLog.h"

namespace engine {

FontTable FontTable::defaults() {
    FontTable t;
    t.patterns = {
        {"NanumGothic ExtraBold", "NanumGothic:style=ExtraBold"},
        // Not free: a bold condensed sans of similar width stands in.
        {"Klavika Bold", "DejaVu Sans:style=Condensed Bold"},
    };
    t.defaultFamily = "NanumGothic ExtraBold";
    t.fallbackFamily = "NanumGothic ExtraBold";
    return t;
}

Fonts::Fonts(FontTable table) : table_(std::move(table)) {
    if (TTF_Init() != 0)
        throw std::runtime_error(std::string("fonts: SDL_ttf does not start: ") + TTF_GetError());
    // May be null; fileFor() then finds no file for any family.
    config_ = FcInitLoadConfigAndFonts();
}

Fonts::~Fonts() {
    for (auto& [key, font] : open_)
        TTF_CloseFont(font);
    for (auto& [key, font] : openFiles_)
        if (font != nullptr) TTF_CloseFont(font);
    if (config_ != nullptr) FcConfigDestroy(config_);
    TTF_Quit();
}

void Fonts::registerBitmapFont(std::string name, std::shared_ptr<BitmapFont> font) {
    // Registering a name again replaces the earlier font.
    bitmapFonts_[std::move(name)] = std::move(font);
}

std::shared_ptr<BitmapFont> Fonts::bitmapFont(std::string_view name) const {
    auto it = bitmapFonts_.find(name);
    return it == bitmapFonts_.end() ? nullptr : it->second;
}

namespace {

// A font pattern ready for fontconfig to match, with the characters it must have when given; null when
// it does not parse.
FcPattern* patternToMatch(FcConfig* config, const std::string& name, const FcCharSet* chars = nullptr) {
    FcPattern* p = FcNameParse(reinterpret_cast<const FcChar8*>(name.c_str()));
    if (p == nullptr) return nullptr;
    if (chars != nullptr) FcPatternAddCharSet(p, FC_CHARSET, chars);
    FcConfigSubstitute(config, p, FcMatchPattern);
    FcDefaultSubstitute(p);
    return p;
}

}  // namespace

std::string Fonts::fileFor(std::string_view family) {
    if (auto it = files_.find(family); it != files_.end()) return it->second;
    std::string file;
    auto pattern = table_.patterns.find(family);
    if (pattern != table_.patterns.end() && config_ != nullptr) {
        if (FcPattern* p = patternToMatch(config_, pattern->second)) {
            FcResult result = FcResultNoMatch;
            FcPattern* match = FcFontMatch(config_, p, &result);
            FcChar8* path = nullptr;
            if (match != nullptr && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) {
                file = reinterpret_cast<const char*>(path);
            }
            if (match != nullptr) FcPatternDestroy(match);
            FcPatternDestroy(p);
        }
    }
    files_.emplace(std::string(family), file);
    return file;
}

TTF_Font* Fonts::ttf(std::string_view family, int pixelSize) {
    pixelSize = std::max(1, pixelSize);
    std::string name(family);
    if (table_.patterns.find(name) == table_.patterns.end()) {
        // insert() reports true only for a new name, which limits the print to one per family.
        if (warned_.insert(name).second) {
            debugLog("font family \"%s\" is unknown; using \"%s\"", name.c_str(),
                     table_.defaultFamily.c_str());
        }
        name = table_.defaultFamily;
    }
    auto key = std::make_pair(name, pixelSize);
    if (auto it = open_.find(key); it != open_.end()) return it->second;
    std::string file = fileFor(name);
    TTF_Font* font = file.empty() ? nullptr : TTF_OpenFont(file.c_str(), pixelSize);
    if (font == nullptr) {
        // The prefix keeps this message apart from the unknown-family one in the same set. Failed
        // opens are not cached, so a later call tries again.
        if (warned_.insert("open:" + name).second) {
            SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "font \"%s\" cannot be opened (%s)", name.c_str(),
                         file.empty() ? "fontconfig found no file" : TTF_GetError());
        }
        // Recurses at most once: the second call has the default name and fails this test.
        if (name != table_.defaultFamily && table_.patterns.count(table_.defaultFamily) != 0) {
            return ttf(table_.defaultFamily, pixelSize);
        }
        return nullptr;
    }
    open_.emplace(key, font);
    return font;
}

namespace {

bool provides(TTF_Font* font, char32_t c) {
    return font != nullptr && TTF_GlyphIsProvided32(font, c) != 0;
}

}  // namespace

TTF_Font* Fonts::fontFor(char32_t c, std::string_view family, int pixelSize) {
    TTF_Font* primary = ttf(family, pixelSize);
    if (provides(primary, c) || c < 0x20) return primary;
    if (TTF_Font* fallbackFont = fallback(pixelSize); provides(fallbackFont, c)) return fallbackFont;
    auto known = fileWith_.find(c);
    if (known == fileWith_.end()) {
        std::string file;
        if (config_ != nullptr) {
            const auto own = table_.patterns.find(table_.defaultFamily);
            const std::string near = own != table_.patterns.end() ? own->second : "sans-serif";
            FcCharSet* wanted = FcCharSetCreate();
            FcCharSetAddChar(wanted, c);
            if (FcPattern* p = patternToMatch(config_, near, wanted)) {
                FcResult result = FcResultNoMatch;
                // The nearest font to the game's own that has the glyph.
                FcFontSet* sorted = FcFontSort(config_, p, FcFalse, nullptr, &result);
                for (int i = 0; sorted != nullptr && i < sorted->nfont && file.empty(); ++i) {
                    FcCharSet* has = nullptr;
                    FcChar8* path = nullptr;
                    if (FcPatternGetCharSet(sorted->fonts[i], FC_CHARSET, 0, &has) == FcResultMatch &&
                        FcCharSetHasChar(has, c) &&
                        FcPatternGetString(sorted->fonts[i], FC_FILE, 0, &path) == FcResultMatch)
                        file = reinterpret_cast<const char*>(path);
                }
                if (sorted != nullptr) FcFontSetDestroy(sorted);
                FcPatternDestroy(p);
            }
            FcCharSetDestroy(wanted);
        }
        known = fileWith_.emplace(c, file).first;
    }
    if (known->second.empty()) return primary;
    const auto key = std::make_pair(known->second, std::max(1, pixelSize));
    auto open = openFiles_.find(key);
    if (open == openFiles_.end())
        open = openFiles_.emplace(key, TTF_OpenFont(key.first.c_str(), key.second)).first;
    return provides(open->second, c) ? open->second : primary;
}

}  // namespace engine
