/*
 * Runs one decoder or encoder per call, with a fresh reader or writer, so reference tables and
 * budget do not carry over from one value to the next. Errors travel through the reader: later
 * steps test in.ok(), and the last one turns a failure into the result.
 */
#include "engine/net/Amf.h"

#include "engine/net/AmfCodec.h"

namespace engine::amf {

Decoded<Value> decode(std::span<const std::byte> data, Encoding encoding, const Limits& limits) {
    Decoded<Value> result;
    Reader in(data);
    if (data.size() > limits.maxBodyBytes) {
        in.fail("input of " + std::to_string(data.size()) + " bytes exceeds the limit of " +
                std::to_string(limits.maxBodyBytes));
    }
    detail::Budget budget;
    if (encoding == Encoding::Amf0) {
        detail::Amf0Decoder decoder(in, limits, budget);
        if (in.ok()) result.value = decoder.read();
    } else {
        detail::Amf3Decoder decoder(in, limits, budget);
        if (in.ok()) result.value = decoder.read(0);
    }
    if (in.ok() && !in.atEnd()) in.fail(std::to_string(in.remaining()) + " bytes after the value");
    if (!in.ok()) {
        // Drops what was decoded before the failure, so a caller sees no partial tree.
        result.value = Value();
        result.error = in.error();
        result.errorOffset = in.errorOffset();
    }
    return result;
}

std::vector<std::byte> encode(const Value& value, Encoding encoding) {
    Writer out;
    if (encoding == Encoding::Amf0) {
        detail::Amf0Encoder(out).write(value);
    } else {
        detail::Amf3Encoder(out).write(value);
    }
    return out.take();
}

}  // namespace engine::amf
