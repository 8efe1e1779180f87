#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace engine {

// A picture's pixels as the art tool stores them beside its PNG, for a launch that decodes at the speed
// of memory: straight (not premultiplied) RGBA bytes, rows top to bottom without padding, packed as one
// LZ4 block. The form, all numbers little-endian:
//   "MBPX"  u32 version (1)  u32 width  u32 height  u32 packed size  packed bytes
// Nothing follows the packed bytes.
namespace packed {

inline constexpr int kMaxSide = 8192;

struct Header {
    int width = 0;
    int height = 0;
    std::size_t pixelBytes() const { return static_cast<std::size_t>(width) * height * 4; }
};

// Whether the bytes begin as packed pixels do (PNG bytes never do).
bool looksPacked(std::span<const std::uint8_t> bytes);
// The header when the whole form is sound: sides from 1 to kMaxSide, the packed size what follows it.
std::optional<Header> readHeader(std::span<const std::uint8_t> bytes);
// Unpacks into `out` (pixelBytes() of readHeader's answer); false when the bytes do not unpack to
// exactly that many.
bool unpack(std::span<const std::uint8_t> bytes, std::span<std::uint8_t> out);
// The packed form of width x height RGBA pixels (the art tool's side).
std::vector<std::uint8_t> pack(std::span<const std::uint8_t> rgba, int width, int height);

}  // namespace packed
}  // namespace engine
