#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Breaking text into lines, independent of how glyphs are drawn. Widths are in whatever unit the
// measure gives (device pixels for TTF text).
//  - "\n", "\r" and "\r\n" each break the line once;
//  - a tab advances to the next multiple of tabWidth from the line start;
//  - a line wider than the box wraps at its last blank, or between characters when one word alone
//    is wider than the box (a line keeps at least one character).
class TextLayout {
public:
    // Width of a run without tabs or breaks.
    using Measure = std::function<double(std::u32string_view)>;

    struct Segment {
        std::u32string text;  // no tabs
        double x;             // from the line start
        double width;
    };
    struct Line {
        std::u32string text;  // as shown, tabs kept
        std::vector<Segment> segments;
        double width = 0;
    };

    // boxWidth <= 0 means no wrapping.
    static std::vector<Line> layout(std::u32string_view text, double boxWidth, double tabWidth,
                                    const Measure& measure);
    // Places the tab-separated parts of one line.
    static Line place(std::u32string_view line, double tabWidth, const Measure& measure);
};

}  // namespace engine
