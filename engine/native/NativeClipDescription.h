#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class NativeClipError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class NativeChildKind { Image, Text, Input, Button };
enum class NativeAlign { Left, Center, Right };

struct NativeRect {
    double x = 0, y = 0, width = 0, height = 0;
};

// One named child of a native clip. Rectangles are in the clip's design units.
struct NativeChildDescription {
    std::string name;
    NativeChildKind kind = NativeChildKind::Image;
    NativeRect rect;
    std::string picture;               // image, button
    std::string text;                  // text, input (initial)
    std::string font;                  // text, input: a font family name
    double size = 20;                  // text, input: in design units
    std::uint32_t color = 0x000000ff;  // 0xRRGGBBAA
    NativeAlign align = NativeAlign::Left;
    std::size_t maxLength = 0;  // input: UTF-16 units, 0 for no limit
};

// A native clip as the art tool writes it, one JSON file per clip:
//   {"name": "couponWindow", "width": 396, "height": 297, "background": "native/couponWindow_bg.png",
//    "children": [
//      {"name": "idFld", "kind": "input", "rect": [x, y, w, h], "font": "NanumGothic ExtraBold",
//       "size": 22, "color": "#333333", "align": "left", "maxLength": 8},
//      {"name": "errorFld", "kind": "text", "rect": [...], "font": ..., "size": ..., "color": ...,
//       "align": "center", "text": ""},
//      {"name": "bt", "kind": "button", "rect": [...], "picture": "native/couponWindow_bt.png"},
//      {"name": "logo", "kind": "image", "rect": [...], "picture": "..."}]}
// Children are drawn in list order, the first at the bottom. Pictures are drawn stretched to their
// rectangles, so the art may be drawn at any multiple of the design size. Colours are "#RRGGBB" or
// "#RRGGBBAA"; "align" is "left", "center" or "right" (text is centred vertically).
struct NativeClipDescription {
    std::string name;
    double width = 0;
    double height = 0;
    std::string background;  // may be empty
    std::vector<NativeChildDescription> children;

    // Throws NativeClipError with the clip's name and what is wrong.
    static NativeClipDescription parse(std::string_view json);

    const NativeChildDescription* find(std::string_view child) const;
    // Each required child must exist with its kind; throws NativeClipError naming the first that is not.
    void require(const std::vector<std::pair<std::string, NativeChildKind>>& children) const;
};

std::string_view toString(NativeChildKind kind);

}  // namespace engine
