#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "engine/display/BitmapFont.h"

typedef struct _TTF_Font TTF_Font;
typedef struct _FcConfig FcConfig;

namespace engine {

// Family names as the game gives them, mapped to fontconfig patterns. A setting: the game or a
// test may replace any entry.
struct FontTable {
    std::map<std::string, std::string, std::less<>> patterns;
    // Used for an unknown family.
    std::string defaultFamily;
    // Draws every glyph the chosen font lacks.
    std::string fallbackFamily;

    static FontTable defaults();
};

// TTF fonts by family name (through fontconfig and SDL_ttf) and bitmap fonts by registered name.
class Fonts {
public:
    explicit Fonts(FontTable table = FontTable::defaults());
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;
    ~Fonts();

    void registerBitmapFont(std::string name, std::shared_ptr<BitmapFont> font);
    std::shared_ptr<BitmapFont> bitmapFont(std::string_view name) const;

    // The family's font at a pixel size, or null when even the default cannot be opened. An unknown
    // family gives the default one, with one debug print per family.
    TTF_Font* ttf(std::string_view family, int pixelSize);
    TTF_Font* fallback(int pixelSize) { return ttf(table_.fallbackFamily, pixelSize); }
    // The font that draws c at a pixel size: the family's, else the fallback family's, else whichever
    // font fontconfig finds with the glyph (emoji, right-to-left scripts); the family's when none has it.
    TTF_Font* fontFor(char32_t c, std::string_view family, int pixelSize);
    // The file fontconfig picks for a family; empty when there is none.
    std::string fileFor(std::string_view family);

    const FontTable& table() const { return table_; }

private:
    FontTable table_;
    FcConfig* config_ = nullptr;
    std::map<std::string, std::string, std::less<>> files_;
    std::map<std::pair<std::string, int>, TTF_Font*> open_;
    std::map<char32_t, std::string> fileWith_;  // by code point: a font file with its glyph, or none
    std::map<std::pair<std::string, int>, TTF_Font*> openFiles_;
    std::set<std::string, std::less<>> warned_;
    std::map<std::string, std::shared_ptr<BitmapFont>, std::less<>> bitmapFonts_;
};

}  // namespace engine
