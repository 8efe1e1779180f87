/*
 * Opens SDL_ttf fonts by family and pixel size, with fontconfig choosing the file. font() goes
 * through two caches: family to file path, so the costly lookup runs once per family, and family
 * plus size to the open font. The object owns the fonts it hands out, so callers must neither
 * close them nor use them after it is gone.
 */
#include "engine/native/NativeFonts.h"

#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include "engine/DebugLog.h"

namespace engine {

namespace {

std::string matchFile(FcConfig* config, const std::string& pattern) {
    FcPattern* query = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
    if (!query) return {};
    FcConfigSubstitute(config, query, FcMatchPattern);
    FcDefaultSubstitute(query);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, query, &result);
    std::string file;
    FcChar8* path = nullptr;
    if (match && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) {
        // The path belongs to the match pattern, so it is copied before the pattern is destroyed
        // below.
        file = reinterpret_cast<const char*>(path);
    }
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(query);
    return file;
}

}  // namespace

NativeFonts::NativeFonts() {
    if (TTF_Init() != 0) debugLog("SDL_ttf: %s", TTF_GetError());
}

NativeFonts::~NativeFonts() {
    // Fonts are closed first, while SDL_ttf is still running.
    for (auto& [key, font] : fonts_)
        TTF_CloseFont(font);
    TTF_Quit();
}

std::string NativeFonts::fileFor(const std::string& family) {
    // A configuration of our own, released after the lookup: fontconfig's shared default one is
    // never freed, and lookups happen once per family.
    FcConfig* config = FcInitLoadConfigAndFonts();
    // "Family Style" names map to fontconfig's "Family:style=Style".
    std::string pattern = family.empty() ? "NanumGothic" : family;
    // Only a known style word after the last space is split off: "NanumGothic ExtraBold" becomes
    // "NanumGothic:style=ExtraBold", while "Nanum Pen" stays whole.
    if (auto space = pattern.rfind(' '); space != std::string::npos) {
        std::string style = pattern.substr(space + 1);
        if (style == "ExtraBold" || style == "Bold" || style == "Light" || style == "Regular") {
            pattern = pattern.substr(0, space) + ":style=" + style;
        }
    }
    std::string file = matchFile(config, pattern);
    if (file.empty()) file = matchFile(config, "NanumGothic");
    FcConfigDestroy(config);
    return file;
}

TTF_Font* NativeFonts::font(const std::string& family, int pixelSize) {
    // Clamped before the key is built, so requests for 600 and 512 share one font.
    if (pixelSize < 1) pixelSize = 1;
    if (pixelSize > 512) pixelSize = 512;
    auto key = std::make_pair(family, pixelSize);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    auto file = files_.find(family);
    if (file == files_.end()) file = files_.emplace(family, fileFor(family)).first;
    TTF_Font* opened = file->second.empty() ? nullptr : TTF_OpenFont(file->second.c_str(), pixelSize);
    if (!opened) debugLog("no font for \"%s\": %s", family.c_str(), TTF_GetError());
    // A failure is stored as null too, so a missing font is logged once per family and size and
    // not searched for at every call.
    fonts_.emplace(key, opened);
    return opened;
}

SDL_Surface* NativeFonts::render(TTF_Font* font, const std::string& utf8) {
    if (!font || utf8.empty()) return nullptr;
    // The caller owns the returned surface and frees it.
    return TTF_RenderUTF8_Blended(font, utf8.c_str(), SDL_Color{255, 255, 255, 255});
}

int NativeFonts::measure(TTF_Font* font, const std::string& utf8) {
    if (!font || utf8.empty()) return 0;
    int w = 0;
    int h = 0;
    TTF_SizeUTF8(font, utf8.c_str(), &w, &h);
    return w;
}

}  // namespace engine
