/*
 * Breaks text into lines that fit a box and places the pieces between tabs, with all widths coming
 * from the caller's measure function. layout splits at line breaks, wrap cuts each paragraph to
 * the box width, and place computes the segments and width of one line. wrap also calls place to
 * test whether a prefix fits, so tabs count the same in fitting and in the result.
 */
#include "engine/display/TextLayout.h"

#include <cmath>

namespace engine {

TextLayout::Line TextLayout::place(std::u32string_view line, double tabWidth, const Measure& measure) {
    Line out;
    out.text = std::u32string(line);
    double x = 0;
    std::size_t start = 0;
    while (true) {
        std::size_t tab = line.find(U'\t', start);
        std::u32string_view part =
            line.substr(start, tab == std::u32string_view::npos ? line.size() - start : tab - start);
        if (!part.empty()) {
            double w = measure(part);
            out.segments.push_back({std::u32string(part), x, w});
            x += w;
        }
        if (tab == std::u32string_view::npos) break;
        // Moves to the next stop strictly after x: with stops every 40, both 40 and 50 go to 80.
        // The small term makes an x a rounding error below 40 count as 40. Without a tab width,
        // the tab adds no space.
        if (tabWidth > 0) x = (std::floor(x / tabWidth + 1e-9) + 1) * tabWidth;
        start = tab + 1;
    }
    out.width = x;
    return out;
}

namespace {
bool isBlank(char32_t c) {
    return c == U' ' || c == U'\t' || c == U'\u3000';
}

// Splits one paragraph (no breaks) into lines that fit.
void wrap(std::u32string_view para, double boxWidth, double tabWidth, const TextLayout::Measure& measure,
          std::vector<TextLayout::Line>& lines) {
    while (true) {
        TextLayout::Line whole = TextLayout::place(para, tabWidth, measure);
        // A single character is accepted even when wider than the box, since it cannot be split.
        if (boxWidth <= 0 || whole.width <= boxWidth || para.size() <= 1) {
            lines.push_back(std::move(whole));
            return;
        }
        // The longest prefix that fits, by growing it one character at a time.
        std::size_t fits = 1;
        for (std::size_t n = 2; n <= para.size(); ++n) {
            if (TextLayout::place(para.substr(0, n), tabWidth, measure).width > boxWidth) break;
            fits = n;
        }
        std::size_t cut = fits;
        std::size_t resume = fits;
        // A blank right after what fits, or the last blank inside it, ends the line there.
        if (fits < para.size() && isBlank(para[fits])) {
            resume = fits + 1;
        } else {
            // With 10 units per character and a box of 30, "ab cd" fits 3 characters; the blank at
            // index 2 gives the line "ab" and leaves "cd". A blank at index 0 is no break, as the
            // line would be empty, so the word is cut at fits.
            for (std::size_t k = fits; k-- > 0;) {
                if (isBlank(para[k])) {
                    if (k > 0) {
                        cut = k;
                        resume = k + 1;
                    }
                    break;
                }
            }
        }
        // Trims trailing blanks but leaves at least one character.
        while (cut > 0 && isBlank(para[cut - 1]) && cut > 1)
            --cut;
        lines.push_back(TextLayout::place(para.substr(0, cut), tabWidth, measure));
        // resume is at least 1, so each round shortens the paragraph and the loop ends.
        para = para.substr(resume);
        if (para.empty()) return;
    }
}
}  // namespace

std::vector<TextLayout::Line> TextLayout::layout(std::u32string_view text, double boxWidth, double tabWidth,
                                                 const Measure& measure) {
    std::vector<Line> lines;
    std::size_t start = 0;
    while (true) {
        std::size_t brk = text.find_first_of(U"\r\n", start);
        std::u32string_view para =
            text.substr(start, brk == std::u32string_view::npos ? text.size() - start : brk - start);
        wrap(para, boxWidth, tabWidth, measure, lines);
        if (brk == std::u32string_view::npos) break;
        start = brk + 1;
        // A carriage return followed by a line feed counts as one break. Text ending in a break
        // gets a final empty line.
        if (text[brk] == U'\r' && start < text.size() && text[start] == U'\n') ++start;
    }
    return lines;
}

}  // namespace engine
