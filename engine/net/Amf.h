#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/net/AmfValue.h"

namespace engine::amf {

enum class Encoding { Amf0, Amf3 };

// Hard limits for untrusted input. A value that breaks one is a decoding error naming the limit.
struct Limits {
    std::size_t maxBodyBytes = 8u << 20;  // a whole packet or a single encoded value
    int maxDepth = 64;                    // nesting of lists, records and objects
    std::uint32_t maxStringBytes = 1u << 20;
    std::uint32_t maxCollection = 1u << 16;  // items of one list, record, object, vector or dictionary
    std::uint32_t maxReferences = 1u << 16;  // entries of each reference table
    // Values in the decoded tree, a value reached by reference counted in full each time, so that a
    // short input cannot unfold into a huge tree.
    std::size_t maxNodes = 1u << 20;
    // Text in the decoded tree, strings reached by reference counted each time.
    std::size_t maxTextBytes = 64u << 20;
};

template <class T>
struct Decoded {
    T value{};
    std::string error;  // empty on success
    std::size_t errorOffset = 0;
    bool ok() const { return error.empty(); }
};

// One value of the given encoding; the whole input must be used.
Decoded<Value> decode(std::span<const std::byte> data, Encoding encoding, const Limits& limits = {});

// In AMF0, values without an AMF0 form (integers excepted, which become numbers) are written through
// the switch to AMF3. In AMF3, repeated strings, traits and shared payloads are written as references.
std::vector<std::byte> encode(const Value& value, Encoding encoding);

// The variable-length 29-bit unsigned integer of AMF3 (0 to 0x1FFFFFFF).
constexpr std::uint32_t kU29Max = 0x1FFFFFFF;
// AMF3 integers are signed 29-bit; outside this range they are sent as doubles.
constexpr std::int32_t kAmf3IntMin = -(1 << 28);
constexpr std::int32_t kAmf3IntMax = (1 << 28) - 1;

}  // namespace engine::amf
