/*
 * Reads and writes big-endian numbers over a byte buffer. A failed read records the first message
 * and offset and leaves the cursor where it was; the writer appends to its own buffer.
 */
#include "engine/net/AmfReader.h"

#include <bit>
#include <cstring>

namespace engine::amf {

void Reader::truncated(std::size_t n) {
    if (!ok()) return;
    fail("truncated input: " + std::to_string(n) + " bytes needed, " + std::to_string(data_.size() - pos_) +
         " left");
}

void Reader::fail(std::string message) {
    if (!ok()) return;
    failed_ = true;
    // An empty message would read as success to those who look at the message alone.
    error_ = message.empty() ? "malformed input" : std::move(message);
    // A short read has not moved pos_, so the offset is where that read began.
    errorOffset_ = pos_;
}

double Reader::f64() {
    if (!need(8)) return 0;
    std::uint64_t v = 0;
    // The first byte ends up highest: 3F F0 and six zero bytes give 1.0.
    for (int i = 0; i < 8; ++i)
        v = (v << 8) | static_cast<std::uint64_t>(data_[pos_ + i]);
    pos_ += 8;
    return std::bit_cast<double>(v);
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

// The four bytes must already be written, so at + 4 may not exceed size(); nothing here checks it.
void Writer::patchU32(std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out_[at + i] = static_cast<std::byte>(v >> (24 - 8 * i));
}

}  // namespace engine::amf
