#pragma once

#include "tools/artgen/Paint.h"

namespace artgen {

// Blocks A..E keep one hue everywhere: blocks, item icons and gauges.
inline Rgb blockColour(int letter) {
    static const unsigned c[5] = {0xff4d5e, 0x3f8cff, 0x3fc45a, 0xffc22e, 0xa360f0};
    return hex(c[letter % 5]);
}

inline const Rgb kInkRgb = hex(kInk);
inline const Rgb kGold = hex(0xffc83a);
inline const Rgb kWood = hex(0xb3763f);
inline const Rgb kWoodDark = hex(0x6e4222);
inline const Rgb kCream = hex(0xfff4dc);
inline const Rgb kPink = hex(0xff7eb6);
inline const Rgb kMint = hex(0x4fd6a8);
inline const Rgb kSky = hex(0x8fd3ff);

}  // namespace artgen
