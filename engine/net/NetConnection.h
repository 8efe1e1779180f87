#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/net/Amf.h"
#include "engine/net/AmfValue.h"
#include "engine/net/Remoting.h"

namespace engine {

class IoWaitSource;

struct NetSettings {
    long connectTimeoutMs = 10000;
    long totalTimeoutMs = 30000;  // a server that never answers fails the call after this
    amf::Encoding encoding = amf::Encoding::Amf3;
    amf::Limits limits;  // for replies; the reply body may not exceed limits.maxBodyBytes either
    std::string caFile;  // extra certificate authorities for https (empty: the system's)
};

// The four kinds of connection event. Every one of them ends the call it names, as a failure.
enum class NetEventKind {
    // The server was reached but gave no usable answer: an HTTP status other than 200
    // ("NetConnection.Call.Failed"), or a body that is not a remoting reply to the call, breaks a
    // decoding limit or lacks the call's answer ("NetConnection.Call.BadVersion").
    NetStatus,
    // The exchange did not complete: name lookup, connection refused, connection dropped before the
    // whole reply, a connect or total time limit passed.
    IOError,
    // The client itself failed while the call was under way (the transfer could not be set up or the
    // transfer machinery reported an error).
    AsyncError,
    // The peer could not be trusted or must not be reached: a TLS handshake or certificate failure, or
    // a gateway address that is neither http nor https.
    SecurityError,
};

// "onNetStatus", "onIOError", "onAsyncError", "onSecurityError".
const char* netEventName(NetEventKind kind);

struct NetEvent {
    NetEventKind kind = NetEventKind::NetStatus;
    std::uint64_t callId = 0;
    std::string code;         // e.g. "NetConnection.Call.Failed"
    std::string description;  // readable detail for logs
    // {type, code, level: "error", description}: the event as a value for callers that pass it on.
    amf::Value toValue() const;
};

struct Responder {
    std::function<void(const amf::Value& result)> onResult;
    std::function<void(const amf::Value& fault)> onStatus;  // the remote method's fault
};

// An AMF remoting connection to one HTTP(S) gateway. Calls are HTTP POSTs of "application/x-amf"
// driven by libcurl's multi interface: a call starts its transfer at once, and every outcome comes from
// poll(), which runs on the caller's thread and delivers replies and events one at a time. Its sockets are
// among what that thread's loop sleeps on between steps (engine/runtime/IoWait.h), so a loop can poll as soon
// as a reply arrives. A session the gateway hands out (cookies, an address suffix, a persistent header) is
// kept and sent back with every later call.
class NetConnection {
public:
    using ListenerId = std::uint64_t;

    explicit NetConnection(NetSettings settings = {});
    ~NetConnection();
    NetConnection(const NetConnection&) = delete;
    NetConnection& operator=(const NetConnection&) = delete;

    // Remembers the gateway; false (and later calls fail with a security event) unless http or https.
    bool connect(std::string gatewayUrl);
    const std::string& gatewayUrl() const { return gateway_; }

    // Sends one call; returns its id, which the events of its failure carry.
    std::uint64_t call(const std::string& method, std::vector<amf::Value> arguments, Responder responder);
    // Ends a call in flight that its caller no longer waits for: its connection is closed, no answer of it
    // is delivered, and the next poll reports an IOError event for it. Nothing for a call not in flight.
    void cancel(std::uint64_t callId);

    ListenerId addEventListener(std::function<void(const NetEvent&)> listener);
    void removeEventListener(ListenerId id);

    // Advances the transfers and delivers what has finished. waitMs > 0 first waits up to that long for
    // network activity (for tools and tests; the game loop polls without waiting).
    void poll(int waitMs = 0);
    std::size_t callsInFlight() const;

    struct Transfer;  // one HTTP exchange; defined in the source

private:
    void finish(Transfer& t, int curlCode);
    void fail(std::uint64_t callId, NetEventKind kind, std::string code, std::string description);
    void keepSession(const amf::Packet& reply);
    std::string currentUrl() const { return gateway_ + urlSuffix_; }

    NetSettings settings_;
    std::string gateway_;
    bool gatewayValid_ = false;
    std::string urlSuffix_;
    std::map<std::string, amf::Header> persistentHeaders_;
    void* multi_ = nullptr;
    void* share_ = nullptr;
    std::unique_ptr<IoWaitSource> waiter_;
    std::vector<std::unique_ptr<Transfer>> transfers_;
    std::vector<NetEvent> pendingEvents_;
    std::vector<std::pair<ListenerId, std::function<void(const NetEvent&)>>> listeners_;
    ListenerId nextListener_ = 1;
    std::uint64_t nextCall_ = 1;
};

}  // namespace engine
