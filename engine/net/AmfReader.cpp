#include "engine/net/AmfReader.h"

#include <bit>
#include <cstring>

namespace engine::amf {

bool Reader::need(std::size_t n) {
    if (!ok()) return false;
    if (data_.size() - pos_ < n) {
        fail("truncated input: " + std::to_string(n) + " bytes needed, " +
             std::to_string(data_.size() - pos_) + " left");
        return false;
    }
    return true;
}

void Reader::fail(std::string message) {
    if (!ok()) return;
    error_ = std::move(message);
    errorOffset_ = pos_;
}

std::uint8_t Reader::u8() {
    if (!need(1)) return 0;
    return static_cast<std::uint8_t>(data_[pos_++]);
}

std::uint16_t Reader::u16() {
    if (!need(2)) return 0;
    auto v = static_cast<std::uint16_t>((static_cast<unsigned>(data_[pos_]) << 8) |
                                        static_cast<unsigned>(data_[pos_ + 1]));
    pos_ += 2;
    return v;
}

std::uint32_t Reader::u32() {
    if (!need(4)) return 0;
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v = (v << 8) | static_cast<std::uint32_t>(data_[pos_ + i]);
    pos_ += 4;
    return v;
}

double Reader::f64() {
    if (!need(8)) return 0;
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i)
        v = (v << 8) | static_cast<std::uint64_t>(data_[pos_ + i]);
    pos_ += 8;
    return std::bit_cast<double>(v);
}

std::span<const std::byte> Reader::bytes(std::size_t n) {
    if (!need(n)) return {};
    auto s = data_.subspan(pos_, n);
    pos_ += n;
    return s;
}

std::string_view Reader::chars(std::size_t n) {
    auto b = bytes(n);
    return {reinterpret_cast<const char*>(b.data()), b.size()};
}

void Writer::u16(std::uint16_t v) {
    u8(static_cast<std::uint8_t>(v >> 8));
    u8(static_cast<std::uint8_t>(v));
}

void Writer::u32(std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        u8(static_cast<std::uint8_t>(v >> shift));
}

void Writer::f64(double v) {
    auto bits = std::bit_cast<std::uint64_t>(v);
    for (int shift = 56; shift >= 0; shift -= 8)
        u8(static_cast<std::uint8_t>(bits >> shift));
}

void Writer::chars(std::string_view s) {
    auto b = std::as_bytes(std::span(s.data(), s.size()));
    bytes(b);
}

void Writer::patchU32(std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out_[at + i] = static_cast<std::byte>(v >> (24 - 8 * i));
}

}  // namespace engine::amf
