#include "engine/pixels/PackedPixels.h"

#include <lz4.h>
#include <lz4hc.h>

#include <cstring>
#include <stdexcept>

namespace engine::packed {

namespace {

constexpr std::uint8_t kMagic[4] = {'M', 'B', 'P', 'X'};
constexpr std::uint32_t kVersion = 1;
constexpr std::size_t kHeaderBytes = 20;

std::uint32_t u32At(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
           static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

void putU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<std::uint8_t>(v >> shift));
}

}  // namespace

bool looksPacked(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= sizeof kMagic && std::memcmp(bytes.data(), kMagic, sizeof kMagic) == 0;
}

std::optional<Header> readHeader(std::span<const std::uint8_t> bytes) {
    if (!looksPacked(bytes) || bytes.size() < kHeaderBytes || u32At(bytes, 4) != kVersion)
        return std::nullopt;
    const std::uint32_t width = u32At(bytes, 8), height = u32At(bytes, 12), size = u32At(bytes, 16);
    if (width < 1 || width > kMaxSide || height < 1 || height > kMaxSide) return std::nullopt;
    if (size != bytes.size() - kHeaderBytes) return std::nullopt;
    return Header{static_cast<int>(width), static_cast<int>(height)};
}

bool unpack(std::span<const std::uint8_t> bytes, std::span<std::uint8_t> out) {
    const auto header = readHeader(bytes);
    if (!header || out.size() != header->pixelBytes()) return false;
    const auto packedBytes = bytes.subspan(kHeaderBytes);
    // The safe decoder never reads past the input nor writes past the output, whatever the bytes.
    const int n = LZ4_decompress_safe(reinterpret_cast<const char*>(packedBytes.data()),
                                      reinterpret_cast<char*>(out.data()),
                                      static_cast<int>(packedBytes.size()), static_cast<int>(out.size()));
    return n >= 0 && static_cast<std::size_t>(n) == out.size();
}

std::vector<std::uint8_t> pack(std::span<const std::uint8_t> rgba, int width, int height) {
    if (width < 1 || width > kMaxSide || height < 1 || height > kMaxSide ||
        rgba.size() != static_cast<std::size_t>(width) * height * 4) {
        throw std::invalid_argument("packed pixels: the sides do not match the pixels");
    }
    std::vector<std::uint8_t> out(kMagic, kMagic + sizeof kMagic);
    putU32(out, kVersion);
    putU32(out, static_cast<std::uint32_t>(width));
    putU32(out, static_cast<std::uint32_t>(height));
    const int bound = LZ4_compressBound(static_cast<int>(rgba.size()));
    std::vector<char> packedBytes(static_cast<std::size_t>(bound));
    const int n = LZ4_compress_HC(reinterpret_cast<const char*>(rgba.data()), packedBytes.data(),
                                  static_cast<int>(rgba.size()), bound, LZ4HC_CLEVEL_DEFAULT);
    if (n <= 0) throw std::runtime_error("packed pixels: LZ4 failed");
    putU32(out, static_cast<std::uint32_t>(n));
    out.insert(out.end(), packedBytes.begin(), packedBytes.begin() + n);
    return out;
}

}  // namespace engine::packed
