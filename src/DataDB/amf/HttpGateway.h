#pragma once

#include <memory>
#include <string>
#include <vector>

#include "DataDB/amf/AmfGateway.h"
#include "engine/net/NetConnection.h"

// The real gateway: AMF remoting over HTTP(S) to the address.
class HttpGateway : public AmfGateway {
public:
    HttpGateway(const std::string& url, engine::NetSettings settings);
    // The game server's gateway: AmfConfig's address and time limits.
    static std::unique_ptr<HttpGateway> toGameServer();
    void setHandlers(Handlers handlers) override;
    std::uint64_t call(const std::string& method, std::vector<engine::amf::Value> arguments) override;
    void poll() override { connection_.poll(); }
    void wait(int waitMs) override { connection_.poll(waitMs); }
    void cancel(std::uint64_t callId) override { connection_.cancel(callId); }

private:
    engine::NetConnection connection_;
    Handlers handlers_;
};
