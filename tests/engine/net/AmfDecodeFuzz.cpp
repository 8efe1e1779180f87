// libFuzzer target: every decoder over arbitrary bytes. Whatever decodes must encode again into bytes
// that decode, and nothing may crash, leak or trip a sanitizer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "engine/net/Amf.h"
#include "engine/net/Remoting.h"

namespace {

engine::amf::Limits generous() {
    // Re-encoding writes shared payloads inline in AMF0, so the second pass may be larger.
    engine::amf::Limits l;
    l.maxBodyBytes = std::size_t{1} << 30;
    l.maxNodes = std::size_t{1} << 26;
    l.maxTextBytes = std::size_t{1} << 30;
    return l;
}

void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace engine::amf;
    auto bytes = std::as_bytes(std::span(data, size));
    for (Encoding enc : {Encoding::Amf0, Encoding::Amf3}) {
        auto d = decode(bytes, enc);
        if (!d.ok()) continue;
        (void)describe(d.value);
        check(decode(encode(d.value, enc), enc, generous()).ok());
    }
    auto p = decodePacket(bytes);
    if (p.ok()) check(decodePacket(encodePacket(p.value), generous()).ok());
    return 0;
}
