#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>

typedef struct _TTF_Font TTF_Font;
struct SDL_Surface;

namespace engine {

// TrueType fonts of the native layer by family name and pixel size, found through fontconfig
// ("NanumGothic ExtraBold" is NanumGothic with style ExtraBold). An unknown family falls back to
// NanumGothic, so Korean text always has glyphs.
class NativeFonts {
public:
    NativeFonts();
    ~NativeFonts();
    NativeFonts(const NativeFonts&) = delete;
    NativeFonts& operator=(const NativeFonts&) = delete;

    // Null when no font file can be found or opened.
    TTF_Font* font(const std::string& family, int pixelSize);
    // White text on transparent, for tinting; null for empty text or no font.
    SDL_Surface* render(TTF_Font* font, const std::string& utf8);
    // Width in pixels of `utf8` in `font`.
    static int measure(TTF_Font* font, const std::string& utf8);

    static std::string fileFor(const std::string& family);

private:
    std::map<std::string, std::string> files_;
    std::map<std::pair<std::string, int>, TTF_Font*> fonts_;
};

}  // namespace engine
