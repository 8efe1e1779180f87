#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/net/AmfValue.h"
#include "engine/net/NetConnection.h"

// The remoting facility as the connector uses it: one connection, one responder shared by all calls,
// and the connection's events. Outcomes arrive from poll(). Tests put a fake in its place.
class AmfGateway {
public:
    struct Handlers {
        std::function<void(const engine::amf::Value& result)> onResult;
        std::function<void(const engine::amf::Value& fault)> onFault;
        std::function<void(const engine::NetEvent& event)> onEvent;
    };

    virtual ~AmfGateway() = default;
    virtual void setHandlers(Handlers handlers) = 0;
    // Sends one call; returns its id, which the events of its failure carry.
    virtual std::uint64_t call(const std::string& method, std::vector<engine::amf::Value> arguments) = 0;
    virtual void poll() = 0;
    // Polls, first waiting up to waitMs of real time for an answer to arrive.
    virtual void wait(int waitMs) {
        (void)waitMs;
        poll();
    }
    // Ends a call nobody waits for any more; an answer of it that comes later is not delivered.
    virtual void cancel(std::uint64_t callId) { (void)callId; }
};
