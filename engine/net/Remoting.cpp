/*
 * Converts remoting packets to and from bytes and builds and parses the message addresses that tie
 * a reply to its call. A packet is a version, a counted run of headers and a counted run of
 * messages, each carrying a length-prefixed body. Both directions leave the values to the AMF0
 * coder, which switches to AMF3 where needed. Decoding stops at the first error and then yields an
 * empty packet with the error and its offset.
 */
#include "engine/net/Remoting.h"

#include <charconv>

#include "engine/net/AmfCodec.h"

namespace engine::amf {

// Compares names exactly, including case, and returns the first match. The pointer refers into
// this packet and lasts only as long as its headers are left unchanged.
const Header* Packet::header(std::string_view name) const {
    for (const auto& h : headers) {
        if (h.name == name) return &h;
    }
    return nullptr;
}

namespace {

// The length field has 16 bits, so a longer string is cut to 65535 bytes. Length and bytes are cut
// alike, which keeps the fields after it aligned.
void writeShortString(Writer& out, const std::string& s) {
    auto n = static_cast<std::uint16_t>(std::min<std::size_t>(s.size(), 0xFFFF));
    out.u16(n);
    out.chars(std::string_view(s).substr(0, n));
}

// Writes a length placeholder, the value, then the real length.
void writeBody(Writer& out, const Value& value, Encoding encoding) {
    std::size_t at = out.size();
    out.u32(0);
    detail::Amf0Encoder enc(out);
    if (encoding == Encoding::Amf0) {
        enc.write(value);
    } else if (const List* args = value.list()) {
        // A request's arguments: an AMF0 strict array whose items each switch to AMF3.
        out.u8(0x0A);
        out.u32(static_cast<std::uint32_t>(args->items.size()));
        for (const auto& item : args->items)
            enc.writeAmf3(item);
    } else {
        enc.writeAmf3(value);
    }
    // The length excludes its own four bytes: with the placeholder at 10 and a value of 5 bytes,
    // the size is 19 and 19 - 10 - 4 gives 5.
    out.patchU32(at, static_cast<std::uint32_t>(out.size() - at - 4));
}

std::string readShortString(Reader& in) {
    std::uint16_t n = in.u16();
    return std::string(in.chars(n));
}

// Reads one header or message body; a known length bounds the value, an unknown one does not.
Value readBody(Reader& in, const Limits& limits, detail::Budget& budget, bool& sawAmf3) {
    std::uint32_t length = in.u32();
    if (!in.ok()) return {};
    if (length == kUnknownLength) {
        // Without a length the decoder reads straight from the packet, and the next field starts
        // where the value ends.
        detail::Amf0Decoder dec(in, limits, budget);
        Value v = dec.read();
        sawAmf3 = sawAmf3 || dec.sawAmf3();
        return v;
    }
    if (length > in.remaining()) {
        in.fail("body of " + std::to_string(length) + " bytes is longer than the packet");
        return {};
    }
    std::size_t start = in.position();
    auto slice = in.bytes(length);
    // The value gets a reader over its own slice, so it cannot run into the next header or
    // message. Bytes left over in the slice are skipped without an error.
    Reader sub(slice);
    detail::Amf0Decoder dec(sub, limits, budget);
    Value v = dec.read();
    sawAmf3 = sawAmf3 || dec.sawAmf3();
    if (!sub.ok()) {
        // Report the inner error at its place in the whole packet.
        in.fail(sub.error() + " (at byte " + std::to_string(start + sub.errorOffset()) + ")");
        return {};
    }
    return v;
}

}  // namespace

std::vector<std::byte> encodePacket(const Packet& packet) {
    Writer out;
    out.u16(packet.version);
    out.u16(static_cast<std::uint16_t>(packet.headers.size()));
    for (const auto& h : packet.headers) {
        writeShortString(out, h.name);
        out.u8(h.mustUnderstand ? 1 : 0);
        writeBody(out, h.value, packet.encoding);
    }
    out.u16(static_cast<std::uint16_t>(packet.messages.size()));
    for (const auto& m : packet.messages) {
        writeShortString(out, m.targetUri);
        writeShortString(out, m.responseUri);
        writeBody(out, m.body, packet.encoding);
    }
    return out.take();
}

Decoded<Packet> decodePacket(std::span<const std::byte> data, const Limits& limits) {
    Decoded<Packet> result;
    Reader in(data);
    if (data.size() > limits.maxBodyBytes) {
        in.fail("packet of " + std::to_string(data.size()) + " bytes exceeds the limit of " +
                std::to_string(limits.maxBodyBytes));
    }
    // One budget serves all bodies, so many small ones count together rather than each starting
    // afresh.
    detail::Budget budget;
    bool sawAmf3 = false;
    Packet& p = result.value;
    p.version = in.u16();
    if (in.ok() && p.version > 3) in.fail("not an AMF packet (version " + std::to_string(p.version) + ")");
    std::uint16_t headers = in.u16();
    if (in.ok() && headers > limits.maxCollection) in.fail("too many headers");
    for (std::uint16_t i = 0; i < headers && in.ok(); ++i) {
        Header h;
        h.name = readShortString(in);
        h.mustUnderstand = in.u8() != 0;
        h.value = readBody(in, limits, budget, sawAmf3);
        p.headers.push_back(std::move(h));
    }
    std::uint16_t messages = in.u16();
    if (in.ok() && messages > limits.maxCollection) in.fail("too many messages");
    for (std::uint16_t i = 0; i < messages && in.ok(); ++i) {
        Message m;
        m.targetUri = readShortString(in);
        m.responseUri = readShortString(in);
        m.body = readBody(in, limits, budget, sawAmf3);
        p.messages.push_back(std::move(m));
    }
    if (in.ok() && !in.atEnd()) in.fail(std::to_string(in.remaining()) + " bytes after the last message");
    // One AMF3 value in any header or message is enough to mark the whole packet as AMF3.
    p.encoding = sawAmf3 ? Encoding::Amf3 : Encoding::Amf0;
    if (!in.ok()) {
        // Drops whatever was decoded before the error, so a caller cannot take a partial packet
        // for a complete one.
        result.value = Packet{};
        result.error = in.error();
        result.errorOffset = in.errorOffset();
    }
    return result;
}

// The arguments form a list even when there are none, so that writeBody() writes them as an array.
// Index 7 gives the response address "/7", which the peer extends to "/7/onResult" or
// "/7/onStatus".
Message makeRequest(std::string method, int callIndex, std::vector<Value> arguments) {
    return {std::move(method), "/" + std::to_string(callIndex), Value(List{std::move(arguments)})};
}

Message makeResult(int callIndex, Value result) {
    return {"/" + std::to_string(callIndex) + "/onResult", "null", std::move(result)};
}

Message makeStatus(int callIndex, Value fault) {
    return {"/" + std::to_string(callIndex) + "/onStatus", "null", std::move(fault)};
}

Value makeFault(std::string code, std::string description, std::string details) {
    return Value::record({{"code", std::move(code)},
                          {"level", "error"},
                          {"description", std::move(description)},
                          {"details", std::move(details)}});
}

// Accepts exactly "/<index>/onResult" and "/<index>/onStatus". In "/12/onResult" the second slash
// is at 3, so the digits are the two characters from 1.
std::optional<ReplyTarget> parseReplyTarget(std::string_view target) {
    if (target.size() < 2 || target[0] != '/') return std::nullopt;
    std::size_t slash = target.find('/', 1);
    if (slash == std::string_view::npos) return std::nullopt;
    int index = 0;
    auto digits = target.substr(1, slash - 1);
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
    // Rejects an empty number ("//onResult"), trailing characters ("/7x/onResult"), a value too
    // large for int, and a negative one, as from_chars accepts a minus sign.
    if (ec != std::errc() || end != digits.data() + digits.size() || index < 0) return std::nullopt;
    auto what = target.substr(slash + 1);
    if (what == "onResult") return ReplyTarget{index, true};
    if (what == "onStatus") return ReplyTarget{index, false};
    return std::nullopt;
}

}  // namespace engine::amf
