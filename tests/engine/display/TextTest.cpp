#include <gtest/gtest.h>

#include <SDL_ttf.h>

#include "TestImages.h"
#include "engine/display/Fonts.h"
#include "engine/display/Image.h"
#include "engine/display/Stage.h"
#include "engine/display/TextField.h"
#include "engine/display/TextLayout.h"
#include "engine/display/TextRuns.h"
#include "engine/display/Utf8.h"

namespace engine {
namespace {

using test::blue;
using test::green;
using test::red;

// Every character 10 wide: layouts are exact.
double fixed(std::u32string_view s) {
    return 10.0 * static_cast<double>(s.size());
}

std::vector<std::string> lineTexts(std::string_view text, double box, double tab = 40) {
    std::vector<std::string> r;
    for (const auto& l : TextLayout::layout(decodeUtf8(text), box, tab, fixed))
        r.push_back(encodeUtf8(l.text));
    return r;
}

TEST(TextLayout, BreaksWrapsAndTabs) {
    using L = std::vector<std::string>;
    EXPECT_EQ(lineTexts("a\nb\rc\r\nd", 0), (L{"a", "b", "c", "d"}));
    EXPECT_EQ(lineTexts("a\n\nb", 0), (L{"a", "", "b"}));
    EXPECT_EQ(lineTexts("a\r\n", 0), (L{"a", ""}));
    EXPECT_EQ(lineTexts("", 0), (L{""}));
    EXPECT_EQ(lineTexts("aaa bbb ccc", 65), (L{"aaa", "bbb", "ccc"}));
    EXPECT_EQ(lineTexts("aaa bbb ccc", 70), (L{"aaa bbb", "ccc"}));     // exactly fits
    EXPECT_EQ(lineTexts("abcdefghij", 40), (L{"abcd", "efgh", "ij"}));  // one word wider than the box
    EXPECT_EQ(lineTexts("ab abcdefgh", 40), (L{"ab", "abcd", "efgh"}));
    EXPECT_EQ(lineTexts("x", 5), (L{"x"}));  // a line keeps at least one character

    // Tabs advance to the next multiple of the tab width from the line start.
    auto line = TextLayout::place(U"Lv\t1\t\t2", 40, fixed);
    ASSERT_EQ(line.segments.size(), 3u);
    EXPECT_EQ(line.segments[0].x, 0);
    EXPECT_EQ(line.segments[1].x, 40);
    EXPECT_EQ(line.segments[2].x, 120);
    EXPECT_EQ(line.width, 130);
    EXPECT_EQ(TextLayout::place(U"abcd\tx", 40, fixed).segments[1].x, 80);  // at a stop already: the next
}

TEST(Utf8, RoundTripAndMalformedBytes) {
    std::string korean = "무제한12 \xF0\x9F\x98\x80";
    EXPECT_EQ(encodeUtf8(decodeUtf8(korean)), korean);
    EXPECT_EQ(decodeUtf8("무").size(), 1u);
    EXPECT_EQ(decodeUtf8("a\xFF"
                         "b"),
              (std::u32string{U'a', U'\uFFFD', U'b'}));
    EXPECT_EQ(decodeUtf8("\xE2\x82"), (std::u32string{U'\uFFFD', U'\uFFFD'}));  // truncated
    EXPECT_EQ(decodeUtf8("\xC0\xAF"), (std::u32string{U'\uFFFD', U'\uFFFD'}));  // overlong
}

TEST(Fonts, FamiliesComeThroughTheFontTable) {
    Fonts fonts;
    EXPECT_TRUE(fonts.fileFor("NanumGothic ExtraBold").ends_with("NanumGothicExtraBold.ttf"));
    EXPECT_TRUE(fonts.fileFor("Klavika Bold").ends_with("DejaVuSansCondensed-Bold.ttf"));
    EXPECT_EQ(fonts.fileFor("No Such Family"), "");
    TTF_Font* unknown = fonts.ttf("No Such Family", 20);
    EXPECT_EQ(unknown, fonts.ttf("NanumGothic ExtraBold", 20));  // the default
    EXPECT_NE(fonts.ttf("Klavika Bold", 20), nullptr);
    EXPECT_EQ(TTF_GlyphIsProvided32(fonts.ttf("Klavika Bold", 20), U'무'), 0);  // hence the fallback
    EXPECT_NE(TTF_GlyphIsProvided32(fonts.fallback(20), U'무'), 0);
}

TEST(DropShadowMath, OuterShadowLiesBeneathAndInnerInside) {
    // A 4 x 4 opaque white square in a 12 x 12 picture.
    auto square = [] {
        PixelLayer p(12, 12);
        for (int y = 4; y < 8; ++y)
            for (int x = 4; x < 8; ++x)
                for (int c = 0; c < 4; ++c)
                    p.rgba[(y * 12 + x) * 4 + c] = 1;
        return p;
    };
    PixelLayer outer = square();
    applyShadows(outer, {DropShadow{2, 45, 0x000000, 0.8, 1, 1, 1, false}}, 1.0);
    // d 2 at 45 degrees: (1.41, 1.41) rounds to one pixel right and down.
    EXPECT_NEAR(outer.alphaAt(8, 8), 0.8f, 1e-6);          // shadow only
    EXPECT_NEAR(outer.rgba[(8 * 12 + 8) * 4], 0.f, 1e-6);  // black
    EXPECT_NEAR(outer.alphaAt(5, 5), 1.f, 1e-6);           // the square stays on top, white
    EXPECT_NEAR(outer.rgba[(5 * 12 + 5) * 4], 1.f, 1e-6);
    EXPECT_EQ(outer.alphaAt(3, 3), 0.f);  // nothing up and left

    PixelLayer inner = square();
    applyShadows(inner, {DropShadow{2, 45, 0x000000, 0.8, 1, 1, 1, true}}, 1.0);
    EXPECT_EQ(inner.alphaAt(8, 8), 0.f);                    // nothing outside the glyph
    EXPECT_NEAR(inner.alphaAt(4, 4), 1.f, 1e-6);            // alpha kept
    EXPECT_NEAR(inner.rgba[(4 * 12 + 4) * 4], 0.2f, 1e-6);  // the lit-away edge is shaded 0.8
    EXPECT_NEAR(inner.rgba[(6 * 12 + 6) * 4], 1.f, 1e-6);   // the inside stays white

    PixelLayer strong = square();
    applyShadows(strong, {DropShadow{0, 0, 0xFF0000, 0.8, 1, 1, 4, false}}, 1.0);
    EXPECT_NEAR(strong.alphaAt(4, 4), 1.f, 1e-6);  // alpha x strength clamps at 1

    std::vector<float> line = {0, 0, 3, 0, 0};
    boxBlur(line, 5, 1, 3, 1);
    EXPECT_EQ(line, (std::vector<float>{0, 1, 1, 1, 0}));
    // An even box stays centred: it does not pull a shadow back toward the light by half a pixel.
    std::vector<float> even = {0, 0, 4, 0, 0};
    boxBlur(even, 5, 1, 2, 1);
    EXPECT_EQ(even, (std::vector<float>{0, 1, 2, 1, 0}));
    std::vector<float> four = {0, 0, 0, 8, 0, 0, 0};
    boxBlur(four, 7, 1, 4, 1);
    EXPECT_EQ(four, (std::vector<float>{0, 1, 2, 2, 2, 1, 0}));
}

// Right-to-left stretches stand in their reading order within lines that read from the left, also
// where they open the line; digits after them keep their own order.
TEST(TextRuns, VisualRunsOfMixedLines) {
    struct Case {
        std::u32string line;
        std::vector<BidiRun> runs;
    };
    const Case cases[] = {
        {U"abc 가나", {{0, 6, false}}},
        {U"ab שלום cd", {{0, 3, false}, {3, 7, true}, {7, 10, false}}},
        {U"مرحبا ab", {{0, 5, true}, {5, 8, false}}},
        {U"שלום12", {{4, 6, false}, {0, 4, true}}},
        {U"a😀b", {{0, 3, false}}},
        {U"", {{0, 0, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(encodeUtf8(c.line));
        const auto runs = visualRuns(c.line);
        ASSERT_EQ(runs.size(), c.runs.size());
        for (std::size_t i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(runs[i].start, c.runs[i].start) << i;
            EXPECT_EQ(runs[i].end, c.runs[i].end) << i;
            EXPECT_EQ(runs[i].rtl, c.runs[i].rtl) << i;
        }
    }
    EXPECT_EQ(mirroredInRtl(U'('), U')');
    EXPECT_EQ(mirroredInRtl(U'a'), U'a');
}

// Emoji and Hebrew or Arabic letters, which the game's font lacks, come from fonts that have them; a
// right-to-left word puts its caret's start at its right.
TEST(TextRuns, EveryPartIsInAFontWithItsGlyphs) {
    Fonts fonts;
    const std::u32string line = U"a😀가 שלום مرحبا";
    const TtfLine shown(fonts, "NanumGothic ExtraBold", 24, line);
    std::size_t covered = 0;
    for (const TtfLine::Part& part : shown.parts()) {
        for (char32_t c : part.text) {
            if (c == U' ') continue;
            EXPECT_NE(TTF_GlyphIsProvided32(part.font, c), 0) << std::hex << static_cast<unsigned>(c);
        }
        covered += part.text.size();
        EXPECT_GT(part.width, 0);
    }
    EXPECT_EQ(covered, line.size());
    EXPECT_NE(fonts.fontFor(U'😀', "NanumGothic ExtraBold", 24), fonts.ttf("NanumGothic ExtraBold", 24));

    const TtfLine hebrew(fonts, "NanumGothic ExtraBold", 24, U"שלום");
    EXPECT_NEAR(hebrew.caretX(0), hebrew.width(), 0.5);
    EXPECT_NEAR(hebrew.caretX(4), 0, 0.5);
    EXPECT_GT(hebrew.caretX(1), hebrew.caretX(2));
    const TtfLine latin(fonts, "NanumGothic ExtraBold", 24, U"ab");
    EXPECT_LT(latin.caretX(1), latin.caretX(2));
    EXPECT_NEAR(latin.caretX(2), latin.width(), 0.5);
}

class TextRenderTest : public testing::Test {
protected:
    SoftwareRenderer renderer{480, 800};
    Fonts fonts;
    std::shared_ptr<Stage> stage = std::make_shared<Stage>(480, 800);
    test::TempDir tmp;

    void draw() { renderFrame(renderer, *stage, &fonts); }
    // Pixels in a device rectangle matching a predicate.
    int count(int x0, int y0, int x1, int y1, const std::function<bool(std::uint32_t)>& pred) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += pred(renderer.pixel(x, y)) ? 1 : 0;
        return n;
    }
};

TEST_F(TextRenderTest, KoreanTextWithADropShadow) {
    auto bg = std::make_shared<Image>(
        SubTexture::whole(renderer.createTexture(test::solidPng(4, 4, 0x7FB2E5FF)), "bg"));
    bg->setWidth(480);
    bg->setHeight(800);
    stage->addChild(bg);
    auto title = std::make_shared<TextField>(440, 80, "몬스터 블록 팡!", "NanumGothic ExtraBold", 40,
                                             Color::fromRgb(0xFFFFFF));
    title->setPosition(20, 40);
    title->setFilters({DropShadow{2, 45, 0x000000, 0.8, 2, 2, 1, false}});
    stage->addChild(title);
    auto lives =
        std::make_shared<TextField>(200, 40, "무제한12", "Klavika Bold", 24, Color::fromRgb(0xFFE400));
    lives->setPosition(20, 140);
    lives->setHAlign(HAlign::Left);
    stage->addChild(lives);
    auto body = std::make_shared<TextField>(440, 120, "첫 줄\r둘째 줄\n셋째\t줄", "NanumGothic ExtraBold", 20,
                                            Color::fromRgb(0x3A1F00));
    body->setPosition(20, 200);
    body->setFilters(
        {DropShadow{0, 45, 0x330000, 1, 3, 3, 1, true}, DropShadow{1, 90, 0xFFE6E6, 1, 1, 1, 0.3, false}});
    stage->addChild(body);
    draw();
    auto shot = test::screenshotPath(tmp, "text_korean_shadow.png");
    renderer.saveScreenshotPng(shot.string());

    EXPECT_EQ(title->numLines(), 1);
    EXPECT_EQ(body->numLines(), 3);
    auto isWhite = [](std::uint32_t p) { return red(p) > 240 && green(p) > 240 && blue(p) > 240; };
    // The background averages 178; the shadow (black at 0.8, blurred) darkens it well below.
    auto isDark = [](std::uint32_t p) { return (red(p) + green(p) + blue(p)) / 3 < 130; };
    auto isYellow = [](std::uint32_t p) { return red(p) > 230 && green(p) > 200 && blue(p) < 60; };
    EXPECT_GT(count(20, 40, 460, 120, isWhite), 500);  // glyphs
    EXPECT_GT(count(20, 40, 460, 120, isDark), 100);   // their shadow
    EXPECT_EQ(count(0, 0, 480, 38, isDark), 0);
    // The Korean part of "무제한12" (about the first three quarters) has glyphs from the fallback.
    Rect tb = lives->textBounds();
    EXPECT_GT(tb.width, 60);
    EXPECT_GT(count(20, 140, 20 + static_cast<int>(tb.width * 0.6), 180, isYellow), 100);
    // Nothing outside the boxes.
    EXPECT_EQ(count(0, 0, 480, 38, isWhite), 0);
}

TEST_F(TextRenderTest, AlignmentAndTextBounds) {
    auto f = std::make_shared<TextField>(300, 100, "A", "Klavika Bold", 20, Color{});
    f->updateLayout(fonts, 1.0);
    Rect centred = f->textBounds();
    EXPECT_NEAR(centred.x + centred.width / 2, 150, 1);
    EXPECT_NEAR(centred.y + centred.height / 2, 50, 1);
    f->setHAlign(HAlign::Right);
    f->setVAlign(VAlign::Bottom);
    f->updateLayout(fonts, 1.0);
    EXPECT_NEAR(f->textBounds().right(), 300, 1e-9);
    EXPECT_NEAR(f->textBounds().bottom(), 100, 1e-9);
    f->setHAlign(HAlign::Left);
    f->setVAlign(VAlign::Top);
    f->updateLayout(fonts, 2.25);  // rasterised at the device scale, measured in logical units
    EXPECT_EQ(f->textBounds().x, 0);
    EXPECT_EQ(f->textBounds().y, 0);
    EXPECT_NEAR(f->textBounds().height, centred.height, 2);

    auto wrapped = std::make_shared<TextField>(100, 200, "긴 문장이 상자보다 넓으면 줄을 바꾼다",
                                               "NanumGothic ExtraBold", 20, Color{});
    wrapped->updateLayout(fonts, 1.0);
    EXPECT_GT(wrapped->numLines(), 2);
    EXPECT_LE(wrapped->textBounds().width, 100);
}

// A field's own tab stops: the text after a tab starts at the next multiple of the width, at any
// device scale; without one the stops are four blanks apart.
TEST_F(TextRenderTest, TabStopsOfAFieldStandWhereItSets) {
    auto f = std::make_shared<TextField>(400, 40, "A", "Klavika Bold", 16, Color{});
    f->setHAlign(HAlign::Left);
    auto widthOf = [&](const std::string& text, double scale = 1.0) {
        f->setText(text);
        f->updateLayout(fonts, scale);
        return f->textBounds().width;
    };
    const double a = widthOf("A");
    const double fourBlanks = widthOf("\tA") - a;
    EXPECT_GT(fourBlanks, 0);
    f->setTabWidth(50);
    for (double scale : {1.0, 2.25}) {
        EXPECT_NEAR(widthOf("\tA", scale) - a, 50, 2) << scale;
        EXPECT_NEAR(widthOf("A\tA", scale) - a, 50, 2) << scale;
        EXPECT_NEAR(widthOf("\t\tA", scale) - a, 100, 2) << scale;
    }
    f->setTabWidth(0);
    EXPECT_NEAR(widthOf("\t\tA") - a, 2 * fourBlanks, 2);
}

TEST_F(TextRenderTest, TextFieldsAreNeverHit) {
    auto under = std::make_shared<Image>(
        SubTexture::whole(renderer.createTexture(test::solidPng(4, 4, 0xFFFFFFFF)), "u"));
    under->setScale(50);
    stage->addChild(under);
    auto label = std::make_shared<TextField>(200, 200, "라벨", "NanumGothic ExtraBold", 20, Color{});
    label->setTouchable(true);  // even when asked to be
    stage->addChild(label);
    EXPECT_EQ(stage->hitTest({50, 50}), under.get());
}

TEST_F(TextRenderTest, BitmapFontGlyphsScaleTintAndFallBack) {
    // Two glyphs, 'A' a full 8 x 10 block and 'B' a 4 x 10 bar, native size 10.
    auto tex =
        renderer.createTexture(test::pngOf(32, 16, {{0, 0, 8, 10, 0xFFFFFFFF}, {10, 0, 4, 10, 0xFFFFFFFF}}));
    const char* xml = R"(<font><info face="ExtraBold" size="10"/><common lineHeight="12" base="10"/>
      <chars count="3">
        <char id="65" x="0" y="0" width="8" height="10" xoffset="0" yoffset="1" xadvance="9"/>
        <char id="66" x="10" y="0" width="4" height="10" xoffset="0" yoffset="1" xadvance="5"/>
        <char id="32" x="0" y="0" width="0" height="0" xoffset="0" yoffset="0" xadvance="4"/>
      </chars>
      <kernings count="1"><kerning first="65" second="66" amount="-1"/></kernings></font>)";
    fonts.registerBitmapFont("ExtraBold",
                             std::make_shared<BitmapFont>(SubTexture::whole(tex, "fontAsset"), xml));
    auto f = std::make_shared<TextField>(200, 48, "AB가", "ExtraBold", 20, Color::fromRgb(0xFF0000));
    f->setHAlign(HAlign::Left);
    f->setVAlign(VAlign::Top);
    f->setFilters({DropShadow{}});  // ignored on bitmap fields
    f->setPosition(10, 10);
    stage->addChild(f);
    draw();
    renderer.saveScreenshotPng(test::screenshotPath(tmp, "text_bitmap_font.png").string());
    // 'A' scaled 2x: 16 x 20 at (10, 12); 'B' after its advance 18 minus kerning 2: x 26..34.
    EXPECT_EQ(renderer.pixel(12, 14), 0xFF0000FFu);
    EXPECT_EQ(renderer.pixel(25, 14), 0xFF0000FFu);
    EXPECT_EQ(renderer.pixel(12, 11), 0x000000FFu);  // yoffset 1, scaled
    EXPECT_EQ(renderer.pixel(27, 20), 0xFF0000FFu);  // B right after A's kerned advance
    EXPECT_EQ(renderer.pixel(35, 20), 0x000000FFu);
    // '가' from the TTF fallback after B's advance (x 36), red as well.
    EXPECT_GT(count(36, 10, 60, 40, [](std::uint32_t p) { return red(p) > 150 && green(p) < 60; }), 20);
    EXPECT_EQ(f->numLines(), 1);
}

// Shortenable pieces give way glyph by glyph, marked, until every line of the text keeps to one line
// of the box; the longest gives way first, marks stay on their letters, and what fits is left alone.
TEST_F(TextRenderTest, ShortenablePiecesKeepEachLineToOneLine) {
    auto f = std::make_shared<TextField>(150, 60, "", "NanumGothic ExtraBold", 19);
    auto shown = [&](std::vector<TextPiece> pieces, double scale = 1) {
        f->setPieces(std::move(pieces));
        f->updateLayout(fonts, scale);
        return f->shownText();
    };
    const std::string name = "가나다라마바사아자차카타";
    for (const double scale : {1.0, 2.25}) {
        SCOPED_TRACE(scale);
        const std::string two = shown({{name, true}, {"님께서\r새싹을 보냈어요!"}}, scale);
        EXPECT_EQ(f->numLines(), 2);
        EXPECT_EQ(f->text(), name + "님께서\r새싹을 보냈어요!");
        ASSERT_LT(two.size(), f->text().size());
        EXPECT_EQ(two.substr(two.find("…")), "…님께서\r새싹을 보냈어요!");
        EXPECT_EQ(name.rfind(two.substr(0, two.find("…")), 0), 0u);  // whole syllables of the name
        EXPECT_LE(f->textBounds().right(), 150);
    }
    // Two names on one line: the longer one gives way.
    const std::string both = shown({{"["}, {"WWWWWWWWWWWW", true}, {"님 추천!] "}, {"ab", true}});
    EXPECT_EQ(f->numLines(), 1);
    EXPECT_NE(both.find("W…님 추천!] ab"), std::string::npos);
    // A letter with its combining mark goes as one.
    const std::string marked =
        shown({{"e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e"
                "\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301",
                true},
               {" WW"}});
    EXPECT_EQ(f->numLines(), 1);
    EXPECT_NE(marked.find("e\u0301…"), std::string::npos) << marked;
    // Short enough: as given, with no mark; plain text is never shortened.
    EXPECT_EQ(shown({{"bob", true}, {"님께서"}}), "bob님께서");
    f->setText("WWWWWWWWWWWWWWWWWWWW");
    f->updateLayout(fonts, 1);
    EXPECT_EQ(f->shownText(), "WWWWWWWWWWWWWWWWWWWW");
    EXPECT_GT(f->numLines(), 1);
}

}  // namespace
}  // namespace engine
