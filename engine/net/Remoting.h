#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/net/Amf.h"
#include "engine/net/AmfValue.h"

namespace engine::amf {

// The remoting packet carried by an HTTP POST of type "application/x-amf".
struct Header {
    std::string name;
    bool mustUnderstand = false;
    Value value;
};

struct Message {
    std::string targetUri;    // "Service.method" in a request, "/N/onResult" or "/N/onStatus" in a reply
    std::string responseUri;  // "/N" in a request, "null" in a reply
    Value body;               // a request's body is the list of arguments
};

struct Packet {
    std::uint16_t version = 3;
    std::vector<Header> headers;
    std::vector<Message> messages;
    // How the bodies are written: AMF3 sends each value (each argument of a request) through the switch
    // marker. A decoded packet says Amf3 when any of its values used the switch.
    Encoding encoding = Encoding::Amf0;

    const Header* header(std::string_view name) const;
};

// The length a peer writes when it does not know a body's length in advance.
constexpr std::uint32_t kUnknownLength = 0xFFFFFFFF;

std::vector<std::byte> encodePacket(const Packet& packet);
// Every header and body gets its own reference tables; the limits hold for the whole packet.
Decoded<Packet> decodePacket(std::span<const std::byte> data, const Limits& limits = {});

// Standard headers a gateway sends to keep a session: the text to append to the gateway address, and a
// header ({name, mustUnderstand, data}) that the client must send with every later request.
inline constexpr std::string_view kAppendToGatewayUrl = "AppendToGatewayUrl";
inline constexpr std::string_view kRequestPersistentHeader = "RequestPersistentHeader";

Message makeRequest(std::string method, int callIndex, std::vector<Value> arguments);
Message makeResult(int callIndex, Value result);
Message makeStatus(int callIndex, Value fault);
// The usual fault record: code, level "error", description, details.
Value makeFault(std::string code, std::string description, std::string details = {});

struct ReplyTarget {
    int callIndex = 0;
    bool isResult = false;  // false: "onStatus", a fault
};
// Parses "/N/onResult" or "/N/onStatus".
std::optional<ReplyTarget> parseReplyTarget(std::string_view target);

}  // namespace engine::amf
