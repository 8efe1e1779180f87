#pragma once

// One player's connection to the gateway: AMF remoting calls over a kept-alive HTTP connection, with the
// session cookie that the server hands out.

#include <optional>
#include <string>
#include <vector>

#include "engine/net/AmfValue.h"
#include "server/load/HttpClient.h"

namespace gameserver::load {

struct CallResult {
    int status = 0;      // HTTP status; 0 when the exchange failed
    bool fault = false;  // an onStatus reply
    engine::amf::Value body;
    std::string error;  // why the exchange failed
    bool ok() const { return status == 200 && !fault; }
    // A text field of the reply, or "" when absent.
    std::string text(const char* key) const;
};

class GatewayClient {
public:
    GatewayClient(Endpoint gateway, std::string source = {});

    CallResult call(const std::string& method, std::vector<engine::amf::Value> args);
    // For many calls of the same: the request's bytes, with the session as it is now.
    std::string prepare(const std::string& method, std::vector<engine::amf::Value> args);
    // Sends a prepared request; true when it was answered with a result. Keeps a new session.
    bool send(std::string_view request);
    // True when the session changed since the last prepare().
    bool sessionChanged() const { return cookie_ != prepared_; }
    // Creates the account when it is new, then logs in on its device; false when the server refused.
    bool signIn(const std::string& name, const std::string& device, std::string* why = nullptr);
    const std::string& uid() const { return uid_; }
    HttpConnection& http() { return http_; }

private:
    Endpoint gateway_;
    HttpConnection http_;
    std::string cookie_;
    std::string prepared_;  // the session the prepared requests carry
    std::string uid_;
    int next_ = 1;
};

// The AMF bytes of one remoting call.
std::string encodeCall(const std::string& method, int index, std::vector<engine::amf::Value> args);

}  // namespace gameserver::load
