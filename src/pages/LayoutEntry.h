#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

// One named entry of a screen's layout table: a picture (an atlas region with its place, scale and
// kind) or, with only the place filled, a position record for what the screen builds by hand.
struct LayoutEntry {
    double x = 0;
    double y = 0;
    double scale = 1;
    std::string atlasName{};
    std::string name{};  // the region, or the frames' common prefix for "mov"
    std::string type{};  // "image", "imageTexture" or "mov"; empty for a position record
    bool touchable = false;
    std::optional<double> pivotX{};
    std::optional<double> pivotY{};
    std::optional<double> rotation{};  // degrees

    // Position records only.
    std::optional<double> width{};
    std::optional<double> height{};
    std::optional<double> size{};
    std::optional<std::uint32_t> color{};
};

using ViewData = std::map<std::string, LayoutEntry>;
