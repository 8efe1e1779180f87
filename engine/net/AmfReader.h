#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine::amf {

// A bounds-checked big-endian cursor over untrusted bytes. The first error sticks: every later read
// yields zeros and leaves the message and its offset as they were, so callers check once at the end.
// The reads are inline, with the failure out of line: a decoder makes several for every value.
class Reader {
public:
    explicit Reader(std::span<const std::byte> data) : data_(data) {}

    std::uint8_t u8() {
        if (!need(1)) return 0;
        return static_cast<std::uint8_t>(data_[pos_++]);
    }
    std::uint16_t u16() {
        if (!need(2)) return 0;
        const auto v = static_cast<std::uint16_t>((byteAt(0) << 8) | byteAt(1));
        pos_ += 2;
        return v;
    }
    std::uint32_t u32() {
        if (!need(4)) return 0;
        const std::uint32_t v = (byteAt(0) << 24) | (byteAt(1) << 16) | (byteAt(2) << 8) | byteAt(3);
        pos_ += 4;
        return v;
    }
    std::int16_t s16() { return static_cast<std::int16_t>(u16()); }
    double f64();
    // The next n bytes (empty on error).
    std::span<const std::byte> bytes(std::size_t n) {
        if (!need(n)) return {};
        auto s = data_.subspan(pos_, n);
        pos_ += n;
        return s;
    }
    std::string_view chars(std::size_t n) {
        auto b = bytes(n);
        return {reinterpret_cast<const char*>(b.data()), b.size()};
    }

    void fail(std::string message);
    bool ok() const { return !failed_; }
    const std::string& error() const { return error_; }
    std::size_t errorOffset() const { return errorOffset_; }

    // What is left to read, for a look ahead that moves nothing (empty on error).
    std::span<const std::byte> ahead() const {
        return ok() ? data_.subspan(pos_) : std::span<const std::byte>();
    }
    std::size_t position() const { return pos_; }
    std::size_t remaining() const { return ok() ? data_.size() - pos_ : 0; }
    bool atEnd() const { return remaining() == 0; }

private:
    bool need(std::size_t n) {
        if (!failed_ && data_.size() - pos_ >= n) [[likely]]
            return true;
        truncated(n);
        return false;
    }
    [[gnu::cold]] void truncated(std::size_t n);
    std::uint32_t byteAt(std::size_t i) const { return static_cast<std::uint32_t>(data_[pos_ + i]); }

    std::span<const std::byte> data_;
    std::size_t pos_ = 0;
    bool failed_ = false;
    std::string error_;
    std::size_t errorOffset_ = 0;
};

class Writer {
public:
    void u8(std::uint8_t v) { out_.push_back(static_cast<std::byte>(v)); }
    void u16(std::uint16_t v);
    void u32(std::uint32_t v);
    void f64(double v);
    void bytes(std::span<const std::byte> b) { out_.insert(out_.end(), b.begin(), b.end()); }
    void chars(std::string_view s);
    // Overwrites four bytes written earlier (a length known only afterwards).
    void patchU32(std::size_t at, std::uint32_t v);

    std::size_t size() const { return out_.size(); }
    const std::vector<std::byte>& data() const { return out_; }
    std::vector<std::byte> take() { return std::move(out_); }

private:
    std::vector<std::byte> out_;
};

}  // namespace engine::amf
