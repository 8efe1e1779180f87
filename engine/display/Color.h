/*
 * Holds a colour as three 8-bit channels, white by default, and converts it to and from a packed
 * 0xRRGGBB number.
 */
#pragma once

#include <cstdint>

namespace engine {

struct Color {
    std::uint8_t r = 255, g = 255, b = 255;

    // Bits above the low 24 are dropped: 0x12FF8000 gives 255, 128, 0.
    static constexpr Color fromRgb(std::uint32_t rgb) {
        return {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                static_cast<std::uint8_t>(rgb)};
    }
    constexpr std::uint32_t rgb() const { return (std::uint32_t{r} << 16) | (std::uint32_t{g} << 8) | b; }
    friend constexpr bool operator==(Color, Color) = default;
};

}  // namespace engine
