#include <iconv.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/artgen/AssetManifest.h"
#include "tools/artgen/Atlas.h"
#include "tools/artgen/Jobs.h"
#include "tools/artgen/Paint.h"

namespace artgen {

namespace {

constexpr int kTexture = 2048;
constexpr int kOutline = 1;
// Clear pixels between cells and along the texture's edges, so that filtered sampling at the
// border of one glyph does not pick up the next.
constexpr int kGap = 2;

// Covers one to three bytes, which is enough up to 0xFFFF; the codes used here end at 0xD7A3. For
// example, 0xAC00 becomes EA B0 80.
std::string utf8(char32_t cp) {
    std::string s;
    if (cp < 0x80)
        s += char(cp);
    else if (cp < 0x800)
        s += {char(0xc0 | (cp >> 6)), char(0x80 | (cp & 0x3f))};
    else
        s += {char(0xe0 | (cp >> 12)), char(0x80 | ((cp >> 6) & 0x3f)), char(0x80 | (cp & 0x3f))};
    return s;
}

// The 2,350 Hangul syllables of KS X 1001: EUC-KR rows 0xB0..0xC8, cells 0xA1..0xFE.
std::vector<char32_t> ksx1001Hangul() {
    // Naming the byte order keeps a byte order mark out of the output, which has room for just one
    // code. The bytes are read back as a char32_t, so this relies on a little-endian machine.
    iconv_t cd = iconv_open("UTF-32LE", "EUC-KR");
    if (cd == iconv_t(-1)) throw std::runtime_error("font: no EUC-KR converter");
    std::vector<char32_t> out;
    // 25 rows of 94 cells make the 2,350 pairs.
    for (int row = 0xb0; row <= 0xc8; ++row)
        for (int cell = 0xa1; cell <= 0xfe; ++cell) {
            char in[2] = {char(row), char(cell)};
            char32_t cp = 0;
            // iconv moves the pointers and lowers the counts, so they are set afresh for each
            // pair. A pair that does not convert, or lands outside the syllables, is left out
            // without an error.
            char* ip = in;
            char* op = reinterpret_cast<char*>(&cp);
            size_t il = 2, ol = 4;
            if (iconv(cd, &ip, &il, &op, &ol) != size_t(-1) && cp >= 0xac00 && cp <= 0xd7a3)
                out.push_back(cp);
        }
    iconv_close(cd);
    return out;
}

struct Glyph {
    char32_t id;
    int x = 0, y = 0, w = 0, h = 0, xoffset = 0, yoffset = 0, xadvance = 0;
};

}  // namespace

void writeBitmapFont(const std::string& dir) {
    std::vector<char32_t> codes;
    for (char32_t c = 0x20; c <= 0x7e; ++c)
        codes.push_back(c);
    for (char32_t c : ksx1001Hangul())
        codes.push_back(c);
    std::sort(codes.begin(), codes.end());

    cairo_surface_t* tex = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kTexture, kTexture);
    cairo_t* cr = cairo_create(tex);
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* desc = pango_font_description_from_string("NanumGothic ExtraBold");
    pango_font_description_set_absolute_size(desc, manifest::kFontNativeSize * PANGO_SCALE);
    pango_layout_set_font_description(layout, desc);
    pango_font_description_free(desc);

    pango_layout_set_text(layout, "Ag한", -1);
    PangoRectangle ink, logical;
    pango_layout_get_pixel_extents(layout, &ink, &logical);
    const int lineHeight = logical.height;
    const int base = pango_layout_get_baseline(layout) / PANGO_SCALE;

    std::vector<Glyph> glyphs;
    int penX = kGap, penY = kGap, rowH = 0;
    for (char32_t cp : codes) {
        const std::string s = utf8(cp);
        pango_layout_set_text(layout, s.c_str(), -1);
        pango_layout_get_pixel_extents(layout, &ink, &logical);
        Glyph g{cp};
        g.xadvance = logical.width;
        if (ink.width == 0 || ink.height == 0) {  // space: an advance and no picture
            g.x = 0;
            g.y = 0;
            glyphs.push_back(g);
            continue;
        }
        g.w = ink.width + 2 * kOutline + 2;
        g.h = ink.height + 2 * kOutline + 2;
        if (penX + g.w + kGap > kTexture) {
            penX = kGap;
            penY += rowH + kGap;
            rowH = 0;
        }
        if (penY + g.h + kGap > kTexture) throw std::runtime_error("font: the glyphs do not fit one texture");
        g.x = penX;
        g.y = penY;
        g.xoffset = ink.x - kOutline - 1;
        g.yoffset = ink.y - kOutline - 1;
        // Draw: the layout's origin sits so that the ink lands inside the cell.
        const double ox = g.x - g.xoffset, oy = g.y - g.yoffset;
        cairo_new_path(cr);
        cairo_move_to(cr, ox, oy);
        pango_cairo_layout_path(cr, layout);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        setRgb(cr, hex(0x1a1030), 0.9);
        cairo_set_line_width(cr, 2 * kOutline);
        cairo_stroke_preserve(cr);
        setRgb(cr, {1, 1, 1});
        cairo_fill(cr);
        penX += g.w + kGap;
        rowH = std::max(rowH, g.h);
        glyphs.push_back(g);
    }
    g_object_unref(layout);
    cairo_destroy(cr);
    writeTexture(tex, dir + "/" + std::string(manifest::kFontTextureStem));
    cairo_surface_destroy(tex);

    std::ofstream xml(dir + "/" + std::string(manifest::kFontDescription), std::ios::binary);
    xml << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<font>\n";
    xml << "  <info face=\"" << manifest::kFontName << "\" size=\"" << manifest::kFontNativeSize << "\"/>\n";
    xml << "  <common lineHeight=\"" << lineHeight << "\" base=\"" << base << "\" scaleW=\"" << kTexture
        << "\" scaleH=\"" << kTexture << "\" pages=\"1\"/>\n";
    xml << "  <pages>\n    <page id=\"0\" file=\"" << manifest::kFontTexture << "\"/>\n  </pages>\n";
    xml << "  <chars count=\"" << glyphs.size() << "\">\n";
    for (const Glyph& g : glyphs) {
        xml << "    <char id=\"" << uint32_t(g.id) << "\" x=\"" << g.x << "\" y=\"" << g.y << "\" width=\""
            << g.w << "\" height=\"" << g.h << "\" xoffset=\"" << g.xoffset << "\" yoffset=\"" << g.yoffset
            << "\" xadvance=\"" << g.xadvance << "\" page=\"0\" chnl=\"15\"/>\n";
    }
    xml << "  </chars>\n  <kernings count=\"0\"/>\n</font>\n";
    if (!xml) throw std::runtime_error("cannot write the font description");
}

}  // namespace artgen
